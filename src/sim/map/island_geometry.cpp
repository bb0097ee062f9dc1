// The geometry of the floating islands. The client draws the islands with
// these functions and the simulation times the avatar's walks with them, so
// every expression keeps its written order in 32-bit floats.
#include <cmath>

#include "core/num.h"
#include "data/model/game_data.h"
#include "sim/map/geometry.h"
#include "sim/map/island.h"

namespace sim::map::island {

namespace {

// These carry the f suffix because a double constant would promote the angle expressions that use
// it and change how they round.
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// Half the width of a bridge.
constexpr float kBridgeHalf = 1.0f;
// How far inside the ground a clear walk keeps, and how often it is checked.
constexpr float kWalkMargin = 0.2f;
constexpr float kWalkSample = 0.1f;
// What counts as standing on a point.
constexpr float kOnPoint = 0.001f;

const data::model::world::Island& params(const data::model::GameData& data) { return data.map.island; }

// Returns null for a level that has no entry in the data; callers must handle that. Otherwise the
// pointer refers into data.levels, so it must not outlive that entry.
const data::model::progression::Level* carousel_of(const data::model::GameData& data, std::uint32_t level) {
    const auto it = data.levels.find(level);
    return it == data.levels.end() ? nullptr : &it->second;
}

Vec2 level_centre(const data::model::GameData& data, std::uint32_t level) {
    // Levels 0 and 1 both sit at height 0, and level 3 sits two rises up. The test for 0 keeps the
    // unsigned subtraction from wrapping.
    const std::uint32_t steps = level == 0 ? 0 : level - 1;
    return {0.0f, static_cast<float>(steps) * params(data).level_rise_m};
}

std::uint64_t island_count(const data::model::GameData& data, std::uint32_t level) {
    const auto* carousel = carousel_of(data, level);
    // An unknown or empty level counts as one island, which keeps the division by n in centre_of
    // away from zero.
    if (carousel == nullptr || carousel->islands.empty()) return 1;
    return carousel->islands.size();
}

Vec2 centre_of(const data::model::GameData& data, Vec2 origin, std::uint64_t n, std::uint64_t i) {
    // The half step puts islands midway between the divisions of the circle: with n = 4 they lie
    // at 45, 135, 225 and 315 degrees, and a lone island lies at 180 degrees, on the negative x
    // side.
    const float theta = (static_cast<float>(i) + 0.5f) * kTwoPi / static_cast<float>(n);
    return origin + params(data).island_distance_m * Vec2{std::cos(theta), std::sin(theta)};
}

// v / |v|; `fallback` when 1 / |v| is not a finite number above 0 (no
// length, an infinite or a NaN component).
Vec2 normalise(Vec2 v, Vec2 fallback) {
    const float len = map::geometry::length(v);
    const float inv = 1.0f / len;
    // An infinite length gives inv = 0 and a NaN length gives NaN, both caught by the negated
    // test; a zero length gives infinity, caught by isfinite.
    if (!(inv > 0.0f) || !std::isfinite(inv)) return fallback;
    return {v.x / len, v.y / len};
}

Vec2 clamp_to_disc(Vec2 p, Vec2 c, float r) {
    const Vec2 d = p - c;
    // A NaN distance fails this test, and normalise then yields the zero vector, so the result is
    // the disc's centre.
    if (map::geometry::length(d) <= r) return p;
    return c + normalise(d, Vec2{}) * r;
}

// Plain float comparison, so a NaN coordinate always differs.
bool differs(Vec2 a, Vec2 b) { return !(a == b); }

// Skips a step equal to the last one, so callers can append every waypoint without checking
// whether two coincide. The same point on another level is kept, since that change marks a
// teleport.
void append_step(Path& path, Step step) {
    if (path.empty() || path.back().level != step.level || differs(path.back().point, step.point)) {
        path.push_back(step);
    }
}

}  // namespace

std::uint64_t per_island(const data::model::GameData& data) {
    // The result is used as a divisor for pedestal indices, so it must be at least 1.
    const std::uint64_t n = params(data).pedestals_per_island;
    return n < 1 ? 1 : n;
}

std::vector<Vec2> islands(const data::model::GameData& data, std::uint32_t level) {
    const Vec2 origin = level_centre(data, level);
    const std::uint64_t n = island_count(data, level);
    std::vector<Vec2> out;
    out.reserve(n);
    for (std::uint64_t i = 0; i < n; ++i) out.push_back(centre_of(data, origin, n, i));
    return out;
}

Vec2 island_centre(const data::model::GameData& data, std::uint32_t level, std::uint64_t i) {
    return centre_of(data, level_centre(data, level), island_count(data, level), i);
}

PedestalPlace pedestal(const data::model::GameData& data, std::uint32_t level, std::uint64_t index) {
    const std::uint64_t per = per_island(data);
    // Indices run island by island: with 5 pedestals per island, index 7 is slot 2 of island 1.
    const std::uint64_t k = index / per;
    const std::uint64_t s = index % per;
    const Vec2 origin = level_centre(data, level);
    const Vec2 c = centre_of(data, origin, island_count(data, level), k);

    std::uint64_t m = 0;
    if (const auto* carousel = carousel_of(data, level); carousel != nullptr && k < carousel->islands.size()) {
        m = carousel->islands[k].units.size();
    }
    // The island's m units spread over a half circle: for m = 3, slots 0, 1 and 2 get -90, 0 and
    // 90 degrees. Below two units the angle is 0, which avoids dividing by zero for m = 1 and
    // wrapping m - 1 for m = 0.
    const float alpha =
        m < 2 ? 0.0f : static_cast<float>(s) * kPi / static_cast<float>(m - 1) - kHalfPi;

    // Angle 0 points away from the level centre. The fallback gives a usable direction when the
    // island lies exactly on that centre.
    const Vec2 u = normalise(c - origin, Vec2{0.0f, 1.0f});
    const float ca = std::cos(alpha);
    const float sa = std::sin(alpha);
    const Vec2 w{u.x * ca - u.y * sa, u.y * ca + u.x * sa};
    return {c, c + params(data).pedestal_ring_m * w};
}

Vec2 position(const data::model::GameData& data, const Spot& spot) {
    if (const auto* p = std::get_if<Spot::Pedestal>(&spot.at)) return pedestal(data, p->level, p->index).point;
    return level_centre(data, spot.level());
}

const std::string* unit_at(const data::model::GameData& data, std::uint32_t level, std::uint64_t index) {
    const auto* carousel = carousel_of(data, level);
    if (carousel == nullptr) return nullptr;
    return carousel->unit_at(index, per_island(data));
}

// Projects the point onto the central disc, each island disc and each bridge, all shrunk by inset,
// and keeps the nearest result. The order of candidates matters because ties go to the earlier
// one: centre, then islands, then bridges.
Vec2 inset_ground_point(const data::model::GameData& data, std::uint32_t level, Vec2 point, float inset) {
    const auto& isl = params(data);
    const Vec2 origin = level_centre(data, level);
    const std::vector<Vec2> centres = islands(data, level);

    Vec2 best = clamp_to_disc(point, origin, isl.centre_radius_m - inset);
    float best_d = map::geometry::length(point - best);
    // Strictly nearer only: an equally near later candidate keeps the earlier.
    const auto consider = [&](Vec2 candidate) {
        const float d = map::geometry::length(point - candidate);
        if (d < best_d) {
            best = candidate;
            best_d = d;
        }
    };
    for (const Vec2 c : centres) consider(clamp_to_disc(point, c, isl.island_radius_m - inset));
    for (const Vec2 c : centres) {
        // A bridge is the set of points within kBridgeHalf of the line from the level centre to
        // the island centre. Clamping to a disc round the closest point on that line gives the
        // bridge's nearest point; an inset of 0.2 leaves 0.8 on each side.
        consider(clamp_to_disc(point, closest_on_segment(point, origin, c), kBridgeHalf - inset));
    }
    return best;
}

Vec2 ground_point(const data::model::GameData& data, std::uint32_t level, Vec2 point) {
    return inset_ground_point(data, level, point, 0.0f);
}

bool on_ground(const data::model::GameData& data, std::uint32_t level, Vec2 point) {
    return map::geometry::length(point - ground_point(data, level, point)) <= kOnPoint;
}

bool clear_walk(const data::model::GameData& data, std::uint32_t level, Vec2 from, Vec2 to) {
    // A walk of 0.95 takes 10 samples. The minimum of 1 keeps nf above zero when both ends
    // coincide, so the end point is still checked.
    const float samples = core::num::fmax(std::ceil(map::geometry::length(to - from) / kWalkSample), 1.0f);
    const auto n = core::num::sat_cast<std::uint64_t>(samples);
    const float nf = static_cast<float>(n);
    // Counted so that k never wraps, even for a saturated n.
    for (std::uint64_t k = 1;; ++k) {
        // k starts at 1, so the start itself is not tested and may lie within the margin of an
        // edge. The last sample has t = 1, which is the end point.
        const float t = static_cast<float>(k) / nf;
        const Vec2 x = from * (1.0f - t) + to * t;
        // The negated comparison makes a NaN position fail the walk.
        if (!(map::geometry::length(x - inset_ground_point(data, level, x, kWalkMargin)) <= kOnPoint)) return false;
        if (k == n) return true;
    }
}

std::optional<Vec2> hub_of(const data::model::GameData& data, std::uint32_t level, Vec2 point) {
    // Reaches 1 beyond the island's edge, so a point on the first stretch of a bridge still
    // belongs to that island.
    const float reach = params(data).island_radius_m + 1.0f;
    std::optional<Vec2> best;
    float best_d = 0.0f;
    for (const Vec2 c : islands(data, level)) {
        const float d = map::geometry::length(point - c);
        // best_d means nothing until a first island is found, hence the test of best. On a tie the
        // lower island index wins.
        if (d <= reach && (!best || d < best_d)) {
            best = c;
            best_d = d;
        }
    }
    return best;
}

std::vector<Vec2> walkway(const data::model::GameData& data, std::uint32_t level, Vec2 from, Vec2 to) {
    const Vec2 origin = level_centre(data, level);
    const std::optional<Vec2> ha = hub_of(data, level, from);
    const std::optional<Vec2> hb = hub_of(data, level, to);
    const float plaza = params(data).centre_radius_m;

    // Exact comparison works here because both hubs come from the same centre calculation for the
    // same level.
    const bool same_island = ha && hb && *ha == *hb;
    const bool on_plaza = !ha && !hb && map::geometry::length(from - origin) <= plaza &&
                          map::geometry::length(to - origin) <= plaza;
    // Only these two cases go straight. Other walks pass through the level centre, by way of the
    // island centre at whichever end has one: from an island to the plaza gives from, hub, origin,
    // to.
    if (same_island || on_plaza) return {from, to};

    std::vector<Vec2> out{from};
    const auto add = [&](Vec2 p) {
        if (differs(out.back(), p)) out.push_back(p);
    };
    if (ha) add(*ha);
    add(origin);
    if (hb) add(*hb);
    add(to);
    return out;
}

Vec2 closest_on_segment(Vec2 point, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // The floor on the divisor covers a segment of no length, where t becomes 0 and the result is
    // a. For a = (0, 0), b = (10, 0) and point (3, 4), t is 30 / 100 and the result is (3, 0).
    float t = map::geometry::dot(point - a, ab) / core::num::fmax(map::geometry::dot(ab, ab), 1e-6f);
    // NaN-ignoring clamp: a NaN t falls to 0, the segment's start.
    t = core::num::fmin(core::num::fmax(t, 0.0f), 1.0f);
    return a + t * ab;
}

Path path(const data::model::GameData& data, const Spot& from, const Spot& to) {
    const std::uint32_t la = from.level();
    const std::uint32_t lb = to.level();
    const Vec2 a = position(data, from);
    const Vec2 b = position(data, to);
    const auto* pa = std::get_if<Spot::Pedestal>(&from.at);
    const auto* pb = std::get_if<Spot::Pedestal>(&to.at);
    const std::uint64_t per = per_island(data);

    // Two pedestals of one island are joined directly. This return bypasses append_step, so it has
    // two steps even when both spots are the same.
    if (pa != nullptr && pb != nullptr && la == lb && pa->index / per == pb->index / per) {
        return {{la, a}, {la, b}};
    }
    Path out;
    append_step(out, {la, a});
    if (pa != nullptr) append_step(out, {la, island_centre(data, la, pa->index / per)});
    append_step(out, {la, level_centre(data, la)});
    // A teleport is two successive steps on different levels, from centre to centre; path_length
    // and travel_seconds recognise it by that change of level.
    if (la != lb) append_step(out, {lb, level_centre(data, lb)});
    if (pb != nullptr) append_step(out, {lb, island_centre(data, lb, pb->index / per)});
    append_step(out, {lb, b});
    return out;
}

Path path_from(const data::model::GameData& data, const std::optional<Vec2>& from_point, const Spot& from,
               const Spot& to) {
    if (!from_point) return path(data, from, to);
    const std::uint32_t level = from.level();
    const Vec2 origin = level_centre(data, level);
    Path out;
    // from_point is relative to the level centre, so origin is added first. When it is given, only
    // the level of from is used, and the route goes to the level centre before heading for the
    // target.
    for (const Vec2 p : walkway(data, level, *from_point + origin, origin)) append_step(out, {level, p});
    // This path begins at the centre where the walkway ended, and append_step drops the repeated
    // step.
    for (const Step& s : path(data, Spot{Spot::Centre{level}}, to)) append_step(out, s);
    return out;
}

float path_length(const Path& path) {
    float total = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i) {
        // Pairs on different levels are teleports and add no distance.
        if (path[i - 1].level == path[i].level) total += map::geometry::length(path[i].point - path[i - 1].point);
    }
    return total;
}

float travel_seconds(const data::model::GameData& data, const Path& path) {
    if (path.size() < 2) return 0.0f;
    std::uint64_t teleports = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (path[i - 1].level != path[i].level) ++teleports;
    }
    const auto& isl = params(data);
    // With a teleport_s of 2 and a speed of 5, a path with one teleport and 30 of walking takes 2
    // + 6 = 8 seconds.
    return static_cast<float>(teleports) * isl.teleport_s + path_length(path) / isl.avatar_speed_mps;
}

float walk_seconds(const data::model::GameData& data, const Spot& from, const Spot& to) {
    return travel_seconds(data, path(data, from, to));
}

float walk_seconds_from(const data::model::GameData& data, const std::optional<Vec2>& from_point, const Spot& from,
                        const Spot& to) {
    return travel_seconds(data, path_from(data, from_point, from, to));
}

}  // namespace sim::map::island
