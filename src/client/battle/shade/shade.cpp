/*
 * Turns placed models into ground discs and bakes them, together with the height field, into one
 * RGBA image. Footprint radii parsed from the sizes text feed occluder, which scales them by a
 * model's transform and attaches a strength; the discs then go to image. There, shadows and glows
 * are gathered into two float grids and the shadow grid is blurred. Both grids must be finished
 * before the row workers start, since these combine them with heights and noise, and mipmaps come
 * last.
 */
#include "client/battle/shade/shade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "client/battle/land/rows.h"
#include "client/battle/solid/solid.h"
#include "core/num.h"
#include "data/file.h"
#include "logging/logging.h"
#include "sim/map/land.h"

namespace client::battle::shade {

namespace lm = sim::map::land;

namespace {

constexpr std::size_t side = image_side;

struct Prefix {
    std::string_view name;
    float strength;
};

// First match wins: the longer names come before the prefixes they extend.
constexpr std::array<Prefix, 14> prefixes{{
    {"Ground_Decal", 0.0f},
    {"Rune", 0.0f},
    {"Tree_Fall", 0.25f},
    {"Tree", 0.5f},
    {"Rock_17", 0.08f},
    {"Rock", 0.36f},
    {"Stone_wall", 0.4f},
    {"Tower", 0.4f},
    {"Column", 0.3f},
    {"Bush", 0.24f},
    {"Fern", 0.16f},
    {"Plant", 0.14f},
    {"Mushroom", 0.06f},
    {"Bones", 0.05f},
}};

// The texel index range a disc of reach `reach` about `centre` touches,
// clamped to the image.
std::pair<std::size_t, std::size_t> span_of(float centre, float origin, float reach, float t) {
    // Clamping happens in signed 64-bit, so a negative position becomes texel 0 instead of
    // wrapping to a huge index.
    auto clamp = [](float v) {
        return static_cast<std::size_t>(std::clamp<std::int64_t>(core::num::sat_cast<std::int64_t>(v), 0, side - 1));
    };
    // Both ends are inclusive and rounded outward: centre 10, origin 0, reach 1.6 and t 0.125 give
    // 67 to 93. A disc wholly off the land collapses to an edge texel, which the callers' distance
    // tests leave unchanged.
    return {clamp(std::floor((centre - origin - reach) / t)), clamp(std::ceil((centre - origin + reach) / t))};
}

std::uint8_t byte(float v) {
    return core::num::sat_cast<std::uint8_t>(core::num::round_half_away(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A five-tap box blur along rows (`step` 1) or columns (`step` side).
std::vector<float> blur5(const std::vector<float>& in, bool along_rows) {
    std::vector<float> out(in.size());
    for (std::size_t v = 0; v < side; ++v)
        for (std::size_t j = 0; j < side; ++j) {
            float sum = 0;
            // Taps past the border repeat the edge texel, so the divisor stays 5 and flat areas
            // keep their value. After both passes a lone 0 among 1s becomes a 5 by 5 patch of
            // 0.96.
            for (int k = -2; k <= 2; ++k) {
                const auto idx = static_cast<std::size_t>(
                    std::clamp<std::int64_t>(static_cast<std::int64_t>(along_rows ? j : v) + k, 0, side - 1));
                sum += along_rows ? in[v * side + idx] : in[idx * side + j];
            }
            out[v * side + j] = sum / 5.0f;
        }
    return out;
}

}  // namespace

core::Result<Footprints, std::string> parse_footprints(std::string_view text) {
    auto sizes = solid::read_sizes(text, false);
    if (!sizes) return core::unexpected(sizes.error());
    Footprints out;
    for (const auto& [name, size] : *sizes)
        if (size) out.emplace(name, std::fmax((*size)[0], (*size)[2]) / 2.0f);
    return out;
}

Footprints footprints(const std::filesystem::path& art_root) {
    auto text = data::file::read_text(art_root / "moba" / "models.json");
    auto feet = text ? parse_footprints(*text) : core::Result<Footprints, std::string>(core::unexpected(text.error()));
    if (!feet) {
        logging::warn("client::battle::shade", fmt::format("no model sizes for ground shading: {}", feet.error()));
        return {};
    }
    return std::move(*feet);
}

float strength_of(std::string_view model) {
    for (const Prefix& p : prefixes)
        if (model.starts_with(p.name)) return p.strength;
    return 0.18f;
}

std::optional<Disc> occluder(std::string_view model, const engine::Transform& transform, const Footprints& feet) {
    const float s = strength_of(model);
    // Written as a negated comparison so that NaN is refused too, as in the radius test below.
    if (!(s > 0)) return std::nullopt;
    const auto found = feet.find(std::string(model));
    if (found == feet.end()) return std::nullopt;
    // Takes the larger horizontal scale and ignores height and rotation: scales of -2 and 1 on a
    // footprint of 1.5 give 3.
    const float radius = std::fmax(std::fabs(transform.scale.x), std::fabs(transform.scale.z)) * found->second;
    if (!(radius > 0.05f)) return std::nullopt;
    return Disc{transform.translation.x, transform.translation.z, radius, s};
}

::render::Image image(const land::Land& land, std::span<const Disc> shadows, std::span<const Disc> glows,
                      unsigned threads) {
    // Texel size, with height samples 0.5 apart: 257 samples a side span 128, so t is 0.125. The 0
    // case keeps the subtraction from going below zero.
    const float t = 0.5f * static_cast<float>(land.side == 0 ? 0 : land.side - 1) / static_cast<float>(side);
    auto centre_x = [&](std::size_t j) { return land.origin_x + (static_cast<float>(j) + 0.5f) * t; };
    auto centre_z = [&](std::size_t v) { return land.origin_z + (static_cast<float>(v) + 0.5f) * t; };

    // 1. Shadows multiply: full within 0.35 r, none beyond 1.6 r.
    std::vector<float> a(side * side, 1.0f);
    for (const Disc& d : shadows) {
        const auto [j0, j1] = span_of(d.x, land.origin_x, 1.6f * d.radius, t);
        const auto [v0, v1] = span_of(d.z, land.origin_z, 1.6f * d.radius, t);
        for (std::size_t v = v0; v <= v1; ++v)
            for (std::size_t j = j0; j <= j1; ++j) {
                const float dist = std::hypot(centre_x(j) - d.x, centre_z(v) - d.z);
                // k is 0 in the core and 1 at the rim, so strength 0.5 halves the core, and two
                // such cores overlapping leave 0.25.
                const float k = lm::smoothstep(0.35f * d.radius, 1.6f * d.radius, dist);
                if (1 - k > 0) a[v * side + j] *= 1 - (1 - k) * d.strength;
            }
    }
    // 2. Glows combine like screens.
    std::vector<float> b(side * side, 0.0f);
    for (const Disc& d : glows) {
        // q divides by the radius, so an empty glow has to be dropped here.
        if (!(d.radius > 0)) continue;
        const auto [j0, j1] = span_of(d.x, land.origin_x, d.radius, t);
        const auto [v0, v1] = span_of(d.z, land.origin_z, d.radius, t);
        for (std::size_t v = v0; v <= v1; ++v)
            for (std::size_t j = j0; j <= j1; ++j) {
                const float q = std::hypot(centre_x(j) - d.x, centre_z(v) - d.z) / d.radius;
                if (!(q < 1)) continue;
                float& g = b[v * side + j];
                const float w = (1 - q * q) * (1 - q * q);
                // Two glows of 0.5 at full weight give 0.75, so overlaps approach 1 without
                // passing it.
                g = 1 - (1 - w * d.strength) * (1 - g);
            }
    }
    // 3. Soften the shadows' edges.
    const std::vector<float> ab = blur5(blur5(a, true), false);

    ::render::Image img;
    img.width = img.height = side;
    img.encoding = ::render::Encoding::linear;
    img.sampler.mag = img.sampler.min = ::render::Filter::linear;
    img.sampler.mipmaps = true;
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    img.levels.assign(1, std::vector<std::uint8_t>(side * side * 4, 0));
    // Refers to the base level, so it must not be used once generate_mipmaps has run and may have
    // resized levels.
    auto& px = img.levels[0];

    // The 24 directions and distances of the hollow test, once.
    std::array<std::pair<float, float>, 24> around{};
    {
        std::size_t n = 0;
        for (const float r : {1.2f, 2.5f, 6.0f})
            for (int k = 0; k < 8; ++k) {
                const float angle = static_cast<float>(k) * 0.7853982f;
                around[n++] = {r * std::cos(angle), r * std::sin(angle)};
            }
    }
    // 4. Hollows, ridges, noise and glow per texel.
    land::share_rows(side, threads, [&](std::size_t r0, std::size_t r1) {
        // Each worker writes only the texels of its own rows and just reads the grids, so the rows
        // need no locking.
        for (std::size_t v = r0; v < r1; ++v)
            for (std::size_t j = 0; j < side; ++j) {
                const float x = centre_x(j), z = centre_z(v);
                const float f = land.height_at(x, z);
                float sum = 0;
                for (const auto& [dx, dz] : around) sum += land.height_at(x + dx, z + dz);
                const float m = sum / 24.0f;
                const float h = lm::smoothstep(-0.43f, -0.05f, f);
                // Above 0 only where the point lies below the mean of its surroundings; 1 below
                // gives 0.35, and the cap of 0.45 applied next is reached at about 1.29.
                const float hollow = std::fmax((m - f) * 0.35f, 0.0f);
                const std::size_t i = v * side + j;
                // At height -1 with a mean of 0 and no shadow, 0.7 times 0.65 gives 0.455, which
                // the floor raises to 0.58.
                const float r =
                    std::fmin(std::fmax((1 - 0.3f * (1 - h)) * (1 - std::fmin(hollow, 0.45f)) * ab[i], 0.58f), 1.0f);
                const float g = 0.7f * lm::fbm(0.016f * x, 0.016f * z, 91) + 0.3f * lm::fbm(0.0496f * x, 0.0496f * z, 93);
                // Negative in hollows, which byte turns into 0; a point 1 above the mean stores
                // 0.3.
                const float ridge = (f - m) * 0.3f;
                px[i * 4 + 0] = byte(r);
                px[i * 4 + 1] = byte(g);
                px[i * 4 + 2] = byte(ridge);
                px[i * 4 + 3] = byte(b[i]);
            }
    });
    ::render::generate_mipmaps(img);
    return img;
}

}  // namespace client::battle::shade
