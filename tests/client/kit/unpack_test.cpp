// Loaded asset-pack files turned into parts: roots in file order, the
// transform product, the kit's materials by the file's names, the three
// tags, dome normals on leaves, heights from the meshes' own bounds, and
// the two derived cuts.
#include "client/kit/unpack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/kit/chain.h"
#include "kit_helpers.h"

namespace {

using client::kit::Kit;
using client::kit::Part;
using client::kit::Points;
using engine::Transform;
using engine::Vec3;
using engine::World;
using kit_test::box;
using kit_test::File;
using kit_test::NodeSpec;
using Material = engine::Handle<render::StandardMaterial>;

struct Fixture {
    World w;
    Kit kit;
    Fixture() {
        kit_test::add_stores(w);
        kit.fallback = standard().add({});
    }
    engine::Assets<render::StandardMaterial>& standard() {
        return *w.resource_mut<engine::Assets<render::StandardMaterial>>();
    }
    engine::Assets<render::Mesh>& meshes() { return *w.resource_mut<engine::Assets<render::Mesh>>(); }
    Material add_material(const std::string& name) { return kit.materials[name] = standard().add({}); }
    client::kit::Prepared prepare(const std::string& name, const File& f, const client::kit::Dissector& d = {}) {
        auto h = kit_test::add_file(w, f);
        const auto* file = w.resource<engine::Assets<render::gltf::Gltf>>().get(h);
        EXPECT_TRUE(file);
        return client::kit::prepare(name, *file, kit, meshes(), d);
    }
    float top_of(const Part& p) { return meshes().get(p.mesh)->bounds()->max.y; }
};

Transform at(Vec3 t, float scale = 1, engine::Quat r = {}) { return {t, r, {scale, scale, scale}}; }

void near(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(KitUnpack, RootsInFileOrderWithTheirDescendantsAndTheTransformProduct) {
    Fixture f;
    const auto quarter = engine::Quat::from_axis_angle({0, 1, 0}, 1.5707963f);
    File file;
    // Node 2 is a child of node 0, listed after the second root.
    file.nodes = {NodeSpec{"First", at({1, 0, 0}, 2, quarter), {box({0, 1, 0}, {1, 1, 1})}, {2}},
                  NodeSpec{"Second", at({0, 0, 5}), {box({0, 3, 0}, {1, 1, 1})}, {}},
                  NodeSpec{"Inner", at({1, 0, 0}), {box({0, 2, 0}, {1, 1, 1})}, {}}};
    auto p = f.prepare("Rock1", file);
    ASSERT_EQ(p.parts.size(), 3u);
    EXPECT_FLOAT_EQ(f.top_of(p.parts[0]), 2);
    EXPECT_FLOAT_EQ(f.top_of(p.parts[1]), 3);  // the first root's child before the second root
    EXPECT_FLOAT_EQ(f.top_of(p.parts[2]), 4);
    near(p.parts[0].transform.translation, {1, 0, 0}, "first root");
    // The child's (1, 0, 0) is scaled by 2 and turned a quarter about y.
    near(p.parts[1].transform.translation, {1, 0, -2}, "child");
    near(p.parts[1].transform.scale, {2, 2, 2}, "child scale");
    near(p.parts[1].transform.rotation.rotate({1, 0, 0}), {0, 0, -1}, "child rotation");
    near(p.parts[2].transform.translation, {0, 0, 5}, "second root");
}

TEST(KitUnpack, MaterialsComeFromTheKitTableByTheFilesNamesElseTheFallback) {
    Fixture f;
    const Material stone = f.add_material("Stone_elements");
    File file;
    file.materials = {"Stone_elements", "", "Not_in_the_table"};
    file.nodes = {NodeSpec{"Rock", {}, {box({}, {1, 1, 1}, 0), box({}, {1, 1, 1}, 1), box({}, {1, 1, 1}, 2),
                                        box({}, {1, 1, 1})}, {}}};
    auto p = f.prepare("Rock1", file);
    ASSERT_EQ(p.parts.size(), 4u);
    EXPECT_EQ(p.parts[0].material, stone);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(p.parts[i].material, f.kit.fallback) << "part " << i;
}

TEST(KitUnpack, ThreeNodeNamesTagTheirOwnPrimitivesOnly) {
    Fixture f;
    File file;
    file.nodes = {NodeSpec{"Pivot", {}, {box({}, {1, 1, 1}), box({}, {1, 1, 1})}, {1}},
                  NodeSpec{"Arm", {}, {box({}, {1, 1, 1})}, {}},
                  NodeSpec{"pivot", {}, {box({}, {1, 1, 1})}, {}},
                  NodeSpec{"Crystal", {}, {box({}, {1, 1, 1})}, {}},
                  NodeSpec{"Ring", {}, {box({}, {1, 1, 1})}, {}},
                  NodeSpec{"Ring ", {}, {box({}, {1, 1, 1})}, {}}};
    auto p = f.prepare("Turret", file);
    ASSERT_EQ(p.parts.size(), 7u);
    const std::vector<std::optional<std::string>> want{"Pivot", "Pivot", std::nullopt, std::nullopt,
                                                       "Crystal", "Ring", std::nullopt};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(p.parts[i].node, want[i]) << "part " << i;
}

TEST(KitUnpack, AFileWithoutNodesHasNoPartsAndNoHeight) {
    Fixture f;
    auto p = f.prepare("Empty", File{{"Stone_elements"}, {}});
    EXPECT_TRUE(p.parts.empty());
    EXPECT_EQ(p.height, 0.0f);
}

TEST(KitUnpack, HeightIsMeasuredFromEachMeshsOwnBounds) {
    Fixture f;
    File file;
    // Lifted 5 m by its node, the part's mesh still reaches 1 m.
    file.nodes = {NodeSpec{"Lifted", at({0, 5, 0}, 3), {box({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f})}, {}}};
    EXPECT_FLOAT_EQ(f.prepare("Post", file).height, 1.0f);

    // A mesh whose top is not a number adds nothing (the reader refuses
    // such files, but a mesh may be changed after loading).
    file.nodes.push_back(NodeSpec{"Broken", {}, {box({0, 0, 0}, {1, 1, 1})}, {}});
    auto h = kit_test::add_file(f.w, file);
    const auto* gltf = f.w.resource<engine::Assets<render::gltf::Gltf>>().get(h);
    f.meshes().get_mut(gltf->meshes[1].primitives[0].mesh)->positions[0].y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(client::kit::prepare("Post", *gltf, f.kit, f.meshes()).height, 1.0f);
}

TEST(KitUnpack, LeavesGetDomeNormalsOnACopyOfTheirMesh) {
    Fixture f;
    f.add_material("Tree_leaves");
    kit_test::Prim leaves;
    leaves.material = 0;
    // Bounds (-1, 0, -1) to (1, 2, 1): the canopy centre is (0, 0.65, 0).
    const float cy = 1.0f - 0.35f;
    leaves.positions = {{-1, 0, -1}, {1, 2, 1}, {0, cy, 0}, {1, cy, 0}};
    leaves.normals = {{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    leaves.indices = {0, 1, 2, 1, 3, 2};
    File file;
    file.materials = {"Tree_leaves", "Bark"};
    file.nodes = {NodeSpec{"Tree", {}, {leaves, leaves, box({}, {1, 1, 1}, 1)}, {}}};
    auto h = kit_test::add_file(f.w, file);
    const auto* gltf = f.w.resource<engine::Assets<render::gltf::Gltf>>().get(h);
    auto p = client::kit::prepare("Tree1", *gltf, f.kit, f.meshes());
    ASSERT_EQ(p.parts.size(), 3u);

    const auto& source = gltf->meshes[0].primitives;
    EXPECT_NE(p.parts[0].mesh, source[0].mesh);
    EXPECT_NE(p.parts[0].mesh, p.parts[1].mesh);  // each leaves part its own copy
    EXPECT_EQ(p.parts[2].mesh, source[2].mesh);   // bark is left as it is
    const render::Mesh& bent = *f.meshes().get(p.parts[0].mesh);
    // At the centre the direction is up: 0.4 x (1, 0, 0) + 0.6 x (0, 1, 0).
    const float len = std::sqrt(0.4f * 0.4f + 0.6f * 0.6f);
    near(bent.normals[2], {0.4f / len, 0.6f / len, 0}, "centre vertex");
    // Beside it, half a canopy out along x: dir (1, 0, 0) bends an up normal.
    near(bent.normals[3], {0.6f / len, 0.4f / len, 0}, "side vertex");
    // The source mesh keeps its normals.
    EXPECT_EQ(f.meshes().get(source[0].mesh)->normals[2], (Vec3{1, 0, 0}));
}

TEST(KitUnpack, LeavesWithoutNormalsKeepTheirMesh) {
    Fixture f;
    f.add_material("Tree_leaves");
    auto leaves = box({}, {1, 1, 1}, 0);
    leaves.normals.clear();
    File file{{"Tree_leaves"}, {NodeSpec{"Tree", {}, {leaves}, {}}}};
    auto h = kit_test::add_file(f.w, file);
    const auto* gltf = f.w.resource<engine::Assets<render::gltf::Gltf>>().get(h);
    auto p = client::kit::prepare("Tree1", *gltf, f.kit, f.meshes());
    ASSERT_EQ(p.parts.size(), 1u);
    EXPECT_EQ(p.parts[0].mesh, gltf->meshes[0].primitives[0].mesh);
}

// A splitter for the tests: every triangle is a piece of its own.
client::kit::Dissector by_triangle() {
    client::kit::Dissector d;
    d.shells = [](const render::Mesh& m) {
        std::vector<client::battle::dissect::Shell> out;
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
            out.push_back({{{m.indices[i], m.indices[i + 1], m.indices[i + 2]}}, {}});
        return std::optional(out);
    };
    d.sub_mesh = [](const render::Mesh& m, std::span<const client::battle::dissect::Triangle> tris, Vec3) {
        render::Mesh out = m;
        out.indices.clear();
        for (const auto& t : tris) out.indices.insert(out.indices.end(), t.begin(), t.end());
        return std::optional(out);
    };
    return d;
}

// A barricade: a leaning plank (one triangle) and an upright stake (one
// triangle), placed 2 m along x by their node.
File barricade() {
    kit_test::Prim piece;
    piece.positions = {{0, 0, 0}, {2, 0.2f, 0}, {0, 0.3f, 1},          // the plank, nearly flat
                       {0.5f, 0, 0}, {0.5f, 1.5f, 0.1f}, {0.7f, 0, 0}};  // the stake
    piece.normals.assign(6, {0, 1, 0});
    piece.indices = {0, 1, 2, 3, 4, 5};
    return File{{}, {NodeSpec{"Barricade", at({2, 0, 0}), {piece}, {}}}};
}

TEST(KitUnpack, TheDerivedCutsSplitWithTheStructureBreakingCode) {
    Fixture f;
    // The plank and the stake share no position: two pieces, of which the
    // stake alone stays, renumbered from 0.
    auto stake = f.prepare("Barricade1_stake", barricade());
    ASSERT_EQ(stake.parts.size(), 1u);
    const render::Mesh* mesh = f.meshes().get(stake.parts[0].mesh);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->indices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh->positions[1], (Vec3{0.5f, 1.5f, 0.1f}));
    EXPECT_EQ(mesh->normals.size(), 3u);
    near(stake.parts[0].transform.translation, {2 - 7.7f / 3, 0, -0.1f / 3}, "stake origin");

    // The banner's pole: what reaches 0.6 m, here the stake again.
    auto pole = f.prepare("Banner_pole", barricade());
    ASSERT_EQ(pole.parts.size(), 1u);
    EXPECT_EQ(f.meshes().get(pole.parts[0].mesh)->indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(KitUnpack, TheStakeKeepsTheMostUprightPieceWithItsFootAtTheOrigin) {
    Fixture f;
    auto p = f.prepare("Barricade1_stake", barricade(), by_triangle());
    ASSERT_EQ(p.parts.size(), 1u);
    EXPECT_EQ(f.meshes().get(p.parts[0].mesh)->indices, (std::vector<std::uint32_t>{3, 4, 5}));
    // Kept points (2.5, 0, 0), (2.5, 1.5, 0.1), (2.7, 0, 0): mean x 2.5667,
    // lowest y 0, mean z 0.0333; the node's 2 m minus that foot.
    near(p.parts[0].transform.translation, {2 - 7.7f / 3, 0, -0.1f / 3}, "stake origin");
    EXPECT_FLOAT_EQ(p.height, 1.5f);
}

TEST(KitUnpack, APoleWhosePiecesStayLowKeepsTheWholeBanner) {
    Fixture f;
    File low = barricade();
    low.nodes[0].prims[0].positions[4].y = 0.5f;  // nothing reaches 0.6 m
    auto p = f.prepare("Banner_pole", low, by_triangle());
    ASSERT_EQ(p.parts.size(), 1u);
    EXPECT_EQ(f.meshes().get(p.parts[0].mesh)->indices.size(), 6u);
    near(p.parts[0].transform.translation, {2, 0, 0}, "the file's origin");

    // Reaching 0.6 m, the stake is the pole and its foot goes under the origin.
    auto pole = f.prepare("Banner_pole", barricade(), by_triangle());
    ASSERT_EQ(pole.parts.size(), 1u);
    EXPECT_EQ(f.meshes().get(pole.parts[0].mesh)->indices, (std::vector<std::uint32_t>{3, 4, 5}));
    near(pole.parts[0].transform.translation, {2, 0, 0}, "pole origin");
}

TEST(KitUnpack, MasksAndFeet) {
    const float big = std::numeric_limits<float>::max();
    using Flags = std::vector<bool>;
    const Points leaning{{0, 0, 0}, {1, 1, 0}};
    const Points straight{{0, 0, 0}, {0.1f, 1, 0}};
    const Points low{{0, 0, 0}, {0, 0.59f, 0}};
    const Points tall{{0, 0.2f, 0}, {0, 0.6f, 0}};
    EXPECT_EQ(client::kit::upright({}), Flags{});
    EXPECT_EQ(client::kit::upright({leaning, straight, leaning}), (Flags{false, true, false}));
    EXPECT_EQ(client::kit::upright({straight, straight}), (Flags{true, false}));  // lowest index on ties
    EXPECT_EQ(client::kit::upright({{}, leaning}), (Flags{false, true}));        // empty leans furthest
    EXPECT_EQ(client::kit::plinth_free({low, tall, {}}), (Flags{false, true, false}));
    near(client::kit::stake_foot({{1, 2, 0}, {3, -1, 4}}), {2, -1, 2}, "stake foot");
    near(client::kit::pole_foot({{1, 2, 0}, {3, -1, 4}}), {0, -1, 0}, "pole foot");
    EXPECT_EQ(client::kit::stake_foot({}), (Vec3{0, big, 0}));
    EXPECT_EQ(client::kit::pole_foot({}), (Vec3{0, big, 0}));
}

TEST(KitUnpack, TheSystemPreparesEachLoadedModelOnce) {
    Fixture f;
    File file{{}, {NodeSpec{"Rock", {}, {box({0, 1, 0}, {1, 1, 1})}, {}}}};
    f.kit.models["Rock1"] = kit_test::add_file(f.w, file);
    // Requested but never loaded: stays pending without a word.
    f.kit.models["Missing"] = engine::Handle<render::gltf::Gltf>{};
    f.w.insert_resource(std::move(f.kit));
    client::kit::unpack(f.w);
    const Kit& kit = f.w.resource<Kit>();
    ASSERT_TRUE(kit.ready("Rock1"));
    EXPECT_FALSE(kit.ready("Missing"));
    EXPECT_EQ(kit.ready("Rock1")->parts.size(), 1u);
    EXPECT_FLOAT_EQ(kit.ready("Rock1")->height, 2.0f);
    const auto mesh = kit.ready("Rock1")->parts[0].mesh;
    client::kit::unpack(f.w);
    EXPECT_EQ(f.w.resource<Kit>().ready("Rock1")->parts[0].mesh, mesh);
}

}  // namespace
