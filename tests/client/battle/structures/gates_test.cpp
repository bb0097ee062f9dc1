// Gates: the leaves that open for the owner's units, and the assembly
// chosen by battlefield, tier and props, with rubble where a gate tower fell.
#include <gtest/gtest.h>

#include <cmath>

#include "client/battle/dissect/bastion.h"
#include "client/battle/fade/marks.h"
#include "client/battle/structures/gate.h"
#include "client/battle/structures/look.h"
#include "client/battle/structures/sync.h"
#include "client/battle/wear/wear.h"
#include "render/components.h"
#include "client/kit/components.h"
#include "render/gltf/gltf.h"
#include "structures/structures_helpers.h"

namespace {

using namespace structures_test;
namespace structures = client::battle::structures;
using client::battle::scene::SceneUnit;
using sim::state::StructureKind;

// Both leaf tests place their units along x from this point, so a unit at x 104.5 is 4.5 m away.
const sim::Vec2 gate_point{100.0f, 100.0f};

// A unit counts as moving as soon as either part of its step is nonzero, so leaving the step out
// gives one that stands still.
SceneUnit unit(std::uint32_t id, sim::Vec2 at, int seat, sim::Vec2 step = {}) {
    SceneUnit u;
    u.id = sim::ids::UnitId{id};
    u.view = battle_test::unit_at(at.x, at.y, seat);
    u.pos = at;
    u.step = step;
    u.moving = step.x != 0 || step.y != 0;
    return u;
}

// The near and coming limits are bracketed rather than hit: a standing friend opens the leaf at
// 4.5 m but not at 5, a friend walking toward it at 10 m but not at 11.5. Past the near range the
// step's direction decides, so walking away or across at 10 m leaves it shut. The leaf belongs to
// seat 2, and units of other seats never open it, however close.
TEST(GateLeaves, OpenForTheOwnersUnitsNearOrComing) {
    struct Case {
        const char* what;
        SceneUnit who;
        float target;
    } cases[] = {
        {"friend standing at 4.5 m", unit(1, {104.5f, 100}, 2), 1},
        {"friend standing at 5 m", unit(1, {105, 100}, 2), 0},
        {"friend walking toward from 10 m", unit(1, {110, 100}, 2, {-0.3f, 0}), 1},
        {"friend walking toward from 11.5 m", unit(1, {111.5f, 100}, 2, {-0.3f, 0}), 0},
        {"friend walking away at 10 m", unit(1, {110, 100}, 2, {0.3f, 0}), 0},
        {"friend walking past at 10 m", unit(1, {110, 100}, 2, {0, 0.3f}), 0},
        {"enemy at 1 m", unit(1, {101, 100}, 1), 0},
        {"enemy walking toward from 8 m", unit(1, {108, 100}, 3, {-0.3f, 0}), 0},
        {"neutral at 1 m", unit(1, {101, 100}, -1), 0},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case leaves one unit alone to decide the target, which must be
        // exactly 0 or 1.
        client::battle::scene::Scene scene;
        scene.units = {c.who};
        EXPECT_EQ(structures::leaf_target(scene, structures::GateLeaf{gate_point, 1, 0, 2}), c.target) << c.what;
    }
    // The first unit in id order that counts is enough.
    client::battle::scene::Scene scene;
    // The enemy at 1 m and the friend at 50 m both fail to count, so the search has to go on past
    // them to unit 3, a friend at 3 m.
    scene.units = {unit(1, {101, 100}, 1), unit(2, {150, 100}, 2), unit(3, {103, 100}, 2)};
    EXPECT_EQ(structures::leaf_target(scene, structures::GateLeaf{gate_point, 1, 0, 2}), 1.0f);
}

// The leaf is spawned by hand, without a gate, so only the system that moves leaves acts on it. It
// starts with a Bulk because the sign of a new measurement is that component being taken away,
// which should happen once the leaf has stopped and not while it swings.
TEST(GateLeaves, OpenInOneAndAQuarterSecondsAndAreMeasuredAgainOnceAtRest) {
    StructuresApp t(0);
    auto& w = t.app.world();
    const engine::Entity leaf =
        w.spawn(structures::GateLeaf{gate_point, -1.0f, 0.0f, 0}, engine::Transform{}, client::battle::fade::Bulk{});
    t.scene().units = {unit(5, {102, 100}, 0)};

    int frames = 0;
    int removed_at = -1;
    // Forty frames run 15 past the expected stop, long enough to catch a leaf at rest that keeps
    // losing its Bulk. Putting the component back after each removal is what makes a second
    // removal visible.
    while (frames < 40) {
        t.step(std::chrono::milliseconds(50));
        ++frames;
        if (!w.contains<client::battle::fade::Bulk>(leaf)) {
            if (removed_at >= 0) ADD_FAILURE() << "Bulk removed again at frame " << frames;
            removed_at = frames;
            w.insert(leaf, client::battle::fade::Bulk{});  // measured again
        }
        // Until the first removal the leaf must still be on its way, so a Bulk dropped in
        // mid-swing fails here.
        if (removed_at < 0) {
            EXPECT_LT(w.get<structures::GateLeaf>(leaf)->open, 1.0f) << frames;
        }
    }
    // 0.8 a second: 25 frames of 50 ms.
    EXPECT_EQ(removed_at, 25);
    // Each frame adds 0.8 * 0.05 = 0.04, so 25 of them reach 1; the tolerance allows for rounding
    // in that sum.
    EXPECT_NEAR(w.get<structures::GateLeaf>(leaf)->open, 1.0f, 1e-6);
    const engine::Quat r = w.get<engine::Transform>(leaf)->rotation;
    // For a turn about y alone, twice atan2(y, w) gives back the signed angle. Fully open is 1.35
    // rad, and this leaf's sign of -1 makes it -1.35.
    EXPECT_NEAR(2.0f * std::atan2(r.y, r.w), -1.35f, 1e-5);

    // Left alone it closes again the same way, measured once more at rest.
    t.scene().units.clear();
    // Frames are counted afresh from the moment the unit is gone, and only the first removal is
    // kept; closing takes the same 25 frames as opening.
    removed_at = -1;
    for (int i = 1; i <= 30; ++i) {
        t.step(std::chrono::milliseconds(50));
        if (!w.contains<client::battle::fade::Bulk>(leaf)) {
            if (removed_at < 0) removed_at = i;
            w.insert(leaf, client::battle::fade::Bulk{});
        }
    }
    EXPECT_EQ(removed_at, 25);
    // The closed turn is compared without a tolerance, so the opening has to end at exactly zero
    // and leave no small remainder.
    EXPECT_EQ(w.get<engine::Transform>(leaf)->rotation, engine::Quat::identity());
}

// Holds seat 1's map base and a set of prop sizes. The app is left to each test, because the kit
// and the props have to be chosen before its first step builds the gate.
class Gates : public ::testing::Test {
protected:
    Gates() {
        const auto& world = *battle_test::game().world;
        base = world.map().bases.at(1);
    }
    // Seat 1's gate (id 10) with its gate towers (ids 11, 12) as given.
    void gate(StructuresApp& t, std::uint8_t tier, bool first_fallen = false) {
        // The towers go in by their order in the base, and that order gives the bit each one sets
        // when it falls: id 11 is bit 0, id 12 is bit 1. The gate itself stands here whatever its
        // towers do.
        t.put(10, structure(StructureKind::Gate, 1, base.gate, true, true, tier));
        t.put(11, structure(StructureKind::GateTower, 1, base.gate_towers[0], !first_fallen));
        t.put(12, structure(StructureKind::GateTower, 1, base.gate_towers[1]));
    }
    // Sorted, so that tests can compare names without depending on the order in which children
    // were spawned.
    std::vector<std::string> prop_names(StructuresApp& t, engine::Entity root) {
        std::vector<std::string> out;
        for (engine::Entity e : t.below<client::kit::KitProp>(root))
            out.push_back(t.app.world().get<client::kit::KitProp>(e)->name);
        std::sort(out.begin(), out.end());
        return out;
    }
    sim::map::Base base;
    // Sizes run width, height, depth. The post is in the set too, so a gate built from leaf props
    // also shows that they win over posts.
    const std::map<std::string, std::array<float, 3>> leaf_props{
        {"gate_tower", {3, 8, 3}}, {"gate_leaf_l", {3, 6, 0.5f}}, {"gate_leaf_r", {3, 6, 0.5f}}, {"gate_post", {1, 3, 1}}};
};

// The pack's gate is used up to tier 2, with the tower base numbered one above the tier. At tier
// 3, or without the pack, the leaf props are taken if present, then the posts, and a plain shape
// when there is neither.
TEST_F(Gates, TheAssemblyFollowsBattlefieldTierAndProps) {
    struct Case {
        const char* what;
        bool kit;
        std::uint8_t tier;
        bool leaf_props, post;
        const char* tower_base;  // a pack bastion base, or none
        // Four scenes are two towers and two leaves, two are a pair of posts; the pack's pieces
        // are counted as kit props instead.
        std::size_t scenes;      // art-library scenes below the gate
        bool plain;
    } cases[] = {
        {"pack, tier 0", true, 0, true, true, "Tower_Base1_1", 0, false},
        {"pack, tier 2", true, 2, true, true, "Tower_Base1_3", 0, false},
        {"pack, tier 3: leaf props", true, 3, true, true, nullptr, 4, false},
        {"pack, tier 3: posts", true, 3, false, true, nullptr, 2, false},
        {"no pack: leaf props", false, 1, true, true, nullptr, 4, false},
        {"no pack, no props", false, 1, false, false, nullptr, 0, true},
    };
    for (const Case& c : cases) {
        StructuresApp t(0);
        if (c.kit) t.kit_land();
        std::map<std::string, std::array<float, 3>> props;
        if (c.leaf_props) props = leaf_props;
        if (c.post) props["gate_post"] = {1, 3, 1};
        t.props(props);
        gate(t, c.tier);
        t.step();
        const auto seen = t.buildings();
        // Three structures were put but one building comes out: the gate towers are drawn as part
        // of the gate and get no building of their own.
        ASSERT_EQ(seen.size(), 1u) << c.what;
        const Seen& g = seen.at(10);
        EXPECT_EQ(g.plain, c.plain) << c.what;
        EXPECT_EQ(g.building.grade.tier, c.tier) << c.what;
        const auto names = prop_names(t, g.entity);
        EXPECT_EQ(std::count(names.begin(), names.end(), c.tower_base ? c.tower_base : "none"), c.tower_base ? 2 : 0)
            << c.what;
        EXPECT_EQ(t.below<render::gltf::SceneRoot>(g.entity).size(), c.scenes) << c.what;
        const auto leaves = t.below<structures::GateLeaf>(g.entity);
        // Leaves are missing from the plain gate and from the posts, which bar the passage
        // instead; every other assembly has a pair.
        EXPECT_EQ(leaves.size(), c.plain || (!c.leaf_props && !c.kit) || (c.tier == 3 && !c.leaf_props) ? 0u : 2u)
            << c.what;
    }
}

TEST_F(Gates, AFallenGateTowerLeavesRubbleBesideTheStandingSide) {
    StructuresApp t(0);
    t.kit_land();
    gate(t, 1, true);
    t.step();
    // Copied, because the map that buildings() returns is a temporary and a reference into it
    // would dangle.
    const Seen g = t.buildings().at(10);
    EXPECT_EQ(g.building.grade.fallen, 0b01);
    auto& w = t.app.world();
    const auto bastions = t.below<client::battle::dissect::Bastion>(g.entity);
    ASSERT_EQ(bastions.size(), 1u);
    // The one bastion left carries id 12, that of the tower still standing, and not the gate's id
    // 10.
    EXPECT_EQ(*w.get<client::battle::dissect::Bastion>(bastions[0]), (client::battle::dissect::Bastion{12u, 0}));

    const float width = structures::gate_width(*battle_test::game().world);
    const float setback = structures::gate_setback(*battle_test::game().world);
    EXPECT_NEAR(w.get<engine::Transform>(bastions[0])->translation.x, width * 0.5f + setback, 1e-5);
    const auto below_bastion = prop_names(t, bastions[0]);
    EXPECT_EQ(below_bastion, (std::vector<std::string>{"Banner", "Tower_Base1_2"}));

    // The rubble on the fallen side: a flattened bastion base.
    engine::Entity rubble{};
    // Only direct children are searched: the standing bastion has a Tower_Base1_2 of its own, one
    // level further down, which must not be taken for the rubble.
    for (engine::Entity c : w.children(g.entity))
        if (const auto* p = w.get<client::kit::KitProp>(c); p && p->name == "Tower_Base1_2") rubble = c;
    ASSERT_TRUE(w.alive(rubble));
    const auto& tf = *w.get<engine::Transform>(rubble);
    EXPECT_NEAR(tf.translation.x, -(width * 0.5f + setback), 1e-5);
    EXPECT_NEAR(tf.scale.x, 3.78f / 2.14f, 1e-5);
    // The base keeps its full footprint, a scale of about 1.77, while its height is cut to 0.38 of
    // that, about 0.67.
    EXPECT_NEAR(tf.scale.y, 0.38f * 3.78f / 2.14f, 1e-5);
    EXPECT_EQ(t.below<structures::GateLeaf>(g.entity).size(), 2u);

    // The other tower falling too rebuilds the gate with rubble on both sides.
    t.put(12, structure(StructureKind::GateTower, 1, base.gate_towers[1], false));
    t.step();
    const Seen again = t.buildings().at(10);
    // A new entity shows that the gate was replaced and not altered in place, so an entity kept
    // from before the change is stale.
    EXPECT_NE(again.entity, g.entity);
    EXPECT_EQ(again.building.grade.fallen, 0b11);
    EXPECT_TRUE(t.below<client::battle::dissect::Bastion>(again.entity).empty());
}

TEST_F(Gates, LeavesOpenToTheWonderSideAndAFallenGateHasNone) {
    StructuresApp t(0);
    t.kit_land();
    gate(t, 0);
    t.step();
    const Seen g = t.buildings().at(10);
    auto& w = t.app.world();
    const auto& world = *battle_test::game().world;
    const auto view = *t.scene().structure(sim::ids::StructureId{10});
    // The sign depends on where the wonder lies once the gate is turned, so it is worked out from
    // the built gate's own rotation.
    const float m = structures::mirror_sign(world, w.resource<client::view::ViewRotation>(), view, g.transform.rotation);
    std::vector<std::pair<float, float>> leaves;  // (x, sign)
    for (engine::Entity e : t.below<structures::GateLeaf>(g.entity))
        leaves.emplace_back(w.get<engine::Transform>(e)->translation.x, w.get<structures::GateLeaf>(e)->sign);
    // Sorting by x puts the left leaf first. The two carry opposite signs because they hinge at
    // opposite ends, and that makes both swing to the same side.
    std::sort(leaves.begin(), leaves.end());
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_LT(leaves[0].first, 0.0f);
    EXPECT_EQ(leaves[0].second, -m);
    EXPECT_EQ(leaves[1].second, m);

    // Putting id 10 again replaces the standing gate; with no gate left, its leaves go even though
    // both towers still stand.
    t.put(10, structure(StructureKind::Gate, 1, base.gate, false, true, 0));
    t.step();
    EXPECT_TRUE(t.below<structures::GateLeaf>(t.buildings().at(10).entity).empty());
}

// Each block builds its own app, since kit and props together decide the assembly. The expected
// places are worked out from the map's gate width, so they hold for whatever width it gives.
TEST_F(Gates, EachAssemblyPlacesItsPiecesByTheGateWidth) {
    const auto& world = *battle_test::game().world;
    const float w = structures::gate_width(world);
    const float k = structures::gate_setback(world);
    auto& props = leaf_props;
    auto x_of = [](StructuresApp& t, engine::Entity e) { return t.app.world().get<engine::Transform>(e)->translation.x; };

    {  // The pack's gate: bastions beyond the setback, leaves of stretched wall pieces, banners up high.
        StructuresApp t(0);
        t.kit_land();
        gate(t, 0);
        t.step();
        const Seen g = t.buildings().at(10);
        auto& wd = t.app.world();
        for (engine::Entity b : t.below<client::battle::dissect::Bastion>(g.entity)) {
            EXPECT_NEAR(std::fabs(x_of(t, b)), 0.5f * w + k, 1e-5);
            for (engine::Entity c : wd.children(b)) {
                if (wd.get<client::kit::KitProp>(c)->name == "Banner") {
                    EXPECT_NEAR(wd.get<engine::Transform>(c)->translation.y, 3.78f / 2.12f * 2.89f - 0.15f, 1e-5);
                }
            }
        }
        // A leaf's origin is its hinge at the outer end, and the piece hangs halfway back to the
        // middle, so turning the leaf swings the piece about the hinge. For a width of 6, h is
        // 3.75: the right leaf sits at 3.75, its piece at -1.875 within it, stretched by about
        // 1.53.
        const float h = 0.5f * w + 0.75f;
        for (engine::Entity leaf : t.below<structures::GateLeaf>(g.entity)) {
            const float x = x_of(t, leaf);
            EXPECT_NEAR(std::fabs(x), h, 1e-5);
            ASSERT_EQ(wd.children(leaf).size(), 1u);
            const engine::Entity piece = wd.children(leaf)[0];
            EXPECT_EQ(wd.get<client::kit::KitProp>(piece)->name, "Wall_wood_el2");
            const auto& tf = *wd.get<engine::Transform>(piece);
            EXPECT_NEAR(tf.translation.x, -0.5f * x, 1e-5) << "the piece reaches back toward the middle";
            EXPECT_NEAR(tf.scale.x, h / 2.45f, 1e-5);
            EXPECT_NEAR(tf.scale.y, 3.1f / 2.05f, 1e-5);
        }
    }
    {  // The leaf props: towers set by their width, leaves filling half the passage each.
        StructuresApp t(0);
        t.props(props);
        gate(t, 1);
        t.step();
        const Seen g = t.buildings().at(10);
        auto& wd = t.app.world();
        EXPECT_EQ(wd.get<client::battle::wear::Wear>(g.entity), nullptr);
        for (engine::Entity b : t.below<client::battle::dissect::Bastion>(g.entity)) {
            // For the 3 m wide tower prop this is half the gate's width plus 1.0; the setback
            // plays no part here.
            EXPECT_NEAR(std::fabs(x_of(t, b)), 0.5f * w + 0.4f * 3.0f - 0.2f, 1e-5);
            for (engine::Entity c : wd.children(b)) {
                if (const auto* p = wd.get<client::kit::KitProp>(c)) {
                    // The height follows from the prop's own: 6.25 * 0.8 - 1.0125 = 3.9875 for a
                    // tower of 8.
                    EXPECT_NEAR(wd.get<engine::Transform>(c)->translation.y, (8.0f - 1.75f) * 0.8f - 1.0125f, 1e-5)
                        << p->name;
                }
            }
        }
        for (engine::Entity leaf : t.below<structures::GateLeaf>(g.entity)) {
            const auto& tf = *wd.get<engine::Transform>(leaf);
            EXPECT_NEAR(std::fabs(tf.translation.x), 0.5f * w, 1e-5);
            // Each leaf hinges at the edge of the passage and is scaled to half of it, so the pair
            // meets in the middle. The 3 m prop is left as it is when the gate is 6 wide.
            EXPECT_NEAR(tf.scale.x, 0.5f * w / 3.0f, 1e-5);
            EXPECT_NEAR(tf.scale.y, 1.0f, 1e-5);
            EXPECT_EQ(tf.scale.z, 2.0f);
            // Here the scene sits on the leaf itself, not on a child as with the pack's wall
            // piece.
            EXPECT_TRUE(wd.contains<render::gltf::SceneRoot>(leaf));
        }
    }
    {  // The posts: either side of the passage, with a wooden bar across it.
        StructuresApp t(0);
        t.props({{"gate_post", {0.8f, 3, 0.8f}}});
        gate(t, 1);
        t.step();
        const Seen g = t.buildings().at(10);
        auto& wd = t.app.world();
        std::vector<float> posts;
        std::size_t bars = 0;
        for (engine::Entity c : wd.children(g.entity)) {
            const auto& tf = *wd.get<engine::Transform>(c);
            if (wd.contains<render::gltf::SceneRoot>(c)) {
                posts.push_back(tf.translation.x);
                // The 0.8 m post is scaled by 4 to a width of 3.2.
                EXPECT_NEAR(tf.scale.x, 3.2f / 0.8f, 1e-5);
            } else if (const auto* m = wd.get<render::Mesh3d>(c)) {
                ++bars;
                // Half the bar's height of 3.2, so its lower edge rests on the ground.
                EXPECT_NEAR(tf.translation.y, 1.6f, 1e-6);
                const auto bounds = wd.resource<engine::Assets<render::Mesh>>().get(m->handle)->bounds();
                EXPECT_NEAR(bounds->max.x - bounds->min.x, w, 1e-5);
                EXPECT_NEAR(bounds->max.y - bounds->min.y, 3.2f, 1e-5);
                EXPECT_NEAR(bounds->max.z - bounds->min.z, 0.7f, 1e-5);
            }
        }
        std::sort(posts.begin(), posts.end());
        ASSERT_EQ(posts.size(), 2u);
        // A post's centre lies half its scaled width, 1.6, beyond the edge of the passage, so its
        // inner face meets the end of the bar.
        EXPECT_NEAR(posts[0], -(1.6f + 0.5f * w), 1e-5);
        EXPECT_NEAR(posts[1], 1.6f + 0.5f * w, 1e-5);
        EXPECT_EQ(bars, 1u);
        EXPECT_EQ(wd.get<client::battle::wear::Wear>(g.entity)->level, 0u);
    }
}

// Without a base there are no gate ends to turn toward, so the gate keeps the identity turn. No
// gate towers are put either, yet both bastions are built, one on each side.
TEST_F(Gates, AGateOfASeatWithoutABaseStandsUnturned) {
    StructuresApp t(0);
    t.kit_land();
    t.put(10, structure(StructureKind::Gate, 6, {80, 80}, true, true, 0));
    t.step();
    const Seen g = t.buildings().at(10);
    EXPECT_EQ(g.transform.rotation, engine::Quat::identity());
    std::vector<float> xs;
    for (engine::Entity e : t.below<client::battle::dissect::Bastion>(g.entity))
        xs.push_back(t.app.world().get<engine::Transform>(e)->translation.x);
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_LT(xs[0], 0.0f);
    EXPECT_GT(xs[1], 0.0f);
}

}  // namespace
