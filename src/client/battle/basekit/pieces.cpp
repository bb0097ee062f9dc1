/*
 * Builds the full list of base-kit pieces for a four-player map. `pieces` lays out the bases in
 * seat order, and `pieces_of` walks them, appending the wonder grounds of each and then its
 * courtyard. Positions are worked out in match coordinates from the wonder, the gate, the
 * forecourt and the shop centres; the frame turns them into the view as pieces are made. A base's
 * place in the list doubles as its team index, so that order has to be kept.
 */
#include "client/battle/basekit/pieces.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "client/battle/basekit/courtyard.h"
#include "client/battle/mine/mine.h"
#include "client/battle/stakes/stakes.h"
#include "client/battle/terrace/terrace.h"
#include "data/model/game_data.h"
#include "sim/map/geometry.h"

namespace client::battle::basekit {

namespace {

namespace geo = sim::map::geometry;

constexpr float pi = std::numbers::pi_v<float>;

sim::Vec2 perp(sim::Vec2 v) { return {-v.y, v.x}; }

Piece lantern(const Frame& frame, sim::Vec2 from, sim::Vec2 toward) {
    Piece p = frame.piece("Lantern1", from, toward, 1.0f);
    p.effect = std::pair{kit::effects::KitEffect::LanternGlow, engine::Vec3{0, 0, 0}};
    // The light sits 1.13 off along local z, at a right angle to the facing, so `toward` also
    // decides on which side of the model it glows.
    p.light = PieceLight{::render::Color::srgb(1.0f, 0.72f, 0.45f, 1.0f), 45000, 7.0f, {0, 1.92f, 1.13f}};
    return p;
}

// A step of the gate-side arcs, sunk a little into the ground.
Piece step(const Frame& frame, sim::Vec2 from, sim::Vec2 toward) {
    Piece p = frame.piece("Stair_el2", from, toward, 1.0f);
    p.transform.translation.y -= 0.12f;
    return p;
}

// Offsets in metres from the shop's centre: `x` toward the wonder, `y` a quarter turn from that.
// `grounds` faces each row to the wonder.
struct YardRow {
    std::string_view name;
    float x, y, scale;
};

constexpr std::array<YardRow, 12> first_yard{{{"Tent1", 0.0f, 0.0f, 1.2f},
                                              {"Prop_Chest1", 0.6f, 2.4f, 1.0f},
                                              {"Prop_Chest2", -0.6f, 2.6f, 1.0f},
                                              {"Prop_Barrel", 0.4f, -2.5f, 1.0f},
                                              {"Prop_Cargo1", -0.7f, -2.6f, 1.0f},
                                              {"Prop_Cargo2", 1.2f, -2.2f, 0.9f},
                                              {"Prop_Sword", 2.4f, 0.9f, 1.0f},
                                              {"Prop_shield", 2.4f, -0.9f, 1.0f},
                                              {"Lumber", -2.4f, 1.4f, 1.0f},
                                              {"pxl_barrel_drink", -2.0f, -2.2f, 1.0f},
                                              {"pxl_jug", -1.7f, -1.4f, 1.0f},
                                              {"pxl_basket", 2.8f, 2.2f, 1.0f}}};

constexpr std::array<YardRow, 9> later_yard{{{"Lumber", -1.0f, -2.6f, 1.1f},
                                             {"Lumber", -1.0f, -1.7f, 1.0f},
                                             {"Wagon_pickaxe", 2.3f, -1.0f, 1.0f},
                                             {"Prop_Chest3", 1.8f, 2.0f, 1.0f},
                                             {"Barricade1", -2.6f, 1.5f, 1.0f},
                                             {"Prop_Barrel", 1.6f, -2.4f, 1.0f},
                                             {"pxl_potatoes", 2.9f, 0.4f, 1.0f},
                                             {"pxl_barrel", -2.4f, -0.4f, 1.0f},
                                             {"pxl_basket", 2.6f, 1.3f, 1.0f}}};

void stake_row(const Frame& frame, sim::Vec2 X, sim::Vec2 P0, sim::Vec2 u, std::size_t count, std::vector<Piece>& out) {
    const engine::Vec3 origin = frame.rotation.to_world(X);
    // Only the difference of these two points is used, which gives `u` in view coordinates. The
    // last argument of `stakes::row` comes from the match position, so it is the same in every
    // view.
    const engine::Vec3 a = frame.rotation.to_world(P0), b = frame.rotation.to_world(P0 + u);
    for (const engine::Transform& tf :
         stakes::row(origin, b.x - a.x, b.z - a.z, count, 0.37f * X.x + 0.61f * X.y)) {
        Piece p;
        p.model = "Barricade1_stake";
        p.transform = tf;
        out.push_back(std::move(p));
    }
}

}  // namespace

bool clear_of_pads(const sim::map::Base& base, sim::Vec2 p, float r) {
    // The negated `>` makes a NaN distance block too; without pads every point is clear.
    for (const sim::Vec2 pad : base.spawn_pads)
        if (!(geo::length(p - pad) > r)) return false;
    return true;
}

void grounds(const Frame& frame, const sim::map::Base& base, std::size_t k, float gate_reach, std::vector<Piece>& out) {
    const sim::Vec2 W = base.wonder, G = base.gate;
    const sim::Vec2 u = geo::unit_or_zero(G - W);
    const float phi = std::atan2(u.y, u.x);

    // 1. Eight steps round the wonder, each along the ring.
    for (int j = 0; j < 8; ++j) {
        // Steps stand every 45 degrees, turned along the tangent; unlike the arcs below they are
        // not tested against the pads.
        const float theta = static_cast<float>(j) * pi / 4;
        const sim::Vec2 a = W + 4.4f * sim::Vec2{std::cos(theta), std::sin(theta)};
        out.push_back(frame.piece("Stair_el2", a, a + sim::Vec2{-std::sin(theta), std::cos(theta)}, 1.25f));
    }
    // 2. Two arcs of 2.7 radians centred on the gate's bearing.
    for (const auto& [count, radius] : {std::pair{12, 11.4f}, std::pair{13, 13.4f}}) {
        for (int j = 0; j < count; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(count - 1);
            // Runs from phi - 1.35 to phi + 1.35, about 77 degrees either side of the gate. Twelve
            // steps at 11.4 m lie 2.7 / 11 = 0.245 rad apart, about 2.8 m of arc.
            const float theta = 2 * (t * 1.35f) + (phi - 1.35f);
            const sim::Vec2 a = W + radius * sim::Vec2{std::cos(theta), std::sin(theta)};
            if (clear_of_pads(base, a, 7.2f))
                out.push_back(step(frame, a, a + sim::Vec2{std::cos(theta + pi / 2), std::sin(theta + pi / 2)}));
        }
    }
    // 3. Braziers at four bearings, a step either side.
    for (const float alpha : {67.5f, -67.5f, 112.5f, -112.5f}) {
        const sim::Vec2 r = terrace::rot(u, alpha);
        out.push_back(brazier(frame, W + 7.0f * r, W, true));
        const sim::Vec2 inner = W + 5.7f * r, outer = W + 8.3f * r;
        out.push_back(step(frame, inner, inner + sim::Vec2{-r.y, r.x}));
        out.push_back(step(frame, outer, outer + sim::Vec2{-r.y, r.x}));
    }
    // 4. The wonder's banners, behind it on either side.
    for (const float beta : {155.0f, -155.0f}) {
        const sim::Vec2 a = W + 5.2f * terrace::rot(u, beta);
        Piece p = frame.piece("Banner", a, a + perp(u), 1.0f);
        p.team = k;
        out.push_back(std::move(p));
    }
    // 5. Lanterns either side of the gate road.
    for (const float f : {0.42f, 0.72f}) {
        const sim::Vec2 P = W + f * (G - W);
        const sim::Vec2 side{u.y, -u.x};
        const sim::Vec2 right = P + 4.6f * side, left = P - 4.6f * side;
        // The two lanterns face opposite ways, so their sideways light offsets point in opposite
        // directions across the road. Each is tested alone, and one may stand without the other.
        if (clear_of_pads(base, right, 7.2f)) out.push_back(lantern(frame, right, right - u));
        if (clear_of_pads(base, left, 7.2f)) out.push_back(lantern(frame, left, left + u));
    }
    // 6. The shop yards; every shop after the first is a mine.
    for (std::size_t j = 0; j < base.shops.size(); ++j) {
        const sim::Vec2 S = base.shops[j].centre;
        const sim::Vec2 d = geo::unit_or_zero(W - S);
        // local(2.6, 2.9) is 2.6 m from the shop toward the wonder and 2.9 m to the side, so one
        // table fits a shop at any bearing.
        auto local = [&](float x, float y) { return S + x * d + y * perp(d); };
        const std::span<const YardRow> rows = j == 0 ? std::span<const YardRow>(first_yard) : later_yard;
        for (const YardRow& r : rows) out.push_back(frame.piece(r.name, local(r.x, r.y), W, r.scale));
        if (j >= 1) {
            Piece gate = frame.piece(mine::gate_model, S, W, 1.25f);
            // Reads the gate's transform, so it has to run before `gate` is moved into the list.
            for (Piece& p : mine::dressing(gate.transform)) out.push_back(std::move(p));
            out.push_back(std::move(gate));
        }
        out.push_back(lantern(frame, local(2.6f, 2.9f), W));
        // Stands 2.8 m behind the shop and aims at a point 1 m beside its centre, which turns it
        // about 20 degrees off the line to the wonder.
        Piece banner = frame.piece("Banner", local(-2.8f, 0), S + perp(d), 0.9f);
        banner.team = k;
        out.push_back(std::move(banner));
    }
    // 7. Braziers on the forecourt's rim and stake barricades before the
    //    bastions, leaning outward across the gate road.
    const sim::Vec2 F = base.forecourt_centre;
    const float Rf = base.forecourt_radius_m;
    for (const float sigma : {-1.0f, 1.0f}) {
        out.push_back(brazier(frame, F + (Rf - 0.5f) * sigma * perp(u), F, false));
        // The three rows on each side share this point and the direction `u`: five stakes 3.2 m
        // out, then two rows of four at 5.2 m, shifted 1.3 m to either side, the one nearer the
        // road first.
        const sim::Vec2 P0 = G + sigma * gate_reach * perp(u);
        stake_row(frame, P0 + 3.2f * u, P0, u, 5, out);
        stake_row(frame, P0 + 5.2f * u - 1.3f * sigma * perp(u), P0, u, 4, out);
        stake_row(frame, P0 + 5.2f * u + 1.3f * sigma * perp(u), P0, u, 4, out);
    }
}

std::vector<Piece> pieces_of(std::span<const sim::map::Base> bases, float gate_reach, const Frame& frame) {
    std::vector<Piece> out;
    for (std::size_t k = 0; k < bases.size(); ++k) {
        // `k` ends up in `Piece::team`, so a span holding only some of the map's bases would
        // number the teams from its own start.
        grounds(frame, bases[k], k, gate_reach, out);
        courtyard(frame, bases[k], out);
    }
    return out;
}

std::vector<Piece> pieces(const data::model::GameData& game, const view::ViewRotation& view) {
    // The bases as the map lays them out, without rasterising its grid.
    const auto& map = game.map;
    if (game.rules.match.players != 4) return {};
    const sim::Vec2 centre{map.size_m * 0.5f, map.size_m * 0.5f};
    std::vector<sim::map::Base> bases;
    for (std::uint8_t seat = 0; seat < 4; ++seat) bases.push_back(sim::map::base(game, seat, centre));
    // The reach is measured sideways from the gate's centre, hence half the passage: a bastion
    // figure of 4 and a passage of 6 would give 7.
    return pieces_of(bases, map.layout.gate_bastion_m + 0.5f * map.gate_passage_m, Frame{view});
}

}  // namespace client::battle::basekit
