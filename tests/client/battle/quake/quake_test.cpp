// Ground shocks and slams: the shake and rumble rules, the scatter hashes,
// and the systems' frame-by-frame handling of the match events.
#include "client/battle/quake/quake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "battle_helpers.h"
#include "client/battle/particles/kit.h"
#include "client/battle/particles/tracker.h"
#include "client/battle/dissect/debris.h"
#include "client/battle/quake/rocks.h"
#include "client/battle/smash/smash.h"
#include "client/kit/components.h"
#include "client/kit/terrain/material.h"
#include "engine/state.h"
#include "netclient/timeline/timeline.h"
#include "render/clock.h"

namespace {

namespace quake = client::battle::quake;
namespace smash = client::battle::smash;
using client::battle::particles::Burst;

TEST(QuakeRules, ShockStrengthRisesDecaysAndFadesWithDistance) {
    const float r = 20;
    // A shock starts from nothing, so the camera does not jump on its first frame. At 0.12 s the
    // fade alone is left: 0.45 * (1 - 0.063)² is about 0.395, and at 1.9 s it is over.
    EXPECT_EQ(quake::strength(0, 0, r), 0.0f);
    EXPECT_NEAR(quake::strength(0.12f, 0, r), 0.45f * std::pow(1 - 0.12f / 1.9f, 2.0f), 1e-6f);
    EXPECT_NEAR(quake::strength(0.12f, 0, r), 0.395f, 1e-3f);
    EXPECT_EQ(quake::strength(1.9f, 0, r), 0.0f);
    // An age before the start, or one that is not a number, counts as no shock, so neither can
    // reach the camera's place.
    EXPECT_EQ(quake::strength(-0.1f, 0, r), 0.0f);
    EXPECT_EQ(quake::strength(std::nanf(""), 0, r), 0.0f);
    // Full within the radius, none from three radii, half at two.
    EXPECT_EQ(quake::strength(0.5f, r, r), quake::strength(0.5f, 0, r));
    EXPECT_EQ(quake::strength(0.5f, 3 * r, r), 0.0f);
    // The fade runs straight from one radius to three: with r = 20, full at 20 m, none at 60 m,
    // and 40 m lies halfway.
    EXPECT_NEAR(quake::strength(0.5f, 2 * r, r), 0.5f * quake::strength(0.5f, 0, r), 1e-6f);
    // A zone without radius gives 0 even close to its centre.
    EXPECT_EQ(quake::strength(0.5f, 1, 0), 0.0f);
}

TEST(QuakeRules, ThudsRiseFadeReachAndCapTogether) {
    EXPECT_EQ(smash::thud(0, 0, 1), 0.0f);
    // The rise is done by 0.04 s, and what remains is the fade over half a second: 1 - 0.04 / 0.5
    // = 0.92, squared, times 0.07, about 0.059.
    EXPECT_NEAR(smash::thud(0.04f, 0, 1), 0.07f * std::pow(1 - 0.08f, 2.0f), 1e-6f);
    EXPECT_EQ(smash::thud(0.5f, 0, 1), 0.0f);
    // Reach grows with the root of the power: 28 m at power 1, about 39.6 m at power 2, and
    // nothing is felt from there on.
    EXPECT_EQ(smash::thud(0.1f, 28 * std::sqrt(2.0f), 2), 0.0f);
    smash::Thuds many;
    // Each entry is a place, a start time and a power. Ten strong slams at once add up past the
    // cap, so the total must be the cap exactly.
    for (int i = 0; i < 10; ++i) many.list.push_back({{0, 0.2f, 0}, 0.0f, 2.4f});
    EXPECT_EQ(smash::total(many, 0.1f, 0, 0), smash::rumble_cap);
    smash::Thuds one{{{{0, 0.2f, 0}, 0.0f, 1.0f}}};
    EXPECT_NEAR(smash::total(one, 0.1f, 0, 0), smash::thud(0.1f, 0, 1), 1e-7f);
}

TEST(QuakeRules, HashGoldens) {
    // Halves round away from zero, and a negative result keeps its two's complement bits in the
    // unsigned value.
    EXPECT_EQ(quake::ri(2.5f), 3u);
    EXPECT_EQ(quake::ri(-2.5f), static_cast<std::uint32_t>(-3));
    EXPECT_EQ(quake::ri(std::nanf("")), 0u);
    // Values beyond the 32-bit signed range stop at its ends, the lower one being 2147483648 when
    // read as unsigned. A plain cast would be undefined there, and for NaN as well.
    EXPECT_EQ(quake::ri(3e9f), 2147483647u);
    EXPECT_EQ(quake::ri(-3e9f), 2147483648u);
    struct Case {
        float a, b;
        std::uint32_t stream;
        float shock, slam;
    };
    // These values pin the scatter: a change to the hash's arithmetic moves every rock and clod
    // placed by it. The last argument picks a stream, so one place can yield several unrelated
    // numbers.
    EXPECT_NEAR(quake::hash01(0.37f, 0, 0xbb5af93e), 0.0574f, 1e-6f);
    EXPECT_NEAR(quake::hash01(1.37f, 1.91f, 0xbb5af93e), 0.1779f, 1e-6f);
    EXPECT_NEAR(quake::hash01(0.74f, 3.82f, 0x810efe5b), 0.2972f, 1e-6f);
    EXPECT_NEAR(quake::hash01(1e12f, -1e12f, 0x2e2c3ab0), 0.1092f, 1e-6f);
    EXPECT_NEAR(smash::scatter(0, 0, 0xdd57a96d), 0.0070f, 1e-6f);
    EXPECT_NEAR(smash::scatter(12.5f, -3.25f, 0x9baf6084), 0.8262f, 1e-6f);
    // Even a coordinate that is not a number has one fixed result, so the scatter stays
    // repeatable.
    EXPECT_NEAR(smash::scatter(std::nanf(""), 7, 0xbaaf52da), 0.8232f, 1e-6f);
}

TEST(QuakeRules, SlamPowerFromTheKindsScale) {
    const auto& game = battle_test::game();
    // A kind missing from the data slams as a plain unit of power 1 instead of failing.
    EXPECT_EQ(smash::power(game, "no such kind"), 1.0f);
    EXPECT_EQ(smash::ring_radius(game, "no such kind"), 0.84f);
    for (const auto& [name, def] : game.world->data().units) {
        const float p = smash::power(game, name);
        EXPECT_GE(p, 0.6f);
        EXPECT_LE(p, 2.4f);
        // Scale 1.2 is power 1. Below 0.72 the power stays at 0.6, above 2.88 at 2.4.
        EXPECT_FLOAT_EQ(p, std::clamp(def.scale / 1.2f, 0.6f, 2.4f)) << name;
    }
}

struct Battle {
    engine::App app;
    Battle() { battle_test::battle_in_game(app); }
    engine::World& w() { return app.world(); }
    // The message waits for the next update(), so a test writes its events first, then steps the
    // app, then looks.
    void event(sim::event::Event e) { w().resource_mut<engine::Messages<client::net::GameEvent>>()->write({e, 1}); }
    // Gives the place of the first RtsCamera, or the origin if there is none.
    engine::Vec3 camera() {
        for (auto [cam, tf] : w().query<const client::battle::camera::RtsCamera, const engine::Transform>())
            return tf.translation;
        return {};
    }
};

TEST(QuakeSystems, ShocksTogetherAreHeardInConsecutiveFramesAndShakeTheCamera) {
    Battle b;
    b.app.update();
    const engine::Vec3 rest = b.camera();
    b.event(sim::event::Event::DisasterStruck{"quake", 1});
    b.event(sim::event::Event::DisasterStruck{"quake", 2});
    b.app.update();
    // Both shocks arrive in the same batch, yet only one is taken per frame; the second is kept
    // for the next update and counted there.
    EXPECT_EQ(b.w().resource<quake::Shocks>().count, 1u);
    b.app.update();
    EXPECT_EQ(b.w().resource<quake::Shocks>().count, 2u);
    ASSERT_TRUE(b.w().resource<quake::Shocks>().start);
    // A camera over the centre zone, a shock 0.3 s ago: the camera moves
    // off the place the steering gave it, and is back once the shake is over.
    const engine::Vec3 c = quake::centre(battle_test::game(), b.w().resource<client::view::ViewRotation>());
    // With the focus on the zone's centre the distance fade plays no part, and the shake has its
    // full strength.
    for (auto [cam] : b.w().query<client::battle::camera::RtsCamera>()) cam->focus = {c.x, 0, c.z};
    // A start this far back makes the shock long over, so this frame yields the steered place
    // without shake, the baseline for the comparison below.
    b.w().resource_mut<quake::Shocks>()->start = -100.0f;
    b.app.update();
    const engine::Vec3 still = b.camera();
    const float now = static_cast<float>(b.w().resource<engine::Time>().elapsed_secs());
    // An age of 0.3 s is past the rise and well inside the 1.9 s, so the next frame must shake.
    b.w().resource_mut<quake::Shocks>()->start = now - 0.3f;
    b.app.update();
    const engine::Vec3 shaken = b.camera();
    EXPECT_NE(shaken, still);
    // No axis may move further than the peak strength of 0.45, so the three together stay under
    // 1.35.
    EXPECT_LT(std::abs(shaken.x - still.x) + std::abs(shaken.y - still.y) + std::abs(shaken.z - still.z), 3 * 0.45f);
    (void)rest;
}

TEST(QuakeSystems, ASlamRingsEightClodsAndOnlyBigOnesRaiseDust) {
    Battle b;
    b.app.update();
    const auto& tracker = b.w().resource<client::battle::particles::Tracker>();
    // The map has no entry for a burst that never fired, and at() would throw on it. The count is
    // copied, since the tracker changes in the update that follows.
    const auto before_clods = tracker.fired.contains(Burst::Clod) ? tracker.fired.at(Burst::Clod) : 0;
    // No unit has this id, so the slam falls back to power 1, which is too weak for dust but still
    // rings its eight clods.
    b.event(sim::event::Event::Slam{{}, sim::ids::UnitId{12345}, {10, 10}});
    b.app.update();
    const auto& after = b.w().resource<client::battle::particles::Tracker>();
    EXPECT_EQ(after.fired.at(Burst::Clod), before_clods + 8);
    EXPECT_FALSE(after.fired.contains(Burst::Rubble) && after.fired.at(Burst::Rubble) > 0);
    ASSERT_EQ(b.w().resource<smash::Thuds>().list.size(), 1u);
    EXPECT_EQ(b.w().resource<smash::Thuds>().list[0].power, 1.0f);
}

namespace terrain = client::kit::terrain;

// A battle whose world holds terrain materials (as the kit gives it), with
// or without a flat land under the map.
struct Ground {
    engine::App app;
    // Two materials, so a test can tell that a shock reaches every terrain and not just the first.
    engine::Handle<terrain::TerrainMaterial> first, second;
    explicit Ground(bool with_land) {
        battle_test::battle_app(app, 0);
        // The store has to exist before the materials are added below, and the handles stay with
        // the fixture to keep them reachable.
        engine::init_asset<terrain::TerrainMaterial>(app);
        app.add_plugin(render::ShaderClockPlugin{});
        app.insert_resource(netclient::timeline::Timeline{});
        app.update();
        battle_test::enter(app, client::states::AppState::InGame);
        auto& store = *app.world().resource_mut<engine::Assets<terrain::TerrainMaterial>>();
        first = store.add({});
        second = store.add({});
        // Points lie half a metre apart, so 801 of them from -200 cover 400 m, up to +200, all at
        // a height of 1.5 m.
        if (with_land) app.insert_resource(client::battle::land::Land::flat(-200, -200, 801, 1.5f));
    }
    engine::World& w() { return app.world(); }
    void event(sim::event::Event e) { w().resource_mut<engine::Messages<client::net::GameEvent>>()->write({e, 1}); }
    // Returns a reference into the asset store, so read it before the next update and fetch it
    // again afterwards. The handle must belong to a stored material; the lookup is not checked.
    const terrain::Tremor& tremor(const engine::Handle<terrain::TerrainMaterial>& h) {
        return w().resource<engine::Assets<terrain::TerrainMaterial>>().get(h)->extension.tremor;
    }
    // Copies out name and transform, so a list taken before an update can be used after it. Debris
    // in the query keeps other kit props out.
    std::vector<std::pair<std::string, engine::Transform>> rocks() {
        std::vector<std::pair<std::string, engine::Transform>> out;
        for (auto [prop, tf, d, tint] : w().query<const client::kit::KitProp, const engine::Transform,
                                                  const client::battle::dissect::Debris, const client::kit::KitTint>())
            out.emplace_back(prop.name, tf);
        return out;
    }
};

TEST(QuakeSystems, ShocksHeaveEveryTerrainAndThrowTheirRocksOneFrameApart) {
    Ground g(true);
    g.app.update();
    // No shock, no write: the materials keep their still ground.
    EXPECT_EQ(g.tremor(g.first), terrain::Tremor{});
    g.event(sim::event::Event::DisasterStruck{"quake", 1});
    g.event(sim::event::Event::DisasterStruck{"quake", 2});
    g.app.update();
    const auto& game = battle_test::game();
    const engine::Vec3 c = quake::centre(game, g.w().resource<client::view::ViewRotation>());
    const float clock = g.w().resource<render::ShaderClock>().seconds;
    for (const auto* h : {&g.first, &g.second}) {
        const auto& t = g.tremor(*h);
        // The centre packs x, z, the radius and the shader clock at the start of the shock; the
        // wave's age is counted from that last slot.
        EXPECT_EQ(t.centre, (std::array<float, 4>{c.x, c.z, quake::radius(game), clock}));
        EXPECT_EQ(t.wave, (std::array<float, 4>{1.3f, 8.0f, 2.2f, 0.25f}));
    }
    // Each shock throws 18 rocks in the frame that takes it, so the second one's come an update
    // later and make 36.
    EXPECT_EQ(g.rocks().size(), 18u);
    g.app.update();
    EXPECT_EQ(g.w().resource<quake::Shocks>().count, 2u);
    const auto rocks = g.rocks();
    ASSERT_EQ(rocks.size(), 36u);
    EXPECT_GT(g.tremor(g.first).centre[3], clock) << "the second shock restarts the wave";
    std::map<std::string, int> models;
    for (const auto& [name, tf] : rocks) {
        ++models[name];
        // Thrown up from a hand's breadth above the flat land at 1.5 m,
        // within the zone; the tumbling of debris has moved the first ones
        // up for one frame at most.
        EXPECT_GE(tf.translation.y, 1.6f);
        EXPECT_LT(tf.translation.y, 2.6f);
        EXPECT_LE(std::hypot(tf.translation.x - c.x, tf.translation.z - c.z), quake::radius(game) * 0.96f);
        EXPECT_GE(tf.scale.x, 0.18f);
        EXPECT_LE(tf.scale.x, 0.38f);
    }
    // The three models take equal shares: six of each per shock, twelve after two.
    EXPECT_EQ(models, (std::map<std::string, int>{{"Rock_02", 12}, {"Rock_03", 12}, {"Rock_05", 12}}));
    // The second shock's scatter is its own.
    const auto one = quake::shock_rocks(1, c, 20, client::battle::land::Land::flat(-200, -200, 801));
    // The shock's number is what varies the scatter: number 2 moves the rocks, while number 1
    // asked again gives the same list.
    const auto two = quake::shock_rocks(2, c, 20, client::battle::land::Land::flat(-200, -200, 801));
    EXPECT_NE(one[0].at, two[0].at);
    EXPECT_EQ(one, quake::shock_rocks(1, c, 20, client::battle::land::Land::flat(-200, -200, 801)));
    // Leaving the match takes the rocks away.
    battle_test::enter(g.app, client::states::AppState::Menu);
    EXPECT_TRUE(g.rocks().empty());
}

// Only the rocks depend on the land. The terrain still heaves, seen by a radius above 0 in its
// tremor, and the slam still joins the thuds.
TEST(QuakeSystems, WithoutLandShocksAndSlamsThrowNoRocks) {
    Ground g(false);
    g.app.update();
    g.event(sim::event::Event::DisasterStruck{"quake", 1});
    g.event(sim::event::Event::Slam{{}, sim::ids::UnitId{12345}, {10, 10}});
    g.app.update();
    g.app.update();
    EXPECT_EQ(g.w().resource<quake::Shocks>().count, 1u);
    EXPECT_GT(g.tremor(g.first).centre[2], 0.0f);
    EXPECT_EQ(g.w().resource<smash::Thuds>().list.size(), 1u);
    EXPECT_TRUE(g.rocks().empty());
}

TEST(QuakeSystems, ASlamOverLandThrowsThreeRocksPerPower) {
    Ground g(true);
    g.app.update();
    g.event(sim::event::Event::Slam{{}, sim::ids::UnitId{12345}, {10, 10}});
    g.app.update();
    EXPECT_EQ(g.rocks().size(), 3u);  // an unknown unit slams with power 1
    const auto big = quake::slam_rocks(4, 5, 2.4f, client::battle::land::Land::flat(-20, -20, 81));
    // Three per power, rounded: 2.4 gives 7.2 and so 7 rocks, 0.6 gives 1.8 and so 2.
    ASSERT_EQ(big.size(), 7u);
    for (const auto& r : big) {
        // The rocks start on a ring 0.4 m round the impact, 0.1 m above the land, here at height
        // 0.
        EXPECT_NEAR(std::hypot(r.at.x - 4, r.at.z - 5), 0.4f, 1e-5f);
        EXPECT_FLOAT_EQ(r.at.y, 0.1f);
        // Speed and size grow with the root of the power: at 2.4 a rock rises with at least 3.1
        // and is scaled to 0.186 at most.
        EXPECT_GE(r.velocity.y, 2 * std::sqrt(2.4f) - 1e-5f);
        EXPECT_LE(r.scale, 0.12f * std::sqrt(2.4f) + 1e-6f);
    }
    EXPECT_EQ(quake::slam_rocks(4, 5, 0.6f, client::battle::land::Land::flat(-20, -20, 81)).size(), 2u);
}

}  // namespace
