// Gates: the leaves that open for the owner's units, and the assembly
// chosen by battlefield, tier and props, with rubble where a gate tower fell.
#include <gtest/gtest.h>

#include <cmath>

#include "client/battle/dissect/bastion.h"
#include "client/battle/fade/marks.h"
#include "client/battle/structures/gate.h"
#include "client/battle/structures/look.h"
#include "client/battle/structures/sync.h"
#include "client/kit/components.h"
#include "render/gltf/gltf.h"
#include "structures/structures_helpers.h"

namespace {

using namespace structures_test;
namespace structures = client::battle::structures;
using client::battle::scene::SceneUnit;
using sim::state::StructureKind;

const sim::Vec2 gate_point{100.0f, 100.0f};

SceneUnit unit(std::uint32_t id, sim::Vec2 at, int seat, sim::Vec2 step = {}) {
    SceneUnit u;
    u.id = sim::ids::UnitId{id};
    u.view = battle_test::unit_at(at.x, at.y, seat);
    u.pos = at;
    u.step = step;
    u.moving = step.x != 0 || step.y != 0;
    return u;
}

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
        client::battle::scene::Scene scene;
        scene.units = {c.who};
        EXPECT_EQ(structures::leaf_target(scene, structures::GateLeaf{gate_point, 1, 0, 2}), c.target) << c.what;
    }
    // The first unit in id order that counts is enough.
    client::battle::scene::Scene scene;
    scene.units = {unit(1, {101, 100}, 1), unit(2, {150, 100}, 2), unit(3, {103, 100}, 2)};
    EXPECT_EQ(structures::leaf_target(scene, structures::GateLeaf{gate_point, 1, 0, 2}), 1.0f);
}

TEST(GateLeaves, OpenInOneAndAQuarterSecondsAndAreMeasuredAgainOnceAtRest) {
    StructuresApp t(0);
    auto& w = t.app.world();
    const engine::Entity leaf =
        w.spawn(structures::GateLeaf{gate_point, -1.0f, 0.0f, 0}, engine::Transform{}, client::battle::fade::Bulk{});
    t.scene().units = {unit(5, {102, 100}, 0)};

    int frames = 0;
    int removed_at = -1;
    while (frames < 40) {
        t.step(std::chrono::milliseconds(50));
        ++frames;
        if (!w.contains<client::battle::fade::Bulk>(leaf)) {
            if (removed_at >= 0) ADD_FAILURE() << "Bulk removed again at frame " << frames;
            removed_at = frames;
            w.insert(leaf, client::battle::fade::Bulk{});  // measured again
        }
        if (removed_at < 0) {
            EXPECT_LT(w.get<structures::GateLeaf>(leaf)->open, 1.0f) << frames;
        }
    }
    // 0.8 a second: 25 frames of 50 ms.
    EXPECT_EQ(removed_at, 25);
    EXPECT_NEAR(w.get<structures::GateLeaf>(leaf)->open, 1.0f, 1e-6);
    const engine::Quat r = w.get<engine::Transform>(leaf)->rotation;
    EXPECT_NEAR(2.0f * std::atan2(r.y, r.w), -1.35f, 1e-5);

    // Left alone it closes again the same way, measured once more at rest.
    t.scene().units.clear();
    removed_at = -1;
    for (int i = 1; i <= 30; ++i) {
        t.step(std::chrono::milliseconds(50));
        if (!w.contains<client::battle::fade::Bulk>(leaf)) {
            if (removed_at < 0) removed_at = i;
            w.insert(leaf, client::battle::fade::Bulk{});
        }
    }
    EXPECT_EQ(removed_at, 25);
    EXPECT_EQ(w.get<engine::Transform>(leaf)->rotation, engine::Quat::identity());
}

class Gates : public ::testing::Test {
protected:
    Gates() {
        const auto& world = *battle_test::game().world;
        base = world.map().bases.at(1);
    }
    // Seat 1's gate (id 10) with its gate towers (ids 11, 12) as given.
    void gate(StructuresApp& t, std::uint8_t tier, bool first_fallen = false) {
        t.put(10, structure(StructureKind::Gate, 1, base.gate, true, true, tier));
        t.put(11, structure(StructureKind::GateTower, 1, base.gate_towers[0], !first_fallen));
        t.put(12, structure(StructureKind::GateTower, 1, base.gate_towers[1]));
    }
    std::vector<std::string> prop_names(StructuresApp& t, engine::Entity root) {
        std::vector<std::string> out;
        for (engine::Entity e : t.below<client::kit::KitProp>(root))
            out.push_back(t.app.world().get<client::kit::KitProp>(e)->name);
        std::sort(out.begin(), out.end());
        return out;
    }
    sim::map::Base base;
    const std::map<std::string, std::array<float, 3>> leaf_props{
        {"gate_tower", {3, 8, 3}}, {"gate_leaf_l", {3, 6, 0.5f}}, {"gate_leaf_r", {3, 6, 0.5f}}, {"gate_post", {1, 3, 1}}};
};

TEST_F(Gates, TheAssemblyFollowsBattlefieldTierAndProps) {
    struct Case {
        const char* what;
        bool kit;
        std::uint8_t tier;
        bool leaf_props, post;
        const char* tower_base;  // a pack bastion base, or none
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
        ASSERT_EQ(seen.size(), 1u) << c.what;
        const Seen& g = seen.at(10);
        EXPECT_EQ(g.plain, c.plain) << c.what;
        EXPECT_EQ(g.building.grade.tier, c.tier) << c.what;
        const auto names = prop_names(t, g.entity);
        EXPECT_EQ(std::count(names.begin(), names.end(), c.tower_base ? c.tower_base : "none"), c.tower_base ? 2 : 0)
            << c.what;
        EXPECT_EQ(t.below<render::gltf::SceneRoot>(g.entity).size(), c.scenes) << c.what;
        const auto leaves = t.below<structures::GateLeaf>(g.entity);
        EXPECT_EQ(leaves.size(), c.plain || (!c.leaf_props && !c.kit) || (c.tier == 3 && !c.leaf_props) ? 0u : 2u)
            << c.what;
    }
}

TEST_F(Gates, AFallenGateTowerLeavesRubbleBesideTheStandingSide) {
    StructuresApp t(0);
    t.kit_land();
    gate(t, 1, true);
    t.step();
    const Seen g = t.buildings().at(10);
    EXPECT_EQ(g.building.grade.fallen, 0b01);
    auto& w = t.app.world();
    const auto bastions = t.below<client::battle::dissect::Bastion>(g.entity);
    ASSERT_EQ(bastions.size(), 1u);
    EXPECT_EQ(*w.get<client::battle::dissect::Bastion>(bastions[0]), (client::battle::dissect::Bastion{true, 12, 0}));

    const float width = structures::gate_width(*battle_test::game().world);
    const float setback = structures::gate_setback(*battle_test::game().world);
    EXPECT_NEAR(w.get<engine::Transform>(bastions[0])->translation.x, width * 0.5f + setback, 1e-5);
    const auto below_bastion = prop_names(t, bastions[0]);
    EXPECT_EQ(below_bastion, (std::vector<std::string>{"Banner", "Tower_Base1_2"}));

    // The rubble on the fallen side: a flattened bastion base.
    engine::Entity rubble{};
    for (engine::Entity c : w.children(g.entity))
        if (const auto* p = w.get<client::kit::KitProp>(c); p && p->name == "Tower_Base1_2") rubble = c;
    ASSERT_TRUE(w.alive(rubble));
    const auto& tf = *w.get<engine::Transform>(rubble);
    EXPECT_NEAR(tf.translation.x, -(width * 0.5f + setback), 1e-5);
    EXPECT_NEAR(tf.scale.x, 3.78f / 2.14f, 1e-5);
    EXPECT_NEAR(tf.scale.y, 0.38f * 3.78f / 2.14f, 1e-5);
    EXPECT_EQ(t.below<structures::GateLeaf>(g.entity).size(), 2u);

    // The other tower falling too rebuilds the gate with rubble on both sides.
    t.put(12, structure(StructureKind::GateTower, 1, base.gate_towers[1], false));
    t.step();
    const Seen again = t.buildings().at(10);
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
    const float m = structures::mirror_sign(world, w.resource<client::view::ViewRotation>(), view, g.transform.rotation);
    std::vector<std::pair<float, float>> leaves;  // (x, sign)
    for (engine::Entity e : t.below<structures::GateLeaf>(g.entity))
        leaves.emplace_back(w.get<engine::Transform>(e)->translation.x, w.get<structures::GateLeaf>(e)->sign);
    std::sort(leaves.begin(), leaves.end());
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_LT(leaves[0].first, 0.0f);
    EXPECT_EQ(leaves[0].second, -m);
    EXPECT_EQ(leaves[1].second, m);

    t.put(10, structure(StructureKind::Gate, 1, base.gate, false, true, 0));
    t.step();
    EXPECT_TRUE(t.below<structures::GateLeaf>(t.buildings().at(10).entity).empty());
}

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
