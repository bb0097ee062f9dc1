/*
 * Carries points from the simulation's level planes into the world and works out where avatars
 * stand, walk and teleport. world_point is the forward mapping, to_sim undoes it for plan_walk,
 * and stroll_point takes points counted from the level's own centre. legs cuts a simulated walk
 * into timed pieces, which avatar_journey replays up to the given time; plan_walk searches a route
 * of its own, in the form that follow uses up step by step. The game data is read through
 * game.world, so a loaded world is a precondition.
 */
#include "client/island/layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/num.h"
#include "data/model/game_data.h"

namespace client::island::layout {

namespace isl = sim::map::island;
using engine::Vec3;
using sim::Vec2;

namespace {

const data::model::GameData& data_of(const config::Game& game) { return game.world->data(); }

const data::model::world::Island& record(const config::Game& game) { return data_of(game).map.island; }

std::uint32_t lv_of(std::uint32_t level) { return level == 0 ? 0 : level - 1; }

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float distance3(Vec3 a, Vec3 b) {
    const Vec3 d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// A world point of level `level` back in the level's simulation plane.
Vec2 to_sim(const config::Game& game, std::uint32_t level, Vec3 p) {
    // The inverse of world_point without the height: with a shift of 50, y 53 lies at level_z − 3
    // and comes back as 53.
    const float shift = static_cast<float>(lv_of(level)) * record(game).level_rise_m;
    return {p.x, shift - (p.z - level_z(game, level))};
}

// Every point of the straight line from a to b, b included, on the level's
// ground (the test the free ends of a stroll take).
bool line_on_ground(const data::model::GameData& data, std::uint32_t level, Vec2 a, Vec2 b) {
    const float len = length(b - a);
    // Samples lie at most about 0.1 m apart: a line of 0.25 m is tested at 0, 1/3 and 2/3, then at
    // b. At least one sample keeps the division valid when a equals b.
    const std::uint64_t n = std::max<std::uint64_t>(core::num::sat_cast<std::uint64_t>(std::ceil(len / 0.1f)), 1);
    for (std::uint64_t j = 0; j < n; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(n);
        if (!isl::on_ground(data, level, a + (b - a) * t)) return false;
    }
    return isl::on_ground(data, level, b);
}

}  // namespace

float level_base(std::uint32_t level) { return 3.0f * static_cast<float>(lv_of(level)); }

float level_z(const config::Game& game, std::uint32_t level) {
    const auto& r = record(game);
    // The same spacing as in ground::discs, which lays the ground under these points.
    return 1500.0f - static_cast<float>(lv_of(level)) * (2.0f * (r.island_distance_m + r.island_radius_m) + 6.0f);
}

Vec3 world_point(const config::Game& game, std::uint32_t level, Vec2 point, float lift) {
    const float shift = static_cast<float>(lv_of(level)) * record(game).level_rise_m;
    return {point.x, level_base(level) + lift, level_z(game, level) - (point.y - shift)};
}

Vec3 island_centre(const config::Game& game, std::uint32_t level, std::uint64_t i) {
    return world_point(game, level, isl::island_centre(data_of(game), level, i), 0.0f);
}

Vec3 pedestal(const config::Game& game, std::uint32_t level, std::uint64_t index) {
    const isl::Spot spot{isl::Spot::Pedestal{level, index}};
    return world_point(game, level, isl::position(data_of(game), spot), standing_height);
}

std::pair<float, float> pedestal_offset(std::uint8_t seat) {
    // Seats 0 to 3 stand in a row at x −1.05, −0.35, 0.35 and 1.05, so avatars at one pedestal do
    // not overlap.
    return {(static_cast<float>(seat) - 1.5f) * 0.7f, 0.9f};
}

std::pair<float, float> centre_offset(std::uint8_t seat) {
    // One corner of a square per seat: 0 and 1 at z −1.5, 2 and 3 at z 1.5, with even seats at
    // negative x.
    return {seat % 2 == 0 ? -1.5f : 1.5f, seat < 2 ? -1.5f : 1.5f};
}

std::vector<Leg> legs(const config::Game& game, const sim::state::AvatarState::Walking& walk, std::uint8_t seat) {
    const auto& data = data_of(game);
    const isl::Path steps = isl::path_from(data, walk.point, walk.from, walk.to);
    const auto [ox, oz] = pedestal_offset(seat);
    const float speed = record(game).avatar_speed_mps;
    std::vector<Leg> out;
    // Starting at 1 pairs each step with the one before; a path of fewer than two steps gives no
    // legs.
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const isl::Step& a = steps[i - 1];
        const isl::Step& b = steps[i];
        Leg leg;
        // Both ends get the same seat offset, so the leg keeps the length its time is computed
        // from.
        leg.start = world_point(game, a.level, a.point, standing_height) + Vec3{ox, 0, oz};
        leg.end = world_point(game, b.level, b.point, standing_height) + Vec3{ox, 0, oz};
        if (a.level == b.level) {
            leg.seconds = length(b.point - a.point) / speed;
        } else {
            // A change of level takes a fixed time, whatever the distance between the two points.
            leg.seconds = record(game).teleport_s;
            leg.level_change = true;
        }
        out.push_back(leg);
    }
    return out;
}

Journey avatar_journey(const config::Game& game, const AvatarView& avatar, std::uint8_t seat, double time) {
    using State = sim::state::AvatarState;
    const auto& data = data_of(game);
    Journey j;

    auto at_spot = [&](const isl::Spot& spot) {
        const std::uint32_t level = spot.level();
        const Vec2 p = isl::position(data, spot);
        const bool centre = std::holds_alternative<isl::Spot::Centre>(spot.at);
        // The seat offset depends on the kind of spot: corners around a centre, a row at a
        // pedestal.
        const auto [ox, oz] = centre ? centre_offset(seat) : pedestal_offset(seat);
        j.position = world_point(game, level, p, standing_height) + Vec3{ox, 0, oz};
    };
    auto at_stroll = [&](std::uint32_t level, Vec2 p) {
        j.position = stroll_point(game, level, p);
        j.centre_level = level;
    };

    if (const auto* standing = std::get_if<State::Standing>(&avatar.state.value)) {
        // A stroll point replaces the seat's fixed place; only then is centre_level set.
        if (avatar.stroll) at_stroll(standing->spot.level(), *avatar.stroll);
        else at_spot(standing->spot);
        return j;
    }
    if (const auto* held = std::get_if<State::Held>(&avatar.state.value)) {
        if (avatar.stroll) at_stroll(held->level, *avatar.stroll);
        else at_spot(isl::Spot{isl::Spot::Centre{held->level}});
        return j;
    }

    // Neither standing nor held leaves walking; std::get would throw on any other state.
    const auto& walk = std::get<State::Walking>(avatar.state.value);
    const isl::Path steps = isl::path_from(data, walk.point, walk.from, walk.to);
    const float total = isl::travel_seconds(data, steps);
    const std::vector<Leg> all = legs(game, walk, seat);
    if (all.empty()) {
        j.position = {0, 0, 1500};
        return j;
    }
    const double rate = static_cast<double>(std::max<std::uint32_t>(game.world->tick_rate(), 1));
    const auto remaining = static_cast<float>((static_cast<double>(walk.arrives) - time) / rate);
    // Progress is counted back from the arrival: a total of 10 s arriving at tick 300, seen at
    // tick 240 with 20 ticks a second, has 3 s left and 7 s elapsed. The floor of 0 holds the
    // avatar at the start when more than the total remains.
    float elapsed = core::num::fmax(total - remaining, 0.0f);
    for (const Leg& leg : all) {
        // Finished legs are used up in order: 7 s over legs of 4 s and 6 s leaves 3 s in the
        // second, a fraction of 0.5. Legs of no duration are skipped here as well.
        if (leg.seconds <= elapsed) {
            elapsed -= leg.seconds;
            continue;
        }
        const float fraction = elapsed / core::num::fmax(leg.seconds, 0.0001f);
        if (leg.level_change) {
            j.teleport = Teleport{leg.start, leg.end, fraction};
            // The position waits at the start during a teleport; the fraction in j.teleport tells
            // how far it has come.
            j.position = leg.start;
        } else {
            j.position = leg.start + (leg.end - leg.start) * fraction;
        }
        return j;
    }
    // Reached once every leg has elapsed, so the avatar stays at the end of its walk.
    j.position = all.back().end;
    return j;
}

Vec3 avatar_place(const config::Game& game, const AvatarView& avatar, std::uint8_t seat, double time) {
    return avatar_journey(game, avatar, seat, time).position;
}

std::vector<Vec3> plan_walk(const config::Game& game, std::uint32_t level, Vec3 from, Vec3 to) {
    const auto& data = data_of(game);
    const auto& r = record(game);
    const Vec2 s = to_sim(game, level, from);
    const Vec2 g = to_sim(game, level, to);
    const Vec2 c{0, static_cast<float>(lv_of(level)) * r.level_rise_m};

    // The search relies on this order: the start is node 0 and the goal node 1.
    std::vector<Vec2> nodes{s, g, c};
    for (const Vec2 centre : isl::islands(data, level)) {
        const Vec2 off = centre - c;
        const float inv = 1.0f / length(off);
        const Vec2 d = (std::isfinite(inv) && inv > 0) ? off * inv : Vec2{};
        // Each island adds its centre and two points on the line to the hub, each 0.6 m inside the
        // hub's or the island's radius, so a route can cross between them.
        nodes.push_back(c + d * (r.centre_radius_m - 0.6f));
        nodes.push_back(centre - d * (r.island_radius_m - 0.6f));
        nodes.push_back(centre);
    }

    const std::size_t count = nodes.size();
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<float> dist(count, inf);
    std::vector<std::size_t> prev(count, count);
    std::vector<bool> visited(count, false);
    dist[0] = 0;
    // Dijkstra's search: take the nearest unvisited node and try to shorten the way to the others.
    // It ends when the goal is nearest or nothing more can be reached.
    for (;;) {
        std::size_t m = count;
        for (std::size_t k = 0; k < count; ++k)
            if (!visited[k] && std::isfinite(dist[k]) && (m == count || dist[k] < dist[m])) m = k;
        if (m == count || m == 1) break;
        visited[m] = true;
        for (std::size_t k = 0; k < count; ++k) {
            if (visited[k]) continue;
            const float candidate = dist[m] + length(nodes[k] - nodes[m]);
            // Comparing lengths first spares the costlier ground test for edges that could not
            // help.
            if (!(candidate < dist[k])) continue;
            // Edges that touch the start or the goal take the sampled ground test; those between
            // fixed nodes use clear_walk.
            const bool usable = (m == 0 || k == 1) ? line_on_ground(data, level, nodes[m], nodes[k])
                                                   : isl::clear_walk(data, level, nodes[m], nodes[k]);
            if (!usable) continue;
            dist[k] = candidate;
            prev[k] = m;
        }
    }

    std::vector<Vec2> points;
    if (std::isfinite(dist[1])) {
        // Walks back from the goal and stops before node 0, so the start is not part of the route.
        for (std::size_t k = 1; k != 0; k = prev[k]) points.push_back(nodes[k]);
        std::reverse(points.begin(), points.end());
    } else {
        const std::vector<Vec2> way = isl::walkway(data, level, s, g);
        // The fallback drops its first point too. If nothing is left the goal alone stands in, so
        // out.back() below always has an element.
        points.assign(way.begin() + (way.empty() ? 0 : 1), way.end());
        if (points.empty()) points.push_back(g);
    }
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const Vec2 p : points) out.push_back(world_point(game, level, p, standing_height));
    // The last point is the caller's own `to`, height included, not its copy mapped there and
    // back.
    out.back() = to;
    return out;
}

Vec3 follow(std::vector<Vec3>& path, Vec3& at, float step) {
    while (!path.empty()) {
        const Vec3 w = path.front();
        const float d = distance3(at, w);
        // d is greater than step here, so with a step of 0 or more the division is never by zero.
        // This partial move is only returned, not stored in `at`.
        if (d > step) return {at.x + (w.x - at.x) / d * step, at.y + (w.y - at.y) / d * step, at.z + (w.z - at.z) / d * step};
        path.erase(path.begin());
        at = w;
        // The rest of the step carries past the corner: 2.5 m with a waypoint 1 m away leaves 1.5
        // m for the next stretch.
        step -= d;
    }
    return at;
}

}  // namespace client::island::layout

namespace client::island {

engine::Vec3 stroll_point(const config::Game& game, std::uint32_t level, sim::Vec2 point) {
    // Unlike world_point this takes no level rise off the point, so y 0 is the level's centre on
    // every level.
    return {point.x, layout::level_base(level) + layout::standing_height, layout::level_z(game, level) - point.y};
}

}  // namespace client::island
