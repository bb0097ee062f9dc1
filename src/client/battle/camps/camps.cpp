/*
 * Replays one fixed layout for each den in each quarter turn of the map and returns the result as
 * a flat list. A den's centre and the heading of its path are turned and converted to view
 * coordinates first, and the camp's local frame is built from those two points, so the same
 * offsets fit a clearing whichever way it faces. The campfire's spot is settled before the rest,
 * because other pieces take their rotation from it. A running camp counter seeds the hash behind
 * the random-looking turns, so the order of the loops and of the table rows decides how a camp
 * looks.
 */
#include "client/battle/camps/camps.h"

#include <array>
#include <cmath>
#include <string_view>

#include "core/num.h"
#include "data/model/game_data.h"
#include "sim/map/geometry.h"
#include "sim/map/land.h"

namespace client::battle::camps {

namespace {

using basekit::Piece;
using kit::effects::KitEffect;

struct Supply {
    std::string_view model;
    float a, b;          // metres, or shares of the radius when `scaled`
    // The axes scale independently: in a clearing of radius 8 m, Lumber stands 0.6 m ahead of the
    // centre but 0.55 × 8 = 4.4 m to its left.
    bool a_scaled, b_scaled;
    float scale;
};

// Rows 13 on stand only in large clearings.
constexpr std::size_t small_rows = 12;
// Row order matters twice: the first `small_rows` rows are the ones small clearings get, and a
// row's index enters the seed of its turn, so inserting a row changes the turns of those after it.
constexpr std::array<Supply, 22> supplies{{
    {"Prop_Chest1", -0.2f, -0.6f, true, true, 1.0f},
    {"Prop_Barrel", -0.55f, -0.5f, true, true, 1.0f},
    {"Prop_Cargo1", -0.7f, -0.25f, true, true, 0.9f},
    {"Bones_04", 1.2f, -1.4f, false, false, 1.0f},
    {"Bones_02", 1.6f, 1.0f, false, false, 1.0f},
    {"Lumber", 0.6f, 0.55f, false, true, 1.0f},
    {"Tent1_trunk", -0.8f, 1.6f, false, false, 0.9f},
    {"Mushroom3A", 0.6f, -0.55f, true, true, 1.0f},
    {"pxl_potatoes", -0.45f, -0.75f, true, true, 1.0f},
    {"pxl_basket", -0.3f, 0.7f, true, true, 1.0f},
    {"pxl_mushroom_2", 0.75f, -0.2f, true, true, 1.0f},
    {"pxl_mushroom_1", 0.5f, -0.8f, true, true, 1.0f},
    {"Tent1", -0.4f, -0.55f, true, true, 1.0f},
    {"Wagon_wagon", 0.15f, 0.7f, true, true, 1.1f},
    {"Prop_Chest2", -0.75f, 0.1f, true, true, 1.0f},
    {"Bones_05", 2.4f, -0.4f, false, false, 1.0f},
    {"Banner", -0.85f, 0.0f, true, true, 0.9f},
    {"Fence1", 0.75f, 0.75f, true, true, 1.0f},
    {"Fence2", 0.75f, -0.8f, true, true, 1.0f},
    {"pxl_cart", -0.95f, 0.55f, true, true, 0.9f},
    {"pxl_barrel_drink", -0.65f, 0.75f, true, true, 1.0f},
    {"pxl_jug", -0.55f, 0.85f, true, true, 1.0f},
}};

sim::Vec2 point(const data::model::world::Point& p) { return {p[0], p[1]}; }

sim::Vec2 unit_or_zero(float x, float z) {
    const float inv = 1.0f / std::sqrt(x * x + z * z);
    // A zero vector makes `inv` infinite and a NaN fails the comparison, so both come out as (0,
    // 0) instead of spreading into positions.
    if (!(inv > 0) || !std::isfinite(inv)) return {0, 0};
    return {x * inv, z * inv};
}

engine::Quat yaw(float theta) { return {0, std::sin(theta / 2), 0, std::cos(theta / 2)}; }

// The camp's local frame: x toward the den's path, y to its left.
struct Camp {
    sim::Vec2 centre, n, perp, fire;
    sim::Vec2 place(float a, float b) const {
        return {centre.x + a * n.x + b * perp.x, centre.y + a * n.y + b * perp.y};
    }
    // The yaw that turns a piece at p with its local +x toward the fire.
    float face(sim::Vec2 p) const {
        const sim::Vec2 d = unit_or_zero(fire.x - p.x, fire.y - p.y);
        // The y component is negated because a positive turn about the vertical axis carries +x
        // toward -z: for a fire straight along +z, d is (0, 1) and the yaw is -π/2.
        return std::atan2(-d.y, d.x);
    }
};

Piece piece(std::string_view model, sim::Vec2 at, engine::Quat rotation, float scale) {
    Piece p;
    p.model = std::string(model);
    p.transform.translation = {at.x, 0, at.y};
    p.transform.rotation = rotation;
    p.transform.scale = {scale, scale, scale};
    return p;
}

// Where the den's path leads from the clearing: its first point off the
// clearing's centre (the shipped dens' paths start on it, and a camp facing
// nowhere would stack every piece on one spot), the map centre for a den
// without a path.
sim::Vec2 heading(const data::model::world::Den& den, sim::Vec2 middle) {
    if (den.path.empty()) return middle;
    const sim::Vec2 c = point(den.clearing.centre);
    for (const auto& p : den.path)
        if (point(p) != c) return point(p);
    return point(den.path.front());
}

}  // namespace

std::vector<std::string_view> names() {
    // The models placed by hand in `pieces` are listed here and must be kept in step with it.
    // Tent1 is also a table row, so it appears twice in the result.
    std::vector<std::string_view> out{"Campfire", "Tent1", "Lantern1", "Floor6"};
    for (const Supply& s : supplies) out.push_back(s.model);
    return out;
}

// Smoothed value noise: the salt picks the column and the index the row of a lattice cell, whose
// four corner values are blended. For index 1 and salt 1, x is 1.60 and y 2.14, so the cell is (1,
// 2) and the weights are about 0.648 and 0.053.
float camp_hash(std::uint32_t index, std::uint32_t salt) {
    const float x = static_cast<float>(salt) * 1.17f + 0.43f;
    const float y = static_cast<float>(index) * 1.93f + 0.21f;
    const float flx = std::floor(x), fly = std::floor(y);
    const auto ix = static_cast<std::uint32_t>(core::num::sat_cast<std::int32_t>(flx));
    const auto iy = static_cast<std::uint32_t>(core::num::sat_cast<std::int32_t>(fly));
    const float fx = x - flx, fy = y - fly;
    const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    // The lattice of the base kits' hash: y's cell takes the first factor.
    const std::uint32_t s = salt * 83492791u;
    namespace d = sim::map::land::detail;
    const float a = d::lattice(iy, ix, s), b = d::lattice(iy, ix + 1u, s);
    const float c = d::lattice(iy + 1u, ix, s), e = d::lattice(iy + 1u, ix + 1u, s);
    // Bilinear blend written out: weights of 0 and 0 give a, weights of 1 and 1 give e.
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + e) * ux * uy;
}

std::vector<Piece> pieces(const data::model::GameData& game, const view::ViewRotation& view) {
    namespace geometry = sim::map::geometry;
    const auto& dens = game.map.layout.dens;
    const sim::Vec2 middle{game.map.size_m / 2.0f, game.map.size_m / 2.0f};
    std::vector<Piece> out;
    std::uint32_t k = 0;
    // Turns a map point by j quarters about the map's centre, then moves it into the view. The
    // result's y holds the world's z; the height is dropped, since the layout is flat.
    const auto ground = [&](sim::Vec2 p, unsigned j) {
        const engine::Vec3 v = view.to_world(geometry::rotate_quarters(p, middle, j));
        return sim::Vec2{v.x, v.z};
    };
    for (unsigned j = 0; j < 4; ++j) {
        for (const auto& den : dens) {
            const float r = den.clearing.radius_m;
            Camp camp;
            camp.centre = ground(point(den.clearing.centre), j);
            const sim::Vec2 toward = ground(heading(den, middle), j);
            camp.n = unit_or_zero(toward.x - camp.centre.x, toward.y - camp.centre.y);
            camp.perp = {-camp.n.y, camp.n.x};
            // Must be set before `face` is called. The 0.3 is metres, not a share of the radius.
            camp.fire = camp.place(0.3f, 0);

            Piece fire = piece("Campfire", camp.fire, yaw(camp_hash(k + 1, 1) * 6.2831855f), 1);
            fire.effect = std::pair{KitEffect::Campfire, engine::Vec3{0, 0, 0}};
            fire.light = basekit::PieceLight{::render::Color::srgb(1.0f, 0.45f, 0.12f, 1.0f), 280000.0f, 10.0f, {0, 1.6f, 0}};
            out.push_back(std::move(fire));

            const sim::Vec2 tent = camp.place(-0.55f * r, 0.35f * r);
            // The extra quarter turn points the model's local +z at the fire, where `face` alone
            // would point its +x.
            out.push_back(piece("Tent1", tent, yaw(camp.face(tent) + 1.5707964f), 1));

            // A radius of exactly 6 m already gets the full table; 5.9 m gets the first 12 rows.
            const std::size_t rows = r >= 6 ? supplies.size() : small_rows;
            for (std::size_t i = 0; i < rows; ++i) {
                const Supply& s = supplies[i];
                // Seeds of different camps stay apart while the table has at most 31 rows: the
                // first camp uses 31 to 52, the second starts at 62.
                const std::uint32_t q = 31 * (k + 1) + static_cast<std::uint32_t>(i);
                const sim::Vec2 p = camp.place(s.a_scaled ? s.a * r : s.a, s.b_scaled ? s.b * r : s.b);
                // The hash shifts the facing by at most 0.6 radians either way, so the supplies
                // look roughly toward the fire without lining up.
                out.push_back(piece(s.model, p, yaw(camp.face(p) + (camp_hash(q, 2) - 0.5f) * 1.2f), s.scale));
            }

            const sim::Vec2 lamp = camp.place(0.7f * r, 0.45f * r);
            Piece lantern = piece("Lantern1", lamp, yaw(camp.face(lamp)), 1);
            lantern.effect = std::pair{KitEffect::LanternGlow, engine::Vec3{0, 0, 0}};
            lantern.light = basekit::PieceLight{::render::Color::srgb(1.0f, 0.72f, 0.45f, 1.0f), 40000.0f, 7.0f,
                                                {0, 1.92f, 1.13f}};
            out.push_back(std::move(lantern));

            // Too small to see: it only carries the fireflies.
            Piece anchor = piece("Floor6", camp.place(-0.3f * r, 0), engine::Quat::identity(), 0.01f);
            anchor.effect = std::pair{KitEffect::Fireflies, engine::Vec3{0, 1.2f, 0}};
            out.push_back(std::move(anchor));
            // Counts on across the quarters, so the four copies of one den draw from different
            // seeds.
            ++k;
        }
    }
    return out;
}

}  // namespace client::battle::camps
