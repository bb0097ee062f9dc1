// The central shrine: which crystals belong to the dais, how they sink, who
// sinks them, and how the beams and the light pulse.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "battle_helpers.h"
#include "client/battle/scene/scene.h"
#include "client/battle/shrine/shrine.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"

namespace {

namespace shrine = client::battle::shrine;
using client::states::AppState;

engine::Transform at(float x, float y, float z) { return engine::Transform::from_translation({x, y, z}); }

// The name is compared by its first seven bytes and by case, so Crystal2 passes, while Crysta (one
// byte short), crystal1 and CrystaL3 fail even at the centre itself.
TEST(ShrineCrystals, SevenBytesOfCrystalWithinThreeMetres) {
    const engine::Vec3 c{10, 0, -4};
    struct Case {
        const char* name;
        float dx, dz;
        bool dais;
    };
    // Distance is taken in x and z together and the limit is inclusive: 3.0 m passes and 3.01 m
    // does not, and 1.8 by 2.3 gives sqrt(3.24 + 5.29) = 2.92 m, which passes.
    for (const Case k : {Case{"Crystal", 3.0f, 0, true}, {"Crystal", 0, 3.01f, false}, {"Crystal2", 1.8f, 2.3f, true},
                         {"Crysta", 0, 0, false}, {"crystal1", 0, 0, false}, {"CrystaL3", 0, 0, false}}) {
        SCOPED_TRACE(k.name);
        const auto tf = at(c.x + k.dx, 5, c.z + k.dz);  // the height is not asked
        const auto d = shrine::dais_crystal(k.name, tf, c);
        ASSERT_EQ(d.has_value(), k.dais);
        if (d) {
            // The crystal's whole starting transform is kept as its rest, because sunk_place works
            // out each later pose from the rest and not from the pose before it.
            EXPECT_EQ(d->rest, tf);
        }
    }
}

TEST(ShrineCrystals, SinkAndShrinkAlongASmoothstep) {
    engine::Transform rest = at(1, 0.5f, 2);
    // A turned and scaled rest shows that sinking leaves the rotation alone and that the shrink
    // multiplies the rest's scale instead of replacing it.
    rest.rotation = engine::Quat::from_axis_angle({0, 1, 0}, 0.7f);
    rest.scale = {2, 2, 2};
    EXPECT_EQ(shrine::sunk_place(rest, 0), rest);
    // The smoothstep of 0.5 is 0.25 * (3 - 1) = 0.5, so the crystal has made half of its 2.6 m
    // drop, 1.3 m, and half of its shrink from 1 to 0.4: 1 - 0.6 * 0.5 = 0.7.
    const auto half = shrine::sunk_place(rest, 0.5f);
    EXPECT_FLOAT_EQ(half.translation.y, 0.5f - 1.3f);
    EXPECT_FLOAT_EQ(half.scale.x, 2 * 0.7f);
    EXPECT_EQ(half.rotation, rest.rotation);
    const auto down = shrine::sunk_place(rest, 1);
    EXPECT_FLOAT_EQ(down.translation.y, 0.5f - 2.6f);
    EXPECT_FLOAT_EQ(down.scale.z, 2 * 0.4f);
    // Levels outside 0 to 1 are clamped, so 3 gives exactly the sunk pose and -1 exactly the rest.
    EXPECT_EQ(shrine::sunk_place(rest, 3), down);
    EXPECT_EQ(shrine::sunk_place(rest, -1), rest);
}

// The level moves 1.2 per second towards its target: half a second gives 0.6, and the full way
// takes 1 / 1.2 s. A step that would pass the target stops on it, so 0.9 + 1.2 ends at 1 and 0.3 -
// 1.2 at 0. No elapsed time means no change.
TEST(ShrineLevel, MovesAtItsRateWithoutOvershooting) {
    EXPECT_FLOAT_EQ(shrine::step(0, 1, 0.5f), 0.6f);
    EXPECT_FLOAT_EQ(shrine::step(0, 1, 1 / 1.2f), 1.0f);
    EXPECT_FLOAT_EQ(shrine::step(0.9f, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(shrine::step(0.3f, 0, 1), 0.0f);
    EXPECT_FLOAT_EQ(shrine::step(0.3f, 1, 0), 0.3f);
}

TEST(ShrinePulse, RateClampedAndDimmedBySinking) {
    // Below 0 is 0 and 15 or more is 15, at any moment.
    for (const float t : {0.0f, 0.3f, 1.7f, 12.25f}) {
        EXPECT_FLOAT_EQ(shrine::pulse_factor(0, -4, t), shrine::pulse_factor(0, 0, t));
        // Comparisons with NaN are false, so a plain range check could let it through into the
        // light; it has to count as 0.
        EXPECT_FLOAT_EQ(shrine::pulse_factor(0, NAN, t), shrine::pulse_factor(0, 0, t));
        EXPECT_FLOAT_EQ(shrine::pulse_factor(0, 40, t), shrine::pulse_factor(0, 15, t));
        // At level 1 the crystals are fully sunk and the light is out, even at the highest rate.
        EXPECT_FLOAT_EQ(shrine::pulse_factor(1, 15, t), 0.0f);
    }
    float lo = 1, hi = 0, top = 0;
    // Samples 5 ms apart cover just under 10 s. A peak need not fall on a sample, hence the
    // tolerance of 0.001. At 0 the pulse swings between 0.21 and 0.3, and at 15 it peaks at 1.
    for (int i = 0; i < 2000; ++i) {
        const float t = static_cast<float>(i) * 0.005f;
        lo = std::fmin(lo, shrine::pulse_factor(0, 0, t));
        hi = std::fmax(hi, shrine::pulse_factor(0, 0, t));
        top = std::fmax(top, shrine::pulse_factor(0, 15, t));
    }
    EXPECT_NEAR(lo, 0.21f, 1e-3f);
    EXPECT_NEAR(hi, 0.3f, 1e-3f);
    EXPECT_NEAR(top, 1.0f, 1e-3f);
}

// A game whose two kinds have body radii 1.2 m and 1.19 m.
struct Dais {
    client::config::Game game = battle_test::game();
    std::uint16_t big = 0, small = 1;
    Dais() {
        // The world is replaced, not edited: its data is copied, given the two radii and moved
        // into a new World over the same map, so other holders of the old world still see the old
        // radii. The lookup by at throws if a kind's name has no unit.
        data::model::GameData data = game.world->data();
        const auto& names = game.kinds.names();
        data.units.at(names[big]).stats.radius_m = 1.2f;
        data.units.at(names[small]).stats.radius_m = 1.19f;
        game.world = std::make_shared<const sim::world::World>(std::move(data), game.world->map());
    }
    // Builds a scene with one unit, placed relative to the map centre in the simulation's x and y.
    // The kind is stored unchecked, so that tests can pass numbers that name no unit.
    client::battle::scene::Scene with(std::uint16_t kind, float dx, float dy) const {
        client::battle::scene::Scene s;
        client::battle::scene::SceneUnit u;
        u.view.kind = kind;
        const sim::Vec2 c = game.world->map().centre;
        u.pos = {c.x + dx, c.y + dy};
        s.units.push_back(u);
        return s;
    }
};

// Both limits are inclusive: a radius of 1.2 m counts and 1.19 m does not, and 4.5 m from the
// centre counts while 4.51 m does not.
TEST(ShrineGuard, OnlyALargeUnitOnTheDaisCounts) {
    const Dais d;
    EXPECT_TRUE(shrine::occupied(d.with(d.big, 4.5f, 0), d.game));
    EXPECT_TRUE(shrine::occupied(d.with(d.big, 0, -4.5f), d.game));
    EXPECT_FALSE(shrine::occupied(d.with(d.big, 4.51f, 0), d.game));
    EXPECT_FALSE(shrine::occupied(d.with(d.small, 0, 0), d.game));
    // This kind is one past the last name. Like no_kind below, it has to be answered with false
    // and not used as an index.
    EXPECT_FALSE(shrine::occupied(d.with(static_cast<std::uint16_t>(d.game.kinds.names().size()), 0, 0), d.game));
    EXPECT_FALSE(shrine::occupied(d.with(protocol::frame::no_kind, 0, 0), d.game));
}

// The systems in a match: a large unit sinks the crystals on the game
// clock, which a still clock does not move; the pulse keeps time on the
// real clock.
TEST(ShrineGuard, TheSystemsSinkTheCrystalsAndPulseTheLight) {
    const Dais d;
    engine::App app;
    battle_test::battle_app(app);
    app.insert_resource(d.game);
    // The clock moves by hand, so each update sees a known step and the levels below can be worked
    // out.
    engine::ManualSource clock;
    app.insert_resource(engine::Time(clock.source()));
    app.update();
    battle_test::enter(app, AppState::InGame);
    auto& w = app.world();
    const engine::Transform rest = at(0, 0.4f, 2);
    // The crystal and the light are spawned by hand, with the components that the shrine's systems
    // work on.
    const engine::Entity crystal = w.spawn(shrine::DaisCrystal{rest}, rest);
    render::PointLight lamp;
    const engine::Entity light = w.spawn(shrine::ShrineLight{}, lamp);
    *w.resource_mut<client::battle::scene::Scene>() = d.with(d.big, 1, 1);
    // Sinking fully takes 1 / 1.2 = 0.83 s, which is five steps of 0.2 s; the sixth is to spare.
    for (int i = 0; i < 6; ++i) {
        clock.advance(std::chrono::milliseconds(200));
        app.update();
    }
    EXPECT_FLOAT_EQ(w.resource<shrine::Sunk>().level, 1.0f);
    EXPECT_EQ(*w.get<engine::Transform>(crystal), shrine::sunk_place(rest, 1));
    EXPECT_FLOAT_EQ(w.get<render::PointLight>(light)->intensity, 0.0f);
    // The unit leaves while the game clock stands still: nothing moves.
    *w.resource_mut<client::battle::scene::Scene>() = d.with(d.big, 30, 0);
    // The unit is now 30 m off, so the crystals are due to rise. Were the pause ignored, 0.3 s
    // would bring the level to 1 - 0.36 = 0.64.
    w.resource_mut<engine::Time>()->pause();
    clock.advance(std::chrono::milliseconds(300));
    app.update();
    EXPECT_FLOAT_EQ(w.resource<shrine::Sunk>().level, 1.0f);
    w.resource_mut<engine::Time>()->unpause();
    for (int i = 0; i < 6; ++i) {
        clock.advance(std::chrono::milliseconds(200));
        app.update();
    }
    EXPECT_FLOAT_EQ(w.resource<shrine::Sunk>().level, 0.0f);
    EXPECT_EQ(*w.get<engine::Transform>(crystal), rest);
    const float a = w.get<render::PointLight>(light)->intensity;
    // The level is already back at 0 and the unit stays away, so a change of brightness over these
    // 0.7 s comes from the pulse.
    clock.advance(std::chrono::milliseconds(700));
    app.update();
    const float b = w.get<render::PointLight>(light)->intensity;
    // The bound lies just under the pulse's lowest share of 0.21, so it does not matter at which
    // moment of the pulse the frame falls.
    EXPECT_GT(a, 0.2f * shrine::light_lumens);
    EXPECT_NE(a, b);
}

TEST(ShrineSpawn, TwoBeamsAndTheLightOverTheCentre) {
    engine::App app;
    battle_test::battle_app(app);
    // The beams' materials go into this store, so it is set up before the match is entered and the
    // shrine is spawned.
    engine::init_asset<client::live::LiveMaterial>(app);
    app.update();
    battle_test::enter(app, AppState::InGame);
    auto& w = app.world();
    const auto& mats = w.resource<engine::Assets<client::live::LiveMaterial>>();
    const auto& meshes = w.resource<engine::Assets<render::Mesh>>();
    std::vector<float> alphas;
    for (auto [glow, mesh, tf] : w.query<const shrine::Glow, const render::Mesh3d, const engine::Transform>()) {
        const auto* m = mats.get(glow.material);
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->base.unlit);
        EXPECT_TRUE(m->base.double_sided);
        EXPECT_FLOAT_EQ(glow.strength, 2.0f);
        EXPECT_FLOAT_EQ(tf.translation.y, 35.0f);
        // At 70 m tall and placed at 35 m, a mesh centred on its own origin reaches from the
        // ground up.
        const auto b = *meshes.get(mesh.handle)->bounds();
        EXPECT_FLOAT_EQ(b.max.y - b.min.y, 70.0f);
        alphas.push_back(glow.alpha);
    }
    // Comparing whole lists checks the number of beams and also their order in the query: the
    // fainter one comes first.
    EXPECT_EQ(alphas, (std::vector<float>{0.1f, 0.28f}));
    std::size_t lights = 0;
    for (auto [mark, l, tf] : w.query<const shrine::ShrineLight, const render::PointLight, const engine::Transform>()) {
        ++lights;
        EXPECT_FLOAT_EQ(l.range, 24.0f);
        EXPECT_FALSE(l.shadows);
        EXPECT_FLOAT_EQ(tf.translation.y, 3.5f);
        // The view turns about the map centre, which is then the origin.
        EXPECT_NEAR(tf.translation.x, 0.0f, 1e-4f);
        EXPECT_NEAR(tf.translation.z, 0.0f, 1e-4f);
    }
    EXPECT_EQ(lights, 1u);
}

}  // namespace
