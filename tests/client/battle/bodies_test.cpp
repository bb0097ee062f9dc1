// Unit bodies: one per unit of the scene, placed, turned and tilted, in the
// owner's colour, rebuilt on a new outfit; the looks cache; the selection.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/battle/land/land.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
#include "client/battle/units/looks.h"
#include "client/battle/units/selection.h"
#include "engine/state.h"
#include "render/components.h"

namespace {

using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;
using client::states::AppState;
using namespace battle_test;
namespace units = client::battle::units;
using sim::ids::UnitId;

// Puts the same match point into both the frame view and the scene's own position, so code reading
// either one sees the unit in one place. Seat -1 makes it neutral, and without a kind it takes the
// build of an unknown one.
SceneUnit scene_unit(std::uint32_t id, float x, float y, int seat, std::uint16_t kind = protocol::frame::no_kind) {
    SceneUnit u;
    u.id = UnitId{id};
    u.view = unit_at(x, y, seat, kind);
    u.pos = {x, y};
    return u;
}

// Runs the battle app for local seat 1 on a hand-driven clock. A test writes units straight into
// the scene, steps a frame, then reads back what the body systems made of them.
class Bodies : public ::testing::Test {
protected:
    void SetUp() override {
        battle_app(app, 1);
        // The manual clock goes in before the first update, so time in these tests moves just by
        // what frame_step adds. The app needs that one update before a state is entered.
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.update();
        enter(app, AppState::InGame);
    }
    Scene& scene() { return app.world().resource_mut<Scene>().get(); }
    void frame_step(std::chrono::milliseconds ms = std::chrono::milliseconds(100)) {
        clock.advance(ms);
        app.update();
    }
    struct Seen {
        engine::Entity entity;
        engine::Transform tf;
        render::Color colour;
    };
    // A snapshot by value, so a test can keep one and compare it with the bodies of a later frame.
    // The key is the unit id: two bodies of one unit would show as a single entry, and the size
    // counts units, not entities.
    std::map<std::uint32_t, Seen> bodies() {
        std::map<std::uint32_t, Seen> out;
        const auto& mats = app.world().resource<engine::Assets<render::StandardMaterial>>();
        // The material is optional in the query. Without Opt, a body lacking this material would
        // drop out of the result and look despawned; here it is listed with a default colour
        // instead.
        for (auto [e, b, tf, m] : app.world().query<engine::Entity, const units::UnitBody, const engine::Transform,
                                                    engine::Opt<const render::MeshMaterial<render::StandardMaterial>>>()) {
            render::Color c{};
            if (m)
                if (const auto* mat = mats.get(m->handle)) c = mat->base_color;
            out[b.unit.value] = {e, tf, c};
        }
        return out;
    }
    engine::App app;
    engine::ManualSource clock;
};

// The second colour is in sRGB and passes through Color::srgb first, so both sides are compared in
// the form the material stores. Alpha is left out of the comparison.
bool near(const render::Color& a, const render::Color& srgb) {
    const auto b = render::Color::srgb(srgb.r, srgb.g, srgb.b);
    return std::fabs(a.r - b.r) < 1e-4 && std::fabs(a.g - b.g) < 1e-4 && std::fabs(a.b - b.b) < 1e-4;
}

TEST_F(Bodies, OneBodyPerUnitInItsTeamColourGoneWhenItsUnitIs) {
    // Four owners, one for each way a colour is chosen: the local seat 1, another seat, neutral,
    // and a seat past the four rows of the table. Seats 1 and 5 both fall on row 1 (5 mod 4), yet
    // unit 1 shows the own colour and unit 4 the row's, so the local seat has to be checked before
    // the row is taken.
    scene().units = {scene_unit(1, 100, 100, 1), scene_unit(2, 105, 100, 0), scene_unit(3, 110, 100, -1),
                     scene_unit(4, 115, 100, 5)};
    frame_step();
    auto b = bodies();
    ASSERT_EQ(b.size(), 4u);
    EXPECT_TRUE(near(b[1].colour, units::own_colour()));  // own seat 1: blue, not green
    EXPECT_TRUE(near(b[2].colour, units::seat_colour(0)));
    EXPECT_TRUE(near(b[3].colour, {0.6f, 0.6f, 0.6f, 1}));
    EXPECT_TRUE(near(b[4].colour, units::seat_colour(1)));  // seat 5 takes row 5 mod 4

    // An unknown kind is foot of size 1: centre 0.85 m up, scale 1.
    const auto& rot = app.world().resource<client::view::ViewRotation>();
    const auto want = rot.to_world_at({105, 100}, 0.85f);
    EXPECT_NEAR(b[2].tf.translation.x, want.x, 1e-4);
    EXPECT_NEAR(b[2].tf.translation.y, 0.85f, 1e-5);
    EXPECT_NEAR(b[2].tf.translation.z, want.z, 1e-4);
    EXPECT_EQ(b[2].tf.scale, (engine::Vec3{1, 1, 1}));

    // Same scene, next frame: nothing is written again.
    frame_step();
    // The transform is compared exactly, not within a tolerance: placing the body a second time
    // may not drift it even by rounding. The same entity shows it was kept and not respawned.
    auto again = bodies();
    EXPECT_EQ(again[2].tf, b[2].tf);
    EXPECT_EQ(again[2].entity, b[2].entity);

    // Index 1 holds unit 2. Bodies follow the unit id, so units 3 and 4 moving down in the vector
    // must not cost them their bodies.
    scene().units.erase(scene().units.begin() + 1);
    frame_step();
    auto after = bodies();
    EXPECT_EQ(after.size(), 3u);
    EXPECT_FALSE(after.contains(2));
}

TEST_F(Bodies, GroundBelowTheLowestIsClampedAndLiftRaisesTheBody) {
    auto u = scene_unit(1, 110, 110, 1);
    scene().units = {u};
    frame_step();
    // The body already stands when the ground changes to a flat -3 m, so a unit that has not moved
    // must still be placed again. Its ground height is held at -0.7 m, which puts the centre at
    // 0.85 - 0.7 = 0.15 m; unclamped it would be at -2.15 m.
    app.insert_resource(client::battle::land::Land::flat(-200, -200, 801, -3.0f));
    frame_step();
    EXPECT_NEAR(bodies()[1].tf.translation.y, 0.85f - 0.7f, 1e-5);
    // Lift is added after the clamp: 0.15 + 1.2 = 1.35 m. Added before it, -3 + 1.2 would still be
    // clamped and the body would not rise.
    scene().units[0].lift = 1.2f;
    frame_step();
    EXPECT_NEAR(bodies()[1].tf.translation.y, 0.85f - 0.7f + 1.2f, 1e-5);
}

TEST_F(Bodies, AboveOneCentimetreABodyTiltsInsteadOfTurning) {
    // A walking unit heading +x in match space.
    auto walker = [](float lift) {
        auto u = scene_unit(1, 100, 100, 1);
        u.moving = true;
        u.step = {1, 0};
        u.speed = 0.1f;
        u.lift = lift;
        return u;
    };
    struct Case {
        float lift;
        bool tilts;
    };
    // The two lifts sit on either side of the limit, which is strict: exactly 0.01 m still turns,
    // 0.0101 m tilts.
    for (auto c : {Case{0.01f, false}, Case{0.0101f, true}}) {
        SCOPED_TRACE(c.lift);
        // An empty scene for one frame removes the body of the previous case, so the next one
        // spawns afresh and carries over no rotation.
        scene().units.clear();
        frame_step();
        scene().units = {walker(c.lift)};
        frame_step();  // spawned facing its step
        frame_step();
        const auto q = bodies()[1].tf.rotation;
        // Tilting pitches the local +z: its height grows from 0.
        const auto front = q.rotate({0, 0, 1});
        // A pure turn about y leaves this vector level whatever the heading, so its height shows
        // tilt alone.
        if (c.tilts) EXPECT_GT(front.y, 0.001f);
        else EXPECT_NEAR(front.y, 0.0f, 1e-5);
    }
}

TEST(BodyTurning, SnapsWithinTheStepAndLeansByTheRules) {
    const auto target = engine::Quat::from_axis_angle({0, 1, 0}, 1.0f);
    // The third argument is the largest turn in radians. A step equal to the remaining angle, or
    // beyond it, returns the target itself without overshooting, hence the exact comparison; 0.25
    // of the 1 rad gives a yaw of 0.25.
    EXPECT_EQ(units::turn_toward(engine::Quat::identity(), target, 1.0f), target);
    EXPECT_EQ(units::turn_toward(engine::Quat::identity(), target, 2.0f), target);
    const auto part = units::turn_toward(engine::Quat::identity(), target, 0.25f);
    EXPECT_NEAR(units::yaw_of(part), 0.25f, 1e-4);
    // A pitch about the local x axis under the yaw must not change the yaw that is read back, or a
    // leaning body would seem to face elsewhere.
    EXPECT_NEAR(units::yaw_of(engine::Quat::from_axis_angle({0, 1, 0}, 2.5f) *
                              engine::Quat::from_axis_angle({1, 0, 0}, -0.6f)),
                2.5f, 1e-4);
    EXPECT_EQ(units::lean(0.5f, true, false), -1.35f);
    EXPECT_EQ(units::lean(0.5f, true, true), 0.0f);
    EXPECT_NEAR(units::lean(0.75f, false, false), -0.35f, 1e-6);
    EXPECT_NEAR(units::lean(3.0f, false, true), -0.3f, 1e-6);
}

TEST_F(Bodies, AModelBodyAimsAndIsRebuiltOnANewOutfit) {
    const std::uint16_t kind = kind_where([](const auto& d) { return d.stats.radius_m < 1.2f; });
    // Upgrades are read from the player view of the unit's seat, so the scene needs a frame with
    // seat 1 in it. With no upgrades the outfit {0, 0} given below fits, and the body survives the
    // frames until the research change.
    auto f = frame(10, {});
    protocol::frame::PlayerView p;
    p.seat = 1;
    f.players.push_back(p);
    scene().frame = f;
    auto archer = scene_unit(1, 100, 100, 1, kind);
    archer.view.target = sim::state::Target::unit(UnitId{2});
    scene().units = {archer, scene_unit(2, 100, 110, 0)};  // target due +y in match space
    frame_step();
    // The test dresses unit 1's body as a model body.
    engine::Entity model{};
    // The loop just notes the entity and the insert follows after it, so the world's components do
    // not change under a running query.
    for (auto [e, b] : app.world().query<engine::Entity, const units::UnitBody>())
        if (b.unit == UnitId{1}) model = e;
    app.world().insert(model, client::art::Outfit{0, 0});
    // Turning is limited per frame, so the body gets 20 steps of 100 ms, two seconds, to come
    // round to its target.
    for (int i = 0; i < 20; ++i) frame_step();
    const auto& rot = app.world().resource<client::view::ViewRotation>();
    const auto a = rot.to_world({100, 100}), t = rot.to_world({100, 110});
    // Yaw 0 faces +z and grows toward +x, hence atan2(x, z) and not the usual (y, x). Both points
    // go through the view rotation first, because +y in match space is no fixed direction in the
    // world.
    const float want = std::atan2(t.x - a.x, t.z - a.z);
    auto b = bodies();
    // The remainder wraps the difference into -pi to pi. Yaws of 3.1 and -3.1 are then 0.08 rad
    // apart and not 6.2.
    const float off = std::remainder(units::yaw_of(b[1].tf.rotation) - want, 2 * std::numbers::pi_v<float>);
    EXPECT_NEAR(off, 0.0f, 1e-3);
    EXPECT_NEAR(b[1].tf.translation.y, 0.0f, 1e-6);  // model bodies stand on the ground
    EXPECT_EQ(b[1].entity, model);

    // A research change: the outfit no longer fits, a new body comes this frame.
    scene().frame->players[0].upgrades = protocol::FlatMap<std::string, std::uint32_t>::from_entries({{"armory.armor", 2}});
    frame_step();
    b = bodies();
    ASSERT_TRUE(b.contains(1));
    EXPECT_NE(b[1].entity, model);
    EXPECT_FALSE(app.world().contains<client::art::Outfit>(b[1].entity));  // no model yet: primitive
}

TEST(BodyLooks, ClassesSizesColoursAndBars) {
    data::model::unit::UnitDef big;
    big.stats.radius_m = 1.2f;
    big.model = data::model::unit::ModelClass::Siege;
    EXPECT_EQ(units::build_of(&big).cls, units::BodyClass::big);
    // The size is twice the radius, 2 * 1.2 = 2.4, but at least 0.6: the small unit below would
    // get 2 * 0.2 = 0.4 and is raised. Without a definition the size is 1.
    EXPECT_EQ(units::build_of(&big).size, 2.4f);
    data::model::unit::UnitDef small;
    small.stats.radius_m = 0.2f;
    small.model = data::model::unit::ModelClass::MountedMage;
    EXPECT_EQ(units::build_of(&small).cls, units::BodyClass::mounted);
    EXPECT_EQ(units::build_of(&small).size, 0.6f);
    EXPECT_EQ(units::build_of(nullptr).size, 1.0f);

    const auto& g = game();
    // Takes the first unit of the shipped game with a radius of at least 1.2 m. The assertion
    // after the loop makes the test fail, not pass unchecked, if the game has none.
    std::string big_name;
    for (const auto& [name, def] : g.world->data().units)
        if (def.stats.radius_m >= 1.2f && big_name.empty()) big_name = name;
    ASSERT_FALSE(big_name.empty());
    const float s = std::fmax(2 * g.world->unit_def(big_name)->stats.radius_m, 0.6f);
    auto [height, width] = units::bar_place(g, big_name);
    // The bar sits 0.6 m above twice the height of the body's centre. With a radius of 1.2 m, s is
    // 2.4 and the bar is at 2 * 3.6 + 0.6 = 7.8 m. An unknown kind has its centre at 0.85 m, so
    // its bar is at 2.3 m, with the least width of 1.
    EXPECT_NEAR(height, 2 * 1.5f * s + 0.6f, 1e-5);
    EXPECT_EQ(width, std::fmax(s, 1.0f));
    auto [h0, w0] = units::bar_place(g, "no such kind");
    EXPECT_NEAR(h0, 2 * 0.85f + 0.6f, 1e-6);
    EXPECT_EQ(w0, 1.0f);

    engine::Assets<render::StandardMaterial> store;
    units::Looks looks;
    // The cache ignores alpha: the second request differs in nothing else and gets the first
    // material back. A caller that needs another opacity cannot get it from here.
    const auto a = looks.material({0.5f, 0.25f, 0.125f, 1.0f}, store);
    const auto b = looks.material({0.5f, 0.25f, 0.125f, 0.3f}, store);
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(store.size(), 1u);
    // The key holds 8 bits a channel with red lowest. 0.5 * 255 = 127.5 is cut to 127 and 2.0 is
    // clamped to 255, so colours that fall on the same 8-bit steps share one material.
    EXPECT_EQ(units::colour_key({1.0f, 0.5f, 2.0f, 1}), 255u | 127u << 8 | 255u << 16);
    EXPECT_EQ(store.get(a)->perceptual_roughness, 0.8f);
}

TEST(BodySelection, PicksWatchedAndForgetForeign) {
    units::Selection s;
    s.watched_unit = UnitId{7};
    EXPECT_TRUE(s.picks(UnitId{7}));
    EXPECT_EQ(s.watched(), UnitId{7});
    // Picked units take precedence over the watched one. The watched id stays set, but neither
    // picks() nor watched() reports it while the picked list has an entry.
    s.picked = {UnitId{3}};
    EXPECT_FALSE(s.picks(UnitId{7}));
    EXPECT_TRUE(s.picks(UnitId{3}));
    EXPECT_FALSE(s.watched());

    Scene scene;
    scene.units = {scene_unit(7, 1, 1, 2)};
    struct Case {
        const char* name;
        units::Selection selection;
        bool forgets;
    };
    // The cases below copy this selection, which watches a unit that is in the scene and keeps it.
    // Each changes one field, so that field alone causes the forgetting.
    units::Selection alone;
    alone.watched_unit = UnitId{7};
    units::Selection gone = alone;
    gone.watched_unit = UnitId{8};
    units::Selection building = alone;
    building.building = sim::ids::StructureId{1};
    units::Selection pillar = alone;
    pillar.pillars = {0};
    units::Selection picked = alone;
    picked.picked = {UnitId{3}};
    const Case cases[] = {{"nothing watched", {}, false},
                          {"alone and here", alone, false},
                          {"left the scene", gone, true},
                          {"a building selected", building, true},
                          {"a pillar selected", pillar, true},
                          {"units picked", picked, true}};
    for (const auto& c : cases) EXPECT_EQ(units::forgets_watched(scene, c.selection), c.forgets) << c.name;
}

}  // namespace
