/*
 * Picks the places where mist may stand and holds the generator behind its timing. `forest_spots`
 * and `mist_spots` each build a list of candidates and pass it to `spread`, which ranks and thins
 * it. Because `spread` settles ties by arrival order, both walk their cells in a fixed order, and
 * neither draws a random number.
 */
#include "client/battle/fogbanks/sites.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "core/num.h"

namespace client::battle::fogbanks {

namespace {

constexpr float cell_m = 12.0f;
constexpr std::uint32_t cell_trees = 6;

}  // namespace

FogSites FogSites::fresh() {
    FogSites s;
    s.seed = battle_seed;
    return s;
}

// The multiplication wraps modulo 2^64, which is well defined for unsigned values. A float holds
// 24 bits exactly, so the largest result is 16777215 / 16777216, still below 1. From state 0 the
// first draw is 1312123 / 16777216, about 0.078.
float draw(std::uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<float>(state >> 40) / 16777216.0f;
}

std::vector<engine::Vec3> spread(std::vector<Candidate> candidates, float gap, std::size_t count) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return core::num::total_cmp(a.score, b.score) == std::strong_ordering::greater;
    });
    std::vector<engine::Vec3> kept;
    // Greedy: a candidate is measured against the kept points alone, so a dropped one blocks
    // nobody. With a gap of 26 and points ranked at x = 0, 20 and 40, the second is dropped and
    // the third kept.
    for (const Candidate& c : candidates) {
        if (kept.size() >= count) break;
        bool near = false;
        for (const engine::Vec3& k : kept) {
            const float dx = c.point.x - k.x, dz = c.point.z - k.z;
            // Exactly `gap` is far enough; a NaN distance fails the test and counts as near.
            if (!(std::sqrt(dx * dx + dz * dz) >= gap)) {
                near = true;
                break;
            }
        }
        if (!near) kept.push_back(c.point);
    }
    return kept;
}

std::vector<engine::Vec3> forest_spots(std::span<const engine::Vec3> trees, const GroundHeight& ground,
                                       std::size_t count) {
    struct Cell {
        // Positions are summed in double, so that a crowded cell's mean loses little precision.
        std::uint32_t trees = 0;
        double x = 0, y = 0, z = 0;
    };
    // Ordered by cell coordinates: the order ties reach `spread` in.
    std::map<std::pair<std::int32_t, std::int32_t>, Cell> cells;
    for (const engine::Vec3& t : trees) {
        // `floor` rather than truncation keeps the cells on both sides of zero apart: x = -1 falls
        // in cell -1 and x = 1 in cell 0.
        Cell& c = cells[{core::num::sat_cast<std::int32_t>(std::floor(t.x / cell_m)),
                         core::num::sat_cast<std::int32_t>(std::floor(t.z / cell_m))}];
        c.trees += 1;
        c.x += t.x, c.y += t.y, c.z += t.z;
    }
    std::vector<Candidate> candidates;
    for (const auto& [key, c] : cells) {
        if (c.trees < cell_trees) continue;
        const auto x = static_cast<float>(c.x / c.trees), z = static_cast<float>(c.z / c.trees);
        candidates.push_back({static_cast<float>(c.trees), {x, ground(x, z), z}});
    }
    return spread(std::move(candidates), 26.0f, count);
}

bool outside_bases(const config::Game& game, float x, float y) {
    if (!game.world) return true;
    for (const auto& base : game.world->map().bases) {
        const float to_wonder = std::hypot(x - base.wonder.x, y - base.wonder.y);
        // With the gate 8 m from the wonder the reach is 14 m, and a point at exactly 14 m is
        // still inside.
        const float reach = std::hypot(base.gate.x - base.wonder.x, base.gate.y - base.wonder.y) + 6.0f;
        if (!(to_wonder > reach)) return false;
    }
    return true;
}

std::vector<engine::Vec3> mist_spots(const config::Game& game, const view::ViewRotation& view,
                                     const land::Land& land) {
    // `side` points span `side - 1` cells. A span of 100 m gives k = 25, so samples run from 0 to
    // 96 m; a side of 0 gives k = 0 and the loop, with its division by k, never runs.
    const float span = static_cast<float>(land.side == 0 ? 0 : land.side - 1) * land::Land::cell;
    const std::int64_t k = std::max<std::int32_t>(0, core::num::sat_cast<std::int32_t>(span * 0.25f));
    std::vector<Candidate> candidates;
    for (std::int64_t i = 0; i < k * k; ++i) {
        const float x = static_cast<float>(i % k) * 4 + land.origin_x;
        const float z = static_cast<float>(i / k) * 4 + land.origin_z;
        // All scores are equal, so `spread` takes the points in grid order, row by row from the
        // origin.
        if (land.height_at(x, z) < -0.55f) candidates.push_back({0, {x, -0.45f, z}});
    }
    std::vector<engine::Vec3> out;
    for (const engine::Vec3& p : spread(std::move(candidates), 16.0f, 10)) {
        const sim::Vec2 m = view.to_sim(p);
        // Bases are tested after the thinning, so a dropped site is not replaced and fewer than
        // ten may remain.
        if (outside_bases(game, m.x, m.y)) out.push_back(p);
    }
    return out;
}

bool outer_tree(float x, float y, float size_m) {
    // On a map of 100 m, (50, 94) is inner and (50, 95) outer. On a side below 12 m every tree is
    // outer.
    return !(std::min(x, y) >= 6 && std::max(x, y) <= size_m - 6);
}

}  // namespace client::battle::fogbanks
