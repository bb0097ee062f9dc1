#include "sim/systems/melee/walled.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <utility>

namespace sim::systems::melee {

Guards::Guard Guards::of(const state::Unit& attacker, float attacker_radius) {
    const std::uint64_t at = (std::uint64_t{std::bit_cast<std::uint32_t>(attacker.position.x)} << 32) |
                             std::bit_cast<std::uint32_t>(attacker.position.y);
    const std::uint32_t body = std::bit_cast<std::uint32_t>(attacker_radius);
    auto [it, fresh] = guarded_.try_emplace(attacker.id.value);
    Guarded& g = it->second;
    if (fresh || g.position != at || g.radius != body) {
        g = Guarded{at, body, static_cast<std::uint32_t>(near_.size()), 0, 0.0};
        make(attacker, attacker_radius, g);
    }
    return Guard{std::span<const Near>(near_).subspan(g.first, g.count), g.give};
}

void Guards::make(const state::Unit& attacker, float attacker_radius, Guarded& g) {
    const Vec2 s = attacker.position;
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(attacker_radius)) return;
    // Far beyond the rounding of the float way test for numbers of this
    // size: `walled_in` weighs no target whose coordinates are larger than
    // the attacker's by more than `guard_span`.
    g.give = 1e-3 + 4e-6 * (std::fabs(s.x) + std::fabs(s.y) + guard_span);
    // Every body within reach stands in the box (a little wider, for the
    // rounding of its corners).
    const float box = guard_reach + 0.01f;
    bodies_.visit_settled_box(s - Vec2{box, box}, s + Vec2{box, box}, [&](ids::UnitId id, const state::Unit&,
                                                                          float radius, Vec2 p) {
        if (id == attacker.id) return;
        // Most units of the square stand farther off: a float bound a
        // little wider than the reach, which no position that is not finite
        // passes, spares them the work in double.
        const float fx = p.x - s.x;
        const float fy = p.y - s.y;
        if (!(fx * fx + fy * fy <= guard_reach * guard_reach + 0.1f)) return;
        const double dx = static_cast<double>(p.x) - s.x;
        const double dy = static_cast<double>(p.y) - s.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (!(d <= guard_reach)) return;
        Near n;
        n.id = id;
        n.bucket = spatial::bucket_of(p);
        n.radius = radius;
        n.distance = d;
        const double block = (static_cast<double>(n.radius) + attacker_radius - 0.05) - g.give;
        if (!(block > 0.0)) return;
        if (d < block) {
            n.pins = true;
        } else {
            n.bearing = std::atan2(dy, dx);
            n.half = std::asin(block / d);
        }
        near_.push_back(n);
        ++g.count;
    });
}

// Why it holds. Every point tried lies within `reach` of the centre. A body
// counts only when it is one the way test weighs (it stands in the round's
// square, is neither the attacker nor the target, and lies so near the
// attacker that the test's filter keeps it). One that comes nearer the
// attacker than its blocking distance (its radius and the attacker's, less
// the test's give) blocks every way from the attacker. Another, at distance
// d, blocks every way to a point at least d away whose bearing lies within
// asin(block / d) of the body's: the way passes it nearer than `block`. So
// when every point of the disc lies that far off, and the cones of such
// bodies cover the bearings of the whole disc, every way is blocked. The
// bounds keep a give (`Guards::Guard::give`) far beyond the rounding of the
// float tests.
bool walled_in(Guards& guards, const Around& round, const Rings& r, const state::Unit& attacker,
               std::span<const ids::UnitId> skip) {
    const Guards::Guard g = guards.of(attacker, r.radius);
    if (g.near.empty()) return false;
    const Vec2 centre = round.centre;
    const double sx = attacker.position.x, sy = attacker.position.y;
    const double cx = centre.x, cy = centre.y;
    const double reach = std::max(static_cast<double>(r.outer), static_cast<double>(r.ring) + 0.3) + 0.01 + g.give;
    const double way = way_reach(r);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(reach) || !std::isfinite(way) ||
        std::fabs(cx) + std::fabs(cy) > std::fabs(sx) + std::fabs(sy) + guard_span)
        return false;
    const double dc = std::sqrt((cx - sx) * (cx - sx) + (cy - sy) * (cy - sy));
    const bool apart = dc > reach;
    std::array<std::pair<double, double>, 24> cones;
    std::size_t count = 0;
    double beta = 0;
    for (const auto& n : g.near) {
        if (n.id == round.struck || !round.square.has(n.bucket) || std::binary_search(skip.begin(), skip.end(), n.id))
            continue;
        // The way test's filter keeps every body this near the attacker.
        if (!(n.distance + g.give < way + r.radius + n.radius)) continue;
        if (n.pins) return true;
        if (!apart || !(n.distance + 0.01 <= dc - reach) || count == cones.size()) continue;
        if (count == 0) beta = std::atan2(cy - sy, cx - sx);
        double off = n.bearing - beta;
        if (off > std::numbers::pi) off -= 2.0 * std::numbers::pi;
        if (off < -std::numbers::pi) off += 2.0 * std::numbers::pi;
        cones[count++] = {off - n.half, off + n.half};
    }
    if (count == 0) return false;
    // The disc's bearings, less than a quarter turn either way.
    const double half = std::asin(reach / dc) + 1e-9;
    std::sort(cones.begin(), cones.begin() + static_cast<std::ptrdiff_t>(count));
    double covered = -half;
    for (std::size_t i = 0; i < count && cones[i].first <= covered; ++i) covered = std::max(covered, cones[i].second);
    return covered >= half;
}

}  // namespace sim::systems::melee
