/*
 * Checks how a ground point, a pair of screen points or a screen box is turned into a unit, a
 * building, a pillar, a click or a set of units. The tests fill small scenes by hand and call the
 * picking functions directly, with no app and no frames. Limits are tried from just inside and
 * just outside, so that a changed reach or a flipped comparison shows. The box test takes its
 * corners from to_screen, which a test of its own holds against the cursor ray.
 */
#include "client/battle/orders/picking.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"

namespace {

using client::battle::orders::Filter;
using client::battle::orders::Owners;
using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;
namespace orders = client::battle::orders;

// The place goes into both the frame view and pos, the two positions a scene unit carries, so they
// agree here.
SceneUnit placed(std::uint32_t id, sim::Vec2 at, int seat, std::uint16_t kind) {
    SceneUnit u;
    u.id = sim::ids::UnitId{id};
    u.view = battle_test::unit_at(at.x, at.y, seat, kind);
    u.pos = at;
    return u;
}

// Found by its properties, not by name, so the tests follow the game data. The tie cases put units
// 1 m from the point, which the 0.8 m slack alone would not reach; the radius has to supply the
// other 0.2 m.
std::uint16_t some_kind() {
    return battle_test::kind_where([](const auto& def) { return def.stats.radius_m > 0.2f && !def.raised; });
}

float radius_of(std::uint16_t kind) { return orders::kind_radius(battle_test::game(), kind); }

// A unit is hit within its radius plus 0.8 m: at r + 0.79 it is picked, at r + 0.81 it is not. An
// unknown kind counts as 0.5 m, so its limit is 1.3 m, tried at 1.29 and 1.31. Units at 9 and 11
// are both 1 m from 10 and the lower id wins; moved to 10.9, unit 5 is 0.9 m away and wins.
TEST(UnitUnder, EdgeDistancesTiesAndUnknownKinds) {
    const auto& game = battle_test::game();
    const std::uint16_t k = some_kind();
    const float r = radius_of(k);
    struct Case {
        const char* name;
        std::vector<SceneUnit> units;
        sim::Vec2 point;
        Filter filter;
        std::optional<std::uint32_t> want;
    };
    const Case cases[] = {
        {"just inside the slack", {placed(1, {10, 10}, 0, k)}, {10 + r + 0.79f, 10}, {0, Owners::Own}, 1},
        {"just outside the slack", {placed(1, {10, 10}, 0, k)}, {10 + r + 0.81f, 10}, {0, Owners::Own}, std::nullopt},
        {"equal distances keep the lowest id",
         {placed(3, {9, 10}, 0, k), placed(5, {11, 10}, 0, k)}, {10, 10}, {0, Owners::Own}, 3},
        {"a strictly nearer later unit wins",
         {placed(3, {9, 10}, 0, k), placed(5, {10.9f, 10}, 0, k)}, {10, 10}, {0, Owners::Own}, 5},
        {"the unknown kind is picked with half a metre",
         {placed(2, {10, 10}, 0, protocol::frame::no_kind)}, {11.29f, 10}, {0, Owners::Own}, 2},
        {"the unknown kind past half a metre and the slack",
         {placed(2, {10, 10}, 0, protocol::frame::no_kind)}, {11.31f, 10}, {0, Owners::Own}, std::nullopt},
        {"own filter skips another seat", {placed(1, {10, 10}, 1, k)}, {10, 10}, {0, Owners::Own}, std::nullopt},
        {"not-own filter takes neutral units", {placed(1, {10, 10}, -1, k)}, {10, 10}, {0, Owners::NotOwn}, 1},
        {"not-own filter skips own units", {placed(1, {10, 10}, 0, k)}, {10, 10}, {0, Owners::NotOwn}, std::nullopt},
    };
    for (const auto& c : cases) {
        Scene scene;
        scene.units = c.units;
        const auto got = orders::unit_under(scene, game, c.point, c.filter);
        if (c.want) {
            ASSERT_TRUE(got) << c.name;
            EXPECT_EQ(got->value, *c.want) << c.name;
        } else {
            EXPECT_FALSE(got) << c.name;
        }
    }
}

TEST(StructureUnder, FirstStandingVisibleInReachWins) {
    const auto& game = battle_test::game();
    using sim::state::StructureKind;
    // The radius comes from the game data, so the reach checks at the end, radius plus 1 m, hold
    // for any tower size.
    const float tower = orders::structure_radius(game, StructureKind::Tower);
    auto view = [](sim::Vec2 at, bool standing, bool visible) {
        protocol::frame::StructureView s;
        s.kind = StructureKind::Tower;
        s.pos = protocol::frame::Pos::from_vec2(at);
        s.standing = standing;
        s.visible = visible;
        return s;
    };
    Scene scene;
    // Fallen building 1 is first in the list and 0.5 m from the first point tried, so it would win
    // by order if standing were not looked at. Hidden building 2 is tried at its very centre.
    scene.structures.push_back(sim::ids::StructureId{1}, view({20, 20}, false, true));
    scene.structures.push_back(sim::ids::StructureId{2}, view({30, 20}, true, false));
    scene.structures.push_back(sim::ids::StructureId{3}, view({21, 20}, true, true));
    scene.structures.push_back(sim::ids::StructureId{4}, view({20.5f, 20}, true, true));
    // Order decides: 3 comes before the nearer 4.
    EXPECT_EQ(orders::structure_under(scene, game, {20.5f, 20}), sim::ids::StructureId{3});
    // Fallen and hidden buildings are never picked.
    EXPECT_FALSE(orders::structure_under(scene, game, {30, 20}));
    EXPECT_EQ(orders::structure_under(scene, game, {21 + tower + 0.99f, 20}), sim::ids::StructureId{3});
    EXPECT_FALSE(orders::structure_under(scene, game, {21 + tower + 1.01f, 20}));
}

TEST(PillarUnder, ReachAndTies) {
    const auto& game = battle_test::game();
    client::net::MatchInfo info;
    info.seat = 0;
    const auto& bases = game.world->map().bases;
    const auto base = std::find_if(bases.begin(), bases.end(), [](const auto& b) { return b.seat == 0; });
    // Both assertions must stop the test: the lines below dereference the base and read two of its
    // pads.
    ASSERT_NE(base, bases.end());
    ASSERT_GE(base->spawn_pads.size(), 2u);
    const sim::Vec2 p0 = base->spawn_pads[0], p1 = base->spawn_pads[1];
    // Away from the second pillar, so only the first can be in reach.
    sim::Vec2 away = p0 - p1;
    // The distance between the pillars. Dividing by it gives a direction of length 1, so 2.59 and
    // 2.61 below are metres on either side of a 2.6 m reach.
    const float n = std::sqrt(away.x * away.x + away.y * away.y);
    away = away * (1.0f / n);
    EXPECT_EQ(orders::pillar_under(game, info, p0 + away * 2.59f), 0u);
    EXPECT_FALSE(orders::pillar_under(game, info, p0 + away * 2.61f));
    EXPECT_EQ(orders::pillar_under(game, info, p1), 1u);
    // The midpoint is n / 2 from both pillars, so it is in reach only up to n = 5.2. There the
    // distances tie and the lower index wins; on maps with wider bases there is nothing to check.
    if (n <= 5.2f) { EXPECT_EQ(orders::pillar_under(game, info, (p0 + p1) * 0.5f), 0u); }
    info.seat = 200;  // a seat without a base
    EXPECT_FALSE(orders::pillar_under(game, info, p0));
}

// The limit is on the straight-line distance and ten itself still counts as a click. The last case
// goes up the screen, so the sign of the movement must not matter.
TEST(DragThreshold, TenPixelsIsAClickJustPastIsADrag) {
    EXPECT_FALSE(orders::is_drag({100, 100}, {110, 100}));
    EXPECT_TRUE(orders::is_drag({100, 100}, {110.01f, 100}));
    EXPECT_FALSE(orders::is_drag({100, 100}, {106, 108}));  // 10 px on the diagonal
    EXPECT_TRUE(orders::is_drag({100, 100}, {100, 89.9f}));
}

// A camera 20 away from the world origin with the viewport the pixel values below are meant for.
// Units near the map centre come out inside it.
orders::View battle_view() {
    client::battle::camera::RtsCamera cam;
    cam.focus = {0, 0, 0};
    cam.distance = 20;
    orders::View v;
    v.camera.projection = render::Perspective{cam.fov, 0.1f, 1000.0f};
    v.at = engine::GlobalTransform::from(cam.transform());
    v.viewport = {1280, 720};
    return v;
}

// Goes from a pixel to the ground at height 0 and back, and must land within a hundredth of a
// pixel. Points far from the middle are included, since errors in aspect or field of view vanish
// at the centre.
TEST(ToScreen, InvertsTheCursorRay) {
    const orders::View v = battle_view();
    for (auto s : {orders::Screen{640, 360}, orders::Screen{10, 700}, orders::Screen{1200, 40}}) {
        const auto hit = client::battle::camera::cursor_ground(v.camera, v.at, v.viewport, s, 0.0f);
        ASSERT_TRUE(hit);
        const auto back = orders::to_screen(v, *hit);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->first, s.first, 0.01f);
        EXPECT_NEAR(back->second, s.second, 0.01f);
    }
    // Behind the eye there is no screen point.
    EXPECT_FALSE(orders::to_screen(v, v.at.translation + engine::Vec3{0, 50, 50}));
}

TEST(BoxSelect, InclusiveEdgesOwnObedientAndKind) {
    const auto& game = battle_test::game();
    const orders::View v = battle_view();
    client::view::ViewRotation rotation;
    rotation.centre = game.world->map().centre;
    client::net::MatchInfo info;
    info.seat = 0;
    const std::uint16_t k = some_kind();
    const std::uint16_t other = battle_test::kind_where([&](const auto& def) {
        // Kinds are told apart by the address of their definition, so this finds a second kind
        // even if its figures equal those of the first.
        return def.stats.radius_m > 0.2f && &def != game.world->unit_def(game.kinds.names()[k]) && !def.raised;
    });
    const sim::Vec2 c = rotation.centre;
    Scene scene;
    // Unit 3 stands exactly on unit 1 but belongs to seat 1, so in the tight boxes only the owner
    // check keeps it out. Unit 2 differs from 1 and 4 in kind alone.
    scene.units = {placed(1, c, 0, k), placed(2, {c.x + 2, c.y}, 0, other), placed(3, c, 1, k),
                   placed(4, {c.x - 3, c.y + 1}, 0, k)};
    // The box tests a point 0.8 m above the ground position. The height must be the same here, or
    // the exact-edge checks below would miss the unit.
    const auto s1 = orders::to_screen(v, rotation.to_world_at(scene.units[0].pos, 0.8f));
    const auto s4 = orders::to_screen(v, rotation.to_world_at(scene.units[3].pos, 0.8f));
    ASSERT_TRUE(s1 && s4);
    using Ids = std::set<sim::ids::UnitId>;
    // A unit exactly on the box edge is inside; corners in any order.
    EXPECT_EQ(orders::box_select(scene, game, info, rotation, v, *s1, {s1->first + 1, s1->second + 1}),
              Ids{sim::ids::UnitId{1}});
    EXPECT_EQ(orders::box_select(scene, game, info, rotation, v, {s1->first + 1, s1->second + 1}, *s1),
              Ids{sim::ids::UnitId{1}});
    // The box now starts a hundredth of a pixel to the right of the unit: the edge is inclusive
    // but has no slack.
    EXPECT_TRUE(orders::box_select(scene, game, info, rotation, v, {s1->first + 0.01f, s1->second},
                                   {s1->first + 5, s1->second + 5})
                    .empty());
    const Ids all = orders::box_select(scene, game, info, rotation, v, {0, 0}, {1280, 720});
    EXPECT_EQ(all, (Ids{sim::ids::UnitId{1}, sim::ids::UnitId{2}, sim::ids::UnitId{4}}));
    // The same box with a kind given: unit 2 drops out and the two units of kind k stay.
    EXPECT_EQ(orders::box_select(scene, game, info, rotation, v, {0, 0}, {1280, 720}, k),
              (Ids{sim::ids::UnitId{1}, sim::ids::UnitId{4}}));
}

}  // namespace
