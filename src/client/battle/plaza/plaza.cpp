/*
 * Builds the decoration of the map's middle as a list of model pieces, without stored state: every
 * varied choice comes from roll, which gives the same number for the same salt and key. pieces
 * lays everything out in an unturned view with the map centre at the origin, keeps what lies
 * within 7 m whole, and rebuilds the rest from one quadrant turned four times by into_view.
 * flourish then dresses each copy, and a last into_view pass moves the result to the caller's
 * view. Changing a salt or the way keys are counted moves pieces.
 */
#include "client/battle/plaza/plaza.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "client/battle/glade/glade.h"
#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/map/land.h"

namespace client::battle::plaza {

namespace {

using basekit::Piece;
using kit::effects::KitEffect;
constexpr float pi = std::numbers::pi_v<float>;
constexpr float tau = 2 * pi;

// Hashes one integer grid corner to a multiple of 1/100000, from 0 to 0.99999. The arithmetic is
// unsigned throughout, so large products and negative coordinates wrap in a defined way and the
// value repeats exactly.
float lattice(std::int32_t i, std::int32_t j, std::uint32_t salt) {
    const std::uint32_t n = (static_cast<std::uint32_t>(j) * 73856093u) ^ (salt * 83492791u) ^
                            (static_cast<std::uint32_t>(i) * 19349663u);
    const std::uint32_t h = ((n * 2654435761u) ^ (n >> 13)) * 1597334677u;
    return static_cast<float>(h % 100000u) / 100000.0f;
}

// Half angles, as a unit quaternion needs, about the y axis. A positive angle turns +x towards -z,
// so yaw(-phi) points a piece's +x along (cos phi, sin phi) in x and z; the ring layouts below
// rely on this.
engine::Quat yaw(float a) { return {0, std::sin(a / 2), 0, std::cos(a / 2)}; }

render::Color warm() { return basekit::stone_tint(); }

Piece make(std::string_view model, engine::Vec3 at, float turn, engine::Vec3 scale) {
    Piece p;
    p.model = std::string(model);
    p.transform.translation = at;
    p.transform.rotation = yaw(turn);
    p.transform.scale = scale;
    return p;
}
Piece make(std::string_view model, engine::Vec3 at, float turn, float scale) {
    return make(model, at, turn, {scale, scale, scale});
}

// Maps a roll to an index from 0 to n - 1: 0.62 with n = 8 gives floor(4.96) = 4. The cap keeps a
// roll that reaches 1 on the last entry. n must not be 0, as n - 1 would wrap.
std::size_t pick(float r, std::size_t n) {
    return std::min<std::size_t>(core::num::sat_cast<std::size_t>(std::floor(static_cast<float>(n) * r)), n - 1);
}

bool begins(const std::string& s, std::string_view p) { return std::string_view(s).starts_with(p); }

float r(std::uint32_t salt, std::uint64_t key) { return roll(key, salt); }

}  // namespace

// One half-open quadrant: including one axis and not the other means the four quarter turns cover
// each point except the centre exactly once. (0, 1) is kept but (1, 0) is not, so a piece on an
// axis is not doubled by the copying.
bool kept(float dx, float dy) { return dx >= 0 && dy > 0; }

// Smooth value noise: the salt and key choose a point between four lattice corners, and the corner
// values are blended by the smoothed fractions. The result stays within the range of the corners,
// so it can be used as a share from 0 to 1. Salt 0 and key 0 give x = 0.57 and y = 0.31, hence
// weights of about 0.604 and 0.229.
float roll(std::uint64_t key, std::uint32_t salt) {
    const float x = static_cast<float>(salt) * 0.93f + 0.57f;
    const float y = static_cast<float>(key) * 2.17f + 0.31f;
    const float flx = std::floor(x), fly = std::floor(y);
    const auto i = core::num::sat_cast<std::int32_t>(flx), j = core::num::sat_cast<std::int32_t>(fly);
    const float fx = x - flx, fy = y - fly;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Adding 1 as unsigned avoids signed overflow if the cast gave the largest int32.
    const auto i1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) + 1u);
    const auto j1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(j) + 1u);
    const float A = lattice(i, j, salt), B = lattice(i1, j, salt), D = lattice(i, j1, salt), E = lattice(i1, j1, salt);
    // The bilinear blend, multiplied out: weights 0, 0 leave A, and weights 1, 1 cancel down to E.
    return A + sx * (B - A) + sy * (D - A) + sx * sy * (A - B - D + E);
}

// The jittered point of cell (a, b): the first coordinate follows b, the second a, each moved by
// up to half a cell. With w = 2.3 and b = 2 the first lies between 3.45 and 5.75. It uses up both
// salt and salt + 1, so callers take their next salt from salt + 2.
Cell grid(std::uint32_t salt, float w, std::uint64_t key, int a, int b) {
    return {(static_cast<float>(b) + r(salt, key) - 0.5f) * w, (static_cast<float>(a) + r(salt + 1, key) - 0.5f) * w};
}

// Adds ivy, mushrooms or leaves to some of the columns, walls and rocks in one quadrant copy. k
// shifts the salts by 7 per copy, so bases that match across the four copies are dressed by
// different rolls.
std::vector<Piece> flourish(std::span<const Piece> copy, std::uint32_t k) {
    std::vector<Piece> out;
    const std::uint32_t S = 7 * k;
    std::uint64_t m = 0;
    for (const Piece& base : copy) {
        if (!(begins(base.model, "Column") || begins(base.model, "Brickwall") || begins(base.model, "Rock_"))) continue;
        // Numbered before the roll that may skip it, so a base's key depends only on its place
        // among the matching bases, not on which earlier ones were dressed.
        const std::uint64_t mi = m++;
        if (r(S + 81, mi) > 0.35f) continue;
        const float a = tau * r(S + 82, mi), X = r(S + 84, mi);
        const engine::Vec3 b = base.transform.translation;
        // One roll chooses the dressing: below 0.35 ivy on the base itself, from there to 0.7 a
        // group of mushrooms, otherwise a leaf decal.
        if (X < 0.35f) {
            static constexpr std::array<std::string_view, 3> ivy{"Ivy2", "Ivy3", "Ivy4"};
            out.push_back(make(ivy[pick(r(S + 85, mi), 3)], {b.x, b.y + 0.02f, b.z}, a, 0.8f + 0.3f * r(S + 86, mi)));
            continue;
        }
        // Between 0.78 and 1.3 m from the base's origin.
        const float Z = (0.6f + 0.4f * r(S + 83, mi)) * 1.3f;
        if (X < 0.7f) {
            static constexpr std::array<std::string_view, 3> caps{"Mushroom1", "Mushroom3A", "Mushroom3B"};
            for (std::uint64_t j = 0; j < 3; ++j) {
                // Gives each cap its own key: base 2 uses 6, 7 and 8. The distance grows by 0.18 m
                // and the angle by 0.7 rad per cap, so the three curve outwards instead of
                // standing in a row.
                const std::uint64_t u = 3 * mi + j;
                const float fj = static_cast<float>(j), d = Z + 0.18f * fj, t = a + 0.7f * fj;
                out.push_back(make(caps[pick(r(S + 87, u), 3)], {b.x + d * std::cos(t), b.y, b.z + d * std::sin(t)},
                                   tau * r(S + 88, u), 0.6f + 0.5f * r(S + 89, u)));
            }
        } else {
            const bool second = core::num::sat_cast<std::uint32_t>(std::floor(2 * r(S + 90, mi))) != 0;
            out.push_back(make(second ? "Ground_Decal_Leaves2" : "Ground_Decal_Leaves1",
                               {b.x + Z * std::cos(a), b.y + 0.02f, b.z + Z * std::sin(a)}, tau * r(S + 91, mi),
                               0.9f + 0.4f * r(S + 92, mi)));
        }
    }
    return out;
}

// Moves a piece between views by way of match coordinates, keeping its height and its place on the
// map. Its heading turns by the difference between the two views.
Piece into_view(Piece piece, const view::ViewRotation& from, const view::ViewRotation& to, sim::Vec2 reference) {
    engine::Vec3& t = piece.transform.translation;
    const sim::Vec2 p = from.to_sim(t);
    const engine::Vec3 v = to.to_world(p);
    t.x = v.x;
    t.z = v.z;
    // The direction in which a view sees a match step of +1 in x. Only the difference of the two
    // turned points counts, so the reference does not affect the angle beyond rounding.
    auto angle = [&](const view::ViewRotation& view) {
        const sim::Vec2 a = sim::map::geometry::rotate_quarters(reference, view.centre, view.turns & 3u);
        const sim::Vec2 b =
            sim::map::geometry::rotate_quarters(reference + sim::Vec2{1, 0}, view.centre, view.turns & 3u);
        return std::atan2(b.y - a.y, b.x - a.x);
    };
    // Multiplied on the left, so the turn is about the world's vertical axis and applies after the
    // piece's own rotation. An angle difference that is off by a full turn only negates the
    // quaternion, which is the same orientation.
    piece.transform.rotation = yaw(angle(to) - angle(from)) * piece.transform.rotation;
    return piece;
}

std::vector<Piece> pieces(const data::model::GameData& game, const view::ViewRotation& view) {
    const auto shapes = sim::map::land::shapes(game);
    const sim::Vec2 C = shapes.centre;
    const float R = shapes.middle_radius_m - 1;
    const view::ViewRotation unturned{C, 0};
    std::vector<Piece> all;

    // 1. The stair ring, its elements fitted to close at 6.3 m.
    {
        static constexpr std::array<std::string_view, 8> names{"Stair_el1", "Stair_el2", "Stair_el3", "Stair_el4",
                                                               "Stair_el5", "Stair_el6", "Stair_el7", "Stair_el8"};
        static constexpr std::array<float, 8> widths{3.28f, 2.94f, 3.1f, 2.13f, 2.21f, 2.1f, 1.16f, 1.17f};
        // Starts with element index 4 and adds rolled elements until the total is within 0.6 m of
        // the circumference, 2 pi 6.3 = 39.58407, or past it.
        std::vector<std::size_t> ring{4};
        float total = widths[4];
        while (total < 38.98407f) {
            const std::size_t e = pick(r(23, ring.size()), 8);
            ring.push_back(e);
            total += widths[e];
        }
        // Scales the widths so that they sum to the circumference. The widest element is 3.28 m,
        // so the total stays below 42.27 and the factor lies between about 0.936 and 1.016: no
        // element is visibly squashed or stretched.
        const float f = 39.58407f / total;
        float s = 0;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const float w = widths[ring[i]], fitted = w * f;
            // The middle of the element's arc divided by the radius gives its angle; s is the arc
            // length already used.
            const float theta = (s + fitted / 2) / 6.3f;
            // The extra quarter turn lays the piece's x axis along the circle, which is why only x
            // is scaled to the fitted width. The factor 1.02 makes neighbours overlap slightly, so
            // the small random tilt in heading opens no gap as easily.
            Piece p = make(names[ring[i]], {6.3f * std::cos(theta), 0.03f * (r(24, i) - 0.5f) - 0.08f, 6.3f * std::sin(theta)},
                           -pi / 2 - theta + 0.03f * (r(25, i) - 0.5f), {1.02f * fitted / w, 1, 1});
            const float shade = 1 + 0.12f * (r(26, i) - 0.5f);
            p.tint = render::Color::srgb(1.25f * shade, 1.18f * shade, 1.0f * shade, 1.0f);
            all.push_back(std::move(p));
            s += fitted;
        }
    }
    // 2. Runes; 3. crystals; 4. the centre stone.
    for (int i = 0; i < 12; ++i) {
        static constexpr std::array<std::string_view, 6> runes{"Rune_01", "Rune_02", "Rune_03",
                                                               "Rune_04", "Rune_05", "Rune_06"};
        const float phi = tau * static_cast<float>(i) / 12;
        all.push_back(make(runes[i % 6], {4 * std::cos(phi), 0.05f, 4 * std::sin(phi)}, -phi, 1.3f));
    }
    for (std::uint64_t i = 0; i < 5; ++i) {
        static constexpr std::array<std::string_view, 5> crystals{"Crystal4", "Crystal2", "Crystal1", "Crystal3",
                                                                  "Crystal5"};
        const float phi = tau * static_cast<float>(i) / 5 + 0.4f;
        all.push_back(make(crystals[i], {2 * std::cos(phi), -0.1f, 2 * std::sin(phi)}, -phi, 1.5f + 0.6f * r(9, i)));
    }
    {
        Piece p = make("Floor6", {0, -0.05f, 0}, 0, 1.6f);
        p.transform.rotation = engine::Quat::identity();
        p.tint = warm();
        p.effect = std::pair{KitEffect::ShaftMagic, engine::Vec3{}};
        all.push_back(std::move(p));
    }
    // 5. Floor tiles on the paved ground.
    {
        static constexpr std::array<std::string_view, 6> floors{"Floor1", "Floor2", "Floor3",
                                                                "Floor4", "Floor5", "Floor6"};
        const int n = core::num::sat_cast<int>(std::floor(R / 2.3f));
        std::uint64_t k = 0;
        // k advances for every cell, skipped ones included, so changing one of the tests below
        // does not reshuffle the tiles in other cells.
        for (int a = -n; a <= n; ++a) {
            for (int b = -n; b <= n; ++b, ++k) {
                const Cell c = grid(31, 2.3f, k, a, b);
                const float d = std::sqrt(c.p * c.p + c.q * c.q);
                if (!(d >= 7.5f && d < R - 2)) continue;
                // Takes the point both relative to the centre and in match coordinates; the second
                // coordinate is negated because the view's z runs against the match's y.
                if (!(glade::paving(c.p, -c.q, C.x + c.p, C.y - c.q) >= 0.3f)) continue;
                if (!(r(33, k) >= 0.62f)) continue;
                Piece p = make(floors[pick(r(34, k), 6)], {c.p, -0.1f, c.q}, tau * r(35, k), 0.7f + 0.4f * r(36, k));
                p.tint = warm();
                all.push_back(std::move(p));
            }
        }
    }
    // 6. Braziers on blocks.
    for (int i = 0; i < 8; ++i) {
        // Each brazier stands 4.3 m to one side of its spoke, on alternating sides. i and i + 2
        // are a quarter turn apart, so the quadrant copying gives the same eight back: only i = 6
        // and i = 7 fall in the kept quadrant.
        const float theta = tau * static_cast<float>(i) / 8, side = i % 2 == 0 ? 1.0f : -1.0f;
        const float bx = 26.5f * std::cos(theta) + side * 4.3f * std::cos(theta + pi / 2);
        const float bz = 26.5f * std::sin(theta) + side * 4.3f * std::sin(theta + pi / 2);
        Piece block = make("Block1", {bx, 0.6f, bz}, -theta, 1.15f);
        block.tint = warm();
        all.push_back(std::move(block));
        Piece jar = make("Jar2B", {bx, 1.55f, bz}, -theta, 1.2f);
        jar.effect = std::pair{KitEffect::Torch, engine::Vec3{0, 0.74f, 0}};
        jar.light = basekit::PieceLight{render::Color::srgb(1.0f, 0.58f, 0.28f, 1.0f), 110000.0f, 9.0f, {0, 1.6f, 0}};
        all.push_back(std::move(jar));
    }
    // 7. Ruin sectors.
    {
        static constexpr std::array<std::string_view, 6> columns{"Column3A", "Column2", "Column3B",
                                                                 "Column3C", "Brickwall_debris1", "Column1"};
        static constexpr std::array<std::string_view, 6> rocks{"Rock_13", "Rock_09", "Rock_15",
                                                               "Rock_16", "Rock_08", "Rock_14A"};
        static constexpr std::array<std::string_view, 8> greens{"Bush_01", "Bush_04", "Bush_05", "Bush_07",
                                                                "Bush_09", "Fern1",   "Plant_02", "Plant_05"};
        std::vector<engine::Vec3> placed;
        // One key for each column, rock and clump attempt, eight per sector: sector s uses 8s + 1
        // to 8s + 8. A crowded column still uses up its key, so the later ones stay the same.
        std::uint64_t K = 0;
        for (std::uint64_t s = 0; s < 8; ++s) {
            const float alpha = tau * (static_cast<float>(s) + 0.5f) / 8;
            for (int j = 0; j < 3; ++j) {
                const std::uint64_t k = ++K;
                const float psi = alpha + 0.45f * (r(41, k) - 0.5f);
                const float rho = 22 + 0.8f * static_cast<float>(j) + 6 * (r(42, k) - 0.5f);
                const engine::Vec3 at{rho * std::cos(psi), -0.05f, rho * std::sin(psi)};
                // Compares with the columns of all earlier sectors too, since the jitter can bring
                // neighbouring sectors' columns together.
                const bool crowded = std::any_of(placed.begin(), placed.end(), [&](const engine::Vec3& o) {
                    return std::hypot(o.x - at.x, o.z - at.z) < 3.2f;
                });
                if (crowded) continue;
                placed.push_back(at);
                Piece col = make(columns[pick(r(43, k), 6)], at, tau * r(44, k), 1 + 0.35f * r(45, k));
                col.tint = warm();
                all.push_back(std::move(col));
                if (r(46, k) < 0.6f)
                    all.push_back(make("Ivy4", {(rho + 0.6f) * std::cos(psi + 0.03f), 0, (rho + 0.6f) * std::sin(psi + 0.03f)},
                                       tau * r(47, k), 1));
            }
            for (int t = 0; t < 2; ++t) {
                const std::uint64_t k = ++K;
                const float psi = alpha + 0.12f * static_cast<float>(t) + 0.4f * (r(48, k) - 0.5f);
                const float rho = 29.5f + 2 * r(49, k);
                all.push_back(make(rocks[pick(r(50, k), 6)], {rho * std::cos(psi), -0.3f, rho * std::sin(psi)},
                                   tau * r(51, k), 0.9f + 0.5f * r(52, k)));
            }
            for (std::uint64_t c = 0; c < 3; ++c) {
                const std::uint64_t k = ++K;
                const float psi = alpha + 0.5f * (r(53, k) - 0.5f);
                const float rho = 16 + 4.5f * static_cast<float>(c) + 2 * r(54, k);
                const float gx = rho * std::cos(psi), gz = rho * std::sin(psi);
                for (std::uint64_t i = 0; i < 6; ++i) {
                    // A separate key for every plant: clumps are 7 apart and sectors 56, with i
                    // below 6, so none meet. Sector 1, clump 2, plant 5 gives 56 + 42 + 14 + 5 =
                    // 117.
                    const std::uint64_t q = 56 * s + 42 + 7 * c + i;
                    const float beta = tau * r(55, q), delta = 1.8f * r(56, q);
                    all.push_back(make(greens[pick(r(57, q), 8)],
                                       {gx + delta * std::cos(beta), -0.03f, gz + delta * std::sin(beta)},
                                       tau * r(59, q), 0.8f + 0.5f * r(58, q)));
                }
            }
            // The piece only carries the firefly effect; at a hundredth of its size the model
            // itself hardly shows.
            Piece anchor = make("Floor6", {17 * std::cos(alpha), 1.2f, 17 * std::sin(alpha)}, 0, 0.01f);
            anchor.transform.rotation = engine::Quat::identity();
            anchor.effect = std::pair{KitEffect::Fireflies, engine::Vec3{}};
            all.push_back(std::move(anchor));
        }
    }
    // 8. Ground scatter, clear of the 13 m ring and the eight paths.
    {
        static constexpr std::array<std::string_view, 10> scatter{
            "Plant_06", "Plant_07",   "Ground_Decal_grass1", "Plant_04", "Bush_08",
            "Bush_06",  "Mushroom3A", "Mushroom4A",          "Fern1",    "Ground_Decal_Leaves1"};
        const int n = core::num::sat_cast<int>(std::floor(R / 1.9f));
        std::uint64_t k = 0;
        for (int a = -n; a <= n; ++a) {
            for (int b = -n; b <= n; ++b, ++k) {
                const Cell c = grid(61, 1.9f, k, a, b);
                const float d = std::sqrt(c.p * c.p + c.q * c.q);
                // Folds the angle into one eighth of the circle to find the sideways distance to
                // the nearest of eight rays. At 100 degrees the remainder is 10, and at d = 20 the
                // distance is 20 sin 10 = 3.47 m, clear of the 2.7 m limit.
                float m = std::fmod(std::atan2(c.q, c.p), pi / 4);
                // fmod keeps the sign of its input: -100 degrees leaves -10, which becomes 35,
                // again 10 from a ray.
                if (m < 0) m += pi / 4;
                const float lane = d * std::sin(std::fmin(m, pi / 4 - m));
                if (!(d >= 8 && d < R - 0.5f && std::fabs(d - 13) >= 2.4f && lane >= 2.7f && r(63, k) >= 0.55f)) continue;
                // The threshold rises from 0.5 at 16 m to 0.8 at R, so the second half of the
                // scatter list becomes rarer further out.
                const float t = 0.5f + 0.3f * sim::map::land::smoothstep(16, R, d);
                const float h = r(64, k) >= t ? 0.5f : 0.0f;
                // Half the roll picks within five names and h chooses which five: a roll of 0.64
                // gives index 3 without h and index 8 with it.
                all.push_back(make(scatter[pick(0.5f * r(65, k) + h, 10)], {c.p, -0.02f, c.q}, tau * r(66, k),
                                   0.7f + 0.5f * r(67, k)));
            }
        }
    }
    // 9. Near and far; 10. one quadrant of the far, copied four times.
    std::vector<Piece> near, far;
    // Pieces beyond 7 m and outside the kept quadrant are dropped here; the copies replace them.
    // The centre is kept whole because its five crystals and irregular stair ring would not
    // survive being rebuilt from a quarter.
    for (Piece& p : all) {
        const sim::Vec2 at = unturned.to_sim(p.transform.translation);
        const float dx = at.x - C.x, dy = at.y - C.y;
        if (std::sqrt(dx * dx + dy * dy) < 7) {
            near.push_back(std::move(p));
        } else if (kept(dx, dy)) {
            far.push_back(std::move(p));
        }
    }
    std::vector<Piece> out = std::move(near);
    std::array<std::vector<Piece>, 4> copies;
    for (std::uint32_t k = 0; k < 4; ++k) {
        const view::ViewRotation turned{C, k};
        // Copy 0 stays where it was laid out; the others are its quarter turns about the centre.
        // The copies are kept apart because flourish numbers the bases within one copy.
        for (const Piece& p : far) copies[k].push_back(into_view(p, unturned, turned, C));
        out.insert(out.end(), copies[k].begin(), copies[k].end());
    }
    for (std::uint32_t k = 0; k < 4; ++k) {
        auto extra = flourish(copies[k], k);
        out.insert(out.end(), extra.begin(), extra.end());
    }
    // 11. Into the caller's view.
    for (Piece& p : out) p = into_view(std::move(p), unturned, view, C);
    return out;
}

}  // namespace client::battle::plaza
