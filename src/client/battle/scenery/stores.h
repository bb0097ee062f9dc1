// The asset stores the battlefield's builders add their meshes, materials
// and images to. A store the application lacks (a windowless test) is null.
#pragma once

#include "client/live/live.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::scenery {

struct Stores {
    engine::Assets<::render::Mesh>* meshes = nullptr;
    engine::Assets<::render::StandardMaterial>* materials = nullptr;
    engine::Assets<live::LiveMaterial>* live = nullptr;
    engine::Assets<::render::Image>* images = nullptr;
    // Loads the pack's textures; null where there is none.
    engine::AssetServer* server = nullptr;
};

}  // namespace client::battle::scenery
