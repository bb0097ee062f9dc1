#pragma once

// What the graphics device can afford. Mesa's software rasterisers filter
// anisotropically by walking every texel under a pixel's footprint: on the
// layered ground, where each pixel reads dozens of mipmapped layers at a
// slant, that made a single frame cost minutes (a 640x360 frame of the
// full ground look took 848 s; with anisotropy off, a fraction of a
// second). On such a renderer samplers therefore filter without it; a
// hardware device gets what each image asks for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace render {

struct DeviceLimits {
    // The renderer's name as the driver gives it; empty when not known.
    std::string renderer;
    bool software = false;
    // The most anisotropy a sampler is given (1: none).
    std::uint8_t max_anisotropy = 16;
};

// Whether a driver's renderer name is one of the CPU rasterisers
// ("llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "SwiftShader Device").
bool is_software_renderer(std::string_view renderer);

// The limits for a device of this renderer name (none known: no limit).
DeviceLimits limits_for(std::optional<std::string> renderer);

// The OpenGL renderer's name, read from a hidden one-pixel window's
// context that is gone again when this returns; none without a display
// or OpenGL. Call before the engine makes its own context.
std::optional<std::string> probe_gl_renderer();

// The anisotropy a sampler asking for `asked` gets on this device.
std::uint8_t granted_anisotropy(std::uint8_t asked, const DeviceLimits& limits);

}  // namespace render
