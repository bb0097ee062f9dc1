// Cast sigils: the bloom's timing, the caster's colour, and a battle app
// reading casts: one sigil per cast, gone when it has faded, and the
// lightning of a cast at an enemy unit.
// The unit looks first: a header below opens the client's render namespace.
#include "client/battle/units/looks.h"
#include "client/battle/sigils/cast.h"

#include <gtest/gtest.h>

#include <chrono>

#include "../battle_helpers.h"
#include "engine/time.h"

namespace {

namespace sg = client::battle::sigils;
namespace pg = data::model::progression;
using client::battle::land::Land;
using sim::ids::Owner;

// Without a lasting effect the bloom ends at 1.1 s. With one it falls to 0.22 by 1.1 s, holds that
// until the effect ends and fades out over 0.6 s more: for 8 s it is 0.11 at 8.3 and gone at 8.6.
// An effect of 0.5 s ends before the fall does, so its last fade starts at 1.1 and ends at 1.7.
TEST(CastBloom, LivesAsLongAsItsLastingEffect) {
    struct Case {
        float t, linger;
        bool alive;
        float fade;
    } cases[] = {
        {0.0f, 0.0f, true, 0.0f},   {0.55f, 0.0f, true, 0.5f}, {1.099f, 0.0f, true, 0.0009f},
        {1.1f, 0.0f, false, 0.0f},  {5.0f, 8.0f, true, 0.22f}, {8.0f, 8.0f, true, 0.22f},
        {8.3f, 8.0f, true, 0.11f},  {8.6f, 8.0f, false, 0.0f}, {1.1f, 0.5f, true, 0.22f},
        {1.4f, 0.5f, true, 0.11f},  {1.7f, 0.5f, false, 0.0f},
    };
    for (const auto& c : cases) {
        const auto s = sg::bloom_at(c.t, c.linger);
        ASSERT_EQ(s.has_value(), c.alive) << c.t << " " << c.linger;
        if (s) EXPECT_NEAR(s->first, c.fade, 2e-3f) << c.t << " " << c.linger;
    }
    EXPECT_NEAR(sg::bloom_at(0.0f, 0.0f)->second, 0.6f, 1e-6f);
    // During the first 1.1 s a lasting bloom loses 0.78 of its strength evenly, which leaves the
    // 0.22 that it then holds.
    EXPECT_NEAR(sg::bloom_at(1.0f, 3.0f)->first, (1 - 0.78f * (1.0f / 1.1f)), 1e-5f);
}

TEST(CastBloom, CasterColourBlendsWithTheLook) {
    data::model::GameData d;
    d.looks.powers["red"].colour = "#ff0000";
    d.looks.powers["bad"].colour = "nope";
    const auto own = client::battle::units::own_colour();
    const render::Color blue = render::Color::srgb(own.r, own.g, own.b);
    // The blend is 0.6 of the look's colour and 0.4 of the owner's, in linear light. Pure red has
    // no blue, so the blue that remains is the owner's 0.4 share.
    const render::Color red = sg::cast_colour(d, "red", Owner::of_seat(2), 2);
    EXPECT_NEAR(red.r, 0.6f + 0.4f * blue.r, 1e-5f);
    EXPECT_NEAR(red.b, 0.4f * blue.b, 1e-5f);
    // A power without a look takes the owner's colour unmixed, and no owner means a grey of 0.6 in
    // sRGB, about 0.32 in linear light.
    const render::Color grey = sg::cast_colour(d, "plain", Owner{}, 2);
    const float g = render::srgb_to_linear(0.6f);
    EXPECT_NEAR(grey.r, g, 1e-5f);
    EXPECT_NEAR(grey.b, g, 1e-5f);
    // A colour that cannot be read counts as white, so the blend is 0.6 * 1 + 0.4 * 0.32, about
    // 0.73.
    const render::Color white = sg::cast_colour(d, "bad", Owner{}, 2);
    EXPECT_NEAR(white.r, 0.6f + 0.4f * g, 1e-5f);
}

struct Casts : ::testing::Test {
    engine::App app;
    engine::ManualSource clock;
    std::vector<std::pair<engine::Vec3, engine::Vec3>> strikes;
    std::string point, enemy;

    Casts() {
        battle_test::battle_in_game(app);
        // The clock is swapped after the battle has been entered, so the frames that the tests
        // count run on hand-set time.
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.insert_resource(Land::flat(-200, -200, 801, 0.0f));
        // Replaces the lightning with a recorder that keeps both ends of each strike.
        app.insert_resource(sg::Striker{[this](engine::Vec3 a, engine::Vec3 b, sim::ids::UnitId, float, float) {
            strikes.emplace_back(a, b);
        }});
        for (const auto& [name, p] : battle_test::game().world->data().powers) {
            // Lasting powers are passed over for the point cast, because the timing test relies on
            // a bloom that is gone after 1.1 s.
            const bool lasting = sg::linger_of(battle_test::game().world->data(), name) > 0;
            if (p.target == pg::PowerTarget::Point && !lasting && point.empty()) point = name;
            if (p.target == pg::PowerTarget::EnemyUnit && enemy.empty()) enemy = name;
        }
    }
    // The clock moves before the update, so the frame that runs already sees the new time.
    void frame(double s = 0.05) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(s)));
        app.update();
    }
    void cast(const std::string& power, std::optional<sim::ids::UnitId> target = std::nullopt) {
        sim::event::Event::PowerCast c;
        c.seat = 0;
        c.power = power;
        c.target = target;
        // The cast is only queued here; a following frame reads it and draws the sigil.
        app.world().resource_mut<engine::Messages<client::net::GameEvent>>()->write({sim::event::Event{c}, 1});
    }
    std::size_t blooms() {
        std::size_t n = 0;
        for (auto [b] : app.world().query<const sg::Bloom>()) (void)b, ++n;
        return n;
    }
    std::size_t flares() {
        return app.world().resource<engine::Messages<client::battle::particles::Flare>>().size();
    }
};

TEST_F(Casts, APointCastBloomsOnceAndIsGoneAfterItsBloom) {
    ASSERT_FALSE(point.empty());
    cast(point);
    frame();
    EXPECT_EQ(blooms(), 1u);
    engine::AssetId mesh{};
    // Just the mesh's id is kept, which is enough to ask the store about it once the entity is
    // gone.
    for (auto [b, m] : app.world().query<const sg::Bloom, const render::Mesh3d>()) (void)b, mesh = m.handle.id();
    EXPECT_TRUE(strikes.empty());
    for (int i = 0; i < 20; ++i) frame();  // 1.0 s after the cast
    EXPECT_EQ(blooms(), 1u);
    // This brings the time since the cast to 1.15 s, past the bloom's 1.1 s, and the next frame
    // gives the removal time to go through.
    frame(0.15);
    frame();
    EXPECT_EQ(blooms(), 0u);
    // The bloom's mesh has to leave the store along with it, or each cast would leave one behind.
    EXPECT_FALSE(app.world().resource<engine::Assets<render::Mesh>>().contains(mesh));
}

TEST_F(Casts, ACastAtAnEnemyUnitStrikesFromHighAbove) {
    if (enemy.empty()) GTEST_SKIP() << "no power aimed at an enemy unit";
    // Flares are counted against a starting value, so those already in the queue do not matter.
    const std::size_t before = flares();
    cast(enemy, sim::ids::UnitId{7});
    frame();
    EXPECT_EQ(flares(), before + 1);
    ASSERT_EQ(strikes.size(), 1u);
    // The ground is flat at height 0, so these are heights above it: the strike runs from 16 m
    // down to 0.8 m.
    EXPECT_NEAR(strikes[0].first.y, 16.0f, 1e-4f);
    EXPECT_NEAR(strikes[0].second.y, 0.8f, 1e-4f);
    EXPECT_EQ(blooms(), 1u);
}

TEST_F(Casts, WithoutAStandInTheStrikeIsALightningBoltSeededByTheTarget) {
    if (enemy.empty()) GTEST_SKIP() << "no power aimed at an enemy unit";
    // With no recorder the same cast spawns a Bolt, whose ends must have the same heights as the
    // recorded strike.
    app.world().remove_resource<sg::Striker>();
    cast(enemy, sim::ids::UnitId{7});
    frame();
    std::vector<client::battle::bolts::Bolt> bolts;
    for (auto [b] : app.world().query<const client::battle::bolts::Bolt>()) bolts.push_back(b);
    ASSERT_EQ(bolts.size(), 1u);
    EXPECT_EQ(bolts[0].seed, 7u);
    EXPECT_EQ(bolts[0].brightness, 1.0f);  // a seat's power; a unit's is 0.55
    EXPECT_NEAR(bolts[0].from.y, 16.0f, 1e-4f);
    EXPECT_NEAR(bolts[0].to.y, 0.8f, 1e-4f);
}

TEST_F(Casts, UnknownPowersAndAMissingGroundDrawNothing) {
    cast("no such power");
    frame();
    EXPECT_EQ(blooms(), 0u);
    app.world().remove_resource<Land>();
    // This same power blooms in the first cast test, so here the missing ground is what keeps it
    // from being drawn.
    cast(point);
    frame();
    EXPECT_EQ(blooms(), 0u);
}

}  // namespace
