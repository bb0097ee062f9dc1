// Unpacking trusts nothing of a file's structure: random node trees with
// children, meshes and materials that may not exist, and splitters that
// name vertices past the mesh, give parts or an abandoned cut, never a
// crash or a material outside the kit.
#include "client/kit/unpack.h"

#include <gtest/gtest.h>

#include <random>

#include "kit_helpers.h"

namespace {

using client::kit::Kit;
using engine::Vec3;

TEST(KitUnpackRandom, RandomFilesGivePartsWithKitMaterialsOnly) {
    engine::World w;
    kit_test::add_stores(w);
    auto& standard = *w.resource_mut<engine::Assets<render::StandardMaterial>>();
    auto& meshes = *w.resource_mut<engine::Assets<render::Mesh>>();
    Kit kit;
    // The fallback and the two table entries below are the only materials a part may carry.
    kit.fallback = standard.add({});
    kit.materials["Rocks"] = standard.add({});
    kit.materials["Tree_leaves"] = standard.add({});
    const std::vector<std::string> names{"Rocks", "Tree_leaves", "", "Other", "Pivot"};

    // The fixed seed repeats the same rounds on each run. The splitter draws from this generator
    // too, so a change in how often prepare() calls it alters the files of later rounds.
    std::mt19937 rng(48);
    // n must be above 0, as it is the divisor; that is why the callers add to any size that can be
    // zero.
    auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
    // Gives -10.00 to 10.00 in steps of 0.01. The cast to int comes before the subtraction, which
    // would otherwise wrap for picks below 1000.
    auto coord = [&] { return static_cast<float>(static_cast<int>(pick(2001)) - 1000) / 100.0f; };

    // A splitter that names any vertex, in range or not.
    client::kit::Dissector wild;
    wild.shells = [&](const render::Mesh& m) -> std::optional<std::vector<client::battle::dissect::Shell>> {
        if (pick(4) == 0) return std::nullopt;
        std::vector<client::battle::dissect::Shell> out(1 + pick(3));
        // Two past the end: a mesh of 6 positions gets indices 0 to 7, of which 6 and 7 do not
        // exist. An empty mesh gets 0 or 1, both out of range.
        const auto bound = static_cast<std::uint32_t>(m.positions.size() + 2);
        for (auto& shell : out)
            for (std::uint32_t t = pick(4); t > 0; --t) shell.triangles.push_back({pick(bound), pick(bound), pick(bound)});
        return out;
    };
    // Ignores the triangles it is given and hands back the whole mesh, or one time in five gives
    // up.
    wild.sub_mesh = [&](const render::Mesh& m, std::span<const client::battle::dissect::Triangle>, Vec3) {
        return pick(5) == 0 ? std::nullopt : std::optional(m);
    };

    std::size_t parts = 0, with_parts = 0;
    for (int round = 0; round < 300; ++round) {
        render::gltf::Gltf file;
        // Each file material gets a fresh handle outside the kit, so a part that took the file's
        // own material would fail the check below.
        for (std::uint32_t m = pick(4); m > 0; --m)
            file.materials.push_back({names[pick(static_cast<std::uint32_t>(names.size()))], standard.add({})});
        for (std::uint32_t m = pick(4); m > 0; --m) {
            render::gltf::MeshEntry entry;
            for (std::uint32_t p = pick(3); p > 0; --p) {
                render::Mesh mesh;
                for (std::uint32_t v = pick(7); v > 0; --v) mesh.positions.push_back({coord(), coord(), coord()});
                if (pick(2)) mesh.normals.assign(mesh.positions.size(), Vec3{0, 1, 0});
                // Whole triples only: 5 positions give one triangle and leave two unused. Adding
                // to i, not subtracting from the size, keeps an empty mesh from wrapping.
                for (std::size_t i = 0; i + 2 < mesh.positions.size(); i += 3)
                    for (std::uint32_t k = 0; k < 3; ++k) mesh.indices.push_back(static_cast<std::uint32_t>(i) + k);
                render::gltf::Primitive prim;
                prim.mesh = pick(6) == 0 ? engine::Handle<render::Mesh>{} : meshes.add(std::move(mesh));
                // Indices reach 4 while a file has at most 3 materials, so 3 and 4 never exist;
                // one primitive in three has no material.
                if (pick(3)) prim.material = pick(5);
                entry.primitives.push_back(prim);
            }
            file.meshes.push_back(std::move(entry));
        }
        const std::uint32_t nodes = pick(8);
        for (std::uint32_t n = 0; n < nodes; ++n) {
            render::gltf::Node node;
            node.name = names[pick(static_cast<std::uint32_t>(names.size()))];
            node.local.translation = {coord(), coord(), coord()};
            if (pick(2)) node.mesh = pick(5);
            // Children may lie past the list, repeat, or loop back.
            for (std::uint32_t c = pick(3); c > 0; --c) node.children.push_back(pick(nodes + 2));
            file.nodes.push_back(std::move(node));
        }
        // The first two names take the derived cuts and so reach the wild splitter; the third goes
        // through the ordinary path.
        const char* model = round % 3 == 0 ? "Barricade1_stake" : round % 3 == 1 ? "Banner_pole" : "Tree1";
        const auto p = client::kit::prepare(model, file, kit, meshes, wild);
        parts += p.parts.size();
        EXPECT_GE(p.height, 0.0f);
        for (const auto& part : p.parts) {
            const bool known = part.material == kit.fallback || part.material == kit.materials["Rocks"] ||
                               part.material == kit.materials["Tree_leaves"];
            EXPECT_TRUE(known) << "round " << round;
            // Only a NaN differs from itself.
            if (part.transform.translation.y != part.transform.translation.y) ADD_FAILURE() << "a NaN translation";
        }
        with_parts += p.parts.empty() ? 0 : 1;
    }
    // The rounds reached parts at all.
    EXPECT_GT(parts, 100u);
    // Without parts the checks inside the loop pass without testing anything, so these totals
    // guard against that.
    EXPECT_GT(with_parts, 10u);
}

}  // namespace
