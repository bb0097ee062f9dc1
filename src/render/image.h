// Images: pixels in 8-bit RGBA with their encoding, mip chain and sampler
// settings, or a render target that has only a size (cameras draw into it,
// materials and the overlay show it). Loaders decode PNG and the
// uncompressed 32-bit DDS form.
#pragma once

#include <core/result.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// 8-bit RGBA in sRGB or linear light, or four 32-bit floats per texel
// (data for shaders to read with exact values, never filtered).
enum class Encoding { srgb, linear, float32 };
enum class Filter { nearest, linear };
enum class Wrap { clamp, repeat, mirror };

struct Sampler {
    Filter mag = Filter::linear;
    Filter min = Filter::linear;
    bool mipmaps = true;  // trilinear between levels when there are several
    Wrap wrap_u = Wrap::repeat;
    Wrap wrap_v = Wrap::repeat;
    Wrap wrap_w = Wrap::repeat;
    std::uint8_t anisotropy = 1;  // 1: none
    friend bool operator==(const Sampler&, const Sampler&) = default;
};

struct Image {
    std::uint32_t width = 1;
    std::uint32_t height = 1;  // of one layer
    // 1, or 6 for a cube: its faces +X, -X, +Y, -Y, +Z, -Z, each of them
    // width x height, one after the other within each level.
    std::uint32_t layers = 1;
    bool cube = false;
    Encoding encoding = Encoding::srgb;
    Sampler sampler;
    // Level 0 first, each level half the size of the one before (at least
    // 1), RGBA row by row from the top (float32: four native floats per
    // texel, as bytes), layer after layer. Empty for a render target.
    std::vector<std::vector<std::uint8_t>> levels;
    bool render_target = false;
    // For a render target: whether materials may read its depth (a 32-bit
    // float depth texture, see MaterialWriter::depth_texture).
    bool sampleable_depth = false;

    // A render target: 8-bit RGBA, sRGB, with depth, sampleable. A target
    // whose encoding is set to linear keeps the colour exactly as the
    // camera wrote it (plain 8-bit RGBA), so that a pass reading it back
    // gets what the camera would have written into the window. A target
    // whose encoding is float32 holds linear light in 16-bit floats,
    // filtered as its sampler says: Filament writes a camera's colours
    // into any target unencoded, so that is the one form a later pass can
    // encode exactly once (the stage is one).
    static Image target(std::uint32_t width, std::uint32_t height);
    // The same with a depth that materials can read, as passes over the
    // picture a camera drew need.
    static Image target_with_depth(std::uint32_t width, std::uint32_t height);
    // A scene picture: linear light in half floats (values above 1 kept),
    // filtered linearly with the edges clamped, with a readable depth. The
    // post steps start from one.
    static Image picture(std::uint32_t width, std::uint32_t height);
    // One level of one colour.
    static Image solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, Encoding e = Encoding::srgb);

    // New size; old contents are not kept (a pixel image becomes blank).
    void resize(std::uint32_t width, std::uint32_t height);
    // Bytes per texel of one level.
    std::size_t texel_bytes() const { return encoding == Encoding::float32 ? 16 : 4; }
    // Whether every level has the size its index gives.
    bool valid() const;
};

// Makes a vertical strip of six squares (one layer, height six times the
// width) a cube of those six faces in place, keeping the levels that are
// whole faces (a strip's mip chain is its faces' chains stacked, down to
// 1 x 1 faces). Anything else is left as it is: false.
bool strip_to_cube(Image& image);

// The largest picture a PNG may hold: art comes from modders and peers, and
// one small file must not announce gigabytes of pixels.
inline constexpr std::uint32_t png_side_limit = 8192;

// A PNG file (by its signature; no other format) into one sRGB level. The
// size is read from the header and checked before a pixel is decoded; an
// empty image data chunk is refused. `name` is the file in the errors:
// "cannot decode {name}: not a PNG file", "cannot decode {name}: 16000x16000
// is over the 8192x8192 limit".
core::Result<Image, std::string> decode_png(std::span<const std::uint8_t> bytes, std::string_view name = "image");

// DDS in its uncompressed 32-bit RGBA or BGRA forms, with the mip chain it
// stores. Any other form is an error naming it.
core::Result<Image, std::string> decode_dds(std::span<const std::uint8_t> bytes);

// How a loaded picture is to be sampled: its encoding, its sampler and,
// when the sampler asks for mipmaps, a mip chain made from level 0 if the
// file brought none.
struct ImageSettings {
    Encoding encoding = Encoding::srgb;
    Sampler sampler;
    friend bool operator==(const ImageSettings&, const ImageSettings&) = default;

    // Names the settings, so that one file loaded two ways is two assets.
    std::string key() const;
};

void apply(const ImageSettings& settings, Image& image);

// Levels 1 and on, each a 2 x 2 box average of the one before (in linear
// light for an sRGB image), down to 1 x 1; keeps level 0 only.
void generate_mipmaps(Image& image);

// Writes RGBA rows (top first) as PNG.
core::Result<std::vector<std::uint8_t>, std::string> encode_png(std::uint32_t width, std::uint32_t height,
                                                                std::span<const std::uint8_t> rgba);

}  // namespace render
