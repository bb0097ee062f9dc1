// The full-screen fog pass: lays the fog-of-war image over what the battle
// camera drew, on the terrain, the walls and the units alike. A camera with
// `FogPass` draws into an image of its own whose depth the pass can read;
// one full-screen triangle then rebuilds, for every pixel, the world point
// it shows from that depth and the camera's inverse view-projection, looks
// the point up in the fog image and blends the veil over the picture into
// the window. Sky (nothing drawn) is left clear, and so is ground more than
// half a map beyond the image's edge.
//
//   commands.insert_resource(fogpass::FogImage{fog.image});
//   commands.entity(camera).insert(fogpass::FogPass{{1 / S, 1 / S, 0.5f, 0.5f}, {1, 1, 1, 1}});
#pragma once

#include <array>
#include <optional>

#include "client/battle/fogpass/unproject.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/image.h"
#include "render/material.h"

namespace client::battle::fogpass {

// On a camera: the veil is drawn over its picture.
struct FogPass {
    // World ground (x, z) to fog-image (u, v): (x, z) × area.xy + area.zw.
    std::array<float, 4> area{1, 1, 0, 0};
    // Multiplies the veil's colour (rgb) and alpha.
    std::array<float, 4> tint{1, 1, 1, 1};
    friend bool operator==(const FogPass&, const FogPass&) = default;
};

// The fog image the pass reads.
struct FogImage {
    engine::Handle<render::Image> image;
    friend bool operator==(const FogImage&, const FogImage&) = default;
};

// The pass's material: the camera's picture with its depth (or the depth of
// another picture, `depth`), the fog image, the camera's inverse
// view-projection and the pass's settings. Without a fog image it shows the
// picture unveiled.
struct FogMaterial {
    engine::Handle<render::Image> picture;
    engine::Handle<render::Image> fog;
    Mat4 world_from_clip{};
    std::array<float, 4> area{1, 1, 0, 0};
    std::array<float, 4> tint{1, 1, 1, 1};
    engine::Handle<render::Image> depth;  // none: the picture's own

    render::MaterialSource source() const;
    void write(render::MaterialWriter& w) const;
    friend bool operator==(const FogMaterial&, const FogMaterial&) = default;
};

// On a camera with FogPass: the picture it now draws into, the pass that
// shows that picture veiled, and where the camera drew before.
struct Veiled {
    engine::Handle<render::Image> picture;
    engine::Handle<FogMaterial> material;
    engine::Entity pass;
    render::CameraTarget before = render::WindowTarget{};
};

// On a camera with FogPass whose picture goes through the post chain: the
// veil is the chain's fog step, drawn by this pass where the chain's
// VeilSlot says.
struct InChain {
    engine::Handle<FogMaterial> material;
    engine::Entity pass;
};

// On a pass entity: the camera whose picture it veils.
struct PassOf {
    engine::Entity camera;
};

// Keeps one pass per camera with FogPass, in PostUpdate once the
// transforms are propagated and the post chain has redirected its cameras,
// before the renderer's sync. A camera with a post chain is veiled by the
// chain's fog step, before tone mapping: the pass reads the picture the
// chain hands it and draws where the chain says. A camera without one
// draws into a picture the window's size with a depth the pass can read,
// and the pass draws that picture veiled into the window in the camera's
// order. A camera that loses FogPass draws where it drew before again.
void follow(engine::World& w);

struct FogPassPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::fogpass
