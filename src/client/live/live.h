// The live material: the standard material under its own kind, for the
// materials the client rewrites every frame, so that changing them never
// touches the instances of the ordinary materials.
//
//   auto h = assets.add(client::live::LiveMaterial{.base = {.base_color = c}});
//   cmd.spawn(render::Mesh3d{mesh}, render::MeshMaterial<client::live::LiveMaterial>{h});
#pragma once

#include "engine/engine.h"
#include "render/material.h"

namespace client::live {

// No fields and no shader stages: drawn exactly as the standard material.
struct Live {};

using LiveMaterial = ::render::Extended<::render::StandardMaterial, Live>;

struct LivePlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::live
