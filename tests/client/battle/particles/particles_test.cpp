// The battle's particles: the kit's image and effects, the pools and how
// bursts take their emitters, the ambient places, the plugin's wiring and
// the burning table.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "battle_helpers.h"
#include "client/battle/particles/kit.h"
#include "client/battle/particles/plugin.h"
#include "client/battle/particles/pools.h"
#include "client/battle/particles/tracker.h"
#include "client/battle/scene/scene.h"
#include "client/battle/spells/cast.h"
#include "engine/state.h"
#include "render/particles/components.h"
#include "sim/map/geometry.h"

namespace {

namespace particles = client::battle::particles;
namespace rp = render::particles;
using client::states::AppState;
using particles::Burst;
using particles::Tracker;
using namespace battle_test;

TEST(ParticleKit, TheDotImageIsRoundSoftAndOpaque) {
    const render::Image img = particles::dot();
    ASSERT_EQ(img.width, 64u);
    ASSERT_EQ(img.height, 64u);
    EXPECT_EQ(img.encoding, render::Encoding::linear);
    ASSERT_EQ(img.levels.size(), 1u);
    // Texels lie row by row with four bytes each, so column 47 of row 31 starts at byte (31 * 64 +
    // 47) * 4 = 8124.
    auto texel = [&](int c, int r) { return &img.levels[0][(std::size_t(r) * 64 + c) * 4]; };
    // The image's centre is the corner shared by these four texels, so they are equally far from
    // it and must be equally bright.
    for (auto [c, r] : {std::pair{31, 31}, {32, 31}, {31, 32}, {32, 32}}) EXPECT_EQ(texel(c, r)[0], 246) << c << "," << r;
    EXPECT_EQ(texel(47, 31)[0], 88);
    for (auto [c, r] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {10, 2}}) EXPECT_EQ(texel(c, r)[0], 0);
    for (int i = 0; i < 64 * 64; ++i) {
        const auto* t = &img.levels[0][std::size_t(i) * 4];
        // The softness sits in the three equal colour channels; alpha stays at 255 out to the
        // corners.
        EXPECT_EQ(t[3], 255);
        EXPECT_EQ(t[0], t[1]);
        EXPECT_EQ(t[0], t[2]);
        // Measured from the texel's own centre to the image's centre at (32, 32). Texel (10, 2) is
        // about 36.5 away, beyond the radius of 32, and so must be black.
        const float d = std::hypot(i % 64 + 0.5f - 32, i / 64 + 0.5f - 32);
        if (d >= 32) {
            EXPECT_EQ(t[0], 0);
        }
    }
}

// One burst of the kind, fired at the origin, stepped `frames` times.
rp::Pool fired(Burst kind, int frames, float dt = 1 / 60.f) {
    // Effect, spawner state and pool are built afresh with the same values on each call. The spark
    // test needs this, since it compares particle i of a short run with particle i of a longer
    // one.
    const rp::Effect e = particles::effect(kind);
    rp::SpawnerState s;
    rp::Pool pool(9);
    rp::EffectProperties props;
    props.set("tint", rp::Float4{2, 1, 0.5f, 1});
    // A spawner that is stepped without a restart emits nothing, as the idle case in the next test
    // shows, so the burst has to be started before the first step.
    s.restart();
    for (int i = 0; i < frames; ++i) rp::step(e, {}, &props, s, pool, dt);
    return pool;
}

TEST(ParticleKit, SparksFallAndABillowRisesAndGrows) {
    // The spark: born around the origin, tinted, pulled down by -9.
    const auto sparks = fired(Burst::Spark, 1);
    ASSERT_EQ(sparks.size(), 10u);
    for (const auto& p : sparks.particles()) EXPECT_EQ(p.colour, (rp::Float4{2, 1, 0.5f, 1}));
    const auto later = fired(Burst::Spark, 12);
    ASSERT_EQ(later.size(), 10u);
    // Eleven more steps of 1/60 s under -9 take about 1.65 off the vertical speed, whatever
    // direction the spark left in.
    for (std::size_t i = 0; i < 10; ++i) EXPECT_LT(later.particles()[i].velocity.y, sparks.particles()[i].velocity.y);

    const rp::Effect billow = particles::effect(Burst::Billow);
    EXPECT_EQ(billow.blend, rp::Blend::alpha);
    EXPECT_EQ(particles::effect(Burst::Spark).blend, rp::Blend::additive);
    const auto smoke = fired(Burst::Billow, 60);
    // All 90 must still be alive after one second, because the mean below divides by that number.
    ASSERT_EQ(smoke.size(), 90u);
    float mean_rise = 0;
    for (const auto& p : smoke.particles()) mean_rise += p.position.y;
    EXPECT_GT(mean_rise / 90, 0.5f);
    EXPECT_FLOAT_EQ(billow.size.at(0).x, 1.4f);
    EXPECT_FLOAT_EQ(billow.size.at(1).y, 4.2f);
    // Growth is linear over the life: halfway between 1.4 and 4.2 is 2.8.
    EXPECT_FLOAT_EQ(billow.size.at(0.5f).x, 2.8f);
    // The fade: 0 at birth, full at 12 %, 80 % at 70 %, 0 at death.
    for (auto [t, a] : {std::pair{0.0f, 0.0f}, {0.12f, 1.0f}, {0.7f, 0.8f}, {1.0f, 0.0f}})
        EXPECT_NEAR(billow.colour.at(t)[3], a, 1e-6);
    // A burst emitter that was only spawned shows nothing.
    rp::SpawnerState idle;
    rp::Pool none(1);
    for (int i = 0; i < 30; ++i) rp::step(billow, {}, nullptr, idle, none, 1 / 60.f);
    EXPECT_EQ(none.size(), 0u);
}

// A world holding the battle's pools as `place` makes them.
struct Pools {
    engine::App app;
    // The first update runs before the match is entered, and the kit is taken away between the
    // two. Entering InGame is what places the pools, so removing the kit any later would not test
    // a match without one.
    Pools(bool with_kit = true) {
        battle_app(app);
        app.update();
        if (!with_kit) app.world().remove_resource<particles::Kit>();
        enter(app, AppState::InGame);
    }
    engine::World& w() { return app.world(); }
    // The pooled emitters of a kind, in iteration order.
    std::vector<engine::Entity> of(Burst kind) {
        // The tests rely on this order being the one in which bursts take emitters: element 0 is
        // expected to be the first one fired.
        std::vector<engine::Entity> out;
        for (auto [e, em] : w().query<engine::Entity, const particles::Emitter>())
            if (em.kind == kind) out.push_back(e);
        return out;
    }
    void fire(particles::Firing f) {
        // The query is built by hand from the world and its current tick, so a burst can be fired
        // outside any system and its effect read back at once.
        particles::Emitters q(w(), 0, w().tick());
        particles::fire(*w().resource_mut<Tracker>(), q, f);
    }
    // Tells how often a burst has taken this emitter, since each one restarts the spawner.
    std::uint64_t restarts(engine::Entity e) { return w().get<rp::SpawnerState>(e)->restarts_; }
};

TEST(ParticlePools, BurstsTakeTheirKindsEmittersInTurn) {
    Pools p;
    EXPECT_EQ(p.of(Burst::Spark).size(), 24u);
    EXPECT_EQ(p.of(Burst::Dust).size(), 16u);
    std::size_t pooled = 0;
    // Summing over every kind catches a pool whose size changed even when it is not one of the two
    // checked by name.
    for (Burst b : particles::all_bursts) pooled += p.of(b).size();
    EXPECT_EQ(pooled, 126u);

    const auto sparks = p.of(Burst::Spark), dust = p.of(Burst::Dust);
    // One shot more than the pool holds. Shot i goes to emitter i % 24, so shot 24 wraps round to
    // emitter 0 and moves it to x = 24. Dust wraps the same way after 16, leaving z = 16 on its
    // first emitter.
    for (int i = 0; i < 25; ++i) p.fire({{float(i), 1, 2}, Burst::Spark, {3, 2, 1, 1}});
    for (int i = 0; i < 17; ++i) p.fire({{0, 0, float(i)}, Burst::Dust, {}});
    // The 25th spark restarted the first emitter again, at its own place.
    EXPECT_EQ(p.restarts(sparks[0]), 2u);
    EXPECT_EQ(p.restarts(sparks[1]), 1u);
    EXPECT_EQ(p.w().get<engine::Transform>(sparks[0])->translation, (engine::Vec3{24, 1, 2}));
    EXPECT_EQ(*p.w().get<rp::EffectProperties>(sparks[0])->find("tint"), (rp::Float4{3, 2, 1, 1}));
    EXPECT_EQ(p.restarts(dust[0]), 2u);
    EXPECT_EQ(p.w().get<engine::Transform>(dust[0])->translation.z, 16);
    // The count keeps growing past the pool's size; it is the wrapped value that picks the
    // emitter.
    EXPECT_EQ(p.w().resource<Tracker>().fired.at(Burst::Spark), 25u);
    // Every emitter leaves with the match.
    for (auto e : sparks) EXPECT_TRUE((p.w().contains<engine::DespawnOnExit<AppState>>(e)));
}

TEST(ParticlePools, FlaresAndTapsFireSparksAndAFreshMatchStartsAtEmitterZero) {
    Pools p;
    const auto sparks = p.of(Burst::Spark);
    p.w().resource_mut<engine::Messages<particles::Flare>>()->write({{5, 4, 3, 1}, {1, 2, 3}});
    p.w().resource_mut<engine::Messages<particles::Flare>>()->write({{5, 4, 3, 1}, {4, 5, 6}});
    p.w().resource_mut<engine::Messages<client::battle::hammers::Tap>>()->write({{7, 8, 9}});
    p.app.update();
    // Two flares in one frame: two emitters; the tap a third, warm white.
    EXPECT_EQ(p.w().resource<Tracker>().fired.at(Burst::Spark), 3u);
    std::vector<engine::Vec3> at;
    for (int i = 0; i < 3; ++i) at.push_back(p.w().get<engine::Transform>(sparks[i])->translation);
    // Both flares carry the same tint, so their positions are what shows that the second did not
    // overwrite the first.
    EXPECT_NE(at[0], at[1]);
    std::size_t warm = 0;
    // The tap is looked up by its tint and not by its index, so the test does not depend on
    // whether flares or taps are handled first.
    for (int i = 0; i < 3; ++i)
        if (*p.w().get<rp::EffectProperties>(sparks[i])->find("tint") == rp::Float4{1.6f, 1.55f, 1.4f, 1.0f}) {
            ++warm;
            EXPECT_EQ(at[i], (engine::Vec3{7, 8, 9}));
        }
    EXPECT_EQ(warm, 1u);

    // Leave and come back: new pools, a fresh tracker, emitter 0 first.
    enter(p.app, AppState::Menu);
    EXPECT_TRUE(p.of(Burst::Spark).empty());
    enter(p.app, AppState::InGame);
    EXPECT_TRUE(p.w().resource<Tracker>().fired.empty());
    const auto again = p.of(Burst::Spark);
    ASSERT_EQ(again.size(), 24u);
    // Three sparks were fired in the earlier match. A cursor that survived the change of state
    // would pick emitter 3 here, not emitter 0.
    p.fire({{1, 1, 1}, Burst::Spark, {}});
    EXPECT_EQ(p.restarts(again[0]), 1u);
    EXPECT_EQ(p.restarts(again[1]), 0u);
}

TEST(ParticlePools, ABurstBeforeThePoolsExistOnlyMovesTheCursor) {
    // A bare world without plugins, so the query matches no emitter at all. Firing must still
    // count both bursts, and must not spawn anything to make up for the lack.
    engine::World w;
    Tracker t;
    particles::Emitters q(w, 0, w.tick());
    particles::fire(t, q, {{1, 2, 3}, Burst::Rubble, {}});
    particles::fire(t, q, {{1, 2, 3}, Burst::Rubble, {}});
    EXPECT_EQ(t.fired.at(Burst::Rubble), 2u);
    EXPECT_EQ(t.fired.size(), 1u);
    EXPECT_EQ(w.entity_count(), 0u);
}

TEST(ParticlePools, AmbientEmittersLightTheCentreAndEveryDenInAllFourQuarters) {
    // The shipped layout, then the same with three dens.
    const auto& g = game();
    client::view::ViewRotation turn;
    turn.centre = g.world->map().centre;
    // One quarter turn, so that places which skipped the view's rotation would not match.
    turn.turns = 1;
    // A copy, so the dens can be changed without touching the game data shared with other tests.
    data::model::GameData data = g.world->data();
    auto& dens = data.map.layout.dens;
    ASSERT_FALSE(dens.empty());
    while (dens.size() < 3) dens.push_back(dens.front());
    // Cuts a longer layout down as well, so there are exactly three dens whatever the content
    // ships with.
    dens.resize(3);
    // The dens may be copies of one another at this point. Moving two of them by different offsets
    // makes a mixed-up order show in the positions.
    dens[1].clearing.centre = {dens[0].clearing.centre[0] + 5, dens[0].clearing.centre[1]};
    dens[2].clearing.centre = {dens[0].clearing.centre[0], dens[0].clearing.centre[1] + 9};
    client::config::Game three = g;
    three.world = std::make_shared<const sim::world::World>(data, g.world->map());
    const auto places = particles::ambient_places(three, turn);
    // One for the centre plus three dens in each of four quarters: 1 + 4 * 3 = 13.
    ASSERT_EQ(places.size(), 13u);
    EXPECT_EQ(places[0], turn.to_world_at(turn.centre, 0.3f));
    for (unsigned q = 0; q < 4; ++q)
        for (std::size_t d = 0; d < 3; ++d) {
            const auto& c = dens[d].clearing.centre;
            // The den is first rotated about the map's centre in map coordinates and then taken
            // into the view; the height of 1.4 is added in that last step.
            const auto want = turn.to_world_at(sim::map::geometry::rotate_quarters({c[0], c[1]}, turn.centre, q), 1.4f);
            // The centre comes first, then the dens quarter by quarter. Den 1 of quarter 2 is
            // therefore at 1 + 2 * 3 + 1 = 8.
            const auto got = places[1 + q * 3 + d];
            EXPECT_NEAR(got.x, want.x, 1e-4);
            EXPECT_NEAR(got.z, want.z, 1e-4);
            EXPECT_FLOAT_EQ(got.y, 1.4f);
        }
    // No dens: the centre alone.
    data.map.layout.dens.clear();
    three.world = std::make_shared<const sim::world::World>(data, g.world->map());
    EXPECT_EQ(particles::ambient_places(three, turn).size(), 1u);

    // In the match: one emitter per place besides the pools, all emitting.
    Pools p;
    std::size_t ambient = 0;
    // Burst and spell emitters each carry a marker component of their own. Leaving both out keeps
    // just the ambient ones.
    for (auto [e, em] : p.w().query<engine::Entity, const rp::Emitter>().without<particles::Emitter>().without<client::battle::spells::SpellEmitter>()) {
        (void)em;
        ++ambient;
        EXPECT_TRUE((p.w().contains<engine::DespawnOnExit<AppState>>(e)));
    }
    EXPECT_EQ(ambient, 1 + 4 * g.world->data().map.layout.dens.size());
}

TEST(ParticlePools, WithoutAKitNothingIsPlaced) {
    // Entering the match must also get through without the kit resource being there.
    Pools p(false);
    EXPECT_TRUE(p.of(Burst::Spark).empty());
}

TEST(BurningStructures, HalfAndAQuarterAreTheThresholds) {
    client::battle::scene::Scene scene;
    struct Case {
        std::uint16_t hp, max;
        bool standing, visible;
        // The expected result: whether the structure is in the table, and if so whether its fire
        // is heavy. The second is not looked at for structures that do not burn.
        bool burns, heavy;
    };
    const Case cases[] = {
        {50, 100, true, true, false, false},   // exactly half: not yet
        {49, 100, true, true, true, false},
        {25, 100, true, true, true, false},    // exactly a quarter: burns, not heavily
        {24, 100, true, true, true, true},
        {0, 0, true, true, true, true},        // a maximum of 0 counts as 1
        {10, 100, true, false, false, false},  // only remembered
        {10, 100, false, true, false, false},  // not standing
    };
    std::vector<std::pair<sim::ids::StructureId, protocol::frame::StructureView>> entries;
    for (std::uint32_t i = 0; i < std::size(cases); ++i) {
        protocol::frame::StructureView v;
        v.hp = cases[i].hp;
        v.max_hp = cases[i].max;
        v.standing = cases[i].standing;
        v.visible = cases[i].visible;
        // Frame positions are in hundredths of the map's unit: 12000 and 8050 must come out as 120
        // and 80.5 below.
        v.pos = {12000, 8050};
        // Ids start at 1, so case i is looked up again as i + 1.
        entries.push_back({sim::ids::StructureId{i + 1}, v});
    }
    scene.structures = protocol::frame::StructureMap::from_entries(std::move(entries));
    client::view::ViewRotation turn;
    const auto table = particles::burning(scene, turn);
    for (std::uint32_t i = 0; i < std::size(cases); ++i) {
        const auto it = table.find(sim::ids::StructureId{i + 1});
        // Checked in both directions, so a structure that burns without cause fails just like one
        // that is missing.
        EXPECT_EQ(it != table.end(), cases[i].burns) << i;
        if (it == table.end()) continue;
        EXPECT_EQ(it->second.heavy, cases[i].heavy) << i;
        EXPECT_EQ(it->second.position, turn.to_world_at({120.0f, 80.5f}, 3.0f));
    }
}

}  // namespace
