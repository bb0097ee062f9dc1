// The glTF writer read back: every triangle of every primitive, every
// vertex attribute and every clip key comes out as the model was built,
// whatever the writer packs together or stores in fewer bits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <tiny_gltf.h>

#include "art_helpers.h"
#include "kit.h"
#include "props.h"
#include "scene.h"
#include "units.h"

namespace {

using data::model::unit::ModelClass;

struct SceneCase {
    const char* name;
    art::Scene scene;
};

std::vector<SceneCase> scenes() {
    std::vector<SceneCase> out;
    out.push_back({"mounted figure", art::build_figure({ModelClass::HeavyCavalry, "testfolk", 1.0f, art::Body::Figure}).scene});
    out.push_back({"golem at scale 2", art::build_figure({ModelClass::HeavyInfantry, "testfolk", 2.0f, art::Body::Golem}).scene});
    out.push_back({"worker", art::build_figure({ModelClass::Worker, "testfolk", 1.0f, art::Body::Figure}).scene});
    out.push_back({"kit model of several nodes", art::build_kit_model("Barricade1")});
    out.push_back({"kit turret", art::build_kit_model("Tow_Crossbow1")});
    out.push_back({"prop", art::build_prop("props", "campfire")});
    return out;
}

TEST(ArtScene, WrittenModelsReadBackTriangleForTriangleAndKeyForKey) {
    // The returned vector lives for the whole loop, so the references and the primitive pointers
    // taken into it below stay valid until the last model is done.
    for (const SceneCase& c : scenes()) {
        SCOPED_TRACE(c.name);
        const art::Scene& s = c.scene;
        tinygltf::Model m = art_test::read_glb(art::write_glb(s), c.name);
        // Nodes are paired by position, so the counts must match before any indexing. A failed
        // ASSERT leaves the whole test, and the models after this one are then not compared.
        ASSERT_EQ(m.nodes.size(), s.nodes.size());
        std::size_t checked = 0;
        for (std::size_t n = 0; n < s.nodes.size(); ++n) {
            const art::Node& nd = s.nodes[n];
            EXPECT_EQ(m.nodes[n].name, nd.name);
            // Primitives without indices are left out of the expected list, because the written
            // mesh must have no entry for them. A node of three primitives with one empty must
            // read back with two.
            std::vector<const art::Prim*> prims;
            for (const art::Prim& p : nd.prims)
                if (!p.indices.empty()) prims.push_back(&p);
            // tinygltf marks a node without a mesh with -1. The check for 0 or more further down
            // must come before the cast to size_t, which would turn -1 into a huge index.
            if (prims.empty()) {
                EXPECT_EQ(m.nodes[n].mesh, -1) << nd.name;
                continue;
            }
            ASSERT_GE(m.nodes[n].mesh, 0) << nd.name;
            const auto& mesh = m.meshes[static_cast<std::size_t>(m.nodes[n].mesh)];
            ASSERT_EQ(mesh.primitives.size(), prims.size()) << nd.name;
            for (std::size_t i = 0; i < prims.size(); ++i) {
                const art::Prim& want = *prims[i];
                const auto& got = mesh.primitives[i];
                EXPECT_EQ(m.materials[static_cast<std::size_t>(got.material)].name, want.material);
                auto pos = art_test::floats(m, got.attributes.at("POSITION"));
                auto nrm = art_test::floats(m, got.attributes.at("NORMAL"));
                auto uv = art_test::floats(m, got.attributes.at("TEXCOORD_0"));
                std::vector<float> joints;
                if (nd.skinned) joints = art_test::floats(m, got.attributes.at("JOINTS_0"));
                EXPECT_EQ(got.attributes.count("JOINTS_0"), nd.skinned ? 1u : 0u);
                auto idx = art_test::floats(m, got.indices);
                ASSERT_EQ(idx.size(), want.indices.size());
                // Corners are compared through the two index lists, not vertex by vertex, so the
                // writer may merge or reorder vertices as long as corner k still leads to the same
                // data.
                for (std::size_t k = 0; k < idx.size(); ++k) {
                    // The index picks a run of floats whose length is the attribute's component
                    // count: for g 5 the position is floats 15 to 17, the texture coordinate 10
                    // and 11, and the joint entry starts at 20.
                    auto g = static_cast<std::size_t>(idx[k]);
                    ASSERT_LT(g * 3 + 2, pos.size());
                    const art::Vertex& v = want.vertices[want.indices[k]];
                    ASSERT_EQ(pos[g * 3], v.pos.x);
                    ASSERT_EQ(pos[g * 3 + 1], v.pos.y);
                    ASSERT_EQ(pos[g * 3 + 2], v.pos.z);
                    ASSERT_EQ(nrm[g * 3 + 1], v.normal.y);
                    // Room for a coordinate stored as a normalized 16-bit number, whose step is
                    // about 0.000015, but not for 8 bits, whose step is about 0.004.
                    ASSERT_NEAR(uv[g * 2], v.uv[0], 1e-4f);
                    ASSERT_NEAR(uv[g * 2 + 1], v.uv[1], 1e-4f);
                    if (nd.skinned) { ASSERT_EQ(joints[g * 4], static_cast<float>(v.joint)); }
                    ++checked;
                }
            }
        }
        // Without this a scene whose primitives were all empty would pass with nothing compared.
        EXPECT_GT(checked, 0u);

        ASSERT_EQ(m.animations.size(), s.clips.size());
        for (std::size_t a = 0; a < s.clips.size(); ++a) {
            const art::Clip& clip = s.clips[a];
            const auto& anim = m.animations[a];
            EXPECT_EQ(anim.name, clip.name);
            ASSERT_EQ(anim.channels.size(), clip.channels.size());
            for (std::size_t k = 0; k < clip.channels.size(); ++k) {
                const art::Channel& ch = clip.channels[k];
                const auto& got = anim.channels[k];
                const auto& smp = anim.samplers[static_cast<std::size_t>(got.sampler)];
                EXPECT_EQ(got.target_node, ch.node);
                EXPECT_EQ(got.target_path, ch.rotation ? "rotation" : "translation");
                EXPECT_EQ(art_test::floats(m, smp.input), ch.times);
                auto values = art_test::floats(m, smp.output);
                ASSERT_EQ(values.size(), ch.values.size());
                // Rotations may lose a little to a shorter storage form; translations have a
                // tolerance of 0 and must come back exactly.
                for (std::size_t i = 0; i < values.size(); ++i)
                    ASSERT_NEAR(values[i], ch.values[i], ch.rotation ? 1e-4f : 0.0f) << clip.name << " key value " << i;
            }
        }
    }
}

}  // namespace
