/*
 * Gathers what the ambience needs to know of a battlefield. `start` resets the shared Soundscape
 * and spawns the beds at zero volume; `survey` then runs its search once, as soon as the fire list
 * exists, and stores the result for the mixing and the bird calls. The search itself is a plain
 * function of its arguments, which collects water, fires, dens, tree counts and perches as points
 * on the ground plane.
 */
#include <algorithm>
#include <cmath>
#include <compare>

#include "client/audio/ambience/ambience.h"
#include "client/states/app_state.h"
#include "core/num.h"
#include "logging/logging.h"
#include "sim/map/geometry.h"

namespace client::audio::ambience {

namespace {

constexpr float grid_step_m = 6.0f;
constexpr float low_ground_m = -0.39999998f;
// The lookup in `targets` divides by the same 12 m; change both together.
constexpr float tree_cell_m = 12.0f;
// Perches stand in the outer woods only.
constexpr float outer_woods_m = 110.0f;

// Drops the height: a Vec2's y holds the world's z throughout the ambience.
sim::Vec2 ground(engine::Vec3 v) { return {v.x, v.z}; }

}  // namespace

Found find(const config::Game& game, const view::ViewRotation& view, const client::battle::land::Land* land,
           const std::vector<sim::Vec2>& fires, const std::vector<client::battle::spring::Line>& springs,
           const std::vector<sim::Vec2>& trees) {
    Found f;
    // Low ground every 6 m over the height field.
    if (land && land->side > 0) {
        const float extent = static_cast<float>(land->side - 1) * client::battle::land::Land::cell;
        // Whole steps only, so the far edge is not sampled: an extent of 100 m gives n = 16, with
        // the last sample at 90 m.
        const std::int32_t n = core::num::sat_cast<std::int32_t>(std::floor(extent / grid_step_m));
        if (n > 0) {
            // Widened before multiplying, as n * n overflows 32 bits once n passes 46340.
            const std::int64_t count = static_cast<std::int64_t>(n) * n;
            for (std::int64_t i = 0; i < count; ++i) {
                // One index walks the square grid row by row: with n = 16, i = 35 is column 3, row
                // 2.
                const float x = land->origin_x + static_cast<float>(i % n) * grid_step_m;
                const float z = land->origin_z + static_cast<float>(i / n) * grid_step_m;
                if (land->height_at(x, z) < low_ground_m) f.water.push_back({x, z});
            }
        }
    }
    // The pools' rims, a point every 6 m or closer along each spring line.
    for (const auto& l : springs) {
        const float dx = l.x1 - l.x0, dz = l.z1 - l.z0;
        const float len = std::sqrt(dx * dx + dz * dz);
        // Rounding up keeps the spacing at 6 m or less: a 14 m line gets k = 3 and four points
        // about 4.67 m apart, both ends included. The minimum of 1 avoids dividing by zero on a
        // line of no length.
        const std::int32_t k = std::max(core::num::sat_cast<std::int32_t>(std::ceil(len / grid_step_m)), 1);
        for (std::int32_t j = 0; j <= k; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(k);
            f.water.push_back({l.x0 + dx * t, l.z0 + dz * t});
        }
    }
    f.fires = fires;
    if (game.world) {
        const auto& map = game.world->map();
        f.centre = ground(view.to_world(map.centre));
        // The layout's dens are repeated at four quarter turns about the map's centre. The turn is
        // made in map coordinates, before the view rotation is applied.
        for (unsigned q = 0; q < 4; ++q)
            for (const auto& den : game.world->data().map.layout.dens) {
                const sim::Vec2 c{den.clearing.centre[0], den.clearing.centre[1]};
                f.dens.push_back(ground(view.to_world(sim::map::geometry::rotate_quarters(c, map.centre, q))));
            }
    }
    std::map<std::pair<std::int32_t, std::int32_t>, sim::Vec2> perch;
    for (const sim::Vec2 t : trees) {
        const std::pair cell{core::num::sat_cast<std::int32_t>(std::floor(t.x / tree_cell_m)),
                             core::num::sat_cast<std::int32_t>(std::floor(t.y / tree_cell_m))};
        f.trees[cell] += 1;
        // The larger coordinate decides, so the inner woods are a square: (100, 115) qualifies,
        // (100, 100) does not. try_emplace keeps the first tree met in a cell, which limits each
        // cell to one perch.
        if (std::max(std::fabs(t.x), std::fabs(t.y)) > outer_woods_m) perch.try_emplace(cell, t);
    }
    for (const auto& [cell, p] : perch) f.perches.push_back(p);
    // strong_order ranks every float value, even NaN and the two zeros, so the comparison stays
    // valid for std::sort. A draw in `calls` picks by index, so the order of this list affects
    // which perch sounds.
    std::sort(f.perches.begin(), f.perches.end(), [](sim::Vec2 a, sim::Vec2 b) {
        const auto by_x = std::strong_order(a.x, b.x);
        return by_x != 0 ? by_x < 0 : std::strong_order(a.y, b.y) < 0;
    });
    return f;
}

void start(engine::Commands cmd, engine::Res<Sounds> sounds, engine::ResMut<Soundscape> scape) {
    // Clears the last battle's findings, levels and generator state; with `surveyed` false again,
    // the next survey can run.
    scape.get() = Soundscape{};
    for (std::size_t i = 0; i < bed_count; ++i) {
        const Bed bed = static_cast<Bed>(i);
        const auto it = sounds->beds.find(bed);
        // A bed with no sound loaded is left out and the others still start.
        if (it == sounds->beds.end()) continue;
        cmd.spawn(::audio::AudioPlayer{it->second}, ::audio::PlaybackSettings::looping().with_volume(0.0f),
                  BedPlayer{bed}, engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
    }
}

void survey(engine::ResMut<Soundscape> scape, engine::Res<config::Game> game, engine::Res<view::ViewRotation> view,
            engine::OptRes<client::battle::land::Land> land, engine::OptRes<client::battle::scenery::Fires> fires,
            TopProps props) {
    // Until the fire list exists this returns without marking anything, so a later frame tries
    // again.
    if (scape.read().surveyed || !fires) return;
    std::vector<sim::Vec2> trees;
    // The query takes only props without a parent, so the local translation is already the world
    // position.
    for (auto [prop, transform] : props)
        if (prop.name.starts_with("Tree")) trees.push_back({transform.translation.x, transform.translation.z});
    Found f = find(*game, *view, land ? &*land : nullptr, fires->points, client::battle::spring::lines(*game, *view),
                   trees);
    // Fields are moved one by one, leaving the levels, the generator and next_call as they are: on
    // the island `mix` may already have raised levels before the survey.
    Soundscape& s = scape.get();
    s.water = std::move(f.water);
    s.fires = std::move(f.fires);
    s.dens = std::move(f.dens);
    s.perches = std::move(f.perches);
    s.trees = std::move(f.trees);
    s.centre = f.centre;
    s.surveyed = true;
    logging::info("client::audio", "soundscape: " + std::to_string(s.water.size()) + " water points, " +
                                       std::to_string(s.fires.size()) + " fires, " + std::to_string(s.dens.size()) +
                                       " dens, " + std::to_string(s.trees.size()) + " tree cells");
}

}  // namespace client::audio::ambience
