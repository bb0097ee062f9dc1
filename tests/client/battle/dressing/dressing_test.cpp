// The plain battlefield's dressing: the forest's cells and rolls, the town
// wall's pieces, how a placement becomes a prop in the view, the dressing's
// start and its waiting for models still loading, and the shadows it drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "battle_helpers.h"
#include "client/battle/dressing/dressing.h"
#include "client/battle/edge/edge.h"
#include "client/battle/fade/marks.h"
#include "client/battle/landmarks/landmarks.h"
#include "render/components.h"
#include "sim/map/geometry.h"

namespace {

namespace dressing = client::battle::dressing;
using sim::Vec2;
using sim::map::grid::Grid;
using sim::map::grid::Kind;
using sim::map::grid::Terrain;

client::config::Game with(sim::map::MapGeometry map, float gate_passage_m = -1) {
    auto data = battle_test::game().world->data();
    if (gate_passage_m >= 0) data.map.gate_passage_m = gate_passage_m;
    client::config::Game g;
    g.world = std::make_shared<const sim::world::World>(std::move(data), std::move(map));
    return g;
}

// A map whose grid is `fill`, with its west half (x < split) open.
client::config::Game forest_map(Kind fill, float split) {
    auto map = battle_test::game().world->map();
    const std::uint32_t side = map.grid.side();
    std::vector<Terrain> cells(std::size_t{side} * side, Terrain{fill, 0});
    for (std::uint32_t r = 0; r < side; ++r)
        for (std::uint32_t c = 0; c < side; ++c)
            if (static_cast<float>(c) * map.grid.cell_m() < split) cells[r * side + c] = {Kind::Open, 0};
    map.grid = *Grid::from_cells(std::move(cells), side, map.grid.cell_m());
    return with(std::move(map));
}

std::size_t count(const std::vector<dressing::Placement>& ps, const std::string& name) {
    return static_cast<std::size_t>(std::count_if(ps.begin(), ps.end(), [&](const auto& p) { return p.name == name; }));
}

TEST(Forest, TreesOnWoodsRocksAndBushesOnItsEdge) {
    const std::vector<std::string> trees{"tree_01", "tree_02"}, rocks{"rock_01"}, bushes{"bush_01"};
    // Open ground holds nothing, whatever its rolls.
    EXPECT_TRUE(dressing::forest(forest_map(Kind::Open, 0), trees, rocks, bushes).empty());
    // Water neither.
    EXPECT_TRUE(dressing::forest(forest_map(Kind::Water, 0), trees, rocks, bushes).empty());
    // Woods everywhere: no open ground within 2 m, so only trees, on 82 %
    // of the cells.
    const auto wild = forest_map(Kind::Woods, 0);
    const auto all = dressing::forest(wild, trees, rocks, bushes);
    const float size = wild.world->map().size_m;
    const auto n = static_cast<std::size_t>(size / 3.2f);
    EXPECT_EQ(count(all, "rock_01") + count(all, "bush_01"), 0u);
    EXPECT_NEAR(static_cast<double>(all.size()) / static_cast<double>(n * n), 0.82, 0.03);
    for (const auto& p : all) {
        EXPECT_FALSE(p.fit);
        EXPECT_TRUE(p.shadows);
        EXPECT_EQ(p.height, 0.0f);
        EXPECT_GE(p.scale, 0.8f);
        EXPECT_LT(p.scale, 1.25f);
        EXPECT_GE(p.angle, 0.0f);
        EXPECT_LT(p.angle, 6.2831855f);
    }
    EXPECT_GT(count(all, "tree_01"), 0u);
    EXPECT_GT(count(all, "tree_02"), 0u);
    // Half open: rocks and bushes on the border.
    const auto half = forest_map(Kind::Blocked, size / 2);
    const auto edged = dressing::forest(half, trees, rocks, bushes);
    EXPECT_GT(count(edged, "rock_01"), 0u);
    EXPECT_GT(count(edged, "bush_01"), 0u);
    for (const auto& p : edged)
        if (p.name != "tree_01" && p.name != "tree_02") {
            EXPECT_LT(std::abs(p.at.x - size / 2), 2.0f + 1e-3f) << p.name;
        }
    // Without bushes, an edge cell that rolled a bush stays empty: it does
    // not fall back to a tree.
    const auto bare = dressing::forest(half, trees, rocks, {});
    EXPECT_EQ(bare.size(), edged.size() - count(edged, "bush_01"));
    std::set<std::pair<float, float>> kept;
    for (const auto& p : edged)
        if (p.name != "bush_01") kept.insert({p.at.x, p.at.y});
    for (const auto& p : bare) EXPECT_TRUE(kept.count({p.at.x, p.at.y})) << p.name;
    // Without any names: nothing.
    EXPECT_TRUE(dressing::forest(half, {}, {}, {}).empty());
    // The same map, the same forest.
    EXPECT_EQ(dressing::forest(half, trees, rocks, bushes), edged);
}

TEST(TownWalls, FittedPiecesWithTheGateOpen) {
    const auto& game = battle_test::game();
    const auto& map = game.world->map();
    const dressing::WallKit kit{"town_wall", std::string("town_tower"), 9.0f};
    const auto pieces = dressing::walls(game, kit);
    EXPECT_EQ(count(pieces, "town_tower"), map.bases.size() * 2);
    const float passage = game.world->data().map.gate_passage_m;
    for (const auto& base : map.bases) {
        const Vec2 d = sim::map::geometry::unit_or_zero(base.wall[1] - base.wall[0]);
        for (const auto& p : pieces) {
            if (p.name != "town_wall") continue;
            // No piece's middle lies in the opening of the passage + 6.6 m.
            const float along = sim::map::geometry::dot(p.at - base.gate, d);
            const float across = std::abs(sim::map::geometry::cross(d, p.at - base.gate));
            if (across < 0.5f) {
                EXPECT_GT(std::abs(along), 0.5f * passage + 3.3f) << base.seat;
            }
        }
    }
    for (const auto& p : pieces) {
        if (p.name != "town_wall") continue;
        EXPECT_TRUE(p.fit);
        EXPECT_GT(p.length, 0.3f);
        EXPECT_LE(p.length, 9.0f + 0.3f + 1e-4f);
    }
    // Without a tower: only pieces, one kit's spacing apart.
    const auto plain = dressing::walls(game, {"wall", std::nullopt, 3.6f});
    EXPECT_EQ(count(plain, "wall"), plain.size());
    EXPECT_GT(plain.size(), pieces.size());
}

TEST(TownWalls, AShortRunStillGetsOnePiece) {
    // A 10 m wall with its gate in the middle and a 12 m passage: each run
    // (5 m to the gate, less the 9.3 m half opening) runs backwards 4.3 m,
    // still one piece, stretched to its length plus the 0.3 m overlap.
    auto map = battle_test::game().world->map();
    map.bases.resize(1);
    map.bases[0].wall = {Vec2{50, 50}, Vec2{60, 50}};
    map.bases[0].gate = {55, 50};
    const auto game = with(map, 12.0f);
    const auto pieces = dressing::walls(game, {"town_wall", std::nullopt, 9.0f});
    ASSERT_EQ(pieces.size(), 2u);
    for (const auto& p : pieces) {
        EXPECT_NEAR(p.length, 4.3f + 0.3f, 1e-4f);
        EXPECT_EQ(p.angle, 0.0f);
    }
    EXPECT_NEAR(pieces[0].at.x, (50.0f + 45.7f) / 2, 1e-4f);
    EXPECT_NEAR(pieces[1].at.x, (64.3f + 60.0f) / 2, 1e-4f);
}

// --- the system

struct Dressing {
    engine::App app;
    engine::Assets<render::gltf::Gltf> elsewhere;  // hands out ids the store has not got yet

    explicit Dressing(std::uint32_t turns = 0) {
        engine::init_asset<render::gltf::Gltf>(app);
        app.insert_resource(battle_test::game());
        app.insert_resource(client::net::MatchInfo{});
        app.insert_resource(client::view::ViewRotation{battle_test::game().world->map().centre, turns});
        app.insert_resource(client::art::Art{});
        app.insert_resource(dressing::Dressed{false});
        app.insert_resource(dressing::Waiting{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(dressing::spawn));
    }
    engine::World& w() { return app.world(); }
    client::art::Art& art() { return w().resource_mut<client::art::Art>().get(); }
    static render::gltf::Gltf model() {
        render::gltf::Gltf g;
        g.scenes.push_back({});
        return g;
    }
    // A prop the library names; loaded now or later.
    client::art::GltfHandle prop(const std::string& name, bool loaded, std::array<float, 3> size = {1, 1, 1}) {
        auto h = loaded ? w().resource_mut<client::art::GltfStore>()->add(model()) : elsewhere.add(model());
        art().props[name] = {h, size};
        return h;
    }
    void arrive(const client::art::GltfHandle& h) { w().resource_mut<client::art::GltfStore>()->insert(h.id(), model()); }
    std::size_t spawned() { return w().query<const render::gltf::SceneRoot>().count(); }
    std::size_t spawned(const client::art::GltfHandle& h) {
        std::size_t n = 0;
        for (auto [root] : w().query<const render::gltf::SceneRoot>()) n += root.scene.gltf == h;
        return n;
    }
    bool finished() { return w().resource<dressing::Dressed>().finished; }
};

TEST(DressingSpawn, NeverStartsWithoutTrees) {
    Dressing d;
    d.prop("rock_01", true);
    d.prop("town_wall", true);
    for (int i = 0; i < 5; ++i) d.app.update();
    EXPECT_FALSE(d.finished());
    EXPECT_EQ(d.spawned(), 0u);
}

TEST(DressingSpawn, TreesThatCanNeverLoadFinishIt) {
    Dressing d;
    d.art().props["tree_01"] = {d.w().resource_mut<client::art::GltfStore>()->add(render::gltf::Gltf{}), {1, 1, 1}};
    d.app.update();
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(d.spawned(), 0u);
}

// A first tree whose file is broken can never load: the dressing goes on
// with the other trees, which take its cells, instead of waiting for it
// for the whole match.
TEST(DressingSpawn, ABrokenFirstTreeLeavesTheOthersToGrowTheForest) {
    Dressing d;
    const auto broken = d.w().resource_mut<client::art::GltfStore>()->add(render::gltf::Gltf{});
    d.art().props["tree_01"] = {broken, {1, 1, 1}};
    const auto second = d.prop("tree_02", true);
    d.prop("rock_01", true);
    d.app.update();
    ASSERT_TRUE(d.finished());
    EXPECT_EQ(d.spawned(broken), 0u);
    // Every tree of the forest and the edge is the one that loaded.
    const auto wild = dressing::forest(battle_test::game(), {"tree_02"}, {"rock_01"}, {});
    const auto rim = client::battle::edge::trees(battle_test::game(), std::vector<std::string>{"tree_02"}, {});
    EXPECT_EQ(d.spawned(second), count(wild, "tree_02") + rim.size());
    EXPECT_EQ(d.w().resource<dressing::Waiting>().lost, (std::set<std::string>{"tree_01"}));
}

TEST(DressingSpawn, WaitsForTheFirstTreeThenPlacesOnce) {
    Dressing d;
    const auto tree = d.prop("tree_01", false);
    d.prop("pine_01", true);
    d.prop("town_wall", true);
    d.app.update();
    // Neither "tree_01" nor the list's first name ("tree_01") is loaded.
    EXPECT_EQ(d.spawned(), 0u);
    EXPECT_FALSE(d.finished());
    d.arrive(tree);
    d.app.update();
    EXPECT_TRUE(d.finished());
    const std::size_t once = d.spawned();
    EXPECT_GT(once, 100u);
    for (int i = 0; i < 3; ++i) d.app.update();
    EXPECT_EQ(d.spawned(), once);
}

TEST(DressingSpawn, APlacementWaitsForItsModel) {
    Dressing d;
    d.prop("tree_01", true);
    const auto wall = d.prop("town_wall", false, {4.5f, 2, 1});
    d.app.update();
    // The wall pieces wait for their model, and the trees behind them in
    // the list wait their turn; nothing is dropped.
    EXPECT_EQ(d.spawned(wall), 0u);
    EXPECT_FALSE(d.finished());
    const auto pieces = dressing::walls(battle_test::game(), {"town_wall", std::nullopt, 9.0f});
    const std::size_t waiting = d.w().resource<dressing::Waiting>().placements.size();
    EXPECT_GT(waiting, pieces.size());
    d.app.update();
    EXPECT_FALSE(d.finished());
    d.arrive(wall);
    d.app.update();
    EXPECT_EQ(d.spawned(wall), pieces.size());
    EXPECT_EQ(d.spawned(), waiting);
    EXPECT_TRUE(d.finished());
    // Fitted by the side file's x: length / 4.5.
    for (auto [root, t] : d.w().query<const render::gltf::SceneRoot, const engine::Transform>()) {
        if (!(root.scene.gltf == wall)) continue;
        EXPECT_GT(t.scale.x, 0.0f);
        EXPECT_LT(t.scale.x, (9.0f + 0.3f) / 4.5f + 1e-4f);
        EXPECT_EQ(t.scale.y, 1.0f);
    }
}

TEST(DressingSpawn, FadesTreesAndWallsAndDropsFarShadows) {
    Dressing d;
    d.prop("tree_01", true);
    d.prop("pine_01", true);
    d.prop("rock_01", true);
    d.prop("town_wall", true);
    d.app.update();
    ASSERT_TRUE(d.finished());
    std::size_t faded = 0, shadowless = 0, rocks_faded = 0;
    const auto rock = d.art().props.at("rock_01").gltf;
    for (auto [e, root] : d.w().query<engine::Entity, const render::gltf::SceneRoot>()) {
        faded += d.w().contains<client::battle::fade::Fades>(e);
        shadowless += d.w().contains<dressing::Shadowless>(e);
        if (root.scene.gltf == rock) rocks_faded += d.w().contains<client::battle::fade::Fades>(e);
    }
    EXPECT_GT(faded, 100u);
    EXPECT_EQ(rocks_faded, 0u);
    // The edge trees beyond 12 m cast no shadow.
    EXPECT_GT(shadowless, 10u);
}

TEST(DressingSpawn, StaysWithinTheViewsPartBudgetLeavingOutEdgeTreesFirst) {
    Dressing d;
    // A tree of three mesh parts, a wall piece of one.
    const auto model = [](std::size_t parts) {
        render::gltf::Gltf g;
        g.scenes.push_back({"", {0}});
        g.nodes.push_back({"root", {}, 0, std::nullopt, {1}});
        g.nodes.push_back({"child", {}, 1, std::nullopt, {}});
        g.meshes.push_back({"a", std::vector<render::gltf::Primitive>(parts - 1)});
        g.meshes.push_back({"b", std::vector<render::gltf::Primitive>(1)});
        return g;
    };
    EXPECT_EQ(dressing::parts_of(model(3), 0), 3u);
    EXPECT_EQ(dressing::parts_of(model(3), 1), 0u);
    auto& store = d.w().resource_mut<client::art::GltfStore>().get();
    const auto tree = store.add(model(3));
    const auto wall = store.add(model(2));
    d.art().props["tree_01"] = {tree, {1, 1, 1}};
    d.art().props["town_wall"] = {wall, {1, 1, 1}};
    d.app.update();
    ASSERT_TRUE(d.finished());
    const auto& work = d.w().resource<dressing::Waiting>();
    EXPECT_LE(work.parts, dressing::part_budget);
    EXPECT_GT(work.parts, dressing::part_budget - 3);
    EXPECT_GT(work.left_out, 0u);
    // Every wall piece is there; the trees fill the rest, thinned evenly
    // over the map, not cut off at one end of it.
    EXPECT_EQ(d.spawned(wall), dressing::walls(battle_test::game(), {"town_wall", std::nullopt, 9.0f}).size());
    int quarters[4] = {0, 0, 0, 0};
    for (auto [root, t] : d.w().query<const render::gltf::SceneRoot, const engine::Transform>())
        if (root.scene.gltf == tree) ++quarters[(t.translation.x > 0 ? 1 : 0) + (t.translation.z > 0 ? 2 : 0)];
    for (int q : quarters) EXPECT_GT(q, 60) << q;
}

TEST(DressingSpawn, AFailedModelIsLeftOutAndTheDressingFinishes) {
    Dressing d;
    d.prop("tree_01", true);
    // Named, with a glTF that has no scene: it will never show.
    auto empty = d.w().resource_mut<client::art::GltfStore>()->add(render::gltf::Gltf{});
    d.art().props["town_wall"] = {empty, {1, 1, 1}};
    d.app.update();
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(d.spawned(empty), 0u);
}

TEST(DressingPlace, TurnedIntoTheViewAndFitted) {
    engine::App app;
    auto& w = app.world();
    engine::CommandQueue queue;
    engine::Commands commands(w, queue);
    const Vec2 centre = battle_test::game().world->map().centre;
    const client::view::ViewRotation rotation{centre, 1};
    render::gltf::SceneRef scene;
    dressing::Placement fitted{"town_wall", true, 2.0f, {centre.x + 10, centre.y}, 0.0f, 1, 0.25f, false};
    dressing::Placement plain{"rock_01", false, 0, {centre.x, centre.y + 4}, 0.5f, 1.3f, 0, true};
    dressing::place(commands, fitted, scene, 0.05f, rotation);
    dressing::place(commands, plain, scene, 0.05f, rotation);
    queue.apply(w);
    std::vector<engine::Entity> es;
    for (auto [e, t] : w.query<engine::Entity, const engine::Transform>()) es.push_back(e);
    ASSERT_EQ(es.size(), 2u);
    const auto& a = *w.get<engine::Transform>(es[0]);
    // A side file's size under 0.1 counts as 0.1: 2 / 0.1.
    EXPECT_FLOAT_EQ(a.scale.x, 20.0f);
    EXPECT_EQ(a.scale.y, 1.0f);
    const auto want = rotation.to_world_at(fitted.at, 0.25f);
    EXPECT_NEAR(a.translation.x, want.x, 1e-4f);
    EXPECT_NEAR(a.translation.y, 0.25f, 1e-6f);
    EXPECT_NEAR(a.translation.z, want.z, 1e-4f);
    // The quarter turn of the view turns the prop with it.
    EXPECT_NEAR(a.rotation.y, std::sin(0.25f * 3.14159265f), 1e-5f);
    EXPECT_TRUE(w.contains<client::battle::fade::Fades>(es[0]));
    EXPECT_TRUE(w.contains<dressing::Shadowless>(es[0]));
    const auto& b = *w.get<engine::Transform>(es[1]);
    EXPECT_EQ(b.scale, (engine::Vec3{1.3f, 1.3f, 1.3f}));
    EXPECT_FALSE(w.contains<client::battle::fade::Fades>(es[1]));
    EXPECT_FALSE(w.contains<dressing::Shadowless>(es[1]));
}

TEST(DropShadows, OnlyUnderShadowlessRoots) {
    engine::App app;
    app.add_plugin(dressing::DressingPlugin{});
    auto& w = app.world();
    const auto build = [&](bool shadowless) {
        const auto root = shadowless ? w.spawn(dressing::Shadowless{}) : w.spawn();
        const auto node = w.spawn();
        w.set_parent(node, root);
        const auto mesh = w.spawn(render::Mesh3d{});
        w.set_parent(mesh, node);
        const auto bare = w.spawn();
        w.set_parent(bare, node);
        w.trigger(render::gltf::SceneInstanceReady{root});
        return std::pair{mesh, bare};
    };
    const auto [off, bare] = build(true);
    const auto [on, other] = build(false);
    EXPECT_TRUE(w.contains<render::NotShadowCaster>(off));
    EXPECT_FALSE(w.contains<render::NotShadowCaster>(bare));
    EXPECT_FALSE(w.contains<render::NotShadowCaster>(on));
    (void)other;
}

}  // namespace
