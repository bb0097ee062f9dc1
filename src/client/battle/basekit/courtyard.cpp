/*
 * Fills a base's courtyard with decorative pieces. The parts defined here take candidate spots
 * from the courtyard's corners or the front wall's two ends, thin and jitter them with `hash`,
 * drop some by clearance tests and append the rest to `out`. The draws go by slot index and fixed
 * salt and nothing is kept between calls, so equal input gives an equal list. `middle` tells these
 * parts which side is inward; `inside` knows only the edges and `yard` only the obstacles, so
 * supplies and debris need both.
 */
#include "client/battle/basekit/courtyard.h"

#include <array>
#include <cmath>
#include <string_view>

#include "client/battle/spawner/shrines.h"
#include "client/battle/terrace/terrace.h"
#include "core/num.h"
#include "sim/map/geometry.h"

namespace client::battle::basekit {

namespace {

namespace geo = sim::map::geometry;

// Some spawn pad strictly nearer than `r`.
bool near_pad(const sim::map::Base& base, sim::Vec2 p, float r) {
    for (const sim::Vec2 pad : base.spawn_pads)
        if (geo::length(p - pad) < r) return true;
    return false;
}

sim::Vec2 heading(float gamma) { return {std::cos(gamma), std::sin(gamma)}; }

// The normal of `t` (a unit direction from `a`) on the side of `c`.
sim::Vec2 toward_side(sim::Vec2 t, sim::Vec2 a, sim::Vec2 c) {
    const sim::Vec2 ca = c - a;
    // With t = (1, 0) and `c` above `a`, ca = (0, 1): 0 > 1 fails and the result is (0, 1),
    // pointing at `c`. Choosing the side by a point lets the corners run in either winding.
    return ca.x * t.y > ca.y * t.x ? sim::Vec2{t.y, -t.x} : sim::Vec2{-t.y, t.x};
}

// Multiplying on the right leans the piece about its own x axis, whichever way it has been turned;
// on the left it would lean about the view's.
void tilt(Piece& p, float angle) {
    p.transform.rotation = p.transform.rotation * engine::Quat::from_axis_angle({1, 0, 0}, angle);
}

// The saturating cast turns a negative value into 0 slots; `wall_lines` passes one whenever its
// line is shorter than 17.5 m.
std::uint32_t floor_count(float v) { return core::num::sat_cast<std::uint32_t>(std::floor(v)); }

// `along` runs from the wall's end toward the middle and `across` at a right angle to it, in
// metres; `scale` is varied later by up to 8 percent.
struct Supply {
    std::string_view name;
    float along, across, scale;
};

// A row's index feeds its draws, so inserting or reordering rows changes the jitter, turn and size
// of those that move.
constexpr std::array<Supply, 22> supplies{{{"Prop_Cargo1", 3.4f, 0.0f, 0.95f},
                                           {"Prop_Cargo3", 3.9f, 0.9f, 1.0f},
                                           {"Jar1B", 4.2f, -0.8f, 1.0f},
                                           {"Jar2A", 5.0f, -1.4f, 0.95f},
                                           {"Prop_Barrel", 4.9f, 1.5f, 1.0f},
                                           {"Jar1A", 5.6f, 1.0f, 0.9f},
                                           {"Lumber", 6.1f, -0.4f, 1.05f},
                                           {"Lumber", 6.6f, 0.7f, 0.95f},
                                           {"Tent1_trunk", 7.4f, -1.8f, 1.0f},
                                           {"Prop_Cargo2", 7.6f, 2.0f, 0.9f},
                                           {"Trunk_02", 8.3f, 0.2f, 0.9f},
                                           {"Mushroom3A", 8.9f, 1.1f, 0.6f},
                                           {"Mushroom1", 8.6f, -0.8f, 0.55f},
                                           {"Brickwall_debris1", 9.4f, -2.2f, 0.9f},
                                           {"Fern1", 2.6f, -0.6f, 0.8f},
                                           {"Plant_05", 2.7f, 0.8f, 0.75f},
                                           {"Bush_07", 5.5f, 2.5f, 0.85f},
                                           {"Plant_02", 6.3f, -2.4f, 0.85f},
                                           {"Bush_08", 9.9f, 1.9f, 0.8f},
                                           {"Ivy2", 10.4f, -0.6f, 0.9f},
                                           {"Ivy4", 4.6f, 0.1f, 0.8f},
                                           {"Plant_06", 7.0f, 0.1f, 0.7f}}};

constexpr std::array<std::string_view, 2> ivies{"Ivy2", "Ivy4"};
constexpr std::array<std::string_view, 4> greens{"Fern1", "Plant_02", "Plant_05", "Bush_08"};

}  // namespace

sim::Vec2 middle(const sim::map::Base& base) {
    // Without corners the mean would be 1/0 times a zero sum, which is NaN.
    if (base.courtyard.empty()) return {};
    sim::Vec2 sum{};
    for (const sim::Vec2 k : base.courtyard) sum = sum + k;
    return sum * (1.0f / static_cast<float>(base.courtyard.size()));
}

// Tests the half-plane of each edge, so it suits a convex courtyard. Without corners no edge is
// tested and every point passes.
bool inside(const sim::map::Base& base, sim::Vec2 p, float margin) {
    const sim::Vec2 C = middle(base);
    const std::size_t n = base.courtyard.size();
    for (std::size_t i = 0; i < n; ++i) {
        const sim::Vec2 a = base.courtyard[i], b = base.courtyard[(i + 1) % n];
        const sim::Vec2 normal = toward_side(geo::unit_or_zero(b - a), a, C);
        // The negated comparison refuses a NaN distance as well.
        if (!(geo::dot(p - a, normal) >= margin)) return false;
    }
    return true;
}

bool yard(const sim::map::Base& base, sim::Vec2 p) {
    for (const sim::Vec2 t : base.towers)
        if (geo::length(p - t) < 3.6f) return false;
    for (const auto& s : base.shops)
        if (geo::length(p - s.centre) < 5.2f) return false;
    return !near_pad(base, p, 8.8f) && geo::length(p - base.gate) > 7.5f;
}

void beds(const Frame& frame, const sim::map::Base& base, std::vector<Piece>& out) {
    const sim::Vec2 C = middle(base), ws = base.wall[0], we = base.wall[1];
    const terrace::Site site = terrace::Site::of(base);
    auto near = [](sim::Vec2 a, sim::Vec2 b) { return geo::length(a - b) < 0.5f; };
    // One counter over the base: an edge too short for beds leaves it be,
    // and a skipped slot still advances it.
    std::size_t c = 0;
    const std::size_t n = base.courtyard.size();
    for (std::size_t i = 0; i < n; ++i) {
        const sim::Vec2 a = base.courtyard[i], b = base.courtyard[(i + 1) % n];
        const bool wall = (near(a, ws) && near(b, we)) || (near(a, we) && near(b, ws));
        const float m = wall ? 2.6f : 1.6f;
        // A 10 m edge gives floor(4.17) = 4 steps and slots at 2.5, 5 and 7.5 m; the corners get
        // none.
        const std::uint32_t steps = floor_count(geo::length(b - a) / 2.4f);
        if (steps < 2) continue;
        for (std::uint32_t j = 1; j < steps; ++j) {
            ++c;
            if (hash(c, 5) < 0.35f) continue;
            const float s = static_cast<float>(j) / static_cast<float>(steps);
            const sim::Vec2 p = a * (1 - s) + b * s;
            // Moves toward the middle, not along the edge's normal, then jitters by up to 0.5 m
            // per axis. The clearance tests must follow, since they judge the final spot.
            const sim::Vec2 q = p + geo::unit_or_zero(C - p) * m + sim::Vec2{hash(c, 7) - 0.5f, hash(c, 9) - 0.5f};
            if (near_pad(base, q, 8.8f)) continue;
            // The pool's wobbled ellipse and 1.2 m beyond it stay bare.
            if (terrace::Site::in_pool(site, q.x, q.y, 1.2f)) continue;
            const std::string_view name = bed_plant(q.x, q.y, hash(c, 11));
            Piece piece = frame.piece(name, q, q + heading(hash(c, 15) * 6.3f), 0.75f + 0.65f * hash(c, 13));
            tilt(piece, (hash(c, 17) - 0.5f) * 0.3f);
            out.push_back(std::move(piece));
        }
    }
}

void wall_lines(const Frame& frame, const sim::map::Base& base, std::vector<Piece>& out) {
    const sim::Vec2 C = middle(base), ws = base.wall[0], we = base.wall[1];
    const sim::Vec2* free = nullptr;
    // The first corner clear of both wall ends starts both lines; a courtyard with no such corner
    // gets none.
    for (const sim::Vec2& k : base.courtyard)
        if (geo::length(k - ws) > 0.5f && geo::length(k - we) > 0.5f) {
            free = &k;
            break;
        }
    if (!free) return;
    const sim::Vec2 v = *free, in = C - v;
    for (std::uint32_t e = 0; e < 2; ++e) {
        const sim::Vec2 E = e == 0 ? ws : we;
        const sim::Vec2 dir = geo::unit_or_zero(E - v);
        // The side facing away from the middle.
        const sim::Vec2 side = dir.x * in.y > dir.y * in.x ? sim::Vec2{dir.y, -dir.x} : sim::Vec2{-dir.y, dir.x};
        // Leaves 15 m bare at the free corner and 2.5 m at the wall. A 40 m line has floor(22.5 /
        // 2.4) = 9 slots, centred from 16.2 to 35.4 m.
        const std::uint32_t steps = floor_count((geo::length(E - v) - 15 - 2.5f) / 2.4f);
        for (std::uint32_t s = 0; s < steps; ++s) {
            if (hash(131 * e + s, 41) < 0.1f) continue;
            if (!(hash(s, 97 * e + s) < 0.45f)) continue;
            const float along = 15 + 2.4f * (static_cast<float>(s) + 0.5f);
            // `o` lies between 0.525 and 0.875 and the 0.7 is taken off again in `a`, so a piece
            // stands at most 0.175 m to either side of the line. `jit` moves it up to 0.8 m along,
            // which keeps it within its 2.4 m slot.
            const float o = (hash(s, 43 + e) - 0.5f) * 0.35f + 0.7f;
            const float jit = hash(s, 53) - 0.5f;
            const sim::Vec2 a = v + dir * along + side * o - 0.7f * side + 1.6f * jit * dir;
            // These draws leave `e` out, so slot `s` carries the same plant, turn and size on both
            // lines where both are filled.
            const std::string_view name = hash(s, 55) < 0.5f ? ivies[s % 2] : greens[s % 4];
            out.push_back(frame.piece(name, a, a + heading(hash(s, 57) * 6.3f), 0.7f + 0.4f * hash(s, 59)));
        }
    }
}

void wall_ends(const Frame& frame, const sim::map::Base& base, std::vector<Piece>& out) {
    const sim::Vec2 C = middle(base);
    for (std::uint32_t e = 0; e < 2; ++e) {
        const sim::Vec2 E = base.wall[e];
        const sim::Vec2 dir = geo::unit_or_zero(C - E), side{-dir.y, dir.x};
        for (std::size_t i = 0; i < supplies.size(); ++i) {
            const Supply& row = supplies[i];
            // The jitter is at most 0.2 m per axis. Salts 61, 63 and 65 serve one end and 62, 64
            // and 66 the other, so the two heaps differ; only the size draw is shared.
            const sim::Vec2 p = E + row.along * dir + row.across * side +
                                sim::Vec2{(hash(i, 61 + e) - 0.5f) * 0.4f, (hash(i, 63 + e) - 0.5f) * 0.4f};
            if (!inside(base, p, 0.75f) || !yard(base, p)) continue;
            out.push_back(frame.piece(row.name, p, p + heading(hash(i, 65 + e) * 6.2831855f),
                                      (0.92f + 0.16f * hash(i, 67)) * row.scale));
        }
        const sim::Vec2 L = E + 6.0f * dir + 2.4f * side;
        if (!inside(base, L, 0.75f) || !yard(base, L)) continue;
        Piece lantern = frame.piece("Lantern1", L, C, 1.0f);
        lantern.effect = std::pair{kit::effects::KitEffect::LanternGlow, engine::Vec3{0, 0, 0}};
        lantern.light = PieceLight{::render::Color::srgb(1.0f, 0.72f, 0.45f, 1.0f), 40000, 6.5f, {0, 1.92f, 1.13f}};
        out.push_back(std::move(lantern));
    }
}

void wall_debris(const Frame& frame, const sim::map::Base& base, std::vector<Piece>& out) {
    const sim::Vec2 C = middle(base), ws = base.wall[0], we = base.wall[1];
    const sim::Vec2 t = geo::unit_or_zero(we - ws);
    const sim::Vec2 nn = toward_side(t, ws, C);
    const std::uint32_t n = floor_count(geo::length(we - ws) / 7.5f);
    if (n < 2) return;
    static constexpr std::array<std::string_view, 4> walls{"Brickwall_debris1", "Brickwall_debris2", "Brickwall1",
                                                           "Brickwall3"};
    static constexpr std::array<std::string_view, 3> mushrooms{"Mushroom3A", "Mushroom1", "Mushroom4A"};
    for (std::uint32_t i = 1; i < n; ++i) {
        // One draw settles presence, shift and size. Values from 0.3 up survive, so the shift
        // along the wall runs from -0.4 to 1 m and the scale from 0.925 to 1.1; h = 0.5 stands
        // right on the 7.5 m mark.
        const float h = hash(i, 71);
        if (h < 0.3f) continue;
        const sim::Vec2 p = ws + (7.5f * static_cast<float>(i) + 2 * (h - 0.5f)) * t + 1.5f * nn;
        if (!yard(base, p) || !inside(base, p, 0.4f)) continue;
        out.push_back(frame.piece(walls[i % 4], p, p + t, 0.85f + 0.25f * h));
        const float sigma = 0.6f + 0.35f * hash(i, 77);
        for (std::uint32_t m = 0; m < 3; ++m) {
            // Ivy, mushroom and green stand at -1.1, 0 and 1.1 m along the wall, 0.6 to 1.2 m
            // further in than the wall piece. Only the wall piece's spot has been tested, not
            // theirs.
            const std::string_view name = m == 0 ? ivies[i % 2] : m == 1 ? mushrooms[i % 3] : greens[(i + 2) % 4];
            const sim::Vec2 q = p + (0.6f + 0.6f * hash(3 * i + m, 73)) * nn +
                                ((static_cast<float>(m) - 1) * 1.1f) * t;
            out.push_back(frame.piece(name, q, q + heading(hash(i, 75 + m) * 6.3f), sigma));
        }
    }
}

void courtyard(const Frame& frame, const sim::map::Base& base, std::vector<Piece>& out) {
    beds(frame, base, out);
    spawner::shrines(frame, base, out);
    terrace::dress(frame, base, out);
    wall_lines(frame, base, out);
    wall_ends(frame, base, out);
    wall_debris(frame, base, out);
}

}  // namespace client::battle::basekit
