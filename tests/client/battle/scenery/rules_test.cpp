// The battlefield build's rules on their own: what jungle props and
// vegetation keep clear of, where pieces stand, their glows, dyes and the
// life emitters' headings.
#include <gtest/gtest.h>

#include <cmath>

#include "client/battle/land/land.h"
#include "client/battle/scenery/scenery.h"

namespace {

namespace scenery = client::battle::scenery;
using client::battle::basekit::Piece;
using client::kit::effects::KitEffect;

// Checks the scenery rules as plain functions, with no app or world: each test builds pieces or a
// clearance by hand and compares the answer just inside and just outside a limit. The helper makes
// a piece at ground height 0 with no turn, light or effect, and tests add what their rule looks
// at. The rules cover clearance and vegetation names, standing height, glows, seat dyes, and the
// rotation and names of life effects.
Piece piece(std::string model, float x, float z) {
    Piece p;
    p.model = std::move(model);
    p.transform.translation = {x, 0, z};
    return p;
}

TEST(SceneryClearance, JungleStaysClearOfPoolsGatesJarsAndPuddles) {
    scenery::Clearance c;
    c.gates = {{0, 0}};
    c.jars = {{30, 0}};
    c.puddles = {{0, 30, 2}};
    c.pools = {{-30, -10, -30, 10}};
    struct Case {
        float x, z;
        bool clear;
    };
    // A point exactly on a limit is not clear. The limits are 6.5 round a gate, 1.5 round a jar,
    // the puddle's own radius plus 1 (2 + 1 = 3, so z = 27 fails and 26.99 passes) and 2 round a
    // pool's line, counted past its ends as well: z = 12 fails beyond the end at 10.
    for (const Case k : {Case{6.5f, 0, false}, {0, 6.51f, true}, {31.5f, 0, false}, {30, 1.51f, true},
                         {0, 27, false}, {0, 26.99f, true}, {-28, 0, false}, {-30, 12, false}, {-27.99f, 3, true},
                         {-30, 12.01f, true}}) {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.z);
        EXPECT_EQ(scenery::clear(c, k.x, k.z), k.clear);
    }
}

TEST(SceneryClearance, VegetationByPrefixAndLength) {
    for (const char* yes : {"Bush", "Bush1", "Fern_2", "Rock", "Rock_3", "Plant", "Plant_1"})
        EXPECT_TRUE(scenery::vegetation(yes)) << yes;
    // The match is case-sensitive and needs the whole prefix, so names shorter than it, down to
    // the empty one, have to be refused without reading past their end.
    for (const char* no : {"Bus", "Roc", "Plan", "Plan_t", "Jar1A", "Column3A", "bush_1", ""})
        EXPECT_FALSE(scenery::vegetation(no)) << no;
    const std::vector<sim::Vec2> gates{{0, 0}}, jars{{20, 0}};
    auto names = [](const std::vector<Piece>& ps) {
        std::vector<std::string> out;
        for (const auto& p : ps) out.push_back(p.model);
        return out;
    };
    // Only vegetation is removed: Bush_a at 6.5 from the gate and Plant_c at 1.5 from the jar go,
    // while Jar1A and Bus stay although they stand within the gate's limit. The remaining pieces
    // keep their order.
    const auto kept = scenery::cleared({piece("Bush_a", 6.5f, 0), piece("Bush_b", 0, 6.51f), piece("Jar1A", 1, 0),
                                        piece("Plant_c", 21.5f, 0), piece("Fern_d", 20, 1.51f), piece("Bus", 0, 0)},
                                       gates, jars);
    EXPECT_EQ(names(kept), (std::vector<std::string>{"Bush_b", "Jar1A", "Fern_d", "Bus"}));
}

TEST(SceneryPieces, StandOnTheLandNeverBelowTheWaterBed) {
    Piece p = piece("Rock_1", 3, 4);
    p.transform.translation.y = 0.25f;
    EXPECT_FLOAT_EQ(scenery::placed(client::battle::land::Land::flat(-10, -10, 41, 1.5f), p).translation.y, 1.75f);
    // The piece's own height is added to the land's, but land lower than -0.7 counts as -0.7: with
    // land at -1.2 the result is -0.7 + 0.25 = -0.45.
    EXPECT_FLOAT_EQ(scenery::placed(client::battle::land::Land::flat(-10, -10, 41, -1.2f), p).translation.y, -0.45f);
}

TEST(SceneryPieces, GlowsAtTheLightOrRoundTheFireflies) {
    Piece lamp = piece("Lantern1", 10, 5);
    lamp.transform.rotation = engine::Quat::from_axis_angle({0, 1, 0}, 3.14159265f / 2);
    lamp.transform.scale = {2, 2, 2};
    lamp.light = client::battle::basekit::PieceLight{render::Color::white(), 40000, 8, {1, 2, 0}};
    const auto g = scenery::glow_of(lamp);
    ASSERT_TRUE(g);
    // The offset doubled, then turned a quarter about y: +x goes to -z.
    EXPECT_NEAR(g->x, 10, 1e-5f);
    // The offset (1, 2, 0) doubles to (2, 4, 0) and turns to (0, 4, -2), so the glow lies at z = 5
    // - 2 = 3. Scaling has to come before turning, and both before the piece's position is added.
    EXPECT_NEAR(g->z, 3, 1e-5f);
    EXPECT_FLOAT_EQ(g->radius, 6);
    EXPECT_FLOAT_EQ(g->strength, 0.5f);
    // Strength grows with intensity but stops at 1: 40000 gave 0.5, and a million gives no more
    // than 1.
    lamp.light->intensity = 1e6f;
    EXPECT_FLOAT_EQ(scenery::glow_of(lamp)->strength, 1.0f);
    Piece flies = piece("Bush_1", -2, 7);
    flies.effect = {{KitEffect::Fireflies, {5, 5, 5}}};
    EXPECT_EQ(scenery::glow_of(flies), (client::battle::shade::Disc{-2, 7, 3.5f, 0.4f}));
    flies.effect->first = KitEffect::Torch;
    // A piece without a light glows only for fireflies; another effect gives no disc.
    EXPECT_FALSE(scenery::glow_of(flies));
}

TEST(SceneryPieces, TheLocalSeatsOwnBlueFromEverySeat) {
    const auto own = render::Color::srgb(0.18f, 0.45f, 0.95f, 1);
    EXPECT_EQ(scenery::seat_dye(2, 2), own);
    EXPECT_EQ(scenery::seat_dye(0, 0), own);
    EXPECT_EQ(scenery::seat_dye(2, 0), render::Color::srgb(0.6f, 0.3f, 0.8f, 1));
    EXPECT_EQ(scenery::seat_dye(0, 3), render::Color::srgb(0.86f, 0.2f, 0.2f, 1));
}

TEST(SceneryLife, BirdsHeadForTheCentre) {
    const engine::Vec3 centre{5, 0, -5};
    for (const engine::Vec3 at : {engine::Vec3{30, 1, 0}, {-20, 0, -40}, {5, 0, 20}, {-30, 2, -5}}) {
        const auto q = scenery::emitter_rotation(KitEffect::Birds, at, centre);
        const auto d = q.rotate({0.955779f, 0, 0.2940858f});
        // The length is taken on the ground plane, as the heading ignores height. From (30, 1, 0)
        // the way to the centre is (-25, -5), of length about 25.5, so the heading is about
        // (-0.98, -0.20).
        const float l = std::hypot(centre.x - at.x, centre.z - at.z);
        EXPECT_NEAR(d.x, (centre.x - at.x) / l, 1e-5f);
        EXPECT_NEAR(d.y, 0, 1e-5f);
        EXPECT_NEAR(d.z, (centre.z - at.z) / l, 1e-5f);
    }
    // At the centre itself there is no direction to take and the length is 0, so the emitter stays
    // unturned, as do effects other than birds wherever they stand.
    EXPECT_EQ(scenery::emitter_rotation(KitEffect::Birds, centre, centre), engine::Quat::identity());
    EXPECT_EQ(scenery::emitter_rotation(KitEffect::Frogs, {30, 0, 0}, centre), engine::Quat::identity());
    EXPECT_EQ(scenery::effect_name(KitEffect::Butterflies), "Life(Butterflies)");
    EXPECT_EQ(scenery::effect_name(KitEffect::Campfire), "Campfire");
}

}  // namespace
