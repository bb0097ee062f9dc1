/*
 * Paints cube textures texel by texel from three colours and bundles two of them into an
 * environment light. For each texel, `cube` takes the direction through it, flattens that
 * direction toward the horizon, and mixes the palette by the height that is left. The mix is done
 * in linear colour and turned into sRGB bytes last, matching the encoding set on the image.
 */
#include "client/kit/environment/environment.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/num.h"
#include "render/environment.h"

namespace client::kit::environment {

namespace {

float clamp01(float v) { return core::num::fmin(core::num::fmax(v, 0.0f), 1.0f); }

// The sRGB byte of a linear value in 0 ... 1, rounded: the number of byte
// boundaries at or below it. A search of 255 boundaries instead of a power
// per channel keeps the 131,064 bytes of a specular cube cheap to paint.
std::uint8_t byte(float linear) {
    // Entry k is the linear value halfway between bytes k and k + 1. The table is built on the
    // first call and must stay ascending for the binary search below; 0 lies under every boundary
    // and gives 0, 1 lies above them all and gives 255.
    static const std::array<float, 255> boundaries = [] {
        std::array<float, 255> b{};
        for (std::size_t k = 0; k < b.size(); ++k)
            b[k] = ::render::srgb_to_linear((static_cast<float>(k) + 0.5f) / 255.0f);
        return b;
    }();
    return static_cast<std::uint8_t>(std::upper_bound(boundaries.begin(), boundaries.end(), linear) - boundaries.begin());
}

// Whether 1 / length is usable: a finite, positive normal number.
bool usable(float inverse) { return std::isnormal(inverse) && inverse > 0; }

}  // namespace

::render::Image cube(const Palette& palette, std::uint32_t size, std::uint32_t mips, float softness) {
    ::render::Image img;
    img.width = img.height = std::max(size, 1u);
    img.layers = 6;
    img.cube = true;
    img.encoding = ::render::Encoding::srgb;
    img.sampler.mipmaps = mips > 1;
    const std::uint32_t levels = std::max(mips, 1u);
    img.levels.resize(levels);
    const ::render::Color& up = palette[0];
    const ::render::Color& horizon = palette[1];
    const ::render::Color& down = palette[2];
    for (std::uint32_t l = 0; l < levels; ++l) {
        const std::uint32_t n = std::max(img.width >> l, 1u);
        // The share of height kept. With 7 levels and no softness it falls from 1 at level 0 to
        // 0.4 at level 6 (6 / 7 x 0.7 = 0.6); the cap leaves at least 0.05, so up and down never
        // swap or merge.
        const float squash = 1.0f - std::min(static_cast<float>(l) / static_cast<float>(levels) * 0.7f + softness, 0.95f);
        std::vector<std::uint8_t>& px = img.levels[l];
        px.resize(std::size_t(n) * n * 6 * 4);
        for (int f = 0; f < 6; ++f)
            for (std::uint32_t o = 0; o < n; ++o)
                for (std::uint32_t j = 0; j < n; ++j) {
                    auto d = ::render::face_direction(f, o, j, n);
                    const float inv = 1.0f / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    // Example at 45 degrees up with squash 0.6: the height 0.707 becomes 0.424,
                    // and 0.514 once the length is 1 again. A vertical direction returns to
                    // exactly 1 and keeps its pure colour.
                    d = {d[0] * inv, d[1] * inv * squash, d[2] * inv};
                    const float inv2 = 1.0f / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    const float y = usable(inv2) ? d[1] * inv2 : 0.0f;
                    const float w = std::sqrt(std::fabs(y));
                    const ::render::Color& toward = y >= 0 ? up : down;
                    const float rgb[3] = {clamp01(toward.r * w + horizon.r * (1 - w)),
                                          clamp01(toward.g * w + horizon.g * (1 - w)),
                                          clamp01(toward.b * w + horizon.b * (1 - w))};
                    // Faces come first, then rows, then texels of four bytes, which is the order
                    // the buffer was sized for.
                    std::uint8_t* t = &px[((std::size_t(f) * n + o) * n + j) * 4];
                    for (int k = 0; k < 3; ++k) t[k] = byte(rgb[k]);
                    t[3] = 255;
                }
    }
    return img;
}

::render::EnvironmentLight light(engine::Assets<::render::Image>& images, const Palette& diffuse,
                                 const Palette& specular, float intensity) {
    ::render::EnvironmentLight out;
    out.diffuse = images.add(cube(diffuse, 16, 1, 0.4f));
    // Seven levels take 64 texels down to 1.
    out.specular = images.add(cube(specular, 64, 7, 0.0f));
    // Kept outside the texels, which are clamped to 1 and cannot hold brightness beyond that.
    out.intensity = intensity;
    return out;
}

}  // namespace client::kit::environment
