// Sight fading on scenes built by hand: a camera looking down -z from
// z = 20 at eye height 1, units behind objects standing at the origin.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "client/battle/fade/measure.h"
#include "client/battle/fade/plugin.h"
#include "client/battle/fade/update.h"
#include "client/battle/scene/scene.h"
#include "engine/time.h"

namespace {

namespace fade = client::battle::fade;
namespace sight = client::battle::sight;
using client::battle::scene::SceneUnit;
using engine::Entity;
using engine::GlobalTransform;
using sim::ids::UnitId;

GlobalTransform at(engine::Vec3 p) {
    GlobalTransform g;
    g.translation = p;
    return g;
}

// Drives the whole fade chain one frame at a time on a manual clock. A test spawns objects and
// units, calls frame, then reads the result through level and xrayed.
struct Fading : ::testing::Test {
    engine::App app;
    engine::ManualSource clock;
    Entity camera;

    Fading() {
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.insert_resource(engine::Assets<render::Mesh>{});
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(client::view::ViewRotation{});
        app.insert_resource(client::config::Game{});
        app.insert_resource(client::net::MatchInfo{});
        app.add_plugin(fade::FadePlugin{});
        // Chained so that one frame is enough from spawning to flagging: the box has to be
        // measured before update can test units against it.
        app.add_systems(engine::Update,
                        engine::group(ENGINE_SYSTEM(fade::mark_units), ENGINE_SYSTEM(fade::hold_buildings),
                                      ENGINE_SYSTEM(fade::remeasure), ENGINE_SYSTEM(fade::measure),
                                      ENGINE_SYSTEM(fade::update))
                            .chain());
        camera = app.world().spawn(client::battle::camera::RtsCamera{}, render::Camera3d{}, at({0, 1, 20}));
    }

    // A unit at a world ground point (the view rotation's centre is the
    // match point (110, 110)); its body carries the unit's id.
    Entity unit(std::uint32_t id, float x, float z) {
        // Veils are judged from the unit in the Scene resource, while the flag lands on the
        // returned body entity; the shared id joins the two. World z is subtracted because the
        // match's y grows towards -z: unit(1, 0, -10) stands at (110, 120).
        auto& scene = *app.world().resource_mut<client::battle::scene::Scene>();
        SceneUnit u;
        u.id = UnitId{id};
        u.pos = {110.0f + x, 110.0f - z};
        scene.units.push_back(u);
        return app.world().spawn(client::battle::units::UnitBody{UnitId{id}});
    }

    // A fading root at the origin with one box part.
    Entity object(engine::Vec3 centre, engine::Vec3 half) {
        // Root and part both sit at the origin unturned, so the given box is also the world box:
        // centre y 1.5 with half height 1.5 spans 0 to 3 m.
        Entity root = app.world().spawn(fade::Fades{}, at({}));
        part(root, centre, half);
        return root;
    }
    Entity part(Entity parent, engine::Vec3 centre, engine::Vec3 half) {
        Entity p = app.world().spawn(render::Aabb{centre, half}, at({}));
        app.world().set_parent(p, parent);
        return p;
    }

    // One frame of `seconds`.
    void frame(double seconds = 1.0 / 64.0) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds)));
        app.update();
    }
    // Gives -1 when the entity has no Veiled at all, so a test expecting 0 also proves that the
    // object was taken up for fading.
    int level(Entity e) {
        const auto* v = app.world().get<fade::Veiled>(e);
        return v ? v->level : -1;
    }
    // False both for a body without Xrayed and for one whose flag is down.
    bool xrayed(Entity e) {
        const auto* x = app.world().get<fade::Xrayed>(e);
        return x && x->hidden;
    }
};

TEST_F(Fading, AWallHidingAUnitFadesAndFlagsIt) {
    const Entity wall = object({0, 1.5f, 0}, {2, 1.5f, 0.25f});
    const Entity hidden = unit(1, 0, -10);
    // The line from the eye to this unit crosses z = 0 at x = 12 * 20 / 30 = 8, far past the
    // wall's end at x = 2.
    const Entity aside = unit(2, 12, -10);
    frame(0);  // measured; the first frame has no length
    ASSERT_NE(app.world().get<fade::Bulk>(wall), nullptr);
    EXPECT_EQ(level(wall), 0);
    // The flag is not eased: it is up after a frame of no length, while the wall's level still
    // waits for time to pass.
    EXPECT_TRUE(xrayed(hidden));
    EXPECT_FALSE(xrayed(aside));
    // One frame adds (1/64) / 0.25 = 0.0625 to the amount, and anything above 0 is already level
    // 1.
    frame();
    EXPECT_EQ(level(wall), 1);
    // With the frame above this makes 17 steps of 0.0625, or 1.0625, so the amount must also be
    // held at 1.
    for (int i = 0; i < 16; ++i) frame();
    EXPECT_EQ(level(wall), 4);
    EXPECT_FLOAT_EQ(app.world().get<fade::VeilProgress>(wall)->amount, 1.0f);
}

TEST_F(Fading, LowObjectsAndShallowUnitsAreLeftAlone) {
    const Entity low = object({0, 0.75f, 0}, {2, 0.75f, 0.25f});  // 1.5 m high
    const Entity behind_low = unit(1, 0, -10);
    frame(0);
    // A frame with length is needed here: after frame(0) alone the level would be 0 even for an
    // object that had begun to fade.
    frame();
    EXPECT_EQ(level(low), 0);
    EXPECT_FALSE(xrayed(behind_low));
}

TEST_F(Fading, AUnitMustBeDeeperThanTheNearestCornerBySixTenths) {
    // The wall's nearest corner is 19.75 in front of the eye; its front face
    // at z = 0.25. A unit at z = -0.3 is 20.3 deep: not enough.
    object({0, 1.5f, 0}, {2, 1.5f, 0.25f});
    const Entity shallow = unit(1, 0, -0.3f);
    // 20.4 deep, just past the limit of 19.75 + 0.6 = 20.35.
    const Entity deep = unit(2, 0.5f, -0.4f);
    frame(0);
    EXPECT_FALSE(xrayed(shallow));
    EXPECT_TRUE(xrayed(deep));
}

TEST_F(Fading, BuildingsHideUnitsButHoldSteady) {
    // Two ways to count as a building: a fading piece below a Building, and a fading root that is
    // one itself. Both must end up Steady.
    const Entity building = app.world().spawn(client::battle::structures::Building{}, at({}));
    const Entity piece = app.world().spawn(fade::Fades{}, at({}));
    app.world().set_parent(piece, building);
    part(piece, {0, 2, 0}, {2, 2, 1});
    const Entity self_building = app.world().spawn(fade::Fades{}, client::battle::structures::Building{}, at({}));
    part(self_building, {6, 2, 0}, {1, 2, 1});
    const Entity u = unit(1, 0, -10);
    frame(0);
    // Ten frames would bring an ordinary object to 10 * 0.0625 = 0.625, level 3, so the 0 below
    // comes from being held and not from too little time.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_NE(app.world().get<fade::Steady>(piece), nullptr);
    EXPECT_NE(app.world().get<fade::Steady>(self_building), nullptr);
    EXPECT_NE(app.world().get<fade::Bulk>(self_building), nullptr);
    // Steady stops only the fading; the piece is still measured and still flags the unit behind
    // it.
    EXPECT_TRUE(xrayed(u));
    EXPECT_EQ(level(piece), 0);
}

TEST_F(Fading, TheIslandViewEasesEverythingBack) {
    const Entity wall = object({0, 1.5f, 0}, {2, 1.5f, 0.25f});
    const Entity u = unit(1, 0, -10);
    frame(0);
    // Sixteen frames reach the full amount, so the fall below starts from exactly 1.
    for (int i = 0; i < 20; ++i) frame();
    ASSERT_EQ(level(wall), 4);
    app.world().get_mut<client::battle::camera::RtsCamera>(camera)->on_island = true;
    frame();
    // The flag drops at once, whereas the wall has to ease back.
    EXPECT_FALSE(xrayed(u));
    EXPECT_EQ(level(wall), 4);  // one frame of 1/64 s falls by 0.045
    // 24 falling frames in all, 0.375 s, just over the 0.35 s that a full fall takes.
    for (int i = 0; i < 23; ++i) frame();
    EXPECT_EQ(level(wall), 0);
}

TEST_F(Fading, NoOrSeveralCamerasChangeNothing) {
    const Entity wall = object({0, 1.5f, 0}, {2, 1.5f, 0.25f});
    unit(1, 0, -10);
    // With two cameras there is no single eye to judge from, so update leaves levels as they are;
    // the wall is still measured, hence 0 and not -1.
    const Entity second = app.world().spawn(client::battle::camera::RtsCamera{}, render::Camera3d{}, at({0, 1, 30}));
    frame(0);
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(level(wall), 0);
    app.world().despawn(second);
    frame();
    // Level 1 shows that the earlier frames were not saved up: five steps would give 0.3125, which
    // is level 2.
    EXPECT_EQ(level(wall), 1);
}

TEST_F(Fading, DyedPartsAndTrimsStayOutOfTheBox) {
    const Entity root = object({0, 1, 0}, {1, 1, 1});
    const Entity dyed = part(root, {0, 5, 0}, {3, 5, 3});
    app.world().insert(dyed, client::battle::recolour::Dyed{});
    const Entity trim = app.world().spawn(fade::Trim{}, at({}));
    app.world().set_parent(trim, root);
    part(trim, {8, 1, 0}, {1, 1, 1});  // below a trim: left out too
    frame(0);
    const auto* bulk = app.world().get<fade::Bulk>(root);
    ASSERT_NE(bulk, nullptr);
    // The dyed part would have raised this to 10.
    EXPECT_FLOAT_EQ(bulk->max[1], 2.0f);
    // The dyed part would have made this 3, the part under the trim 9.
    EXPECT_FLOAT_EQ(bulk->max[0], 1.0f);
    // The finer list of pieces follows the same choice as the box, so neither part can hide a unit
    // through it.
    EXPECT_EQ(app.world().get<sight::Pieces>(root)->list.size(), 1u);
}

TEST_F(Fading, ARootWithoutPartsWaitsAndALatePartRemeasures) {
    const Entity root = app.world().spawn(fade::Fades{}, at({}));
    frame(0);
    // No empty box is stored for a root without parts, so it stays open to measuring in later
    // frames.
    EXPECT_EQ(app.world().get<fade::Bulk>(root), nullptr);
    part(root, {0, 1, 0}, {1, 1, 1});
    frame();
    ASSERT_NE(app.world().get<fade::Bulk>(root), nullptr);
    EXPECT_FLOAT_EQ(app.world().get<fade::Bulk>(root)->max[1], 2.0f);
    // Unlike the first part, this one arrives when a Bulk already exists, so the old box has to be
    // replaced: the top goes from 2 to 3 + 3 = 6.
    part(root, {0, 3, 0}, {1, 3, 1});  // a part whose model finished loading
    frame();
    frame();
    ASSERT_NE(app.world().get<fade::Bulk>(root), nullptr);
    EXPECT_FLOAT_EQ(app.world().get<fade::Bulk>(root)->max[1], 6.0f);
    EXPECT_EQ(app.world().get<sight::Pieces>(root)->list.size(), 2u);
}

TEST(MeasureHeading, TheOrientedBoxFollowsTheRootsTurn) {
    // A root turned a quarter about y: its +x points to world -z.
    engine::App app;
    app.insert_resource(engine::Assets<render::Mesh>{});
    app.insert_resource(sight::Shapes{});
    // Only measure runs here, without the plugin or a camera, so whatever the root gains comes
    // from it.
    app.add_systems(engine::Update, ENGINE_SYSTEM(fade::measure));
    GlobalTransform turned = GlobalTransform::from(
        engine::Transform{{10, 0, 5}, engine::Quat::from_axis_angle({0, 1, 0}, 1.5707964f), {1, 1, 1}});
    const Entity root = app.world().spawn(fade::Fades{}, turned);
    // A part 4 m long along the root's own x.
    const Entity p = app.world().spawn(render::Aabb{{0, 1, 0}, {2, 1, 0.5f}}, turned);
    app.world().set_parent(p, root);
    app.update();
    const auto* bulk = app.world().get<fade::Bulk>(root);
    ASSERT_NE(bulk, nullptr);
    // The first two axes values are the x and z of the root's own +x in the world: (0, -1) after
    // the quarter turn.
    EXPECT_NEAR(bulk->axes[0], 0.0f, 1e-6f);
    EXPECT_NEAR(bulk->axes[1], -1.0f, 1e-6f);
    // The half sizes are along the root's own axes, so the turn leaves them at 2 and 0.5, while
    // the world box min to max is long in z: 3 to 7.
    EXPECT_NEAR(bulk->half[0], 2.0f, 1e-5f);
    EXPECT_NEAR(bulk->half[2], 0.5f, 1e-5f);
    EXPECT_NEAR(bulk->centre[0], 10.0f, 1e-5f);
    EXPECT_NEAR(bulk->centre[2], 5.0f, 1e-5f);
    EXPECT_NEAR(bulk->max[2] - bulk->min[2], 4.0f, 1e-5f);
    EXPECT_NE(app.world().get<fade::Veiled>(root), nullptr);
}

TEST(Hides, TheScreenMarginStillTestsAUnitJustOutside) {
    // A camera at the origin looking down -z; a box 10 m ahead.
    auto cam = fade::ClipCamera::of(render::Camera3d{}, at({}), 1.0f);
    ASSERT_TRUE(cam);
    fade::Bulk bulk;
    bulk.min = {-1, -1, -11};
    bulk.max = {1, 1, -9};
    // The box spans x/w in [-1/9 f, 1/9 f] at its near face; f = 1/tan(pi/8).
    const float f = 1.0f / std::tan(0.7853982f / 2.0f);
    const float edge = f / 9.0f;
    auto point = [&](float screen_x, std::uint32_t id) {
        fade::SightPoint s;
        // Clip x is the screen position times w, so dividing by w = 20 gives sx back and the two
        // agree.
        s.clip = {screen_x * 20.0f, 0, 0, 20.0f};
        s.sx = screen_x;
        s.unit = UnitId{id};
        s.world = {0, 0, -20};  // straight behind the box: the segment crosses it
        return s;
    };
    // The box ends at about 0.268 on screen. The points lie 0.03 and 0.05 beyond that; as both
    // segments cross the box, only the margin tells them apart.
    const fade::SightPoint points[] = {point(edge + 0.03f, 1), point(edge + 0.05f, 2)};
    std::vector<UnitId> hidden;
    EXPECT_TRUE(fade::hides(*cam, bulk, nullptr, points, hidden));
    EXPECT_EQ(hidden, std::vector<UnitId>{UnitId{1}});
    // A corner behind the eye skips the test.
    bulk.max[2] = 1;
    hidden.clear();
    EXPECT_FALSE(fade::hides(*cam, bulk, nullptr, points, hidden));
}

TEST(IsTree, ByTheModelNamesPrefix) {
    // The prefix is case sensitive, and the bare word is enough.
    const client::kit::KitProp tree{"TreePine"}, bare{"Tree"}, other{"tree"}, rock{"Rock"};
    EXPECT_TRUE(fade::is_tree(&tree));
    EXPECT_TRUE(fade::is_tree(&bare));
    EXPECT_FALSE(fade::is_tree(&other));
    EXPECT_FALSE(fade::is_tree(&rock));
    EXPECT_FALSE(fade::is_tree(nullptr));
}

}  // namespace
