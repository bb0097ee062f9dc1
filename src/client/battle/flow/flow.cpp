/*
 * Turns the land into a texture of contour directions. For each texel, image takes the slope of
 * field and keeps it as a doubled-angle vector with its strength; blur7 then smooths these entries
 * and encode packs them into bytes. Rows are worked on in parallel, but each writes only its own
 * slots of a buffer sized beforehand, so the split among threads cannot alter the result.
 */
#include "client/battle/flow/flow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "client/battle/land/rows.h"
#include "core/num.h"
#include "sim/map/land.h"

namespace client::battle::flow {

namespace {

constexpr std::size_t side = image_side;

using Entry = std::array<float, 3>;

// One seven-tap box pass along rows or columns, edges repeated.
std::vector<Entry> blur7(const std::vector<Entry>& in, bool along_rows, unsigned threads) {
    std::vector<Entry> out(in.size());
    land::share_rows(side, threads, [&](std::size_t r0, std::size_t r1) {
        for (std::size_t r = r0; r < r1; ++r)
            for (std::size_t c = 0; c < side; ++c) {
                Entry sum{0, 0, 0};
                for (int k = -3; k <= 3; ++k) {
                    // Signed arithmetic lets the index drop below zero before the clamp. At column
                    // 0 the taps read 0, 0, 0, 0, 1, 2, 3, so dividing by 7 stays right at the
                    // borders.
                    const auto at = static_cast<std::size_t>(
                        std::clamp<std::int64_t>(static_cast<std::int64_t>(along_rows ? c : r) + k, 0, side - 1));
                    const Entry& e = along_rows ? in[r * side + at] : in[at * side + c];
                    for (std::size_t q = 0; q < 3; ++q) sum[q] += e[q];
                }
                for (std::size_t q = 0; q < 3; ++q) out[r * side + c][q] = sum[q] / 7.0f;
            }
    });
    return out;
}

std::uint8_t byte(float v) {
    return core::num::sat_cast<std::uint8_t>(core::num::round_half_away(255.0f * std::clamp(v, 0.0f, 1.0f)));
}

}  // namespace

float field(const land::Land& land, float x, float z) {
    return (land.walk_at(x, z) + 1.5f * land.height_at(x, z)) +
           (sim::map::land::fbm(0.045f * x, 0.045f * z, 171) - 0.5f) * 2.0f * 3.5f;
}

Texel encode(float a, float b, float m) {
    const float l = std::sqrt(a * a + b * b);
    const float inv = 1.0f / l;
    float dx = 1, dy = 0;
    // A zero length makes inv infinite; the default then stands, where multiplying would give NaN.
    if (std::isfinite(inv) && inv > 0) {
        dx = a * inv;
        dy = b * inv;
    }
    // Blurring shortens (a, b) where neighbours disagree but leaves m alone, so l / m measures
    // agreement. The entry (0, 0.5, 1) packs to 128, 255, 128, 255.
    const float k = std::fmin(l / std::fmax(m, 0.0001f), 1.0f);
    return {byte(0.5f + 0.5f * dx), byte(0.5f + 0.5f * dy), byte(std::fmin(m, 1.0f) * k), 255};
}

::render::Image image(const land::Land& land, unsigned threads) {
    // World units per texel; the check on side keeps an empty land from computing 0 - 1.
    const float s = static_cast<float>(land.side == 0 ? 0 : land.side - 1) * 0.5f / static_cast<float>(side);
    std::vector<Entry> f(side * side);
    land::share_rows(side, threads, [&](std::size_t r0, std::size_t r1) {
        for (std::size_t r = r0; r < r1; ++r)
            for (std::size_t c = 0; c < side; ++c) {
                const float x = (static_cast<float>(c) + 0.5f) * s + land.origin_x;
                const float z = (static_cast<float>(r) + 0.5f) * s + land.origin_z;
                const float gx = (field(land, x + 0.9f, z) - field(land, x - 0.9f, z)) / 1.8f;
                const float gz = (field(land, x, z + 0.9f) - field(land, x, z - 0.9f)) / 1.8f;
                // (-gz, gx) is the gradient turned by a quarter, hence the direction in which the
                // potential stays level.
                const float theta = std::atan2(gx, -gz);
                const float m = std::fmin(std::sqrt(gx * gx + gz * gz) / 0.6f, 1.0f);
                f[r * side + c] = {std::cos(2 * theta) * m, std::sin(2 * theta) * m, m};
            }
    });
    // Two rounds of both axes spread each entry up to six texels each way.
    for (int pass = 0; pass < 2; ++pass) {
        f = blur7(f, true, threads);
        f = blur7(f, false, threads);
    }
    ::render::Image img;
    img.width = img.height = side;
    img.encoding = ::render::Encoding::linear;
    img.sampler.mag = img.sampler.min = ::render::Filter::linear;
    img.sampler.mipmaps = true;
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    // Level 0 has to be filled completely before generate_mipmaps derives the smaller levels from
    // it.
    img.levels.assign(1, std::vector<std::uint8_t>(side * side * 4, 0));
    auto& px = img.levels[0];
    for (std::size_t i = 0; i < side * side; ++i) {
        const Texel t = encode(f[i][0], f[i][1], f[i][2]);
        px[i * 4 + 0] = t.r;
        px[i * 4 + 1] = t.g;
        px[i * 4 + 2] = t.b;
        px[i * 4 + 3] = t.a;
    }
    ::render::generate_mipmaps(img);
    return img;
}

}  // namespace client::battle::flow
