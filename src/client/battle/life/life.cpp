#include "client/battle/life/life.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/num.h"

namespace client::battle::life {

namespace {

using kit::effects::KitEffect;

constexpr float reach_m = 110.0f;

float lattice(std::int32_t i, std::int32_t j, std::uint32_t seed) {
    std::uint32_t k = (static_cast<std::uint32_t>(j) * 73856093u) ^ (seed * 83492791u) ^
                      (static_cast<std::uint32_t>(i) * 19349663u);
    k = (k * 2654435761u) ^ (k >> 13);
    k = k * 1597334677u;
    return static_cast<float>(k % 100000u) / 100000.0f;
}

// A jittered grid of `m` × `m` points `step` metres apart from the land's
// origin, the ones near enough the centre given to `visit` with their
// indices.
template <class Visit>
void grid(const land::Land& land, engine::Vec3 c, float step, Visit&& visit) {
    const std::int32_t m = per_side(land.side, step);
    for (std::int32_t b = 0; b < m; ++b)
        for (std::int32_t a = 0; a < m; ++a) {
            const float x =
                (static_cast<float>(a) + 0.5f + 0.8f * (roll(a, b, 3) - 0.5f)) * step + land.origin_x;
            const float z =
                (static_cast<float>(b) + 0.5f + 0.8f * (roll(a, b, 4) - 0.5f)) * step + land.origin_z;
            if (!(std::max(std::fabs(x - c.x), std::fabs(z - c.z)) < reach_m)) continue;
            visit(a, b, x, z);
        }
}

}  // namespace

float roll(std::int32_t a, std::int32_t b, std::uint32_t seed) {
    const float u = (static_cast<float>(b) * 5.13f + 0.61f) * 2.3f;
    const float v = (static_cast<float>(a) * 7.31f + 0.17f) * 2.3f;
    const std::int32_t iu = core::num::floor_i32(u), iv = core::num::floor_i32(v);
    const float fu = u - std::floor(u), fv = v - std::floor(v);
    const float su = fu * fu * (3 - 2 * fu), sv = fv * fv * (3 - 2 * fv);
    // Wrapping neighbours, as the hash wraps.
    const auto next = [](std::int32_t i) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(i) + 1u); };
    const float c00 = lattice(iu, iv, seed), c10 = lattice(next(iu), iv, seed);
    const float c01 = lattice(iu, next(iv), seed), c11 = lattice(next(iu), next(iv), seed);
    return c00 + (c10 - c00) * su + (c01 - c00) * sv + (c00 - c10 - c01 + c11) * su * sv;
}

std::int32_t per_side(std::size_t side, float step) {
    const float span = static_cast<float>(side == 0 ? 0 : side - 1) * land::Land::cell;
    // The steps as the three passes write them.
    const float m = step == 4 ? span * 0.25f : step == 8 ? span * 0.125f : span / step;
    return core::num::sat_cast<std::int32_t>(m);
}

std::vector<Spot> spots(const land::Land& land, const land::Sampler& sampler, engine::Vec3 centre) {
    std::vector<Spot> out;
    // Water and shore: the land model's bed tells water, the render height
    // seats the frogs.
    grid(land, centre, 4, [&](std::int32_t a, std::int32_t b, float x, float z) {
        const float w = land.bed_at(x, z);
        const float r = roll(a, b, 5);
        if (w < -0.5f) {
            if (r < 0.35f) out.push_back({KitEffect::Ripples, {x, -0.42f, z}});
            else if (r < 0.5f) out.push_back({KitEffect::Dragonflies, {x, 0.25f, z}});
        } else if (r < 0.4f && w < 0) {
            out.push_back({KitEffect::Frogs, {x, land.height_at(x, z) + 0.05f, z}});
        }
    });
    // Open ground: inside the middle circle's rim, beside walkable ground,
    // deep in a courtyard.
    grid(land, centre, 8, [&](std::int32_t a, std::int32_t b, float x, float z) {
        const sim::map::land::Zones zones = sampler.zones(x, z);
        const bool open = (zones.middle > -30 && zones.middle < -6) || (zones.open > 1.5f && zones.open < 3.5f) ||
                          zones.courtyard < -4;
        if (open && roll(a, b, 6) < 0.3f) out.push_back({KitEffect::Butterflies, {x, land.height_at(x, z) + 0.9f, z}});
    });
    // Woods: 4 m or more from walkable ground.
    grid(land, centre, 12, [&](std::int32_t a, std::int32_t b, float x, float z) {
        if (land.walk_at(x, z) >= 4 && roll(a, b, 7) <= 0.4f)
            out.push_back({KitEffect::Leaves, {x, land.height_at(x, z) + 6.5f, z}});
    });
    for (int k = 0; k < 6; ++k) {
        const float theta = 0.4f + static_cast<float>(k) * (std::numbers::pi_v<float> / 3);
        out.push_back({KitEffect::Birds,
                       {centre.x + 125 * std::cos(theta), centre.y + 17 + 1.5f * static_cast<float>(k),
                        centre.z + 125 * std::sin(theta)}});
    }
    return out;
}

engine::Quat heading(KitEffect kind, engine::Vec3 from, engine::Vec3 to) {
    if (kind != KitEffect::Birds) return engine::Quat::identity();
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float l = std::hypot(dx, dz);
    // A flock over the centre has no heading to turn to.
    if (!(l > 0) || !std::isfinite(1 / l)) return engine::Quat::identity();
    // The flight direction of the bird effect, (13, 0, 4) / sqrt(185).
    const engine::Vec3 f{0.955779f, 0, 0.2940858f};
    const engine::Vec3 d{dx / l, 0, dz / l};
    const float c = f.x * d.x + f.z * d.z;
    if (c < -0.999999f) return engine::Quat::from_axis_angle({0, 1, 0}, std::numbers::pi_v<float>);
    // The shortest arc: (f × d, 1 + f · d), normalised.
    const engine::Vec3 axis{f.y * d.z - f.z * d.y, f.z * d.x - f.x * d.z, f.x * d.y - f.y * d.x};
    const float w = 1 + c;
    const float n = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z + w * w);
    return {axis.x / n, axis.y / n, axis.z / n, w / n};
}

}  // namespace client::battle::life
