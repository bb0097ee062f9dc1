/*
 * Plans and spawns the rim of one disc, then keeps its floating rocks moving. plan() spawns
 * nothing: it hashes the seed with each position and draws every choice through value() with a
 * salt, so equal input gives an equal rim. ring() spawns the plan and gives the floating rocks
 * their Floater, by which bob() finds them later. Changing a salt, a hash factor or the spacing
 * reshuffles existing rims.
 */
#include "client/island/rims/rims.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "client/island/ground/noise.h"
#include "client/island/props/models.h"
#include "client/kit/components.h"
#include "client/states/app_state.h"
#include "core/num.h"
#include "engine/state.h"
#include "render/components.h"

namespace client::island::rims {

using engine::Quat;
using engine::Vec3;

namespace {

constexpr float two_pi = ground::two_pi;

// Maps v in [0, 1) to an index below m, which must be at least 1: m = 5 and v = 0.5 give
// floor(2.5) = 2. The min() keeps a product rounded up to m inside the list.
std::size_t pick(std::size_t m, float v) {
    const auto n = core::num::sat_cast<std::size_t>(std::floor(static_cast<float>(m) * v));
    return std::min(n, m - 1);
}

std::string_view pick_name(const std::vector<std::string_view>& list, float v) { return list[pick(list.size(), v)]; }

float ground_or(const std::vector<ground::Disc>& discs, float x, float z, float otherwise) {
    return ground::height(discs, x, z).value_or(otherwise);
}

engine::Transform at(Vec3 p, Quat rotation, float scale) {
    engine::Transform t = engine::Transform::from_translation(p);
    t.rotation = rotation;
    t.scale = {scale, scale, scale};
    return t;
}

Quat yaw(float angle) { return Quat::from_axis_angle({0, 1, 0}, angle); }

}  // namespace

float value(std::uint32_t h, std::uint32_t salt) {
    // Unsigned arithmetic wraps by definition, so the result is the same on every machine. The
    // remainder gives 10,000 steps, from 0 to 0.9999.
    const std::uint32_t v = std::rotl(h ^ salt, 11) * 3266489917u;
    return static_cast<float>(v % 10000u) / 10000.0f;
}

Rim plan(Vec3 centre, float radius, std::uint32_t seed, const std::vector<Vec3>& openings,
         const std::vector<ground::Disc>& discs, bool undead) {
    Rim rim;
    // Only seed and radius are filled in: this disc serves to ask for the outline's reach at an
    // angle, while heights come from discs.
    ground::Disc edge;
    edge.seed = seed;
    edge.radius = radius;
    // About one position per 0.75 of edge length: radius 6 gives 37.7 / 0.75 = 50.3, so 50. A
    // zero, negative or NaN radius gives none.
    const float pieces = std::floor(two_pi * radius / 0.75f);
    const std::uint32_t count = pieces > 0 ? core::num::sat_cast<std::uint32_t>(pieces) : 0;
    const auto& rocks = props::rim_rocks();
    for (std::uint32_t i = 0; i < count; ++i) {
        // Angles here run from +x toward +z, unlike those of props::ring().
        const float theta = static_cast<float>(i) * two_pi / static_cast<float>(count);
        const Vec3 d{std::cos(theta), 0, std::sin(theta)};
        // Skips the ivy and the hanging rock too. With 50 positions 7.2° apart, an opening along
        // +x clears positions 48, 49, 0, 1 and 2. The index still advances, so openings don't
        // change what the other positions get.
        if (std::any_of(openings.begin(), openings.end(), [&](Vec3 o) { return engine::dot(d, o) > 0.93f; })) continue;
        const std::uint32_t h = (seed * 131u + i) * 2654435761u;
        const float reach = edge.reach(theta);

        std::string_view name;
        float scale = 0, sink = 0.02f;
        // A share of 0.45 becomes rocks, sunk deeper than plants; the rest depends on undead.
        if (value(h, 198677742u) < 0.45f) {
            name = pick_name(rocks, value(h, 2445500261u));
            scale = 0.22f + 0.25f * value(h, 397355484u);
            sink = 0.12f;
        } else if (undead) {
            name = pick_name(props::rim_undead(), value(h, 2445500261u));
            scale = 0.6f + 0.3f * value(h, 397355484u);
        } else {
            name = pick_name(props::rim_plants(), value(h, 2445500261u));
            scale = 0.55f + 0.35f * value(h, 397355484u);
        }
        const bool decal = name.size() >= 12 && name.starts_with("Ground_Decal");
        // Decals lie well inside the outline, other pieces close to it.
        const float w = decal ? 0.68f : 0.95f;
        const float x = centre.x + w * reach * d.x, z = centre.z + w * reach * d.z;
        const float turn = two_pi * value(h, 2246822519u);
        rim.pieces.push_back(
            {std::string(name), at({x, ground_or(discs, x, z, centre.y) - sink, z}, yaw(turn), scale), std::nullopt});

        // Positions 1, 4, 7 and so on, placed just outside the outline.
        if (!undead && i % 3 == 1) {
            const auto& ivy = props::rim_ivy()[pick(props::rim_ivy().size(), value(h, 2644178003u))];
            const float ix = centre.x + 1.035f * reach * d.x, iz = centre.z + 1.035f * reach * d.z;
            // The yaw points +z outward with up to 0.3 rad of scatter either way; the tilt on the
            // right acts first, about the model's own x axis.
            Quat r = yaw(std::atan2(d.x, d.z) + 0.6f * (value(h, 794710968u) - 0.5f)) *
                     Quat::from_axis_angle({1, 0, 0}, 0.22f);
            if (ivy.flipped) r = r * Quat::from_axis_angle({0, 0, 1}, two_pi / 2);
            rim.pieces.push_back({std::string(ivy.name),
                                  at({ix, ground_or(discs, ix, iz, centre.y) - 0.06f, iz}, r,
                                     0.6f + 0.45f * value(h, 596033226u)),
                                  std::nullopt});
        }

        // Positions 3, 7, 11 and so on, undead or not. The rock hangs 0.55 to 1.15 below the
        // centre's height and reuses the main piece's turn.
        if (i % 4 == 3) {
            const float f = 0.99f + 0.04f * value(h, 993388710u);
            const Vec3 p{centre.x + f * reach * d.x, centre.y - (0.55f + 0.6f * value(h, 3041533487u)),
                         centre.z + f * reach * d.z};
            const Quat r = yaw(turn) * Quat::from_axis_angle({1, 0, 0}, 0.6f * value(h, 1192066452u));
            rim.pieces.push_back({std::string(pick_name(rocks, value(h, 3240211229u))),
                                  at(p, r, 0.45f + 0.35f * value(h, 3438888971u)), std::nullopt});
        }
    }

    for (std::uint32_t f = 0; f < 4; ++f) {
        const std::uint32_t g = seed * 3518459009u + f * 2654435761u;
        const float phi = two_pi * value(g, 2842855745u);
        // Between 1.3 and 1.9 radii out, so 7.8 to 11.4 for radius 6; openings are not considered.
        const float dist = (1.3f + 0.6f * value(g, 794710968u)) * radius;
        Floater floater;
        floater.home = {centre.x + dist * std::cos(phi), centre.y - 1.5f - 3.0f * value(g, 3041533487u),
                        centre.z + dist * std::sin(phi)};
        floater.phase = two_pi * value(g, 3240211229u);
        const Vec3 home{floater.home[0], floater.home[1], floater.home[2]};
        rim.floaters.push_back({{std::string(pick_name(rocks, value(g, 993388710u))),
                                 at(home, yaw(two_pi * value(g, 1192066452u)), 0.25f + 0.35f * value(g, 3438888971u)),
                                 std::nullopt},
                                floater});
    }
    return rim;
}

void ring(engine::Commands& commands, Vec3 centre, float radius, std::uint32_t seed, const std::vector<Vec3>& openings,
          const std::vector<ground::Disc>& discs, bool undead) {
    const Rim rim = plan(centre, radius, seed, openings, discs, undead);
    const engine::DespawnOnExit<states::AppState> on_exit{states::AppState::InGame};
    for (const auto& p : rim.pieces)
        commands.spawn(kit::KitProp{p.name}, p.transform, render::Visibility::inherited, on_exit);
    for (const auto& [p, floater] : rim.floaters)
        commands.spawn(kit::KitProp{p.name}, p.transform, floater, render::Visibility::inherited, on_exit);
}

Vec3 bobbed(const Floater& f, double t) {
    // Computed from home each time, so nothing drifts when frames are skipped. The swing is 0.25
    // either way with a period of 2π / 0.6, about 10.5 s.
    const double y = static_cast<double>(f.home[1]) + 0.25 * std::sin(static_cast<double>(f.phase) + 0.6 * t);
    return {f.home[0], static_cast<float>(y), f.home[2]};
}

void bob(engine::Res<engine::Time> time, engine::Query<const battle::camera::RtsCamera> cameras,
         engine::Query<const Floater, engine::Transform> floaters) {
    bool shown = false;
    for (auto [camera] : cameras) shown = shown || camera.on_island;
    // Floaters rest while no camera shows the island; the absolute clock then puts them straight
    // at their current place.
    if (!shown) return;
    const double t = time->real().elapsed_secs();
    for (auto [floater, tf] : floaters) tf.get().translation = bobbed(floater, t);
}

}  // namespace client::island::rims
