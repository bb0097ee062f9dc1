/*
 * Turns one base into placed scenery pieces. `dress` first derives a `Site` (gate direction, pool
 * centre) and then works through eight groups in order, appending to `out` and leaving what is
 * already there. Positions are polar: a direction made by turning the gate's direction, times a
 * distance from the wonder or the pool. Everything by the water takes that distance from
 * `Site::edge`, so rocks, plants, columns and the spring follow one rim.
 */
#include "client/battle/terrace/terrace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/map/land.h"

namespace client::battle::terrace {

namespace {

namespace geo = sim::map::geometry;
using basekit::hash;
using basekit::Piece;

constexpr float degree = 0.017453292f;

// The gate lane: ahead of the wonder and within `half` metres of its axis.
bool in_lane(sim::Vec2 d, sim::Vec2 offset, float half) {
    // With `d` a unit vector the cross product is the distance from the axis in metres. A zero `d`
    // gives a dot product of 0, so then no point counts as in the lane.
    return geo::dot(d, offset) > 0 && std::fabs(geo::cross(d, offset)) < half;
}

void tilt(Piece& p, float angle) {
    // Multiplying on the right leans the piece about its own x axis, after it has been turned to
    // its heading.
    p.transform.rotation = p.transform.rotation * engine::Quat::from_axis_angle({1, 0, 0}, angle);
}

}  // namespace

sim::Vec2 rot(sim::Vec2 v, float degrees) {
    const float a = degrees * degree;
    const float c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

Site Site::of(const sim::map::Base& base) {
    Site s;
    s.wonder = base.wonder;
    s.toward_gate = geo::unit_or_zero(base.gate - base.wonder);
    s.across = {-s.toward_gate.y, s.toward_gate.x};
    // With a zero gate direction the pool's centre falls on the wonder itself.
    s.pool = s.wonder - 11.0f * s.toward_gate;
    s.axis = s.across;
    return s;
}

// The rim is an ellipse 3.5 m along the gate's axis and 3.5 * 1.45, about 5.1 m, across it, less a
// wobble. The wobble is sampled 3.5 m out from the centre in direction `v`, so it depends on the
// place and equal directions agree. The floor of 0.01 keeps a zero direction from dividing by
// zero.
float Site::edge(const Site& site, sim::Vec2 v) {
    const sim::Vec2 d = site.toward_gate;
    const float w = sim::map::land::pool_wobble(site.pool.x + 3.5f * v.x, site.pool.y + 3.5f * v.y);
    const float along = geo::dot(v, d), across = geo::cross(d, v) / 1.45f;
    const float e = std::sqrt(along * along + across * across);
    return (3.5f - w) / std::fmax(e, 0.01f);
}

std::pair<sim::Vec2, sim::Vec2> Site::fall(const Site& site) {
    const sim::Vec2 d = site.toward_gate;
    // d turned by 135 degrees.
    const sim::Vec2 u{-0.70710677f * (d.x + d.y), 0.70710677f * (d.x - d.y)};
    // The rim is measured along `u` itself, so source and mouth lie on one ray from the centre,
    // 2.8 m apart.
    const float r = edge(site, u);
    return {site.pool + (r + 2) * u, site.pool + (r - 0.8f) * u};
}

bool Site::in_pool(const Site& site, float x, float y, float margin) {
    const sim::Vec2 off = sim::Vec2{x, y} - site.pool;
    // At the exact centre this is zero and `edge` returns its largest value, so the centre counts
    // as inside.
    const sim::Vec2 v = geo::unit_or_zero(off);
    return geo::length(off) < edge(site, v) + margin;
}

void dress(const basekit::Frame& frame, const sim::map::Base& base, std::vector<Piece>& out) {
    const Site site = Site::of(base);
    const sim::Vec2 W = site.wonder, S = site.pool, d = site.toward_gate;

    // 1. The ring of steps round the wonder, open on the gate's lane.
    for (int i = 0; i < 12; ++i) {
        // Starting at 15 degrees puts the gate's axis between two segments. Those at 15 and 345
        // degrees lie 5.45 * sin 15, about 1.4 m, off the axis and are skipped; those at 45 and
        // 315 lie about 3.9 m off and stay, so ten of twelve remain.
        const float theta = 15.0f + 30.0f * static_cast<float>(i);
        const sim::Vec2 P = W + 5.45f * rot(d, theta);
        if (in_lane(d, P - W, 3)) continue;
        Piece p = frame.piece("Stair_el2", P, P + rot(d, theta + 90), 1);
        p.transform.scale.x = 1.0003834f;
        p.transform.translation.y = -0.3f;
        out.push_back(std::move(p));
    }
    // 2. The flight toward the gate.
    for (const float k : {5.95f, 6.75f, 7.55f}) {
        const sim::Vec2 a = W + k * d;
        Piece p = frame.piece("Stair_el1", a, a + sim::Vec2{-d.y, d.x}, 1);
        p.transform.scale.x = 1.5548782f;
        p.transform.translation.y = -0.22f;
        out.push_back(std::move(p));
    }
    // 3. A fern either side of the flight's foot.
    for (const float side : {3.15f, -3.15f}) {
        const sim::Vec2 a = W + 7.03f * d + side * sim::Vec2{d.y, -d.x};
        out.push_back(frame.piece("Fern1", a, a + d, 1.1f));
    }
    // 4. Two rings of flower beds. Every slot counts, placed or not, so a
    //    skipped slot never shifts the choices of the later ones.
    std::size_t c = 0;
    for (int r = 0; r < 2; ++r) {
        const float R = r == 0 ? 6.65f : 7.6f, phi = r == 0 ? 0.0f : 6.0f;
        for (int j = 0; j < 30; ++j) {
            // Counted before any `continue`, so the seeds run from 1 to 60 and the outer ring
            // starts at 31. The second argument of `hash` separates the draws; using one number
            // twice would tie two choices together.
            ++c;
            if (hash(c, 61) < 0.3f) continue;
            // Slots lie 12 degrees apart and `phi` shifts the outer ring by half a slot. With a
            // draw of 0.5 there is no jitter, so slot 3 of the outer ring stands at 36 + 6 = 42
            // degrees.
            const float theta = (hash(c, 62) - 0.5f) * 7 + 12.0f * static_cast<float>(j) + phi;
            const float rho = R + (hash(c, 63) - 0.5f) * 0.5f;
            const sim::Vec2 P = W + rho * rot(d, theta);
            const bool near_pad = std::any_of(base.spawn_pads.begin(), base.spawn_pads.end(),
                                              [&](sim::Vec2 pad) { return geo::length(P - pad) <= 8.8f; });
            // The lane is 0.3 m wider on each side here than for the steps, and the margin keeps
            // beds half a metre clear of the water.
            if (near_pad || in_lane(d, P - W, 3.3f) || Site::in_pool(site, P.x, P.y, 0.5f)) continue;
            const std::string_view name = basekit::bed_plant(P.x, P.y, hash(c, 64));
            const float yaw = hash(c, 66) * 6.3f;
            Piece p = frame.piece(name, P, P + sim::Vec2{std::cos(yaw), std::sin(yaw)}, hash(c, 65) * 0.7f + 0.8f);
            tilt(p, (hash(c, 67) - 0.5f) * 0.3f);
            out.push_back(std::move(p));
        }
    }
    // 5. Rocks along the pool's rim.
    static constexpr std::array<std::string_view, 3> rim{"Rock_17A", "Rock_17B", "Rock_17C"};
    for (std::size_t j = 0; j <= 20; ++j) {
        if (hash(j, 71) < 0.3f) continue;
        // The jitter is at most 4.5 degrees either way for a draw in [0, 1], so neighbours 17
        // degrees apart keep their order.
        const float theta = (hash(j, 72) - 0.5f) * 9 + 17.0f * static_cast<float>(j);
        const sim::Vec2 v = rot(d, theta);
        const sim::Vec2 P = S + (Site::edge(site, v) + 0.15f) * v;
        // The model follows the slot number, not a count of placed rocks, so a skipped slot does
        // not change the later models.
        Piece p = frame.piece(rim[j % 3], P, P + sim::Vec2{-v.y, v.x}, hash(j, 73) * 0.5f + 0.7f);
        p.transform.translation.y = -0.12f;
        out.push_back(std::move(p));
    }
    // 6. Four groups of plants at the water's edge, all placed.
    static constexpr std::array<float, 4> groups{-118, -64, 72, 126};
    static constexpr std::array<std::string_view, 4> plants{"Plant_06", "Plant_07", "Fern1", "Plant_03"};
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t k = 0; k < 4; ++k) {
            // Seeds are 0 to 3, 10 to 13, 20 to 23 and 30 to 33. They stay distinct as long as a
            // group has at most ten plants.
            const std::size_t i = 10 * g + k;
            const float theta = (hash(i, 74) - 0.5f) * 26 + groups[g];
            const sim::Vec2 v = rot(d, theta);
            // A draw of 0 puts the plant 0.315 m inside the rim and a draw of 1 puts it 0.585 m
            // outside.
            const sim::Vec2 P = S + (Site::edge(site, v) + (hash(i, 75) - 0.35f) * 0.9f) * v;
            // A draw of 0.6 gives floor(2.4) = 2, the fern. The cap at 3 keeps a draw of exactly 1
            // inside the array.
            const auto n = std::min<std::uint32_t>(core::num::sat_cast<std::uint32_t>(std::floor(4 * hash(i, 76))), 3);
            out.push_back(frame.piece(plants[n], P, P + sim::Vec2{0, 1}, hash(i, 77) * 0.5f + 0.8f));
        }
    // 7. Three columns facing the pool, the last standing in the water.
    {
        // `d` turned by -116 degrees, with the cosine and sine written out.
        const sim::Vec2 v{-0.43837097f * d.x + 0.8987941f * d.y, -0.8987941f * d.x - 0.43837097f * d.y};
        const sim::Vec2 P = S + (Site::edge(site, v) + 1.0f) * v;
        out.push_back(frame.piece("Column2", P, S, 1));
    }
    {
        // `d` turned by 110 degrees.
        const sim::Vec2 v{-0.34202012f * d.x - 0.9396926f * d.y, 0.9396926f * d.x - 0.34202012f * d.y};
        const sim::Vec2 P = S + (Site::edge(site, v) + 0.9f) * v;
        out.push_back(frame.piece("Column3A", P, S, 1.1f));
    }
    {
        // `d` turned by -152 degrees.
        const sim::Vec2 v{-0.8829476f * d.x + 0.4694715f * d.y, -0.4694715f * d.x - 0.8829476f * d.y};
        const sim::Vec2 P = S + (Site::edge(site, v) - 0.9f) * v;
        Piece p = frame.piece("Column3B", P, S, 0.9f);
        p.transform.translation.y = -0.35f;
        out.push_back(std::move(p));
    }
    // 8. Rocks round the spring's source.
    const auto [A, B] = Site::fall(site);
    // `fc` points from the mouth out to the source and `fp` is it turned a quarter
    // counter-clockwise, so a negative `along` moves a rock toward the pool.
    const sim::Vec2 fc = geo::unit_or_zero(A - B), fp{-fc.y, fc.x};
    struct SourceRock {
        std::string_view model;
        float along, across, scale, height;
    };
    // Each height is -0.35 times the rock's scale (0.75 gives -0.2625), so a changed scale needs
    // its height changed too.
    static constexpr std::array<SourceRock, 5> rocks{{{"Rock_13", 0.4f, 1.6f, 0.75f, -0.2625f},
                                                      {"Rock_10", 0.2f, -1.5f, 0.8f, -0.28f},
                                                      {"Rock_10", 1.15f, 0.1f, 0.7f, -0.245f},
                                                      {"Rock_15", -1.5f, 1.4f, 0.7f, -0.245f},
                                                      {"Rock_16", -1.3f, -1.5f, 0.65f, -0.2275f}}};
    for (const SourceRock& r : rocks) {
        const sim::Vec2 P = A + r.along * fc + r.across * fp;
        Piece p = frame.piece(r.model, P, S, r.scale);
        p.transform.translation.y = r.height;
        out.push_back(std::move(p));
    }
}

}  // namespace client::battle::terrace
