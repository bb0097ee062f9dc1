#include "sim/systems/toss.h"

#include <algorithm>
#include <cmath>

#include "core/num.h"
#include "sim/map/geometry.h"

namespace sim::systems::toss {

namespace {

// Below this a push does not lift a unit off the ground.
constexpr float min_height_m = 0.15f;

// Eighths of the throw tried for the landing, farthest first.
constexpr float landing_steps[] = {1.0f, 0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f};

bool in_air(const state::Toss& t, std::uint64_t now) { return now < t.lands; }

// The point on the flight line at `now`, valid while the unit is in the air;
// the landing point otherwise. A flight of no length, or one that has not
// begun, holds the start rather than reading a wrapped tick difference.
Vec2 flight_point(const state::Toss& t, std::uint64_t now) {
    if (!in_air(t, now) || t.started >= t.lands) return t.to;
    const std::uint64_t done = now > t.started ? now - t.started : 0;
    const float g = static_cast<float>(done) / static_cast<float>(t.lands - t.started);
    return t.to * g + t.from * (1.0f - g);
}

bool is_boss(const world::World& world, const std::string& kind) {
    const auto& eras = world.data().rules.boss.eras;
    return std::any_of(eras.begin(), eras.end(), [&](const auto& era) { return era.unit == kind; });
}

Vec2 throw_direction(Vec2 origin, Vec2 start, state::UnitId id) {
    const Vec2 v = start - origin;
    const float inv = 1.0f / map::geometry::length(v);
    if (inv > 0.0f && std::isfinite(inv)) return v * inv;
    // Standing on the push origin: any direction will do, but every machine
    // must pick the same one.
    const float theta = static_cast<float>(id.value);
    return {std::cos(theta), std::sin(theta)};
}

Vec2 landing(const world::World& world, Vec2 start, Vec2 throw_vector) {
    const auto& grid = world.map().grid;
    for (const float k : landing_steps) {
        const Vec2 p = start + throw_vector * k;
        if (grid.terrain(p).walkable()) return p;
    }
    return start;
}

}  // namespace

std::optional<state::Toss> toss(const world::World& world, std::uint64_t now, const state::Unit& unit,
                                const Push& push) {
    const auto& rules = world.data().rules.toss;
    float h = core::num::fmin(push.distance, rules.max_height_m);
    // Written as "not at least" so that a height that is not a number (both
    // inputs NaN) throws nothing rather than sending the unit to a NaN point.
    if (!(h >= min_height_m)) return std::nullopt;
    if (is_boss(world, unit.kind)) return std::nullopt;

    Vec2 start = unit.position;
    if (unit.toss) {
        start = flight_point(*unit.toss, now);
        if (in_air(*unit.toss, now)) h = core::num::fmax(h, unit.toss->height);
    }

    const Vec2 d = throw_direction(push.origin, start, unit.id);
    const Vec2 j = d * rules.throw_share * h;

    const float flight_s = 2.0f * std::sqrt(2.0f * h / rules.gravity_mps2);
    const std::uint64_t flight = std::max<std::uint64_t>(1, world.ticks(flight_s));
    const float ground_s = rules.stand_base_s + rules.stand_s_per_m * h;
    const std::uint64_t ground = world.ticks(ground_s);

    state::Toss t;
    t.from = start;
    t.to = landing(world, start, j);
    t.started = now;
    t.lands = core::num::tick_add(now, flight);
    t.stands = core::num::tick_add(t.lands, ground);
    t.height = h;
    t.thrower = push.thrower;
    return t;
}

state::State thrown(state::State state, std::span<const std::pair<state::UnitId, state::Toss>> throws) {
    for (const auto& [id, t] : throws) {
        const auto it = state.units.find(id);
        if (it == state.units.end()) continue;
        state::Unit& u = it->second;
        u.toss = t;
        u.swing.reset();
        u.goal.reset();
        u.engaged = false;
    }
    return state;
}

state::State pin(state::State state) {
    const std::uint64_t now = state.tick;
    for (auto& [id, u] : state.units) {
        if (!u.toss) continue;
        if (now < u.toss->stands) {
            u.position = flight_point(*u.toss, now);
        } else {
            u.position = u.toss->to;
            u.toss.reset();
        }
    }
    return state;
}

std::vector<rules::Strike> land(const world::World& world, const state::State& state) {
    const float per_m = world.data().rules.toss.fall_hp_per_m;
    std::vector<rules::Strike> falls;
    if (!(per_m > 0.0f)) return falls;
    for (const auto& [id, u] : state.units) {
        if (!u.toss || u.toss->lands != state.tick) continue;
        falls.push_back(rules::Strike{std::nullopt, state::Target::unit(id), u.toss->height * per_m, u.toss->thrower});
    }
    return falls;
}

}  // namespace sim::systems::toss
