// The shrines round the spawn pads: the fixed ruin, the arcs behind the
// pad and the braziers, each optional piece only where there is room.
#include "client/battle/spawner/shrines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../basekit/base_fixture.h"

namespace {

namespace basekit = client::battle::basekit;
namespace spawner = client::battle::spawner;
namespace geo = sim::map::geometry;
using basekit::Piece;
using basekit_test::plain_frame;

// A wide courtyard with its front wall along y = 40 and the gate on it.
sim::map::Base shrine_base() {
    sim::map::Base b;
    b.courtyard = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}};
    b.wall = {sim::Vec2{-40, 40}, sim::Vec2{40, 40}};
    b.gate = {20, 40};
    b.wonder = {30, 40};
    return b;
}

std::vector<Piece> shrines_of(const sim::map::Base& base) {
    std::vector<Piece> out;
    spawner::shrines(plain_frame(), base, out);
    return out;
}

sim::Vec2 at(const Piece& p) { return {p.transform.translation.x, -p.transform.translation.z}; }

const std::vector<std::string> fixed{"Column3A",      "Block3",        "Block4",   "Column3B",
                                     "Ground_Decal1", "Ground_Decal1", "Bones_01", "Bones_02"};

TEST(BaseShrines, NoPadsNoShrines) { EXPECT_TRUE(shrines_of(shrine_base()).empty()); }

TEST(BaseShrines, EveryPadGetsTheRuinArcsAndBraziers) {
    sim::map::Base base = shrine_base();
    base.spawn_pads = {{0, 0}};
    const auto out = shrines_of(base);
    ASSERT_GT(out.size(), 8u + 15u + 11u);
    const auto names = basekit_test::names(out);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 8), fixed);
    EXPECT_EQ(out[0].light->intensity, 70000);
    EXPECT_EQ(out[0].effect->first, client::kit::effects::KitEffect::ShaftMagic);
    EXPECT_EQ(out[4].effect->first, client::kit::effects::KitEffect::Fireflies);
    EXPECT_EQ(out[out.size() - 1].model, "Jar2B");
    EXPECT_EQ(out[out.size() - 2].model, "Jar2B");
    // The arcs lie behind the pad, away from the gate.
    const sim::Vec2 d = geo::unit_or_zero(base.gate - base.spawn_pads[0]);
    for (std::size_t i = 8; i + 2 < out.size(); ++i) EXPECT_LT(geo::dot(at(out[i]), d), 1.0f) << i << out[i].model;
}

TEST(BaseShrines, APadOnItsGateStandsUnturned) {
    const engine::Quat lean{0, 0, std::sin(0.175f), std::cos(0.175f)};
    // On the wall there is no room for anything optional; moved inside,
    // with the wall elsewhere, every optional piece collapses onto the pad.
    struct Case {
        sim::Vec2 gate;
        bool room;
    } cases[] = {{{20, 40}, false}, {{0, 0}, true}};
    for (const Case& c : cases) {
        sim::map::Base base = shrine_base();
        base.gate = c.gate;
        base.wonder = c.gate + sim::Vec2{0, 30};
        base.spawn_pads = {c.gate};
        const auto out = shrines_of(base);
        ASSERT_GE(out.size(), 8u);
        EXPECT_EQ(out.size() == 8, !c.room) << out.size();
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(at(out[i]), c.gate) << i;
            // The fixed pieces and whatever faces the pad stand unturned
            // (tilted ones keep their lean); the rocks keep their own turns.
            if (out[i].model.starts_with("Rock_")) continue;
            const bool tilted = i >= 1 && i <= 3;
            EXPECT_EQ(out[i].transform.rotation, tilted ? lean : engine::Quat::identity()) << i << " " << out[i].model;
        }
        // No brazier on the road from the wonder to the gate.
        EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const Piece& p) { return p.model == "Jar2B"; }), 0);
    }
}

TEST(BaseShrines, KeysRepeatBeyondFourPads) {
    sim::map::Base five = shrine_base();
    five.spawn_pads = {{-20, -20}, {-10, -20}, {0, -20}, {10, -20}, {0, 10}};
    sim::map::Base next = shrine_base();
    next.seat = 1;
    next.spawn_pads = {{0, 10}};
    const auto a = shrines_of(five), b = shrines_of(next);
    ASSERT_GT(a.size(), b.size());
    EXPECT_TRUE(std::equal(b.begin(), b.end(), a.end() - static_cast<std::ptrdiff_t>(b.size())));
    EXPECT_EQ(shrines_of(five), a);
}

TEST(BaseShrines, ARockWithoutRoomTakesItsMushroomAlong) {
    // A courtyard just larger than the mushrooms' ring: every mushroom point
    // has room, the rocks only where the square's corners reach out.
    sim::map::Base base = shrine_base();
    base.courtyard = {{-6.3f, -6.3f}, {6.3f, -6.3f}, {6.3f, 6.3f}, {-6.3f, 6.3f}};
    base.wall = {sim::Vec2{-40, 60}, sim::Vec2{40, 60}};
    base.gate = {0, 60};
    base.wonder = {0, 70};
    base.spawn_pads = {{0, 0}};
    const auto out = shrines_of(base);
    const sim::Vec2 p{0, 0}, d{0, 1};
    auto turned = [](sim::Vec2 v, float deg) {
        const float a = deg * 0.017453292f;
        return sim::Vec2{v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
    };
    int lonely = 0, together = 0;
    for (std::size_t i = 0; i <= 14; ++i) {
        const std::size_t k = i;  // seat 0, pad 0
        if (!(basekit::hash(k, 46) < 0.35f)) continue;
        const float phi = 95 + 170 * static_cast<float>(i) / 14 + 6 * (basekit::hash(k, 41) - 0.5f);
        const sim::Vec2 rock = p + (7.8f + 0.9f * basekit::hash(k, 42)) * turned(d, phi);
        const sim::Vec2 mushroom = p + 6.9f * turned(d, phi + 4);
        ASSERT_TRUE(spawner::Site::room(base, mushroom)) << i;
        const bool placed = std::any_of(out.begin(), out.end(), [&](const Piece& q) { return at(q) == mushroom; });
        EXPECT_EQ(placed, spawner::Site::room(base, rock)) << i;
        ++(spawner::Site::room(base, rock) ? together : lonely);
    }
    EXPECT_GT(lonely, 0);
    EXPECT_GT(together, 0);
}

TEST(BaseShrines, RoomAndBrazierDistancesAtTheirLimits) {
    sim::map::Base base = shrine_base();
    base.wall = {sim::Vec2{-10, 0}, sim::Vec2{10, 0}};
    const sim::Vec2 at_wall{0, -2.2f};
    ASSERT_EQ(geo::distance_to_segment(at_wall, base.wall[0], base.wall[1]), 2.2f);
    EXPECT_FALSE(spawner::Site::room(base, at_wall));
    EXPECT_TRUE(spawner::Site::room(base, {0, std::nextafter(-2.2f, -3.0f)}));
    // Within 1.2 m of the outline outside, but not at 1.2 m.
    EXPECT_TRUE(spawner::Site::room(base, {41.1f, 0}));
    EXPECT_FALSE(spawner::Site::room(base, {41.2f, 0}));
    EXPECT_FALSE(spawner::Site::room(base, {60, 0}));
    sim::map::Base none = base;
    none.courtyard.clear();
    EXPECT_FALSE(spawner::Site::room(none, {0, -20}));

    // A brazier exactly 4 m from the road from the wonder to the gate
    // stands; a little nearer it does not.
    sim::map::Base road = shrine_base();
    road.spawn_pads = {{0, 0}};
    const auto out = shrines_of(road);
    ASSERT_EQ(out.back().model, "Jar2B");
    const sim::Vec2 q = at(out.back());
    road.wonder = basekit_test::at_distance(q, 4.0f);
    ASSERT_EQ(geo::distance_to_segment(q, road.wonder, road.gate), 4.0f);
    auto has_q = [&](const std::vector<Piece>& v) {
        return std::any_of(v.begin(), v.end(), [&](const Piece& p) { return p.model == "Jar2B" && at(p) == q; });
    };
    EXPECT_TRUE(has_q(shrines_of(road)));
    road.wonder.y = std::nextafter(road.wonder.y, q.y);
    ASSERT_LT(geo::distance_to_segment(q, road.wonder, road.gate), 4.0f);
    EXPECT_FALSE(has_q(shrines_of(road)));
}

}  // namespace
