#include "client/battle/spawner/shrines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "client/battle/terrace/terrace.h"
#include "core/num.h"
#include "sim/map/geometry.h"

namespace client::battle::spawner {

namespace {

namespace geo = sim::map::geometry;
using basekit::hash;
using basekit::Piece;


// A row of a list picked by floor(count * t), never past the last.
std::size_t pick(float t, std::size_t count) {
    const auto i = core::num::sat_cast<std::uint32_t>(std::floor(static_cast<float>(count) * t));
    return std::min<std::size_t>(i, count - 1);
}

struct Fixed {
    std::string_view model;
    float from_r, from_deg, to_r, to_deg;  // from p + r R(deg) d; to_r 0 is the pad itself
    float scale;
    bool tilted;
};

void shrine(const basekit::Frame& frame, const sim::map::Base& base, sim::Vec2 p, std::size_t m,
            std::vector<Piece>& out) {
    const sim::Vec2 d = geo::unit_or_zero(base.gate - p);
    // 1. The column and its ruin: rotations by sin and cos in single
    //    precision, so R(180) is not exactly a half turn.
    {
        Piece col = frame.piece("Column3A", p, p - d, 1.2f);
        col.effect = std::pair{kit::effects::KitEffect::ShaftMagic, engine::Vec3{0, 0, 0}};
        col.light = basekit::PieceLight{::render::Color::srgb(0.45f, 0.72f, 1.0f, 1.0f), 70000, 9.0f, {0, 3.2f, 0}};
        out.push_back(std::move(col));
    }
    static constexpr std::array<Fixed, 7> fixed{{{"Block3", 1.15f, 140, 2.15f, 140, 0.8f, true},
                                                 {"Block4", 1.05f, -125, 2.05f, -125, 0.75f, true},
                                                 {"Column3B", 0.9f, 180, 1.9f, 180, 0.62f, true},
                                                 {"Ground_Decal1", 0.9f, 30, 0, 0, 1.3f, false},
                                                 {"Ground_Decal1", 1.4f, -140, 0, 0, 1.1f, false},
                                                 {"Bones_01", 1.7f, -100, 3, -10, 0.9f, false},
                                                 {"Bones_02", 2, 150, 3, 60, 0.8f, false}}};
    // The lean sideways about the piece's own z: (0, 0, sin 0.175, cos 0.175).
    const engine::Quat lean{0, 0, std::sin(0.175f), std::cos(0.175f)};
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        const Fixed& f = fixed[i];
        const sim::Vec2 from = p + f.from_r * terrace::rot(d, f.from_deg);
        const sim::Vec2 to = f.to_r == 0 ? p : p + f.to_r * terrace::rot(d, f.to_deg);
        Piece piece = frame.piece(f.model, from, to, f.scale);
        if (f.tilted) piece.transform.rotation = piece.transform.rotation * lean;
        if (i == 3) piece.effect = std::pair{kit::effects::KitEffect::Fireflies, engine::Vec3{0, 1.2f, 0}};
        out.push_back(std::move(piece));
    }
    // 2. The rock arc behind the pad, some rocks with a mushroom.
    static constexpr std::array<std::string_view, 5> rocks{"Rock_01", "Rock_03", "Rock_04", "Rock_01", "Rock_07"};
    static constexpr std::array<std::string_view, 3> mushrooms{"Mushroom1", "Mushroom2A", "Mushroom3A"};
    for (std::size_t i = 0; i <= 14; ++i) {
        const std::size_t k = 100 * m + i;
        const float phi = 95 + 170 * static_cast<float>(i) / 14 + 6 * (hash(k, 41) - 0.5f);
        const float r = 7.8f + 0.9f * hash(k, 42);
        const sim::Vec2 q = p + r * terrace::rot(d, phi);
        // A rock without room takes its mushroom with it.
        if (!Site::room(base, q)) continue;
        const float theta = 2 * std::numbers::pi_v<float> * hash(k, 43);
        Piece rock = frame.piece(rocks[pick(hash(k, 44), 5)], q, q + sim::Vec2{std::cos(theta), std::sin(theta)},
                                 0.55f + 0.4f * hash(k, 45));
        rock.transform.translation.y = -0.15f;
        out.push_back(std::move(rock));
        if (hash(k, 46) < 0.35f)
            out.push_back(frame.piece(mushrooms[pick(hash(k, 47), 3)], p + 6.9f * terrace::rot(d, phi + 4), p,
                                      0.9f + 0.4f * hash(k, 48)));
    }
    // 3. The plant arc, a little wider.
    static constexpr std::array<std::string_view, 6> plants{"Fern1",    "Bush_06",  "Plant_04",
                                                            "Bush_08",  "Plant_02", "Bush_09"};
    for (std::size_t j = 0; j <= 10; ++j) {
        const std::size_t k = 100 * m + 50 + j;
        const float phi = 85 + 190 * static_cast<float>(j) / 10;
        const sim::Vec2 q = p + (9.3f + 1.2f * hash(k, 51)) * terrace::rot(d, phi);
        if (!Site::room(base, q)) continue;
        out.push_back(frame.piece(plants[pick(hash(k, 52), 6)], q, p, 0.8f + 0.5f * hash(k, 53)));
    }
    // 4. Two braziers, off the road from the wonder to the gate.
    for (const float a : {-44.0f, 44.0f}) {
        const sim::Vec2 q = p + 7.4f * terrace::rot(d, a);
        if (geo::distance_to_segment(q, base.wonder, base.gate) >= 4 && Site::room(base, q))
            out.push_back(basekit::brazier(frame, q, p, false));
    }
}

}  // namespace

bool Site::room(const sim::map::Base& base, sim::Vec2 point) {
    if (!(geo::distance_to_segment(point, base.wall[0], base.wall[1]) > 2.2f)) return false;
    if (geo::point_in_polygon(point, base.courtyard)) return true;
    // The closed outline: the corners and the first corner again.
    const std::size_t n = base.courtyard.size();
    for (std::size_t i = 0; i < n; ++i)
        if (geo::distance_to_segment(point, base.courtyard[i], base.courtyard[(i + 1) % n]) < 1.2f) return true;
    return false;
}

void shrines(const basekit::Frame& frame, const sim::map::Base& base, std::vector<Piece>& out) {
    for (std::size_t n = 0; n < base.spawn_pads.size(); ++n)
        shrine(frame, base, base.spawn_pads[n], 4 * static_cast<std::size_t>(base.seat) + n, out);
}

}  // namespace client::battle::spawner
