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

#include "engine/engine.h"
#include "render/components.h"
#include "render/image.h"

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

}  // namespace client::battle::fogpass
