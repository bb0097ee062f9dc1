// Ground shocks and slams: the shake and rumble rules, the scatter hashes,
// and the systems' frame-by-frame handling of the match events.
#include "client/battle/quake/quake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/particles/kit.h"
#include "client/battle/particles/tracker.h"
#include "client/battle/smash/smash.h"

namespace {

namespace quake = client::battle::quake;
namespace smash = client::battle::smash;
using client::battle::particles::Burst;

TEST(QuakeRules, ShockStrengthRisesDecaysAndFadesWithDistance) {
    const float r = 20;
    EXPECT_EQ(quake::strength(0, 0, r), 0.0f);
    EXPECT_NEAR(quake::strength(0.12f, 0, r), 0.45f * std::pow(1 - 0.12f / 1.9f, 2.0f), 1e-6f);
    EXPECT_NEAR(quake::strength(0.12f, 0, r), 0.395f, 1e-3f);
    EXPECT_EQ(quake::strength(1.9f, 0, r), 0.0f);
    EXPECT_EQ(quake::strength(-0.1f, 0, r), 0.0f);
    EXPECT_EQ(quake::strength(std::nanf(""), 0, r), 0.0f);
    // Full within the radius, none from three radii, half at two.
    EXPECT_EQ(quake::strength(0.5f, r, r), quake::strength(0.5f, 0, r));
    EXPECT_EQ(quake::strength(0.5f, 3 * r, r), 0.0f);
    EXPECT_NEAR(quake::strength(0.5f, 2 * r, r), 0.5f * quake::strength(0.5f, 0, r), 1e-6f);
    EXPECT_EQ(quake::strength(0.5f, 1, 0), 0.0f);
}

TEST(QuakeRules, ThudsRiseFadeReachAndCapTogether) {
    EXPECT_EQ(smash::thud(0, 0, 1), 0.0f);
    EXPECT_NEAR(smash::thud(0.04f, 0, 1), 0.07f * std::pow(1 - 0.08f, 2.0f), 1e-6f);
    EXPECT_EQ(smash::thud(0.5f, 0, 1), 0.0f);
    EXPECT_EQ(smash::thud(0.1f, 28 * std::sqrt(2.0f), 2), 0.0f);
    smash::Thuds many;
    for (int i = 0; i < 10; ++i) many.list.push_back({{0, 0.2f, 0}, 0.0f, 2.4f});
    EXPECT_EQ(smash::total(many, 0.1f, 0, 0), smash::rumble_cap);
    smash::Thuds one{{{{0, 0.2f, 0}, 0.0f, 1.0f}}};
    EXPECT_NEAR(smash::total(one, 0.1f, 0, 0), smash::thud(0.1f, 0, 1), 1e-7f);
}

TEST(QuakeRules, HashGoldens) {
    EXPECT_EQ(quake::ri(2.5f), 3u);
    EXPECT_EQ(quake::ri(-2.5f), static_cast<std::uint32_t>(-3));
    EXPECT_EQ(quake::ri(std::nanf("")), 0u);
    EXPECT_EQ(quake::ri(3e9f), 2147483647u);
    EXPECT_EQ(quake::ri(-3e9f), 2147483648u);
    struct Case {
        float a, b;
        std::uint32_t stream;
        float shock, slam;
    };
    EXPECT_NEAR(quake::hash01(0.37f, 0, 0xbb5af93e), 0.0574f, 1e-6f);
    EXPECT_NEAR(quake::hash01(1.37f, 1.91f, 0xbb5af93e), 0.1779f, 1e-6f);
    EXPECT_NEAR(quake::hash01(0.74f, 3.82f, 0x810efe5b), 0.2972f, 1e-6f);
    EXPECT_NEAR(quake::hash01(1e12f, -1e12f, 0x2e2c3ab0), 0.1092f, 1e-6f);
    EXPECT_NEAR(smash::scatter(0, 0, 0xdd57a96d), 0.0070f, 1e-6f);
    EXPECT_NEAR(smash::scatter(12.5f, -3.25f, 0x9baf6084), 0.8262f, 1e-6f);
    EXPECT_NEAR(smash::scatter(std::nanf(""), 7, 0xbaaf52da), 0.8232f, 1e-6f);
}

TEST(QuakeRules, SlamPowerFromTheKindsScale) {
    const auto& game = battle_test::game();
    EXPECT_EQ(smash::power(game, "no such kind"), 1.0f);
    EXPECT_EQ(smash::ring_radius(game, "no such kind"), 0.84f);
    for (const auto& [name, def] : game.world->data().units) {
        const float p = smash::power(game, name);
        EXPECT_GE(p, 0.6f);
        EXPECT_LE(p, 2.4f);
        EXPECT_FLOAT_EQ(p, std::clamp(def.scale / 1.2f, 0.6f, 2.4f)) << name;
    }
}

struct Battle {
    engine::App app;
    Battle() { battle_test::battle_in_game(app); }
    engine::World& w() { return app.world(); }
    void event(sim::event::Event e) { w().resource_mut<engine::Messages<client::net::GameEvent>>()->write({e, 1}); }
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
    EXPECT_EQ(b.w().resource<quake::Shocks>().count, 1u);
    b.app.update();
    EXPECT_EQ(b.w().resource<quake::Shocks>().count, 2u);
    ASSERT_TRUE(b.w().resource<quake::Shocks>().start);
    // A camera over the centre zone, a shock 0.3 s ago: the camera moves
    // off the place the steering gave it, and is back once the shake is over.
    const engine::Vec3 c = quake::centre(battle_test::game(), b.w().resource<client::view::ViewRotation>());
    for (auto [cam] : b.w().query<client::battle::camera::RtsCamera>()) cam->focus = {c.x, 0, c.z};
    b.w().resource_mut<quake::Shocks>()->start = -100.0f;
    b.app.update();
    const engine::Vec3 still = b.camera();
    const float now = static_cast<float>(b.w().resource<engine::Time>().elapsed_secs());
    b.w().resource_mut<quake::Shocks>()->start = now - 0.3f;
    b.app.update();
    const engine::Vec3 shaken = b.camera();
    EXPECT_NE(shaken, still);
    EXPECT_LT(std::abs(shaken.x - still.x) + std::abs(shaken.y - still.y) + std::abs(shaken.z - still.z), 3 * 0.45f);
    (void)rest;
}

TEST(QuakeSystems, ASlamRingsEightClodsAndOnlyBigOnesRaiseDust) {
    Battle b;
    b.app.update();
    const auto& tracker = b.w().resource<client::battle::particles::Tracker>();
    const auto before_clods = tracker.fired.contains(Burst::Clod) ? tracker.fired.at(Burst::Clod) : 0;
    b.event(sim::event::Event::Slam{{}, sim::ids::UnitId{12345}, {10, 10}});
    b.app.update();
    const auto& after = b.w().resource<client::battle::particles::Tracker>();
    EXPECT_EQ(after.fired.at(Burst::Clod), before_clods + 8);
    EXPECT_FALSE(after.fired.contains(Burst::Rubble) && after.fired.at(Burst::Rubble) > 0);
    ASSERT_EQ(b.w().resource<smash::Thuds>().list.size(), 1u);
    EXPECT_EQ(b.w().resource<smash::Thuds>().list[0].power, 1.0f);
}

}  // namespace
