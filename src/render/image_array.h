// Several pictures as the layers of one 2D array texture, for a material
// that reads many images of one kind through a single sampler (the number
// of samplers a material may have is small). The layers are stacked on the
// CPU once every picture has loaded or failed; what the GPU gets is one
// Image with `layers` set, its levels holding the layers one after another.
//
//   Stacked s = stack_layers({&grass, &dirt, nullptr}, DefaultTexture::white);
//   // s.image.layers == 3; the missing one is white; s.resampled lists layers
//   // whose size differed from the first and were scaled to it.
#pragma once

#include "render/image.h"
#include "render/material.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace render {

// The RGBA bytes a fallback layer is filled with.
std::array<std::uint8_t, 4> fallback_texel(DefaultTexture fallback);

struct Stacked {
    Image image;
    // Layers (by index) whose picture was of another size than the first
    // usable one and was scaled to it.
    std::vector<std::size_t> resampled;
};

// One layer per entry, in order: the picture's level 0 (scaled bilinearly
// to the first usable picture's size when it differs), or the fallback
// colour where the entry is null or unusable (a render target, a cube, a
// float picture of another size). Encoding and sampler are the first
// usable picture's; the mip chain is made again over the stack when that
// sampler asks for mipmaps. With no usable picture at all: 1 x 1 layers of
// the fallback, linear, no mipmaps.
Stacked stack_layers(std::span<const Image* const> layers, DefaultTexture fallback);

}  // namespace render
