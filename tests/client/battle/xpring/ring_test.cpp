// The experience ring: the rate rules, the meshes and motes it is built
// from, and `glow` building it once and driving its level, lamp and
// glyph level in a battle.
#include "client/battle/xpring/ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle_helpers.h"
#include "render/components.h"
#include "render/particles/components.h"
#include "xpring_helpers.h"

namespace {

namespace xpring = client::battle::xpring;
using client::battle::land::Land;
using xpring_test::Battle;

TEST(XpRingRules, TargetsFromTheRate) {
    // For a pool of 12 the ring's target is 0 without earning, jumps to 0.3 at the slightest rate
    // and then runs in a line to 0.8 at 0.35 of the pool: a rate of 2.1 is halfway and gives 0.55.
    // The glyph target starts only above 0.7 of the pool, so 10.2 gives (0.85 - 0.7) / 0.3 = 0.5.
    // Above their ends both stay at the top value.
    const float p = 12;
    struct Case {
        float rate, ring, glyph;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{0, 0, 0}, Case{-3, 0, 0}, Case{nan, 0, 0}, Case{0.001f, 0.3f, 0},
                          Case{0.175f * p, 0.55f, 0}, Case{0.35f * p, 0.8f, 0}, Case{0.7f * p, 0.8f, 0},
                          Case{0.85f * p, 0.8f, 0.5f}, Case{p, 0.8f, 1}, Case{3 * p, 0.8f, 1}}) {
        EXPECT_NEAR(xpring::target(c.rate, p), c.ring, 1e-3f) << c.rate;
        if (!std::isnan(c.rate)) EXPECT_NEAR(xpring::glyph_target(c.rate, p), c.glyph, 1e-5f) << c.rate;
    }
    EXPECT_GE(xpring::target(1e-9f, p), 0.3f);
    // Up at 0.18 a second, down at 0.8.
    EXPECT_NEAR(xpring::approach(0, 0.8f, 1), 0.18f, 1e-6f);
    EXPECT_NEAR(xpring::approach(0.8f, 0, 0.5f), 0.4f, 1e-6f);
    // A full step of 0.18 would pass a target only 0.02 away, so the value stops on the target.
    EXPECT_NEAR(xpring::approach(0.5f, 0.52f, 1), 0.52f, 1e-6f);
    // A negative or NaN time counts as none, so it cannot move a level backwards or spoil it.
    for (double bad : {-0.5, std::numeric_limits<double>::quiet_NaN()}) EXPECT_EQ(xpring::frame_dt(bad), 0.0f);
    EXPECT_FLOAT_EQ(xpring::frame_dt(0.02), 0.02f);
    data::model::GameData d;
    // The targets depend on the rate's share of the pool, so a pool of 0 is raised to 0.01 to keep
    // that share finite.
    d.rules.centre_xp.pool_per_second = 0;
    EXPECT_FLOAT_EQ(xpring::pool_of(d), 0.01f);
}

TEST(XpRingMeshes, ABandAndCurtainsOverTheGround) {
    const Land land = Land::flat(-100, -100, 401, 0.3f);
    const auto band = xpring::band(land, 2, -3, 16);
    // 193 columns of three vertices: 192 segments and one more column to close the circle. Each
    // segment has two quads, so 12 indices.
    ASSERT_EQ(band.positions.size(), 579u);
    EXPECT_EQ(band.indices.size(), 192u * 12);
    EXPECT_TRUE(band.valid());
    EXPECT_NEAR(band.positions[0].x, 2 + 14.4f, 1e-4f);
    EXPECT_NEAR(band.positions[2].x, 2 + 17.6f, 1e-4f);
    // The ground at 0.3 plus a lift of 0.05, which keeps the band above it.
    EXPECT_NEAR(band.positions[1].y, 0.35f, 1e-5f);
    // Vertex 4 = 1 * 3 + 1 is the middle of column 1, hence 1/192 along and 0.5 across.
    EXPECT_EQ(band.uvs[4], (std::array<float, 2>{1.0f / 192, 0.5f}));
    EXPECT_EQ(band.normals[7], (engine::Vec3{0, 1, 0}));
    // The last column closes on the first.
    EXPECT_NEAR(band.positions[576].x, band.positions[0].x, 1e-3f);
    EXPECT_NEAR(band.positions[576].z, band.positions[0].z, 1e-3f);
    // The remainder 0, 1 or 2 picks the inner, middle or outer row, at 14.4, 16 and 17.6 from the
    // centre. The centre's z is -3, hence the + 3 in the distance.
    for (std::size_t i = 0; i < band.positions.size(); ++i)
        EXPECT_NEAR(std::hypot(band.positions[i].x - 2, band.positions[i].z + 3), 16 + 1.6f * (float(i % 3) - 1), 1e-3f);

    const auto c = xpring::curtain(land, 2, -3, 4.9f, 0.35f);
    // A curtain has two vertices to a column, 193 * 2, and one quad to a segment.
    ASSERT_EQ(c.positions.size(), 386u);
    EXPECT_EQ(c.indices.size(), 192u * 6);
    // 23% of the height lies below the ground and 77% above it: for 0.35 that is from 0.2195 to
    // 0.5695.
    EXPECT_NEAR(c.positions[0].y, 0.3f - 0.23f * 0.35f, 1e-5f);
    EXPECT_NEAR(c.positions[1].y, 0.3f + 0.77f * 0.35f, 1e-5f);
    EXPECT_EQ(c.uvs[3], (std::array<float, 2>{1.0f / 192, 1}));

    // Deep ground is floored at -0.7 m.
    const auto deep = xpring::band(Land::flat(-100, -100, 401, -3), 0, 0, 16);
    // The ground of -3 counts as -0.7, and the band's lift of 0.05 gives -0.65.
    EXPECT_NEAR(deep.positions[10].y, -0.65f, 1e-5f);
}

TEST(XpRingMeshes, FourVeilsAndTheMotes) {
    const auto v = xpring::veils_for(16);
    // The order matters: the glow tests below reach the veils by index, where 0 and 1 fade out
    // with the level and 2 and 3 keep a floor of 0.12.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FALSE(v[0].curtain);
    EXPECT_EQ(v[0].settings, (xpring::Vec4f{0, 0, 1, 4}));
    EXPECT_EQ(v[1].height, 1.2f);
    EXPECT_EQ(v[2].radius, 4.9f);
    EXPECT_EQ(v[3].settings, (xpring::Vec4f{0.12f, 1, 1, 0.7375f}));
    EXPECT_EQ(v[3].bias, 0.12f);

    const xpring::Effect m = xpring::motes(16);
    EXPECT_EQ(m.capacity, 512u);
    // The rate grows with the radius, here to 35.2 a second.
    EXPECT_FLOAT_EQ(m.spawner.rate, 2.2f * 16);
    EXPECT_GE(m.property_index("tint"), 0);
    EXPECT_EQ(m.slots, (std::vector<std::string>{"dot"}));
    EXPECT_EQ(m.blend, render::particles::Blend::additive);
    // Born on the ring's edge, rising, faded in and out.
    render::particles::SpawnerState s;
    render::particles::Pool pool(5);
    // Ten steps make 1 s, less than the shortest lifetime of 1.4 s, so no mote has died before the
    // pool is looked at.
    for (int i = 0; i < 10; ++i) render::particles::step(m, {}, nullptr, s, pool, 0.1f);
    ASSERT_GT(pool.size(), 10u);
    for (const auto& p : pool.particles()) {
        EXPECT_GT(p.velocity.y, 0.34f);
        EXPECT_LT(p.velocity.y, 0.91f);
        EXPECT_LE(std::fabs(p.velocity.x), 0.15f + 1e-5f);
        EXPECT_GE(p.lifetime, 1.4f);
        EXPECT_NEAR(std::hypot(p.position.x, p.position.z), 16, 1.0f);
    }
    EXPECT_EQ(m.colour.at(0)[3], 0.0f);
    EXPECT_EQ(m.colour.at(0.5f)[3], 1.0f);
}

TEST(XpRingChildren, TheMotesAreSpawnedEvenWithoutPieces) {
    engine::App app;
    engine::init_asset<xpring::Effect>(app);
    auto& w = app.world();
    const engine::Entity root = w.spawn(engine::Transform{});
    {
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        xpring::spawn_children(commands, root, {}, *w.resource_mut<engine::Assets<xpring::Effect>>(), 16, {}, 1, 2, 0.5f);
        // Commands are only recorded until this call; before it the root has no children to count.
        queue.apply(w);
    }
    ASSERT_EQ(w.children(root).size(), 1u);
    const engine::Entity motes = w.children(root)[0];
    EXPECT_TRUE(w.contains<xpring::RingMotes>(motes));
    // The last three arguments are x, z and then the height, so 1, 2, 0.5 ends up as (1, 0.5, 2).
    EXPECT_EQ(w.get<engine::Transform>(motes)->translation, (engine::Vec3{1, 0.5f, 2}));
    EXPECT_EQ(w.resource<engine::Assets<xpring::Effect>>().size(), 1u);
}

TEST(XpRingGlow, NoRingWithoutLandAndThenOneForTheWholeBattle) {
    Battle b(false);
    for (int i = 0; i < 5; ++i) b.frame();
    EXPECT_EQ(b.ring(), nullptr);
    // Nor without the particle kit.
    client::battle::particles::Kit kit = b.world().resource<client::battle::particles::Kit>();
    // The kit was copied out first, because it goes back in below once the resource is gone.
    b.world().remove_resource<client::battle::particles::Kit>();
    // With land in place, the missing kit is the one thing that still holds the ring back.
    b.app.insert_resource(Land::flat(-300, -300, 1201, 0));
    for (int i = 0; i < 3; ++i) b.frame();
    EXPECT_EQ(b.ring(), nullptr);
    b.app.insert_resource(std::move(kit));
    // The frames that passed without land or kit must not have used up the chance to build.
    b.frame();
    b.frame();
    ASSERT_NE(b.ring(), nullptr);
    const engine::Entity first = b.ring_entity();
    // Four veils without shadows, then the motes.
    const auto kids = b.world().children(first);
    ASSERT_EQ(kids.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(b.world().contains<render::NotShadowCaster>(kids[i]));
        EXPECT_TRUE(b.world().contains<render::NotShadowReceiver>(kids[i]));
        EXPECT_TRUE(b.world().contains<render::MeshMaterial<xpring::RingMaterial>>(kids[i]));
    }
    EXPECT_TRUE(b.world().contains<xpring::RingMotes>(kids[4]));
    // Centre (view 0, 0) on flat ground: the motes stand 0.1 m below it.
    EXPECT_NEAR(b.world().get<engine::Transform>(kids[4])->translation.y, -0.1f, 1e-5f);
    // Twice the pool for 1.5 s: a rate beyond the top must neither add a second ring nor replace
    // the first.
    b.earn(2 * Battle::pool());
    for (int i = 0; i < 30; ++i) b.frame(50);
    EXPECT_EQ(b.world().query<const xpring::XpRing>().count(), 1u);
    EXPECT_EQ(b.ring_entity(), first);
    // Leaving the battle takes it and its pieces.
    battle_test::enter(b.app, client::states::AppState::Menu);
    EXPECT_EQ(b.world().query<const xpring::XpRing>().count(), 0u);
    // Counted apart from the ring, since a child left behind would not show in the query above.
    EXPECT_EQ(b.world().query<const xpring::RingMotes>().count(), 0u);
}

TEST(XpRingGlow, TheLevelRisesSlowlyFallsFastAndTheRimsKeepTheirFloor) {
    Battle b;
    b.frame();
    b.frame();
    ASSERT_NE(b.ring(), nullptr);
    // Looks up the ring and its material at each call, so it reads what the last frame wrote. The
    // opacity is the first of the settings.
    auto opacity = [&](std::size_t veil) {
        const auto& m = b.world().resource<engine::Assets<xpring::RingMaterial>>();
        return m.get(b.ring()->veils[veil].material)->extension.look.settings[0];
    };
    EXPECT_EQ(opacity(0), 0.0f);
    EXPECT_FLOAT_EQ(opacity(2), 0.12f);
    // The lowest rate that already aims at the full 0.8.
    b.earn(0.35f * Battle::pool());
    for (int i = 0; i < 20; ++i) b.frame(50);  // 1 s
    EXPECT_NEAR(b.ring()->level, 0.18f, 0.01f);
    EXPECT_TRUE(b.ring()->lit);
    EXPECT_NEAR(opacity(0), b.ring()->level, 1e-6f);
    // Veil 3 takes half the level on top of its floor: near 0.18 that is 0.09 + 0.12 = 0.21.
    EXPECT_NEAR(opacity(3), 0.5f * b.ring()->level + 0.12f, 1e-6f);
    for (int i = 0; i < 80; ++i) b.frame(50);  // 5 s in all
    // The climb to 0.8 at 0.18 a second takes about 4.4 s, so 5 s is enough.
    EXPECT_NEAR(b.ring()->level, 0.8f, 1e-3f);
    // The motes glow with the level.
    for (auto [p] : b.world().query<const render::particles::EffectProperties, engine::With<xpring::RingMotes>>()) {
        const auto* tint = p.find("tint");
        ASSERT_NE(tint, nullptr);
        EXPECT_NEAR((*tint)[3], b.ring()->level, 1e-3f);
        // The level is carried by the alpha alone; the colour stays at three times the teal.
        EXPECT_NEAR((*tint)[1], 3 * xpring::teal().g, 1e-5f);
    }
    b.earn(0);
    for (int i = 0; i < 10; ++i) b.frame(50);  // 0.5 s
    // From 0.8 down at 0.8 a second for half a second leaves 0.4.
    EXPECT_NEAR(b.ring()->level, 0.4f, 0.01f);
    // Being lit follows the rate and not the level: the ring is already out while it still glows
    // at 0.4.
    EXPECT_FALSE(b.ring()->lit);
    for (int i = 0; i < 20; ++i) b.frame(50);
    EXPECT_NEAR(b.ring()->level, 0.0f, 1e-3f);
    EXPECT_NEAR(opacity(1), 0.0f, 1e-3f);
    EXPECT_NEAR(opacity(2), 0.12f, 1e-3f);
    // A frame that takes no time moves nothing.
    b.earn(Battle::pool());
    // The level is at 0 and the target at 0.8, so a frame with time in it would raise it.
    const float before = b.ring()->level;
    b.frame(0);
    EXPECT_EQ(b.ring()->level, before);
}

TEST(XpRingGlow, LightingStampsTheLampTimeOnce) {
    Battle b;
    b.frame();
    b.frame();
    ASSERT_NE(b.ring(), nullptr);
    // The time of lighting travels in the last component of the colour, and is 0 until the ring is
    // first lit.
    auto lamp = [&] {
        const auto& m = b.world().resource<engine::Assets<xpring::RingMaterial>>();
        return m.get(b.ring()->veils[1].material)->extension.look.colour[3];
    };
    EXPECT_EQ(lamp(), 0.0f);
    // A second on the clock first, so that a stamp can be told from the starting 0.
    for (int i = 0; i < 50; ++i) b.frame(20);
    b.earn(0.2f * Battle::pool());
    b.frame(20);
    const float lit_at = lamp();
    const auto now = static_cast<float>(b.world().resource<engine::Time>().elapsed_secs());
    EXPECT_NEAR(lit_at, now, 0.05f);
    EXPECT_GT(lit_at, 0.9f);
    // Every veil shares it; a higher rate does not light again.
    for (std::size_t v = 0; v < 4; ++v)
        EXPECT_EQ(b.world().resource<engine::Assets<xpring::RingMaterial>>().get(b.ring()->veils[v].material)->extension.look.colour[3], lit_at);
    b.earn(Battle::pool());
    for (int i = 0; i < 20; ++i) b.frame(20);
    EXPECT_EQ(lamp(), lit_at);
    // Out and in again: a new lighting.
    b.earn(0);
    // One frame without earning is enough to go out, although the level has not sunk to 0. When
    // the ring lights again, 22 frames of 20 ms have passed since the first stamp, so the new one
    // is about 0.44 s later.
    b.frame(20);
    b.earn(0.2f * Battle::pool());
    b.frame(20);
    EXPECT_GT(lamp(), lit_at + 0.3f);
}

TEST(XpRingGlow, TheGlyphLevelWaitsForSevenTenthsOfThePool) {
    Battle b;
    b.frame();
    b.frame();
    ASSERT_NE(b.ring(), nullptr);
    // The highest rate whose glyph target is still 0, held for 5 s: the level must not move at
    // all.
    b.earn(0.7f * Battle::pool());
    for (int i = 0; i < 100; ++i) b.frame(50);
    EXPECT_EQ(b.ring()->glyph_level, 0.0f);
    b.earn(Battle::pool());
    // 6 s, a little more than the 5.6 s a climb to 1 takes at 0.18 a second.
    for (int i = 0; i < 120; ++i) b.frame(50);
    EXPECT_NEAR(b.ring()->glyph_level, 1.0f, 1e-4f);
    EXPECT_NEAR(b.ring()->glyph_shown, 1.0f, 0.02f);
}

}  // namespace
