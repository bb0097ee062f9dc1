// The pure rules of a building's look: colours, scale, plain shapes, bar
// heights, tufts and facing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/battle/structures/gate.h"
#include "client/battle/structures/look.h"
#include "structures/structures_helpers.h"

namespace {

namespace structures = client::battle::structures;
using sim::state::StructureKind;
using structures_test::structure;

// Each state hides the ones after it: an unseen building is the same see-through grey standing or
// fallen, a fallen one that is seen has the rubble colour, and the owner matters only for one both
// seen and standing.
TEST(BuildingLook, ColourByPrecedence) {
    struct Case {
        bool visible, standing;
        std::uint8_t owner;
        render::Color colour;
    } cases[] = {
        {false, false, 2, {0.55f, 0.55f, 0.6f, 0.45f}}, {false, true, 2, {0.55f, 0.55f, 0.6f, 0.45f}},
        {true, false, 2, {0.32f, 0.29f, 0.26f, 1}},     {true, true, 2, {0.18f, 0.45f, 0.95f, 1}},
        {true, true, 0, {0.86f, 0.2f, 0.2f, 1}},        {true, true, 5, {0.25f, 0.7f, 0.3f, 1}},
    };
    for (const Case& c : cases) {
        // Seat 2 is passed to every call, so the case with owner 2 is the one where owner and
        // given seat agree.
        const auto v = structure(StructureKind::Tower, c.owner, {10, 10}, c.standing, c.visible);
        EXPECT_EQ(structures::colour_of(v, 2), c.colour) << c.visible << c.standing << int(c.owner);
    }
}

TEST(BuildingLook, PropScaleFloorsTheSizeAndCapsAtFour) {
    EXPECT_FLOAT_EQ(structures::prop_scale(4.16f, 0.0f), 4.0f);
    EXPECT_FLOAT_EQ(structures::prop_scale(0.2f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(structures::prop_scale(4.16f, -3.0f), 4.0f);
    EXPECT_FLOAT_EQ(structures::prop_scale(4.16f, 1.0f), 4.0f);
    EXPECT_FLOAT_EQ(structures::prop_scale(4.16f, 2.08f), 2.0f);
}

// In each case the lift is half the height, so a shape centred on its origin stands on the ground.
// Once fallen, gate and tower share one low slab.
TEST(BuildingLook, PlainShapesByKindAndState) {
    struct Case {
        StructureKind kind;
        bool standing;
        structures::Plain plain;
    } cases[] = {
        {StructureKind::Tower, true, {true, {2, 8, 2}, 4}},
        {StructureKind::Gate, true, {false, {7, 5, 2.2f}, 2.5f}},
        {StructureKind::Wonder, true, {false, {2.8f, 12, 2.8f}, 6}},
        {StructureKind::Pillar, true, {true, {2, 4, 2}, 2}},
        {StructureKind::Gate, false, {false, {3.2f, 0.6f, 2.4f}, 0.3f}},
        {StructureKind::Tower, false, {false, {3.2f, 0.6f, 2.4f}, 0.3f}},
    };
    for (const Case& c : cases) {
        // The 6 is the gate's width: the standing gate comes out 7 long, one more than its
        // passage.
        const structures::Plain p = structures::plain_shape(c.kind, c.standing, 2.0f, 6.0f);
        EXPECT_EQ(p.cylinder, c.plain.cylinder) << int(c.kind);
        EXPECT_NEAR(p.size.x, c.plain.size.x, 1e-5) << int(c.kind);
        EXPECT_NEAR(p.size.y, c.plain.size.y, 1e-5) << int(c.kind);
        EXPECT_NEAR(p.size.z, c.plain.size.z, 1e-5) << int(c.kind);
        EXPECT_FLOAT_EQ(p.lift, c.plain.lift) << int(c.kind);
    }
}

// A gate tower's bar jumps from 6.5 to 12.5 at tier 3 and stays there for higher tiers, as tier 9
// shows.
TEST(BuildingLook, BarHeights) {
    struct Case {
        StructureKind kind;
        std::uint8_t tier;
        float height;
    } cases[] = {
        {StructureKind::Tower, 5, 7.0f},     {StructureKind::Gate, 0, 6.0f},      {StructureKind::Wonder, 0, 13.0f},
        {StructureKind::Pillar, 0, 5.5f},    {StructureKind::GateTower, 2, 6.5f}, {StructureKind::GateTower, 3, 12.5f},
        {StructureKind::GateTower, 9, 12.5f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(structures::bar_height(structure(c.kind, 0, {}, true, true, c.tier)), c.height) << int(c.kind);
}

// Nine places around the foot are tried for each tower and some stay bare. The choice depends on
// the id and not on a running random state, so the share measured here is the same on every run.
TEST(BuildingLook, AboutThreeTuftsInFourSurviveTheSameForTheSameId) {
    std::size_t kept = 0;
    constexpr std::uint32_t towers = 400;
    for (std::uint32_t id = 1; id <= towers; ++id) {
        const auto tufts = structures::foot_tufts(id, 2.0f);
        EXPECT_EQ(tufts, structures::foot_tufts(id, 2.0f));
        kept += tufts.size();
        for (const auto& t : tufts) {
            EXPECT_TRUE(t.name == "Plant_06" || t.name == "Plant_07");
            const auto& p = t.transform.translation;
            const float d = std::sqrt(p.x * p.x + p.z * p.z);
            // The tufts stand in a ring just around the foot: for a radius of 2, between 1.9 and
            // 2.6 from the middle, with a little slack for rounding.
            EXPECT_GE(d, 0.95f * 2.0f - 1e-4f);
            EXPECT_LE(d, 1.30f * 2.0f + 1e-4f);
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_GE(t.transform.scale.x, 0.35f);
            EXPECT_LE(t.transform.scale.x, 0.65f);
        }
    }
    // 400 towers with nine places each make 3600, so between 2520 and 2880 tufts may survive.
    const double share = static_cast<double>(kept) / (9.0 * towers);
    EXPECT_NEAR(share, 0.75, 0.05);
    // Both plants grow.
    std::size_t first = 0;
    for (std::uint32_t id = 1; id <= towers; ++id)
        for (const auto& t : structures::foot_tufts(id, 1.0f)) first += t.name == "Plant_06";
    // The bounds are wide, asking only that neither plant crowds out the other: with 2700 tufts
    // kept, the first may number from 676 to 2024.
    EXPECT_GT(first, kept / 4);
    EXPECT_LT(first, kept * 3 / 4);
}

TEST(BuildingLook, FacingOfWondersAndGates) {
    const auto& game = battle_test::game();
    const auto& world = *game.world;
    client::view::ViewRotation rotation;
    rotation.centre = world.map().centre;
    const auto& base = world.map().bases.at(0);

    // A wonder turns its +z a quarter turn off the map centre.
    const auto wonder = structure(StructureKind::Wonder, 0, base.wonder);
    // Turning the local +z shows which way the front looks, whatever quaternion is used to get
    // there.
    const engine::Vec3 forward = structures::facing(world, rotation, wonder).rotate({0, 0, 1});
    const engine::Vec3 q = rotation.to_world(base.wonder), p = rotation.to_world(world.map().centre);
    // With x given first, atan2 measures the angle from +z, so its sine is the x part of the
    // direction and its cosine the z part.
    const float to_centre = std::atan2(p.x - q.x, p.z - q.z);
    // The expected heading is 45 degrees less than the one to the centre. Comparing its sine and
    // cosine below avoids trouble where angles wrap around.
    const float want = to_centre - std::numbers::pi_v<float> / 4;
    EXPECT_NEAR(forward.x, std::sin(want), 1e-4);
    EXPECT_NEAR(forward.z, std::cos(want), 1e-4);

    // A gate's +x runs from its first end to its second.
    const auto gate = structure(StructureKind::Gate, 0, base.gate);
    const auto ends = structures::gate_ends(base, structures::gate_width(world));
    const engine::Vec3 a = rotation.to_world(ends[0]), b = rotation.to_world(ends[1]);
    const engine::Vec3 x = structures::facing(world, rotation, gate).rotate({1, 0, 0});
    // A turned unit vector keeps its length, so the line between the ends is divided by its own
    // before the two are compared.
    const float len = std::hypot(b.x - a.x, b.z - a.z);
    EXPECT_NEAR(x.x, (b.x - a.x) / len, 1e-4);
    EXPECT_NEAR(x.z, (b.z - a.z) / len, 1e-4);

    // Towers and a gate without a base keep no turn.
    EXPECT_EQ(structures::facing(world, rotation, structure(StructureKind::Tower, 0, base.gate)), engine::Quat::identity());
    // Seat 9 has no base on this map, so the gate's ends are unknown even though its position is a
    // real gate's.
    EXPECT_EQ(structures::facing(world, rotation, structure(StructureKind::Gate, 9, base.gate)), engine::Quat::identity());
}

// The first tower must lie at -x and the second at +x whatever the seat or the turn of the view,
// because gate assemblies place their pieces by these signs.
TEST(GateSides, TowersLieOnTheirSidesAndFallWithTheirBits) {
    const auto& world = *battle_test::game().world;
    client::view::ViewRotation rotation;
    rotation.centre = world.map().centre;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        for (std::uint32_t turns : {0u, 1u, 3u}) {
            rotation.turns = turns;
            const auto gate = structure(StructureKind::Gate, seat, world.map().bases.at(seat).gate);
            const engine::Quat turn = structures::facing(world, rotation, gate);
            // Bit 1 is set, so only the second side may report its tower fallen.
            const auto sides = structures::tower_sides(world, rotation, gate, 0b10, turn);
            EXPECT_EQ(sides[0], (structures::GateSide{0, -1.0f, false})) << int(seat);
            EXPECT_EQ(sides[1], (structures::GateSide{1, 1.0f, true})) << int(seat);
            // The wonder lies behind the gate the same way for every seat and view.
            EXPECT_EQ(structures::mirror_sign(world, rotation, gate, turn),
                      structures::mirror_sign(world, client::view::ViewRotation{world.map().centre, 0},
                                              structure(StructureKind::Gate, 0, world.map().bases.at(0).gate),
                                              structures::facing(world, {world.map().centre, 0},
                                                                 structure(StructureKind::Gate, 0, world.map().bases.at(0).gate))));
        }
    }
    // With no base there are no towers to look up: the fallen bits are ignored, and both sides
    // count as standing although 0b11 was passed.
    const auto homeless = structure(StructureKind::Gate, 7, {50, 50});
    const auto sides = structures::tower_sides(world, rotation, homeless, 0b11, engine::Quat::identity());
    EXPECT_EQ(sides[0], (structures::GateSide{0, -1.0f, false}));
    EXPECT_EQ(sides[1], (structures::GateSide{1, 1.0f, false}));
}

}  // namespace
