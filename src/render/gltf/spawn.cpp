/*
 * Moves the values of loaded glTF files into the asset stores and builds entity trees from their
 * scenes. unpack drains each file's pending lists; spawn_scenes then takes the roots that have no
 * SceneInstance yet and whose file has no meshes pending, and hands each to spawn. A root
 * therefore waits until unpack has run with a Mesh store present. The SkinnedMesh components that
 * spawn leaves on primitives are what update_skins turns into poses.
 */
#include "render/gltf/gltf.h"

#include "render/components.h"

#include <cmath>

namespace render::gltf {

using engine::Entity;
using engine::World;

void unpack(World& w) {
    const auto* gltfs = w.get_resource<engine::Assets<Gltf>>();
    if (!gltfs) return;
    std::vector<std::shared_ptr<Pending>> todo;
    gltfs->for_each([&](engine::AssetId, const Gltf& g) {
        if (g.pending && (!g.pending->meshes.empty() || !g.pending->materials.empty() || !g.pending->clips.empty() ||
                          !g.pending->images.empty()))
            todo.push_back(g.pending);
    });
    for (const auto& p : todo) {
        // A store that is missing keeps its values pending.
        if (auto images = w.get_resource_mut<engine::Assets<Image>>()) {
            for (auto& [id, v] : p->images) images->insert(id, std::move(v));
            // The values were moved from, so the list must be emptied or the next run would insert
            // the husks over the good assets.
            p->images.clear();
        }
        if (auto meshes = w.get_resource_mut<engine::Assets<Mesh>>()) {
            for (auto& [id, v] : p->meshes) meshes->insert(id, std::move(v));
            p->meshes.clear();
        }
        if (auto mats = w.get_resource_mut<engine::Assets<StandardMaterial>>()) {
            for (auto& [id, v] : p->materials) mats->insert(id, std::move(v));
            p->materials.clear();
        }
        if (auto clips = w.get_resource_mut<engine::Assets<engine::animation::Clip>>()) {
            for (auto& [id, v] : p->clips) clips->insert(id, std::move(v));
            p->clips.clear();
        }
    }
}

namespace {

// Primitives without a material of their own are drawn in the glTF
// default: white, fully rough, not metallic.
struct DefaultMaterial {
    engine::Handle<StandardMaterial> handle;
};

engine::Handle<StandardMaterial> default_material(World& w) {
    if (const auto* d = w.get_resource<DefaultMaterial>(); d && d->handle) return d->handle;
    auto mats = w.get_resource_mut<engine::Assets<StandardMaterial>>();
    // Without a store the null handle is not remembered, so a later call tries again.
    if (!mats) return {};
    StandardMaterial m;
    m.perceptual_roughness = 1.0f;
    auto h = mats->add(m);
    w.insert_resource(DefaultMaterial{h});
    return h;
}

}  // namespace

bool spawn(World& w, Entity root, const SceneRef& ref) {
    const auto* gltfs = w.get_resource<engine::Assets<Gltf>>();
    const Gltf* g = gltfs ? gltfs->get(ref.gltf) : nullptr;
    // Every failure is caught before the first entity is made, so a false return leaves no partial
    // tree and no SceneInstance, and spawn_scenes tries the root again on its next run.
    if (!g || ref.index >= g->scenes.size() || !w.alive(root)) return false;
    // Indexed like the file's nodes; those this scene does not reach stay null.
    std::vector<Entity> nodes(g->nodes.size(), Entity::null());
    std::vector<std::pair<Entity, std::uint32_t>> skinned;  // primitive entity, node
    // Iterative walk: deep files cannot exhaust the stack.
    std::vector<std::pair<std::uint32_t, Entity>> stack;
    const auto& roots = g->scenes[ref.index].roots;
    // Pushed backwards so they pop in file order: roots 4, 7 go on as 7, 4, and 4 is spawned first
    // with its whole subtree before 7.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, root);
    while (!stack.empty()) {
        auto [index, parent] = stack.back();
        stack.pop_back();
        const Node& node = g->nodes[index];
        Entity e = w.spawn(engine::Name{node.name}, node.local);
        w.set_parent(e, parent);
        nodes[index] = e;
        if (node.mesh) {
            for (const Primitive& p : g->meshes[*node.mesh].primitives) {
                auto mat = p.material ? g->materials[*p.material].handle : default_material(w);
                Entity c = w.spawn(engine::Transform{}, Mesh3d{p.mesh}, MeshMaterial<StandardMaterial>{mat});
                if (p.material) w.insert(c, MaterialName{g->materials[*p.material].name});
                w.set_parent(c, e);
                // Joints may be nodes the walk has not spawned yet, so binding waits until the
                // tree is complete.
                if (p.skinned && node.skin) skinned.emplace_back(c, index);
            }
        }
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.emplace_back(*it, e);
    }
    for (auto [c, index] : skinned) {
        const Skin& skin = g->skins[*g->nodes[index].skin];
        SkinnedMesh sm{skin.inverse_bind, {}};
        // A joint outside this scene is still pushed, as null, so that joint j keeps matching
        // inverse bind matrix j.
        for (std::uint32_t j : skin.joints) sm.joints.push_back(nodes[j]);
        w.insert(c, std::move(sm));
    }
    if (!g->animations.empty() && !roots.empty()) {
        w.insert(nodes[roots.front()], engine::animation::Player{});
        w.insert(nodes[roots.front()], engine::animation::Targets{nodes});
    }
    w.insert(root, SceneInstance{ref, std::move(nodes)});
    return true;
}

void spawn_scenes(World& w) {
    const auto* gltfs = w.get_resource<engine::Assets<Gltf>>();
    if (!gltfs) return;
    // Collected first, since spawning adds entities and a SceneInstance, which the query filters
    // on.
    std::vector<Entity> ready;
    for (auto [e, root] : w.query<Entity, const SceneRoot>().without<SceneInstance>())
        if (const Gltf* g = gltfs->get(root.scene.gltf); g && (!g->pending || g->pending->meshes.empty())) ready.push_back(e);
    for (Entity e : ready) {
        const SceneRef ref = w.get<SceneRoot>(e)->scene;
        if (spawn(w, e, ref)) w.trigger(SceneInstanceReady{e});
    }
}

}  // namespace render::gltf
