// The glTF model layer: a file read into our own assets, spawned as a scene
// instance, skinned, loaded through the asset server, and never a crash on
// a malformed file.
#include "render/gltf/gltf.h"

#include "logging/logging.h"
#include "render/components.h"

#include "scene.h"
#include "units.h"

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace {

using namespace render;
using namespace render::gltf;
using engine::Entity;
using engine::World;

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// Two nodes, two named materials and one clip.
std::string small_model() {
    // The tests index into this model by position, so the order here matters: Root is node 0, Arm
    // is node 1, and "body" comes before "helm" both as a material and as a primitive.
    art::Scene s;
    const int root = s.add_node("Root");
    const int arm = s.add_node("Arm", root, {0, 1, 0});
    s.material({"body", {1, 0, 0, 1}});
    s.material({"helm", {0, 0, 1, 1}});
    art::add_box(s.nodes[arm].prims.emplace_back(art::Prim{"body", {}, {}}), {0, 0, 0}, {1, 1, 1});
    art::add_box(s.nodes[arm].prims.emplace_back(art::Prim{"helm", {}, {}}), {0, 1, 0}, {0.5f, 0.5f, 0.5f});
    art::Clip idle;
    idle.name = "idle";
    // Two key times and six values, so three values per key: Arm goes from its rest place (0, 1,
    // 0) to (0, 2, 0). The last key time, 1, is what the clip's duration is checked against.
    idle.channels.push_back(art::Channel{arm, false, {0, 1}, {0, 1, 0, 0, 2, 0}});
    s.clips.push_back(idle);
    return art::write_glb(s);
}

std::string figure() {
    return art::write_glb(art::build_figure({data::model::unit::ModelClass::LightInfantry, "humans"}).scene);
}

// The stores a bare World needs before add_model and spawn can run; the plugin test builds an App
// instead and does not call this.
void add_stores(World& w) {
    w.insert_resource(engine::Assets<Gltf>{});
    w.insert_resource(engine::Assets<Mesh>{});
    w.insert_resource(engine::Assets<Image>{});
    w.insert_resource(engine::Assets<StandardMaterial>{});
    w.insert_resource(engine::Assets<engine::animation::Clip>{});
}

// Reading works on bytes alone and leaves meshes and clips in the asset's pending part. The unpack
// call then moves them into the world's stores, so it has to come after the model is added and
// before anything looks up a mesh handle.
engine::Handle<Gltf> add_model(World& w, const std::string& glb) {
    auto g = read(bytes_of(glb), {});
    EXPECT_TRUE(g) << g.error();
    auto h = w.resource_mut<engine::Assets<Gltf>>()->add(std::move(*g));
    unpack(w);
    return h;
}

TEST(GltfRead, KeepsNodesMaterialsMeshesAndClips) {
    auto g = read(bytes_of(small_model()), {});
    ASSERT_TRUE(g) << g.error();
    ASSERT_EQ(g->nodes.size(), 2u);
    EXPECT_EQ(g->nodes[0].name, "Root");
    EXPECT_EQ(g->nodes[0].children, std::vector<std::uint32_t>{1});
    EXPECT_FLOAT_EQ(g->nodes[1].local.translation.y, 1.0f);
    ASSERT_EQ(g->materials.size(), 2u);
    EXPECT_EQ(g->materials[0].name, "body");
    ASSERT_TRUE(g->nodes[1].mesh);
    EXPECT_EQ(g->meshes[*g->nodes[1].mesh].primitives.size(), 2u);
    ASSERT_EQ(g->scenes.size(), 1u);
    EXPECT_EQ(g->scenes[0].roots, std::vector<std::uint32_t>{0});
    ASSERT_TRUE(g->named_animations.count("idle"));
    // The pending part is still filled because nothing has called unpack on this asset.
    ASSERT_EQ(g->pending->clips.size(), 1u);
    EXPECT_FLOAT_EQ(g->pending->clips[0].second.duration, 1.0f);
    // The vertex data stays on the CPU.
    ASSERT_EQ(g->pending->meshes.size(), 2u);
    // 24 positions are four corners for each of six faces: a box corner is stored once per face
    // that meets there.
    EXPECT_EQ(g->pending->meshes[0].second.positions.size(), 24u);
}

TEST(GltfSpawn, MakesAnEntityPerNodeAndAChildPerPrimitive) {
    World w;
    add_stores(w);
    auto h = add_model(w, small_model());
    int ready = 0;
    Entity seen;
    // The observer is registered before the scene is spawned, as it has to be in place when the
    // event is sent. Counting the calls is what shows that the second spawn_scenes made nothing
    // new.
    w.observe<SceneInstanceReady>([&](const SceneInstanceReady& r) { ++ready, seen = r.root; });
    Entity root = w.spawn(SceneRoot{{h, 0}}, engine::Transform{});
    spawn_scenes(w);
    spawn_scenes(w);  // once only
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(seen, root);
    const auto* inst = w.get<SceneInstance>(root);
    ASSERT_TRUE(inst);
    ASSERT_EQ(inst->nodes.size(), 2u);
    // Instance nodes are in the order of the file's nodes, so index 1 is Arm. Its children follow
    // the order of the primitives, which makes child 1 the helm.
    const Entity arm = inst->nodes[1];
    EXPECT_EQ(w.get<engine::Name>(arm)->value, "Arm");
    EXPECT_EQ(w.parent(arm), inst->nodes[0]);
    ASSERT_EQ(w.children(arm).size(), 2u);
    const Entity helm = w.children(arm)[1];
    EXPECT_EQ(w.get<MaterialName>(helm)->value, "helm");
    EXPECT_TRUE(w.get<Mesh3d>(helm));
    EXPECT_TRUE(w.resource<engine::Assets<Mesh>>().get(w.get<Mesh3d>(helm)->handle));
    EXPECT_TRUE(w.resource<engine::Assets<StandardMaterial>>().get(w.get<MeshMaterial<StandardMaterial>>(helm)->handle));
    // The player of the file's clips sits on the first top-level node.
    EXPECT_TRUE(w.contains<engine::animation::Player>(inst->nodes[0]));
    // A second copy shares the meshes.
    Entity other = w.spawn(engine::Transform{});
    // Calling spawn directly fills in an entity that has no SceneRoot, without waiting for
    // spawn_scenes.
    ASSERT_TRUE(spawn(w, other, {h, 0}));
    EXPECT_EQ(w.get<Mesh3d>(w.children(w.get<SceneInstance>(other)->nodes[1])[1])->handle, w.get<Mesh3d>(helm)->handle);
}

TEST(GltfSkin, RestPoseGivesIdentityJointsSharedByTheNodesPrimitives) {
    World w;
    add_stores(w);
    auto h = add_model(w, figure());
    Entity root = w.spawn(engine::Transform{});
    ASSERT_TRUE(spawn(w, root, {h, 0}));
    std::uint64_t last = 0;
    // Joint matrices are worked out from global transforms, so these have to be propagated before
    // update_skins runs.
    engine::propagate_transforms(w, last);
    update_skins(w);
    std::size_t skinned = 0;
    std::map<Entity, std::shared_ptr<const std::vector<Mat4>>> by_node;
    for (auto [e, sm, pose] : w.query<Entity, const SkinnedMesh, const SkinPose>()) {
        ++skinned;
        ASSERT_EQ(pose.joints->size(), sm.joints.size());
        // Primitives of one node share one set of matrices.
        auto [it, fresh] = by_node.emplace(w.parent(e), pose.joints);
        // This compares the shared pointers and not the matrices: equal values in two separate
        // buffers would fail.
        if (!fresh) { EXPECT_EQ(it->second, pose.joints); }
        // A joint matrix takes a vertex through the inverse bind matrix and then the joint's
        // present place. At rest the two cancel, leaving the identity, whose ones sit at elements
        // 0, 5, 10 and 15, the multiples of 5.
        for (const Mat4& m : *pose.joints)
            for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-4f);
    }
    // Without this the test would pass on a model with no skinned entity, as the loop body would
    // never run.
    EXPECT_GT(skinned, 0u);
}

// Re-encodes a model after a change made with tinygltf.
std::string edited(const std::string& glb, const std::function<void(tinygltf::Model&)>& edit) {
    tinygltf::TinyGLTF io;
    tinygltf::Model m;
    std::string err, warn;
    EXPECT_TRUE(io.LoadBinaryFromMemory(&m, &err, &warn, reinterpret_cast<const unsigned char*>(glb.data()),
                                        static_cast<unsigned>(glb.size())));
    // The edit changes the parsed model, so the file written afterwards is still a well-formed
    // container and only the relation the edit touched is broken.
    edit(m);
    std::ostringstream out;
    // The last two arguments turn pretty printing off and binary output on, so the result is a GLB
    // like the input.
    io.WriteGltfSceneToStream(&m, out, false, true);
    return out.str();
}

TEST(GltfRead, RefusesMalformedFilesWithTheReason) {
    const std::string good = small_model();
    struct Case {
        const char* name;
        std::function<void(tinygltf::Model&)> edit;
        const char* reason;
    };
    // Each reason is only looked for inside the error text, so the wording around it may change.
    // The edits rely on the small model's shape: two nodes, one mesh and one clip. Making Root (0)
    // a child of Arm (1), for example, closes a loop because Arm already hangs under Root.
    const std::vector<Case> cases{
        {"an accessor past its buffer", [](tinygltf::Model& m) { m.accessors[0].count += 1000; }, "reaches past"},
        {"an index past the vertices",
         [](tinygltf::Model& m) {
             // All attributes shrink together, so they still agree with each other and only the
             // indices, made for 24 vertices, point too far.
             for (const auto& [name, a] : m.meshes[0].primitives[0].attributes) m.accessors[static_cast<std::size_t>(a)].count = 2;
         },
         "past the vertex count"},
        {"a child that does not exist", [](tinygltf::Model& m) { m.nodes[0].children.push_back(99); }, "child"},
        {"a loop of nodes", [](tinygltf::Model& m) { m.nodes[1].children.push_back(0); }, "ancestor"},
        {"a missing mesh", [](tinygltf::Model& m) { m.nodes[1].mesh = 7; }, "mesh"},
        {"a clip on a missing node", [](tinygltf::Model& m) { m.animations[0].channels[0].target_node = 42; }, "node"},
    };
    for (const Case& c : cases) {
        auto r = read(bytes_of(edited(good, c.edit)), {});
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << c.name << ": " << r.error();
    }
    // The magic alone and no bytes at all have to come back as errors too, though there is no
    // complete header to read.
    EXPECT_FALSE(read(bytes_of(std::string("glTF")), {}));
    EXPECT_FALSE(read({}, {}));
}

// A binary glTF of one buffer of `vertices` positions and `accessors`
// position accessors over it (each starting one vertex further), with
// `primitives` primitives taking the accessors in turn.
std::string many_primitives(std::size_t vertices, int accessors, int primitives) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    // A position is three 4-byte floats, hence 12 bytes per vertex here and in the offsets below.
    m.buffers.emplace_back().data.assign(vertices * 12, 0);
    auto& view = m.bufferViews.emplace_back();
    view.buffer = 0;
    view.byteLength = vertices * 12;
    for (int a = 0; a < accessors; ++a) {
        auto& acc = m.accessors.emplace_back();
        acc.bufferView = 0;
        acc.byteOffset = std::size_t(a) * 12;
        acc.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        acc.type = TINYGLTF_TYPE_VEC3;
        // Taking off the number of accessors keeps the last one, which starts furthest in, inside
        // the buffer. Rounding down to a multiple of 3 leaves whole triangles, as there are no
        // indices. With 200000 vertices and 11 accessors this is 199989.
        acc.count = (vertices - std::size_t(accessors)) / 3 * 3;
    }
    auto& mesh = m.meshes.emplace_back();
    for (int p = 0; p < primitives; ++p) {
        auto& prim = mesh.primitives.emplace_back();
        prim.attributes["POSITION"] = p % accessors;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
    }
    m.nodes.emplace_back().mesh = 0;
    m.scenes.emplace_back().nodes = {0};
    tinygltf::TinyGLTF io;
    std::ostringstream out;
    io.WriteGltfSceneToStream(&m, out, false, true);
    return out.str();
}

// A small file must not multiply one accessor into gigabytes: primitives
// over the same accessors share one mesh, and what a file makes is capped.
TEST(GltfRead, SharesMeshesBetweenPrimitivesAndCapsTheVertices) {
    // Counted per primitive this would be 800 * 199998 vertices, far over the limit, so the file
    // is accepted only because a shared mesh counts once.
    auto shared = read(bytes_of(many_primitives(200'000, 1, 800)), {});
    ASSERT_TRUE(shared) << shared.error();
    ASSERT_EQ(shared->meshes[0].primitives.size(), 800u);
    EXPECT_EQ(shared->pending->meshes.size(), 1u) << "one mesh for 800 primitives over one accessor";
    EXPECT_EQ(shared->meshes[0].primitives[799].mesh, shared->meshes[0].primitives[0].mesh);

    ReadContext named;
    named.name = "units/many.glb";
    // Eleven accessors at different offsets cannot share a mesh, though their bytes overlap: 11 *
    // 199989 = 2199879, the number in the message.
    auto over = read(bytes_of(many_primitives(200'000, 11, 11)), named);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), "model units/many.glb has 2199879 vertices, over the 2000000 limit");

    // An embedded picture in another format than PNG is refused by name.
    std::string glb = edited(small_model(), [](tinygltf::Model& m) {
        auto& im = m.images.emplace_back();
        // The declared type says PNG while the bytes are something else, so the refusal has to
        // come from looking at the data.
        im.mimeType = "image/png";
        m.buffers[0].data.insert(m.buffers[0].data.end(), {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3e, 0x80, 0x3e, 32, 8});
        auto& v = m.bufferViews.emplace_back();
        v.buffer = 0;
        // The size is read after the 18 bytes were appended, so subtracting 18 gives the place
        // where they begin.
        v.byteOffset = m.buffers[0].data.size() - 18;
        v.byteLength = 18;
        im.bufferView = int(m.bufferViews.size()) - 1;
    });
    auto tga = read(bytes_of(glb), {});
    ASSERT_FALSE(tga);
    EXPECT_EQ(tga.error(), "cannot decode image 0: not a PNG file");
}

TEST(GltfRead, MutatedPlaceholderFilesGiveAnAssetOrAnError) {
    const std::string base = figure();
    // A fixed seed, with the generator's output used directly instead of through a distribution,
    // gives the same mutations on every run, so a failing round can be repeated.
    std::mt19937 rng(46);
    std::size_t errors = 0;
    for (int round = 0; round < 300; ++round) {
        std::string m = base;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < edits; ++k) {
            const std::size_t at = rng() % m.size();
            switch (rng() % 3) {
                case 0: m[at] = static_cast<char>(rng()); break;
                case 1: m.resize(at); break;
                default: m.insert(at, 1, static_cast<char>(rng())); break;
            }
            // Cutting at position 0 empties the string, and the next edit would then take a
            // remainder by zero.
            if (m.empty()) m = "x";
        }
        auto r = read(bytes_of(m), {});
        // Either result is fine, since a changed byte may do no harm; what counts is that read
        // returns, and that an error says something.
        if (!r) {
            ++errors;
            EXPECT_FALSE(r.error().empty());
        }
    }
    EXPECT_GT(errors, 0u);
}

TEST(GltfPlugin, LoadsThroughTheServerAndLogsAFailedFile) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("gltf_plugin_test_" + std::to_string(::getpid()));
    fs::create_directories(dir / "units");
    std::ofstream(dir / "units" / "a.glb", std::ios::binary) << small_model();
    std::ofstream(dir / "units" / "bad.glb", std::ios::binary) << "glTF broken";
    // The capture starts before the loads so that the line about the broken file is caught
    // whenever it is written.
    logging::Capture capture;
    engine::App app;
    app.add_plugin(engine::AssetPlugin{dir, 2});
    app.add_plugin(GltfPlugin{});
    auto& server = *app.world().resource_mut<engine::AssetServer>();
    auto good = server.load<Gltf>("units/a.glb");
    auto bad = server.load<Gltf>("units/bad.glb");
    // Loading goes on while the app updates, so this polls for at most 500 rounds of 2 ms sleep.
    // Being settled covers the failed file as well, which never reaches the store; the good one
    // also has to be there.
    for (int i = 0; i < 500 && !(server.settled(good.id()) && server.settled(bad.id()) &&
                                 app.world().resource<engine::Assets<Gltf>>().contains(good.id()));
         ++i) {
        app.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One more update lets the systems work on the model that has just arrived, as its mesh handle
    // is looked up in the Mesh store below.
    app.update();
    const auto& gltfs = app.world().resource<engine::Assets<Gltf>>();
    ASSERT_TRUE(gltfs.get(good));
    EXPECT_FALSE(gltfs.get(bad));
    const auto& first = gltfs.get(good)->meshes[0].primitives[0].mesh;
    EXPECT_TRUE(app.world().resource<engine::Assets<Mesh>>().get(first));
    bool logged = false;
    for (const auto& line : capture.lines()) logged |= line.find("units/bad.glb") != std::string::npos;
    EXPECT_TRUE(logged);
    fs::remove_all(dir);
}

}  // namespace
