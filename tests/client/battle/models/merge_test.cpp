// Unit bodies of the placeholder pack drawn as one skinned mesh per
// material: beside a body dressed part by part, the merged body has one
// mesh for each material the parts wear, as many vertices, each drawn where
// the part drew it in the animated pose; each armour tier shows its gear;
// bodies of one model and outfit share their meshes and skin; the blade and
// the backpack are found as on the parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "client/art/art.h"
#include "client/art/dress.h"
#include "client/art/merge.h"
#include "client/battle/blades/blades.h"
#include "client/battle/gear/gear.h"
#include "client/battle/models/models.h"
#include "client/battle/units/bodies.h"
#include "render/components.h"
#include "render/gltf/gltf.h"

namespace {

namespace fs = std::filesystem;
namespace art = client::art;
using art::Outfit;
using engine::Entity;
using render::gltf::Mat4;

using ModelClass = data::model::unit::ModelClass;

// The pack's model of a class (the first faction's, by file name), or none.
std::optional<std::pair<std::string, std::string>> model_of(ModelClass c) {
    // The glTF files are matched by ending alone: an underscore, the class name from EnumInfo and
    // .glb. Whatever stands before that ending is taken as the faction.
    const fs::path dir = fs::path(VARNHOLT_ART_PACK) / "units";
    const std::string suffix = "_" + std::string(data::model::EnumInfo<ModelClass>::names[std::size_t(c)]) + ".glb";
    std::vector<std::string> found;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, so the function ends in nullopt.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // The strict size test drops a file whose name is the suffix and nothing else, since its
        // faction would be empty.
        if (name.size() > suffix.size() && name.ends_with(suffix)) found.push_back(name);
    }
    if (found.empty()) return std::nullopt;
    // Directory order is unspecified, so sorting makes the choice the same on every machine.
    std::sort(found.begin(), found.end());
    const std::string stem = found.front().substr(0, found.front().size() - 4);
    // The stem has already lost the four characters of .glb while the suffix still counts them,
    // hence the + 4. For a file named north_mage.glb the stem has 10 characters and the suffix 9,
    // so 10 - 9 + 4 = 5 keeps "north".
    return std::pair{stem, stem.substr(0, stem.size() - suffix.size() + 4)};  // model, faction
}

// Applies a column-major matrix to a point, with the translation in elements 12 to 14. The bottom
// row is ignored, so the matrix must be affine.
engine::Vec3 map_point(const Mat4& m, engine::Vec3 p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// What a part wears: the material kind (0 standard, 1 gear) and asset.
using Wears = std::pair<int, engine::AssetId>;

// An app with just the plugins and systems that dress, merge and arm a body. Call load() first,
// then body(), then run(); only after that do the reading helpers see built parts. Merged and
// unmerged bodies live in the same world, so they go through the same frames and can be compared
// directly.
struct Bodies {
    engine::App app;
    std::map<std::string, engine::Handle<render::gltf::Gltf>> files;

    Bodies() {
        app.add_plugin(render::gltf::GltfPlugin{});
        app.add_plugin(art::ArtPlugin{});
        art::add_dressing(app);
        app.add_plugin(client::battle::gear::GearPlugin{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(client::battle::blades::arm));
    }
    engine::World& w() { return app.world(); }

    // Loads the pack's model of each class into the library.
    std::vector<std::string> load(std::initializer_list<ModelClass> classes) {
        // The library starts empty and is inserted whole at the end, so a test names all the
        // classes it needs in one call.
        art::Art library;
        std::vector<std::string> names;
        for (ModelClass c : classes) {
            const auto found = model_of(c);
            // A class the pack lacks is skipped, so the result can be shorter than the request;
            // the tests check its size before relying on it.
            if (!found) continue;
            const auto& [model, faction] = *found;
            std::ifstream in(fs::path(VARNHOLT_ART_PACK) / "units" / (model + ".glb"), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            auto g = render::gltf::read({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, {});
            // EXPECT is used because ASSERT needs a function returning void. The continue after it
            // keeps a failed read from being dereferenced.
            EXPECT_TRUE(g) << model << ": " << (g ? "" : g.error());
            if (!g) continue;
            files[model] = w().resource_mut<art::GltfStore>()->add(std::move(*g));
            library.models[model].faction = faction;
            library.models[model].gltf = files[model];
            // The colour key must match the "red" that body() puts in Dressed.
            library.textures[{faction, "red"}] =
                w().resource_mut<engine::Assets<render::Image>>()->add(render::Image::solid(200, 30, 30, 255));
            names.push_back(model);
        }
        w().insert_resource(std::move(library));
        app.update();  // the parts reach their stores and the graphs are built
        return names;
    }

    // The owner carries the outfit and the markers, and the glTF scene hangs below it as a child.
    // MergeParts and Riderless are added before any further update, so the first frame that sees
    // the body already sees them. A model that load() did not return makes files.at throw.
    Entity body(const std::string& model, Outfit outfit, bool merged, bool riderless = false) {
        const Entity owner = w().spawn(art::Dressed{model, "red", client::battle::models::finish_of(outfit.armor)}, outfit,
                                       client::battle::units::UnitBody{}, engine::Transform{}, engine::Visibility::inherited);
        if (merged) w().insert(owner, art::MergeParts{});
        if (riderless) w().insert(owner, art::Riderless{});
        const Entity root = w().spawn(render::gltf::SceneRoot{{files.at(model), 0}}, engine::Transform{},
                                      engine::Visibility::inherited);
        w().set_parent(root, owner);
        return owner;
    }

    // Frames in which the bodies are built, dressed and posed; the parts
    // get their bounds as the renderer gives them.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            app.update();
            // Boxes are collected first and inserted after the loop, because adding a component
            // while the query is being walked would change the set it walks. A box added here is
            // first seen by the systems in the next frame.
            std::vector<std::pair<Entity, render::Aabb>> boxes;
            for (auto [e, mesh] : w().query<Entity, const render::Mesh3d>().without<render::Aabb>())
                if (const auto* m = w().resource<engine::Assets<render::Mesh>>().get(mesh.handle); m && m->bounds())
                    boxes.push_back({e, render::Aabb{m->bounds()->center(), m->bounds()->half_extents()}});
            for (auto& [e, b] : boxes) w().insert(e, b);
        }
    }

    // Depth first, each parent ahead of its children, and without the starting entity itself.
    void below(Entity e, std::vector<Entity>& out) {
        for (Entity c : w().children(e)) {
            out.push_back(c);
            below(c, out);
        }
    }
    // One hidden ancestor is enough to hide a part, so the climb checks each entity from the part
    // up to, but not including, the owner. The owner's own visibility has no say.
    bool shows(Entity e, Entity owner) {
        for (Entity at = e; !at.is_null() && !(at == owner); at = w().parent(at))
            if (const auto* v = w().get<engine::Visibility>(at); v && *v == engine::Visibility::hidden) return false;
        return true;
    }
    // The mesh entities below a body that show.
    std::vector<Entity> shown(Entity owner) {
        std::vector<Entity> all, out;
        below(owner, all);
        for (Entity e : all)
            if (w().contains<render::Mesh3d>(e) && shows(e, owner)) out.push_back(e);
        return out;
    }
    // The kind is part of the key because ids of the two material types come from separate stores
    // and could be equal. A mesh with neither material gets {-1, 0}, so such meshes fall into one
    // group.
    Wears wears(Entity e) {
        if (const auto* m = w().get<render::MeshMaterial<render::StandardMaterial>>(e)) return {0, m->handle.id()};
        if (const auto* m = w().get<render::MeshMaterial<client::battle::gear::GearMaterial>>(e)) return {1, m->handle.id()};
        return {-1, 0};
    }
    // Both lookups are dereferenced unchecked: the entity must have a Mesh3d whose mesh is in the
    // store, as those from shown() are expected to.
    const render::Mesh& mesh(Entity e) {
        return *w().resource<engine::Assets<render::Mesh>>().get(w().get<render::Mesh3d>(e)->handle);
    }
    // The part's vertices where they are drawn in its current pose.
    std::vector<engine::Vec3> drawn(Entity e) {
        const render::Mesh& m = mesh(e);
        std::vector<engine::Vec3> out;
        const auto* skin = w().get<render::gltf::SkinnedMesh>(e);
        // An unskinned part is placed by its own global transform. A skinned one is placed by its
        // joints alone and its own transform is left out, as glTF prescribes. Both ways end in
        // world space.
        if (!skin) {
            const auto& g = *w().get<engine::GlobalTransform>(e);
            for (const auto& p : m.positions) out.push_back(g.transform_point(p));
            return out;
        }
        // The inverse bind matrix takes a vertex from the bind pose into the joint's space, and
        // the joint's global transform takes it from there into the world. The order of the
        // product matters.
        std::vector<Mat4> bones;
        for (std::size_t j = 0; j < skin->joints.size(); ++j)
            bones.push_back(render::gltf::multiply(render::gltf::matrix_of(*w().get<engine::GlobalTransform>(skin->joints[j])),
                                                   (*skin->inverse_bind)[j]));
        for (std::size_t v = 0; v < m.positions.size(); ++v) {
            engine::Vec3 sum;
            // Linear blend over four influences: weights 0.75 and 0.25 put the vertex three
            // quarters of the way toward the first bone's result. The weights are not normalised
            // here, so they must already add up to 1.
            for (int k = 0; k < 4; ++k)
                sum = sum + map_point(bones[m.joints[v][k]], m.positions[v]) * m.weights[v][k];
            out.push_back(sum);
        }
        return out;
    }
    // Per material: the vertices drawn, sorted, so that two bodies compare.
    std::map<Wears, std::vector<std::array<float, 3>>> picture(Entity owner) {
        std::map<Wears, std::vector<std::array<float, 3>>> out;
        for (Entity e : shown(owner))
            for (const auto& p : drawn(e)) out[wears(e)].push_back({p.x, p.y, p.z});
        // Merging may change the order of vertices, so position in the list means nothing until
        // both sides are sorted by x, then y, then z.
        for (auto& [k, v] : out) std::sort(v.begin(), v.end());
        return out;
    }
};

// Each model is built twice for each outfit, once in parts and once merged, and the parts body is
// the reference for mesh count, vertex count and position.
TEST(MergedBodies, OneMeshPerMaterialWithTheSameVerticesDrawnInPlace) {
    if (!fs::exists(fs::path(VARNHOLT_ART_PACK) / "units")) GTEST_SKIP() << "the build wrote no art pack";
    Bodies s;
    const auto models = s.load({ModelClass::LightInfantry, ModelClass::HeavyCavalry, ModelClass::Worker, ModelClass::Mage,
                                ModelClass::Archer, ModelClass::Siege});
    ASSERT_GE(models.size(), 4u);
    // Armour tier first, then weapons. Only {2, 5} mixes finishes, as finish_of gives 2 for tier 2
    // and 3 for tier 5; the other pairs have equal tiers.
    const std::vector<Outfit> outfits{{0, 0}, {1, 1}, {2, 5}, {3, 3}, {10, 10}};
    struct Pair {
        std::string label;
        Entity parts, merged;
    };
    std::vector<Pair> pairs;
    for (const auto& model : models)
        for (const Outfit& o : outfits)
            pairs.push_back({model + " armour " + std::to_string(o.armor) + " weapons " + std::to_string(o.weapons),
                             s.body(model, o, false), s.body(model, o, true)});
    // All pairs are spawned before the first frame, so both bodies of a pair have been animated
    // for the same time when they are compared.
    s.run(6);
    for (const Pair& p : pairs) {
        std::set<Wears> materials;
        std::map<Wears, std::size_t> vertices;
        for (Entity e : s.shown(p.parts)) {
            materials.insert(s.wears(e));
            vertices[s.wears(e)] += s.mesh(e).positions.size();
        }
        std::map<Wears, std::size_t> merged_vertices;
        const auto merged = s.shown(p.merged);
        for (Entity e : merged) merged_vertices[s.wears(e)] += s.mesh(e).positions.size();
        // Together with the next check this means exactly one mesh per material. Parts wearing A,
        // A and B with 10, 20 and 5 vertices must become two meshes, A with 30 and B with 5.
        EXPECT_EQ(merged.size(), materials.size()) << p.label;
        EXPECT_EQ(merged_vertices, vertices) << p.label;
        // In the idle pose of the same moment, every vertex where it was.
        const auto want = s.picture(p.parts), got = s.picture(p.merged);
        ASSERT_EQ(got.size(), want.size()) << p.label;
        for (const auto& [material, points] : want) {
            const auto& other = got.at(material);
            // Fatal, because the loop below indexes both lists with the same i.
            ASSERT_EQ(other.size(), points.size()) << p.label;
            // The largest gap along a single axis, not a distance, so a material gives one verdict
            // instead of one per coordinate. The tolerance leaves room for float rounding.
            float worst = 0;
            for (std::size_t i = 0; i < points.size(); ++i)
                for (int k = 0; k < 3; ++k) worst = std::fmax(worst, std::fabs(points[i][k] - other[i][k]));
            EXPECT_LT(worst, 1e-4f) << p.label;
        }
    }
}

// The expected counts are summed from the loaded file by material name, so this test does not lean
// on an unmerged body being right.
TEST(MergedBodies, EachArmourTierShowsItsGearAndBodiesShareTheirMeshes) {
    if (!fs::exists(fs::path(VARNHOLT_ART_PACK) / "units")) GTEST_SKIP() << "the build wrote no art pack";
    Bodies s;
    const auto models = s.load({ModelClass::LightInfantry});
    ASSERT_EQ(models.size(), 1u);
    const std::string& model = models.front();
    // The vertices of the file's parts of each material.
    std::map<std::string, std::size_t> by_material;
    const auto& g = *s.w().resource<art::GltfStore>().get(s.files.at(model));
    for (const auto& entry : g.meshes)
        for (const auto& prim : entry.primitives)
            if (prim.material)
                by_material[g.materials[*prim.material].name] +=
                    s.w().resource<engine::Assets<render::Mesh>>().get(prim.mesh)->positions.size();
    struct Case {
        Outfit outfit;
        std::vector<const char*> gear;
        bool riderless = false;
    };
    // Tier 1 adds the pads, tier 2 swaps the bare head for the helm, and tier 3 adds the shield.
    // Without a rider only the skin material is left.
    const std::vector<Case> cases{
        {{0, 0}, {"body", "bare", "skin", "weapon"}},
        {{1, 0}, {"body", "bare", "pads", "skin", "weapon"}},
        {{2, 0}, {"body", "helm", "pads", "skin", "weapon"}},
        {{3, 0}, {"body", "helm", "pads", "shield", "skin", "weapon"}},
        {{3, 0}, {"skin"}, true},
    };
    std::vector<Entity> bodies;
    for (const Case& c : cases) bodies.push_back(s.body(model, c.outfit, true, c.riderless));
    // Same model and outfit as the fourth case, so nothing new should be built for it.
    const Entity again = s.body(model, cases[3].outfit, true);
    s.run(2);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::size_t want = 0;
        // A name the file does not use adds zero, since the map's operator[] creates the missing
        // entry.
        for (const char* m : cases[i].gear) want += by_material[m];
        std::size_t got = 0;
        for (Entity e : s.shown(bodies[i])) got += s.mesh(e).positions.size();
        EXPECT_EQ(got, want) << "armour " << cases[i].outfit.armor << (cases[i].riderless ? " riderless" : "");
    }
    // A second body of the same outfit wears the same meshes and skin.
    auto meshes_of = [&](Entity b) {
        std::set<engine::AssetId> ids;
        for (Entity e : s.shown(b)) ids.insert(s.w().get<render::Mesh3d>(e)->handle.id());
        return ids;
    };
    EXPECT_EQ(meshes_of(again), meshes_of(bodies[3]));
    auto skin_of = [&](Entity b) -> const void* {
        for (Entity e : s.shown(b))
            if (const auto* sk = s.w().get<render::gltf::SkinnedMesh>(e)) return sk->inverse_bind.get();
        return nullptr;
    };
    // Checked first, since two bodies without any skin would both give null and pass the
    // comparison below. That comparison is by address, so an equal copy of the matrices would not
    // do.
    ASSERT_NE(skin_of(again), nullptr);
    EXPECT_EQ(skin_of(again), skin_of(bodies[3]));
    const auto& cache = s.w().resource<art::MergedMeshes>();
    EXPECT_EQ(cache.sets.size(), 4u);  // the riderless body shows one part: nothing to merge
    // Six bodies ask for merging. The riderless one is not counted, which leaves the four armour
    // tiers and the repeat: five bodies on four sets.
    EXPECT_EQ(cache.bodies, 5u);
}

TEST(MergedBodies, TheBladeAndTheBackpackAreFoundAsOnTheParts) {
    if (!fs::exists(fs::path(VARNHOLT_ART_PACK) / "units")) GTEST_SKIP() << "the build wrote no art pack";
    Bodies s;
    const auto models = s.load({ModelClass::Worker, ModelClass::LightInfantry});
    ASSERT_EQ(models.size(), 2u);
    for (const std::string& model : models) {
        // Weapon and armour of one finish, so that the weapon is folded in.
        const Entity parts = s.body(model, {1, 1}, false), merged = s.body(model, {1, 1}, true);
        s.run(6);
        // Finds the first entity below the owner whose name contains the given text, or null when
        // there is none.
        auto node = [&](Entity owner, std::string_view name) {
            std::vector<Entity> all;
            s.below(owner, all);
            for (Entity e : all)
                if (const auto* n = s.w().get<engine::Name>(e); n && n->value.find(name) != std::string::npos) return e;
            return Entity::null();
        };
        const auto* want = s.w().get<client::battle::blades::Blade>(parts);
        const auto* got = s.w().get<client::battle::blades::Blade>(merged);
        // The parts body decides what is expected: where it has no blade, the merged one is not
        // checked.
        if (want) {
            ASSERT_TRUE(got) << model;
            EXPECT_EQ(got->tip, want->tip) << model;
            // The two bodies have separate entities, so the blades are compared by where their
            // meshes stand, and exactly, with no tolerance.
            EXPECT_EQ(*s.w().get<engine::GlobalTransform>(got->mesh), *s.w().get<engine::GlobalTransform>(want->mesh))
                << model;
        }
        const Entity bag = node(parts, "xtra_bag");
        if (!bag.is_null()) {
            EXPECT_FALSE(s.w().get<art::Backpack>(node(merged, "xtra_bag"))) << model << ": seated";
            EXPECT_EQ(*s.w().get<engine::Transform>(node(merged, "xtra_bag")), *s.w().get<engine::Transform>(bag)) << model;
            // Rules out the empty match in which both bags were simply left at the default
            // transform.
            EXPECT_FALSE(*s.w().get<engine::Transform>(bag) == engine::Transform{}) << model;
        }
    }
}

}  // namespace
