// Carving damaged buildings and collapsing a fallen wonder: which pieces go,
// how many are thrown, and what a rebuilt or repaired building keeps.
#include <gtest/gtest.h>

#include <vector>

#include "client/battle/dissect/breaking.h"
#include "render/material.h"

namespace {

namespace dissect = client::battle::dissect;
using client::battle::structures::Building;
using engine::Entity;
using engine::Vec3;
using render::Mesh;

// `count` unit boxes stacked 2 m apart from y = `base`: one shell each, the
// higher always ranked first (the roll adds at most 1.4 m).
Mesh stack(std::size_t count, float base = 0.0f) {
    // Box i has its centre at base + 2i, so stack(4) has centres at 0, 2, 4 and 6. With the
    // largest roll the box at 4 reaches 5.4, still below the one at 6, which is why tests can name
    // the piece that goes first.
    Mesh m;
    for (std::size_t i = 0; i < count; ++i) {
        Mesh b = Mesh::box({0.4f, 0.4f, 0.4f});
        b.transform(engine::Transform::from_translation({0, base + 2.0f * static_cast<float>(i), 0}));
        // merge() returns a value only when it fails, so an empty result is the good case.
        if (i == 0) m = b;
        else EXPECT_FALSE(m.merge(b).has_value());
    }
    return m;
}

// Runs the carve and collapse systems in a bare app without a window. Tests change a building's
// damage or the scene between updates, and nothing is cut or thrown until the next update. The
// scene starts without a frame; the test of the fallen wonder sets one.
class Breaking : public ::testing::Test {
protected:
    void SetUp() override {
        engine::init_asset<Mesh>(app);
        engine::init_asset<render::StandardMaterial>(app);
        app.insert_resource(dissect::Shells{});
        app.insert_resource(dissect::Shed{});
        app.insert_resource(client::battle::scene::Scene{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(dissect::carve));
        app.add_systems(engine::Update, ENGINE_SYSTEM(dissect::collapse));
        // Kept so that a test can check that debris is drawn with the material of the mesh it came
        // from.
        material = w().resource_mut<engine::Assets<render::StandardMaterial>>()->add({});
    }
    engine::World& w() { return app.world(); }
    engine::Assets<Mesh>& meshes() { return *w().resource_mut<engine::Assets<Mesh>>(); }

    // A building of structure `id` at (10, 0, 0) with one mesh child per
    // mesh given.
    Entity building(std::uint32_t id, std::uint8_t damage, const std::vector<Mesh>& parts, std::uint8_t kind = 0) {
        // The root stands at x = 10 while its meshes lie about x = 0, so a piece placed by its
        // local position instead of its world position would be noticed.
        Building b;
        b.id = id;
        b.standing = true;
        b.visible = true;
        b.kind = kind;
        b.grade.damage = damage;
        const Entity root = w().spawn(b, engine::Transform::from_translation({10, 0, 0}), engine::Visibility::inherited);
        for (const Mesh& m : parts) {
            // Each child gets a mesh asset of its own, so cutting one leaves the others whole even
            // when they were made from the same stack.
            const Entity child = w().spawn(render::Mesh3d{meshes().add(Mesh(m))},
                                           render::MeshMaterial<render::StandardMaterial>{material},
                                           engine::Transform{}, engine::Visibility::inherited, render::NotShadowCaster{});
            w().set_parent(child, root);
        }
        return root;
    }
    void damage(Entity b, std::uint8_t stage) { w().get_mut<Building>(b)->grade.damage = stage; }

    std::vector<Entity> debris() {
        std::vector<Entity> out;
        for (auto [e, d] : w().query<Entity, const dissect::Debris>()) out.push_back(e);
        return out;
    }
    // Meshes without a parent. A building's root has no mesh and its parts have a parent, so what
    // is found here has come loose: debris, and the stump of a collapsed wonder.
    std::vector<Entity> pieces() {
        std::vector<Entity> out;
        for (auto [e, m] : w().query<Entity, const render::Mesh3d>().without<engine::Parent>()) out.push_back(e);
        return out;
    }
    // Goes through the handle the entity holds now, so it sees the cut mesh after a carve. The
    // reference points into the asset store; copy what must outlast an update.
    const Mesh& mesh_of(Entity e) { return *meshes().get(w().get<render::Mesh3d>(e)->handle); }
    Entity child(Entity root, std::size_t i = 0) { return w().children(root)[i]; }
    // A box has 6 faces of 2 triangles, which makes 36 indices.
    std::size_t boxes(Entity e) { return mesh_of(e).indices.size() / 36; }

    engine::App app;
    engine::Handle<render::StandardMaterial> material;
};

TEST_F(Breaking, ThreePiecesStayAndFourLoseOneThenTwo) {
    const Entity three = building(1, 0, {stack(3)});
    const Entity four = building(2, 0, {stack(4)});
    app.update();
    app.update();  // placed, then marked Carved(0)
    ASSERT_TRUE(w().contains<dissect::Carved>(four));
    damage(three, 2);
    damage(four, 1);
    app.update();
    // The three-piece building loses nothing, yet its mark below still moves on to stage 2.
    EXPECT_EQ(boxes(child(three)), 3u);
    EXPECT_EQ(w().get<dissect::Carved>(three)->stage, 2u);
    EXPECT_EQ(boxes(child(four)), 3u);
    ASSERT_EQ(debris().size(), 1u);
    damage(four, 2);
    app.update();
    // The count is a total for the stage, not a further cut: round(0.64) = 1 of four at stage 1
    // and round(1.52) = 2 at stage 2, so only one more goes now.
    EXPECT_EQ(boxes(child(four)), 2u);
    EXPECT_EQ(debris().size(), 2u);
    EXPECT_EQ(w().resource<dissect::Shed>().stages.at(2), 2u);

    // The first piece thrown was the top box: it showed where it stood,
    // moving up and away from the building.
    const Entity top = debris()[0];
    const auto* t = w().get<engine::Transform>(top);
    EXPECT_NEAR(t->translation.y, 6.0f, 1e-4f);
    EXPECT_NEAR(t->translation.x, 10.0f, 1e-4f);
    const dissect::Debris& d = *w().get<dissect::Debris>(top);
    EXPECT_GT(d.velocity[1], 0.0f);
    EXPECT_FALSE(d.sinks);  // a building's debris stays
    // It is drawn as its source was, round its own centre.
    EXPECT_TRUE(w().contains<render::NotShadowCaster>(top));
    EXPECT_EQ(w().get<render::MeshMaterial<render::StandardMaterial>>(top)->handle, material);
    // The mesh is centred on its own origin, so the 6 m of height are in the transform alone.
    EXPECT_NEAR(mesh_of(top).bounds()->center().y, 0.0f, 1e-5f);
    // The carved mesh remembers the uncut one.
    EXPECT_TRUE(w().contains<dissect::Uncut>(child(four)));
}

TEST_F(Breaking, StraightToStageTwoEndsAsThroughStageOne) {
    // Both buildings have the same mesh and the same place, so a ranking that depends on position
    // must still choose the same pieces for both.
    const Entity direct = building(1, 0, {stack(10)});
    const Entity stepped = building(2, 0, {stack(10, 0.0f)});
    app.update();
    app.update();
    damage(direct, 2);
    damage(stepped, 1);
    app.update();
    EXPECT_EQ(debris().size(), 4u + 2u);  // round(3.8) at once, round(1.6) first
    damage(stepped, 2);
    app.update();
    EXPECT_EQ(debris().size(), 8u);
    EXPECT_EQ(mesh_of(child(direct)).positions, mesh_of(child(stepped)).positions);
    EXPECT_EQ(boxes(child(direct)), 6u);
}

TEST_F(Breaking, ARebuiltBuildingIsCutAgainButThrowsNothing) {
    const Entity first = building(5, 0, {stack(10)});
    app.update();
    app.update();
    damage(first, 2);
    app.update();
    ASSERT_EQ(debris().size(), 4u);
    // A copy, since the building is despawned before the comparison.
    const auto carved = mesh_of(child(first)).positions;
    w().despawn(first);

    // The same structure id in a new entity that starts out damaged. The id is what links it to
    // the stage already recorded in Shed, so the cut is made again without new debris.
    const Entity again = building(5, 2, {stack(10)});
    app.update();
    app.update();
    app.update();
    EXPECT_EQ(w().get<dissect::Carved>(again)->stage, 2u);
    EXPECT_EQ(mesh_of(child(again)).positions, carved);
    // The four thrown by the first building are still there; they were not its children and
    // outlived it.
    EXPECT_EQ(debris().size(), 4u);
}

TEST_F(Breaking, AMeshLosingEveryShellIsHiddenNotDespawned) {
    Mesh spire = stack(1, 100.0f);
    const Entity b = building(1, 0, {spire, stack(4)});
    app.update();
    app.update();
    const Entity top = child(b, 0);
    // Pieces are ranked over the whole building and not mesh by mesh: round(1.9) = 2 of the five
    // go, the spire and the top box of the stack.
    damage(b, 2);  // five shells: two go, the spire first
    app.update();
    EXPECT_TRUE(w().alive(top));
    EXPECT_EQ(*w().get<engine::Visibility>(top), engine::Visibility::hidden);
    EXPECT_TRUE(w().contains<dissect::Uncut>(top));
    EXPECT_EQ(boxes(child(b, 1)), 3u);
    EXPECT_EQ(debris().size(), 2u);
}

TEST_F(Breaking, ARepairKeepsTheMissingPieces) {
    const Entity b = building(1, 0, {stack(10)});
    app.update();
    app.update();
    damage(b, 2);
    app.update();
    damage(b, 0);
    app.update();
    // A second update, so that a restore coming one update late would show as well.
    app.update();
    EXPECT_EQ(boxes(child(b)), 6u);
    EXPECT_EQ(w().get<dissect::Carved>(b)->stage, 2u);
    EXPECT_EQ(debris().size(), 4u);
}

TEST_F(Breaking, ABastionIsCutForItsOwnStructureAndMostOfItsDebrisSinks) {
    const Entity gate = building(1, 0, {stack(4)});
    // The bastion hangs under the gate but has its own structure id, 9, and its own stage. Its
    // part must follow that stage and not the damage of the Building above it.
    const Entity side = w().spawn(dissect::Bastion{9u, 0}, engine::Transform{}, engine::Visibility::inherited);
    w().set_parent(side, gate);
    const Entity part = w().spawn(render::Mesh3d{meshes().add(stack(20))}, engine::Transform{},
                                  engine::Visibility::inherited);
    w().set_parent(part, side);
    app.update();
    app.update();
    w().get_mut<dissect::Bastion>(side)->stage = 2;
    app.update();
    EXPECT_EQ(boxes(child(gate, 0)), 4u);  // the gate itself is undamaged
    // round(7.6) = 8 of the twenty go.
    EXPECT_EQ(boxes(part), 12u);
    std::size_t sinking = 0;
    for (Entity e : debris()) sinking += w().get<dissect::Debris>(e)->sinks ? 1 : 0;
    EXPECT_EQ(debris().size(), 8u);
    EXPECT_EQ(sinking, 5u);  // the three best-ranked pieces stay
    EXPECT_EQ(w().resource<dissect::Shed>().stages.at(9), 2u);
}

TEST_F(Breaking, NothingIsCutWhileAPropIsStillLoading) {
    const Entity b = building(1, 0, {stack(10)});
    // A KitProp without Dressed counts as still loading. Cutting now would rank the pieces before
    // the prop's own could be among them.
    const Entity prop = w().spawn(client::kit::KitProp{"tower"}, engine::Transform{}, engine::Visibility::inherited);
    w().set_parent(prop, b);
    app.update();
    app.update();
    damage(b, 2);
    app.update();
    // The mark stays at 0, so the damage is not lost but waits for the first update after the prop
    // is dressed.
    EXPECT_EQ(w().get<dissect::Carved>(b)->stage, 0u);
    EXPECT_TRUE(debris().empty());
    w().insert(prop, client::kit::Dressed{});
    app.update();
    EXPECT_EQ(w().get<dissect::Carved>(b)->stage, 2u);
    EXPECT_EQ(debris().size(), 4u);
}

TEST_F(Breaking, AFallenWonderCollapsesOnceLeavingItsLowPiecesStanding) {
    // The two differ in kind alone, 2 against 0, and both are absent from the frame, so it is the
    // kind that decides which one collapses.
    const Entity wonder = building(3, 0, {stack(10)}, 2);
    const Entity tower = building(4, 0, {stack(10)}, 0);
    client::battle::scene::Scene& scene = *w().resource_mut<client::battle::scene::Scene>();
    scene.frame = protocol::frame::Frame{};  // neither structure is in it any more
    app.update();
    app.update();
    // Ten boxes from 0 to 18 m: the four up to 6.3 m are the stump.
    EXPECT_TRUE(w().contains<dissect::Collapsed>(wonder));
    EXPECT_FALSE(w().contains<dissect::Collapsed>(tower));
    // Six pieces of debris and four of stump. The tower's mesh still has its parent and is not
    // counted.
    EXPECT_EQ(pieces().size(), 10u);
    EXPECT_EQ(debris().size(), 6u);
    for (Entity e : pieces()) {
        const auto* d = w().get<dissect::Debris>(e);
        const float y = w().get<engine::Transform>(e)->translation.y;
        EXPECT_EQ(d == nullptr, y < 6.3f) << y;
    }
    app.update();
    EXPECT_EQ(pieces().size(), 10u);  // once only
}

TEST_F(Breaking, AStumpHoldsAtMostFiveLowPieces) {
    std::vector<dissect::Fragment> fragments;
    // Nine fragments at height 0 and three at 10 m. Each has its own x, so that their rolls can
    // differ.
    for (int i = 0; i < 12; ++i)
        fragments.push_back({{}, {}, {}, {}, {static_cast<float>(i), i < 9 ? 0.0f : 10.0f, 0}});
    const auto low = dissect::stump(fragments);
    ASSERT_EQ(low.size(), 5u);
    for (std::size_t i : low) EXPECT_LT(i, 9u);
    // The result holds indices into `fragments`, in rising order of roll.
    for (std::size_t k = 1; k < low.size(); ++k)
        EXPECT_LE(dissect::spot_roll(fragments[low[k - 1]].world_centre),
                  dissect::spot_roll(fragments[low[k]].world_centre));
    fragments.resize(3);
    EXPECT_EQ(dissect::stump(fragments).size(), 3u);  // all equal height: all low
}

}  // namespace
