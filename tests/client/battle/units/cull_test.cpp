// The view cull of unit bodies: the view volume of the strategy camera, the
// margin and hysteresis at its edges, and a crowd of model bodies on the
// NOOP renderer whose bodies out of view are hidden and come back in the
// frame they enter the view (by panning, a slow frame's long walk, the
// island swoop, and as corpses).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/battle/camera/camera.h"
#include "client/battle/models/models.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/cull.h"
#include "client/view/rotation.h"
#include "crowd/crowd_helpers.h"
#include "render/sync.h"

namespace {

namespace battle = client::battle;
namespace units = client::battle::units;
using engine::Vec3;

render::Camera3d strategy_lens() {
    render::Camera3d c;
    c.projection = render::Perspective{battle::camera::battle_fov, 0.1f, 1000.0f};
    return c;
}

engine::GlobalTransform strategy_eye() {
    battle::camera::RtsCamera cam;
    return engine::GlobalTransform::from(cam.transform());
}

// The ground point at the left edge of a 16:9 view, half way up.
Vec3 left_edge() {
    const auto hit = battle::camera::cursor_ground(strategy_lens(), strategy_eye(), {1600, 900}, {0, 450}, 0.0f);
    EXPECT_TRUE(hit);
    return hit.value_or(Vec3{});
}

TEST(ViewCull, BodiesAtTheEdgesOfTheStrategyView) {
    const auto f = units::frustum_of(strategy_lens(), strategy_eye(), 16.0f / 9.0f);
    ASSERT_TRUE(f);
    const Vec3 eye = strategy_eye().translation, edge = left_edge();
    const Vec3 forward = strategy_eye().z_axis * -1.0f;
    const float reach = units::view_margin_m;
    // Past the left edge along the ground, a point lies 0.75 to 1 times as
    // far from the view's side as it walked: four metres out is beyond the
    // margin but within the margin and the hysteresis.
    struct Case {
        const char* what;
        Vec3 at;
        bool was_in_view, in_view;
    };
    const std::vector<Case> cases{
        {"the focus", {0, 0, 0}, false, true},
        {"a metre past the left edge, within the margin", edge + Vec3{-1, 0, 0}, false, true},
        {"four metres past the edge does not enter", edge + Vec3{-4, 0, 0}, false, false},
        {"four metres past the edge does not leave", edge + Vec3{-4, 0, 0}, true, true},
        {"ten metres past the edge leaves", edge + Vec3{-10, 0, 0}, true, false},
        {"the far side of the map beside the view", {150, 0, 0}, true, false},
        {"behind the eye", eye + forward * -10.0f, true, false},
        {"on the view's axis before the far plane", eye + forward * 990.0f, false, true},
        {"on the view's axis past the far plane", eye + forward * 1010.0f, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(units::in_view(*f, c.at, reach, c.was_in_view), c.in_view) << c.what;
}

TEST(ViewCull, OrthographicAndDegenerateCameras) {
    render::Camera3d ortho;
    ortho.projection = render::Orthographic{10.0f, -100.0f, 100.0f};
    const auto flat = units::frustum_of(ortho, engine::GlobalTransform{}, 2.0f);
    ASSERT_TRUE(flat);
    EXPECT_TRUE(units::in_view(*flat, {19, 9, 0}, 0.0f, false));
    EXPECT_FALSE(units::in_view(*flat, {0, 12, 0}, 1.0f, false));
    EXPECT_TRUE(units::in_view(*flat, {0, 12, 0}, 1.0f, true)) << "held by the hysteresis";
    EXPECT_FALSE(units::in_view(*flat, {0, 0, -150}, 3.0f, false)) << "past the far plane";

    engine::GlobalTransform squashed;
    squashed.x_axis = {0, 0, 0};
    EXPECT_FALSE(units::frustum_of(strategy_lens(), squashed, 1.0f));
    render::Camera3d shut;
    shut.projection = render::Perspective{0.0f, 0.1f, 1000.0f};
    EXPECT_FALSE(units::frustum_of(shut, strategy_eye(), 1.0f));
    render::Camera3d inverted;
    inverted.projection = render::Perspective{1.0f, 10.0f, 1.0f};
    EXPECT_FALSE(units::frustum_of(inverted, strategy_eye(), 1.0f));
    // An aspect no window gives is the strategy view's.
    const auto fallback = units::frustum_of(strategy_lens(), strategy_eye(), std::nanf(""));
    const auto wide = units::frustum_of(strategy_lens(), strategy_eye(), units::default_aspect);
    ASSERT_TRUE(fallback && wide);
    EXPECT_EQ(fallback->tan_x, wide->tan_x);
}

// --- a crowd on the NOOP renderer

struct Placed {
    sim::ids::UnitId unit;
    engine::Entity body;
    Vec3 at;
};

std::vector<Placed> bodies(battle_test::Crowd& crowd) {
    std::vector<Placed> out;
    for (auto [e, body, at] : crowd.app.world().query<engine::Entity, const units::UnitBody, const engine::GlobalTransform>())
        out.push_back({body.unit, e, at.translation});
    return out;
}

Vec3 focus_of(battle_test::Crowd& crowd) {
    for (auto [cam] : crowd.app.world().query<const battle::camera::RtsCamera>()) return cam.focus;
    return {};
}

// Bodies well inside the default view about the focus show their parts;
// those far beside it or beyond it show none. The band between is the
// view's edge, where either is right. A view that sees farther (swooping)
// puts the far ones past `out_m`, where the crowd may have none.
void expect_culled_about_focus(battle_test::Crowd& crowd, const char* when, float out_m = 35.0f) {
    const Vec3 focus = focus_of(crowd);
    std::size_t inside = 0, outside = 0;
    for (const Placed& b : bodies(crowd)) {
        const float dx = std::fabs(b.at.x - focus.x), dz = std::fabs(b.at.z - focus.z);
        if (dx <= 12.0f && dz <= 8.0f) {
            ++inside;
            EXPECT_GT(crowd.parts_shown(b.body), 0u) << when << ": unit " << b.unit.value << " in view";
        } else if (dx >= out_m || dz >= out_m + 5.0f) {
            ++outside;
            EXPECT_EQ(crowd.parts_shown(b.body), 0u) << when << ": unit " << b.unit.value << " out of view";
        }
    }
    EXPECT_GT(inside, 0u) << when;
    if (out_m < 50.0f) EXPECT_GT(outside, 0u) << when;
}

sim::Vec2 crowd_centre(const battle_test::Crowd& crowd, std::uint32_t count) {
    const sim::Vec2 c = crowd.corner();
    const float rows = float((count + 49) / 50);
    return {c.x + 49.0f * battle_test::Crowd::spacing_m / 2, c.y + (rows - 1) * battle_test::Crowd::spacing_m / 2};
}

TEST(ViewCullCrowd, BodiesOutOfViewHideAndPanningSwapsThemInOneFrame) {
    battle_test::Crowd crowd;
    if (!crowd.ready) GTEST_SKIP() << "the build wrote no art pack, or it did not load";
    auto& w = crowd.app.world();
    crowd.step();
    const std::size_t before = render::renderable_count(w);
    // 500 units in a block of 100 m by 20 m, the camera on its middle.
    crowd.fill(500, 1);
    const sim::Vec2 centre = crowd_centre(crowd, 500);
    crowd.look_at(centre, battle::camera::start_distance);
    for (int i = 0; i < 12; ++i) crowd.step();
    ASSERT_EQ(crowd.bodies(), 500u);
    expect_culled_about_focus(crowd, "at the start");
    // Bodies out of view from the start never got a renderable for their
    // parts (several each): what came besides the parts shown is at most
    // one a body (its health bar).
    EXPECT_GT(crowd.bare_bodies(), 100u);
    EXPECT_LE(render::renderable_count(w), before + crowd.shown_parts() + crowd.bodies());

    crowd.look_at({centre.x + 40.0f, centre.y}, battle::camera::start_distance);
    crowd.step();
    expect_culled_about_focus(crowd, "the frame after a pan");
    crowd.look_at({centre.x - 40.0f, centre.y}, battle::camera::start_distance);
    crowd.step();
    expect_culled_about_focus(crowd, "the frame after a pan back across");
}

TEST(ViewCullCrowd, AtSlowFramesAUnitWalkingIntoViewShowsThatFrame) {
    battle_test::Crowd crowd;
    if (!crowd.ready) GTEST_SKIP() << "the build wrote no art pack, or it did not load";
    crowd.fill(2, 1);
    const sim::Vec2 near = crowd.corner();
    crowd.look_at(near, battle::camera::start_distance);
    auto& sc = crowd.app.world().resource_mut<battle::scene::Scene>().get();
    sc.units[1].pos = {near.x + 90.0f, near.y};
    sc.units[1].view.pos = protocol::frame::Pos::from_vec2(sc.units[1].pos);
    // A few frames of three seconds each: the bodies are dressed meanwhile.
    for (int i = 0; i < 12; ++i) crowd.step(3000);
    const sim::ids::UnitId walker = sc.units[1].id;
    ASSERT_EQ(crowd.bodies(), 2u);
    EXPECT_GT(crowd.parts_shown(sc.units[0].id), 0u);
    EXPECT_EQ(crowd.parts_shown(walker), 0u);

    auto& moved = crowd.app.world().resource_mut<battle::scene::Scene>().get();
    moved.units[1].pos = {near.x + 3.0f, near.y};
    moved.units[1].view.pos = protocol::frame::Pos::from_vec2(moved.units[1].pos);
    moved.units[1].moving = true;
    crowd.step(3000);
    EXPECT_GT(crowd.parts_shown(walker), 0u) << "shown in the frame it walked in";
}

TEST(ViewCullCrowd, TheIslandSwoopHidesTheBattleAndLeavesNoBodyHiddenOnReturn) {
    battle_test::Crowd crowd;
    if (!crowd.ready) GTEST_SKIP() << "the build wrote no art pack, or it did not load";
    crowd.fill(200, 1);
    crowd.look_at(crowd_centre(crowd, 200), battle::camera::start_distance);
    for (int i = 0; i < 12; ++i) crowd.step();
    expect_culled_about_focus(crowd, "before the island");

    auto switch_island = [&] {
        for (auto [cam] : crowd.app.world().query<battle::camera::RtsCamera>()) {
            battle::camera::RtsCamera next = cam.read();
            battle::camera::steer_fields(next, battle::camera::Controls{.island = true}, 0.016f, {}, 90.0f);
            cam.set_if_changed(next);
        }
    };
    switch_island();
    crowd.step();
    EXPECT_EQ(crowd.bare_bodies(), crowd.bodies()) << "the battle is out of the island's view";
    // Back, the camera starts higher and sees farther while it swoops down.
    switch_island();
    crowd.step();
    expect_culled_about_focus(crowd, "the first frame back from the island", 60.0f);
    for (int i = 0; i < 10; ++i) crowd.step();
    expect_culled_about_focus(crowd, "once the swoop has settled");
}

TEST(ViewCullCrowd, ACorpseOutOfViewShowsWhenTheCameraComesToIt) {
    battle_test::Crowd crowd;
    if (!crowd.ready) GTEST_SKIP() << "the build wrote no art pack, or it did not load";
    crowd.fill(2, 1);
    const sim::Vec2 near = crowd.corner(), far{near.x + 90.0f, near.y};
    crowd.look_at(near, battle::camera::start_distance);
    auto& sc = crowd.app.world().resource_mut<battle::scene::Scene>().get();
    sc.units[1].pos = far;
    sc.units[1].view.pos = protocol::frame::Pos::from_vec2(far);
    for (int i = 0; i < 12; ++i) crowd.step();
    const sim::ids::UnitId dying = sc.units[1].id;
    ASSERT_EQ(crowd.parts_shown(dying), 0u);

    // It dies out of view: its body lies on as a corpse.
    auto& w = crowd.app.world();
    w.resource_mut<battle::models::Fallen>()->died[dying] = float(w.resource<engine::Time>().elapsed_secs());
    w.resource_mut<battle::scene::Scene>()->units.pop_back();
    crowd.step();
    std::vector<engine::Entity> corpses;
    for (auto [e, corpse] : w.query<engine::Entity, const battle::models::Corpse>()) corpses.push_back(e);
    ASSERT_EQ(corpses.size(), 1u);
    EXPECT_EQ(crowd.parts_shown(corpses[0]), 0u);

    crowd.look_at(far, battle::camera::start_distance);
    crowd.step();
    EXPECT_GT(crowd.parts_shown(corpses[0]), 0u) << "the corpse in view";
}

}  // namespace
