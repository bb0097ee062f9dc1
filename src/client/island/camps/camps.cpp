/*
 * Plans where the props of one island's camp stand, then spawns them. The planning step places the
 * camp props and keeps the point of each; with the asset pack and a faction that has a table, it
 * then searches the rim for a spot clear of those points and of the level's pedestals. Planning
 * spawns nothing and keeps no state between calls, so the same arguments and game data give the
 * same camp. Distances are measured flat, in x and z, while heights come from the ground discs
 * with a fallback where they give none.
 */
#include "client/island/camps/camps.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "client/island/ground/noise.h"
#include "client/island/layout.h"
#include "client/island/props/models.h"
#include "data/model/game_data.h"
#include "sim/map/island.h"

namespace client::island::camps {

using engine::Vec3;

namespace {

constexpr float degree = std::numbers::pi_v<float> / 180.0f;
// Degrees away from the outward direction, alternating between the two sides so that a short camp
// still fills both. The eight entries are the upper bound for the prop count below.
constexpr std::array<float, 8> camp_angles{22, -22, 67, -67, 118, -118, 148, -148};

Vec3 level_centre(const config::Game& game, std::uint32_t key) {
    return {0, layout::level_base(key), layout::level_z(game, key)};
}

// Ignores height, and gives the largest float for an empty list.
float nearest(Vec3 p, const std::vector<Vec3>& points) {
    float best = std::numeric_limits<float>::max();
    for (const Vec3& q : points) best = std::min(best, std::hypot(p.x - q.x, p.z - q.z));
    return best;
}

// Camp props and the world points they were planned at (also when put
// later spawns nothing).
std::vector<props::Piece> props_and_points(const config::Game& game, std::uint32_t key, std::uint32_t i,
                                           const data::model::progression::CarouselIsland& island, bool kit,
                                           const std::vector<ground::Disc>& discs, std::vector<Vec3>& points) {
    const float radius = game.world->data().map.island.island_radius_m;
    const Vec3 c = layout::island_centre(game, key, i);
    const Vec3 out = props::flat_unit(c - level_centre(game, key));
    // Level 1 gets 4 props, level 5 and higher get 8; the cap keeps k inside camp_angles.
    const std::uint32_t count = std::min<std::uint32_t>(key, 5) + 3;
    // The scale has no cap: 1.02 on level 1, 1.5 on level 5.
    const float g = 0.9f + 0.12f * static_cast<float>(key);
    const auto& row = props::camp_row(island.faction);
    const auto& list = kit ? row.kit : row.plain;
    std::vector<props::Piece> out_pieces;
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::string_view name = list[k % list.size()];
        const float* footprint = props::camp_footprint(name);
        const float camp_angle = camp_angles[k];
        // A prop with a footprint takes only the side from its slot and stands at 132 degrees
        // there.
        const float a = footprint ? (camp_angle > 0 ? 132.0f : -132.0f) * degree : camp_angle * degree;
        // The footprint is scaled by the same 0.75 * g as the placed prop, which keeps 0.25 m free
        // to the rim. With radius 10, footprint 2 and g 1.02, rho is 10 - 0.25 - 1.53 = 8.22.
        const float rho = footprint ? std::max(0.0f, radius - 0.25f - 0.75f * *footprint * g) : 0.86f * radius;
        const Vec3 dir = props::turned(out, a);
        const float x = c.x + rho * dir.x, z = c.z + rho * dir.z;
        const float y = ground::height(discs, x, z).value_or(layout::level_base(key));
        const Vec3 p{x, y, z};
        points.push_back(p);
        // Props with a footprint face the island's centre. The others get a fixed pseudo-random
        // turn; k stays below 17, so no two props of one level share a seed.
        if (footprint)
            out_pieces.push_back({std::string(name), props::placed(p, std::atan2(c.x - x, c.z - z), 0.75f * g), {}});
        else
            out_pieces.push_back(
                {std::string(name), props::placed(p, ground::two_pi * yaw_value(17u * i + 131u * key + k), g), {}});
    }
    return out_pieces;
}

}  // namespace

// Relies on unsigned wrap-around to mix the bits, so a seed gives the same turn on every run. The
// result moves in steps of 1/10000 and is at most 0.9999.
float yaw_value(std::uint32_t s) {
    std::uint32_t h = s * 2654435761u;
    h ^= 2445500261u;
    h = std::rotl(h, 13) * 3266489917u;
    return static_cast<float>(h % 10000u) / 10000.0f;
}

std::vector<props::Piece> camp_props(const config::Game& game, std::uint32_t key, std::uint32_t i,
                                     const data::model::progression::CarouselIsland& island, bool kit,
                                     const std::vector<ground::Disc>& discs) {
    std::vector<Vec3> points;
    return props_and_points(game, key, i, island, kit, discs, points);
}

std::optional<Vec3> table_spot(Vec3 c, Vec3 out, float island_radius, float base, const std::vector<Vec3>& pedestals,
                               const std::vector<Vec3>& placed) {
    std::optional<Vec3> best;
    float best_clearance = 0;
    // Sweeps from -180 to 175 degrees in steps of 5, where 0 points away from the level's centre.
    for (int k = 0; k < 72; ++k) {
        const int a = 5 * k - 180;
        // Leaves the side towards the level's centre free: -145 to 145 remain, 59 directions with
        // two distances each.
        if (std::abs(a) >= 148) continue;
        const Vec3 dir = props::turned(out, static_cast<float>(a) * degree);
        for (const float share : {0.8f, 0.87f}) {
            const float rho = share * island_radius;
            const Vec3 p{c.x + rho * dir.x, base, c.z + rho * dir.z};
            // An empty list must not limit the clearance. With both lists empty every candidate
            // ties, and the last one wins: 145 degrees at 0.87 of the radius.
            const float from_pedestals = pedestals.empty() ? std::numeric_limits<float>::max() : nearest(p, pedestals) - 1.7f;
            const float from_camp = placed.empty() ? std::numeric_limits<float>::max() : nearest(p, placed) - 1.4f;
            const float clearance = std::min(from_pedestals, from_camp);
            if (clearance >= 0 && (!best || clearance >= best_clearance)) {
                best = p;
                best_clearance = clearance;
            }
        }
    }
    return best;
}

std::vector<props::Piece> plan(const config::Game& game, std::uint32_t key, std::uint32_t i,
                               const data::model::progression::CarouselIsland& island, bool kit,
                               const std::vector<ground::Disc>& discs) {
    std::vector<Vec3> points;
    std::vector<props::Piece> pieces = props_and_points(game, key, i, island, kit, discs, points);
    // Without the pack, or for a faction that has no table, the camp props are the whole plan.
    const auto* table = kit ? props::camp_table(island.faction) : nullptr;
    if (!table) return pieces;

    const auto& data = game.world->data();
    std::vector<Vec3> pedestals;
    if (const auto level = data.levels.find(key); level != data.levels.end()) {
        // Takes the pedestals of all the level's islands, numbered in one run, so those of a
        // neighbouring island also push the table away.
        const std::uint64_t n = sim::map::island::per_island(data) * level->second.islands.size();
        for (std::uint64_t p = 0; p < n; ++p) pedestals.push_back(layout::pedestal(game, key, p));
    }
    const Vec3 c = layout::island_centre(game, key, i);
    const Vec3 out = props::flat_unit(c - level_centre(game, key));
    const auto spot =
        table_spot(c, out, data.map.island.island_radius_m, layout::level_base(key), pedestals, points);
    if (!spot) return pieces;
    // The search worked at the level's base height; the spot is now lifted to the ground.
    const Vec3 s{spot->x, ground::height(discs, spot->x, spot->z).value_or(spot->y), spot->z};
    const float heading = std::atan2(c.x - s.x, c.z - s.z);
    for (const auto& item : *table) {
        // Offsets shrink by the same 0.85 as the items, so the arrangement keeps its proportions.
        const Vec3 o{0.85f * item.offset[0], 0.85f * item.offset[1], 0.85f * item.offset[2]};
        const Vec3 q = s + props::turned(o, heading);
        // Each item takes the ground under itself plus its own offset height, and q.y goes unused.
        // Where no ground is found, the spot's height stands in.
        const float y = ground::height(discs, q.x, q.z).value_or(s.y) + o.y;
        pieces.push_back({std::string(item.name), props::placed({q.x, y, q.z}, heading + item.turn, 0.85f * item.scale), {}});
    }
    return pieces;
}

void dress(engine::Commands& commands, const art::Art& art, const art::GltfStore& models, const config::Game& game,
           std::uint32_t key, std::uint32_t i, const data::model::progression::CarouselIsland& island, bool kit,
           const std::vector<ground::Disc>& discs) {
    for (const auto& p : plan(game, key, i, island, kit, discs)) props::put(commands, art, models, p);
}

}  // namespace client::island::camps
