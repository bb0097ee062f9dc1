// Unit model files that repeat a part's geometry end up showing one mesh for
// it: the count of meshes the field can need stays the count of distinct
// parts, not parts times files.
#include "client/art/share.h"

#include "render/gltf/gltf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

using client::art::Art;
using client::art::MeshShare;
using render::Mesh;
using render::gltf::Gltf;

// Holds its own Art next to the app. The world sees that Art only when a copy is inserted, so a
// model registered after the last insert is unknown to share_meshes until the next one.
struct Field {
    engine::App app;
    Art art;
    Field() {
        app.add_plugin(engine::AssetPlugin{std::filesystem::temp_directory_path(), 1});
        app.add_plugin(render::gltf::GltfPlugin{});
        app.world().init_resource<MeshShare>();
    }
    engine::Assets<Mesh>& meshes() { return *app.world().resource_mut<engine::Assets<Mesh>>(); }
    engine::Assets<Gltf>& files() { return *app.world().resource_mut<engine::Assets<Gltf>>(); }
    // A model file with one mesh entry of these parts.
    void model(const std::string& name, const std::vector<Mesh>& parts) {
        Gltf g;
        auto& entry = g.meshes.emplace_back();
        // Every part is added to the store afresh, so equal geometry starts out under different
        // ids, as if each file had been loaded by itself.
        for (const Mesh& m : parts) entry.primitives.push_back({meshes().add(m), std::nullopt, false});
        client::art::Model m;
        m.gltf = files().add(std::move(g));
        art.models[name] = std::move(m);
    }
    // Inserts the current Art again on each call, which lets a test register more models between
    // two passes.
    void share() {
        app.world().insert_resource(art);
        client::art::share_meshes(app.world());
        app.update();  // the dropped copies leave the store
        app.update();
    }
    // Reads the ids out of the stored file rather than out of the handles given to model(), so it
    // shows what share_meshes has rewritten. Primitives keep their order, which is why tests may
    // pick parts by index. An unknown name throws from at().
    std::vector<engine::AssetId> parts(const std::string& name) {
        std::vector<engine::AssetId> out;
        const Gltf* g = app.world().resource<engine::Assets<Gltf>>().get(art.models.at(name).gltf);
        for (const auto& e : g->meshes)
            for (const auto& p : e.primitives) out.push_back(p.mesh.id());
        return out;
    }
};

Mesh body() { return Mesh::box({0.3f, 0.9f, 0.2f}); }
Mesh head() { return Mesh::box({0.2f, 0.2f, 0.2f}); }
Mesh shield() { return Mesh::plane(0.6f); }

TEST(MeshShare, FilesRepeatingAPartShowOneMeshForIt) {
    Field f;
    f.model("a_infantry", {body(), head()});
    f.model("b_infantry", {body(), head(), shield()});
    f.model("c_infantry", {head(), body()});
    // Seven copies at this point: 2 + 3 + 2. Three distinct parts should remain, hence the drop of
    // four checked below.
    const std::size_t before = f.meshes().size();
    f.share();
    const auto a = f.parts("a_infantry"), b = f.parts("b_infantry"), c = f.parts("c_infantry");
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 3u);
    ASSERT_EQ(c.size(), 2u);
    // The third file lists its head first, so its body is c[1] and its head c[0].
    std::set<engine::AssetId> bodies{a[0], b[0], c[1]}, heads{a[1], b[1], c[0]};
    EXPECT_EQ(bodies.size(), 1u);
    EXPECT_EQ(heads.size(), 1u);
    EXPECT_NE(*bodies.begin(), *heads.begin());
    EXPECT_EQ(f.meshes().size(), before - 4) << "the four repeated copies are dropped";
    for (auto id : {a[0], a[1], b[2]}) EXPECT_NE(f.meshes().get(id), nullptr);
    // Three bodies need two replacements and three heads need two more; the lone shield adds none.
    EXPECT_EQ(f.app.world().resource<MeshShare>().shared, 4u);
}

TEST(MeshShare, PartsThatDifferInAnyAttributeStayApart) {
    Mesh coloured = body();
    coloured.colors.assign(coloured.positions.size(), {1, 0, 0, 1});
    Mesh moved = body();
    // A shift of one coordinate by a thousandth is already enough to keep a part separate.
    moved.positions[0].x += 0.001f;
    Mesh flipped = body();
    // Leaves the same index values in another order, so a comparison that ignored order would
    // wrongly merge this part with the plain one.
    std::swap(flipped.indices[0], flipped.indices[1]);
    Field f;
    f.model("plain", {body()});
    f.model("coloured", {coloured});
    f.model("moved", {moved});
    f.model("flipped", {flipped});
    f.share();
    std::set<engine::AssetId> ids;
    for (const char* n : {"plain", "coloured", "moved", "flipped"}) ids.insert(f.parts(n).at(0));
    EXPECT_EQ(ids.size(), 4u);
}

TEST(MeshShare, ManyFilesOfTheSamePartsNeedAsManyMeshesAsThereAreParts) {
    Field f;
    // Puts 300 meshes in the store, of which 297 are repeats.
    for (int i = 0; i < 100; ++i) f.model("model_" + std::to_string(i), {body(), head(), shield()});
    f.share();
    std::set<engine::AssetId> shown;
    for (int i = 0; i < 100; ++i)
        for (auto id : f.parts("model_" + std::to_string(i))) shown.insert(id);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(f.meshes().size(), 3u);
    // Going through again changes nothing.
    f.share();
    EXPECT_EQ(f.meshes().size(), 3u);
}

TEST(MeshShare, AFileWaitsUntilItsPartsAreInTheStore) {
    Field f;
    f.model("first", {body()});
    // A second file still decoding: its part is named but not yet stored.
    Gltf g;
    auto handle = f.meshes().add(body());
    // Taking the value out while keeping the handle leaves an id that is live but has no mesh
    // behind it.
    auto value = f.meshes().remove(handle.id());
    g.pending = std::make_shared<render::gltf::Pending>();
    // Must come before the handle is moved into the primitive on the next line, since the id is
    // still read from it here.
    g.pending->meshes.emplace_back(handle.id(), std::move(*value));
    g.meshes.emplace_back().primitives.push_back({std::move(handle), std::nullopt, false});
    client::art::Model m;
    m.gltf = f.files().add(std::move(g));
    // Copied, not moved, because m.gltf is still needed for the check on the done set.
    f.art.models["second"] = m;
    f.app.world().insert_resource(f.art);
    // Called directly instead of through Field::share(), whose updates would unpack the pending
    // part before the checks could see the waiting state.
    client::art::share_meshes(f.app.world());
    const auto& share = f.app.world().resource<MeshShare>();
    EXPECT_EQ(share.done.count(m.gltf.id()), 0u) << "a file with parts in flight is left for later";
    EXPECT_NE(f.parts("second"), f.parts("first"));
    f.share();  // the update unpacks the part; the next pass shares it
    f.share();
    EXPECT_EQ(f.parts("second"), f.parts("first"));
}

}  // namespace
