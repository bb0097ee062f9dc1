#include "client/art/merge.h"

#include "client/art/share.h"
#include "render/components.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace client::art {

namespace {

using engine::Entity;
using engine::World;
using ::render::Mesh;
using ::render::gltf::Gltf;
using ::render::gltf::Mat4;
using ::render::gltf::inverse_affine;
using ::render::gltf::matrix_of;
using ::render::gltf::multiply;

constexpr Mat4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A shown part the file describes: where it is in the file and what it is.
struct Part {
    std::size_t shown = 0;  // index into the shown list
    std::uint32_t node = 0;
    std::uint32_t primitive = 0;
    const Mesh* mesh = nullptr;
    bool skinned = false;
};

// The vertex attributes a part carries besides positions and indices:
// parts are merged only with parts that carry the same ones, so that no
// value is made up.
std::uint8_t attributes_of(const Mesh& m) {
    return static_cast<std::uint8_t>((m.normals.empty() ? 0 : 1) | (m.uvs.empty() ? 0 : 2) | (m.uvs2.empty() ? 0 : 4) |
                                     (m.colors.empty() ? 0 : 8));
}

// Every node's rest placement relative to the scene root; none for nodes
// outside the scene.
std::vector<std::optional<Mat4>> rest_of(const Gltf& g, std::uint32_t scene) {
    std::vector<std::optional<Mat4>> rest(g.nodes.size());
    std::vector<std::pair<std::uint32_t, Mat4>> stack;
    for (std::uint32_t r : g.scenes[scene].roots) stack.emplace_back(r, identity);
    while (!stack.empty()) {
        const auto [index, parent] = stack.back();
        stack.pop_back();
        if (index >= g.nodes.size() || rest[index]) continue;
        const Mat4 here = multiply(parent, matrix_of(engine::GlobalTransform::from(g.nodes[index].local)));
        rest[index] = here;
        for (std::uint32_t c : g.nodes[index].children) stack.emplace_back(c, here);
    }
    return rest;
}

float determinant3(const Mat4& m) {
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) + m[8] * (m[1] * m[6] - m[5] * m[2]);
}

engine::Vec3 point(const Mat4& m, engine::Vec3 p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// A normal through the inverse transpose of m's linear part (inv being the
// inverse of m), normalised; the normal as it was when that fails.
engine::Vec3 normal(const Mat4& inv, engine::Vec3 n) {
    const engine::Vec3 t{inv[0] * n.x + inv[1] * n.y + inv[2] * n.z, inv[4] * n.x + inv[5] * n.y + inv[6] * n.z,
                         inv[8] * n.x + inv[9] * n.y + inv[10] * n.z};
    const float len = std::sqrt(engine::dot(t, t));
    if (!(len > 0.0f) || !std::isfinite(len)) return n;
    return t * (1.0f / len);
}

// The joint list of a merged set: (node, inverse bind) entries, equal
// entries once.
struct Joints {
    std::vector<std::uint32_t> nodes;
    std::vector<Mat4> inverse_bind;
    std::uint16_t index_of(std::uint32_t node, const Mat4& ibm) {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i] == node && inverse_bind[i] == ibm) return static_cast<std::uint16_t>(i);
        nodes.push_back(node);
        inverse_bind.push_back(ibm);
        return static_cast<std::uint16_t>(nodes.size() - 1);
    }
};

// Appends one part, moved from its node's space into the scene root's, to
// the group's mesh; the part's joints become entries of the set's list. A
// part that mirrors turns its triangles round, so that they keep facing out.
void append(Mesh& out, const Part& p, const Gltf& g, const Mat4& rest, Joints& joints) {
    const Mesh& m = *p.mesh;
    const Mat4 back = inverse_affine(rest);
    std::vector<std::uint16_t> remap;
    if (p.skinned) {
        const auto& skin = g.skins[*g.nodes[p.node].skin];
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            const Mat4 ibm = skin.inverse_bind && j < skin.inverse_bind->size() ? (*skin.inverse_bind)[j] : identity;
            remap.push_back(joints.index_of(skin.joints[j], multiply(ibm, back)));
        }
    } else {
        remap.push_back(joints.index_of(p.node, back));
    }
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    for (const engine::Vec3& v : m.positions) out.positions.push_back(point(rest, v));
    for (const engine::Vec3& n : m.normals) out.normals.push_back(normal(back, n));
    out.uvs.insert(out.uvs.end(), m.uvs.begin(), m.uvs.end());
    out.uvs2.insert(out.uvs2.end(), m.uvs2.begin(), m.uvs2.end());
    out.colors.insert(out.colors.end(), m.colors.begin(), m.colors.end());
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
        if (p.skinned) {
            const auto& j = m.joints[v];
            out.joints.push_back({remap[j[0]], remap[j[1]], remap[j[2]], remap[j[3]]});
            out.weights.push_back(m.weights[v]);
        } else {
            out.joints.push_back({remap[0], 0, 0, 0});
            out.weights.push_back({1, 0, 0, 0});
        }
    }
    const bool mirrored = determinant3(rest) < 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const std::uint32_t a = base + m.indices[i], b = base + m.indices[i + 1], c = base + m.indices[i + 2];
        out.indices.insert(out.indices.end(), {a, mirrored ? c : b, mirrored ? b : c});
    }
}

// A skinned part whose joints all name joints of its node's skin; a rigid
// part. Anything else is drawn as the file has it.
bool mergeable(const Gltf& g, std::uint32_t node, const Mesh& m) {
    if (!m.valid() || m.positions.empty()) return false;
    if (!m.skinned()) return true;
    const auto& n = g.nodes[node];
    if (!n.skin || *n.skin >= g.skins.size()) return false;
    const std::size_t count = g.skins[*n.skin].joints.size();
    for (const auto& j : m.joints)
        for (std::uint16_t k : j)
            if (k >= count) return false;
    return true;
}

// The set's meshes and joints, or none when its joints are too many.
std::optional<MergedMeshes::Set> build(const Gltf& g, std::uint32_t scene, const std::vector<std::vector<Part>>& groups,
                                       MergedMeshes& cache, engine::Assets<Mesh>& meshes) {
    const auto rest = rest_of(g, scene);
    Joints joints;
    std::vector<Mesh> made(groups.size());
    for (std::size_t k = 0; k < groups.size(); ++k)
        for (const Part& p : groups[k]) append(made[k], p, g, rest[p.node].value_or(identity), joints);
    if (joints.nodes.size() > merged_joint_limit) return std::nullopt;
    MergedMeshes::Set set;
    set.joints = std::move(joints.nodes);
    set.inverse_bind = std::make_shared<const std::vector<Mat4>>(std::move(joints.inverse_bind));
    for (Mesh& m : made) {
        auto& bucket = cache.by_content[mesh_hash(m)];
        auto same = std::find_if(bucket.begin(), bucket.end(), [&](const engine::Handle<Mesh>& h) {
            const Mesh* other = meshes.get(h);
            return other && same_mesh(m, *other);
        });
        if (same != bucket.end()) {
            set.meshes.push_back(*same);
            continue;
        }
        bucket.push_back(meshes.add(std::move(m)));
        set.meshes.push_back(bucket.back());
    }
    ++cache.built;
    return set;
}

}  // namespace

std::vector<ShownPart> merge_parts(World& w, Entity root, std::span<const ShownPart> shown) {
    std::vector<ShownPart> wearers(shown.begin(), shown.end());
    const auto* instance = w.get<::render::gltf::SceneInstance>(root);
    const auto* gltfs = w.get_resource<GltfStore>();
    const Gltf* g = instance && gltfs ? gltfs->get(instance->scene.gltf) : nullptr;
    const auto* meshes = w.get_resource<engine::Assets<Mesh>>();
    if (!g || !meshes || instance->scene.index >= g->scenes.size() || instance->nodes.size() != g->nodes.size())
        return wearers;

    // Where each shown part is in the file: a node's primitive entities are
    // its first children, in the order of its mesh's primitives.
    std::vector<Part> parts;
    for (std::uint32_t n = 0; n < g->nodes.size(); ++n) {
        const Entity node = instance->nodes[n];
        if (node.is_null() || !g->nodes[n].mesh || *g->nodes[n].mesh >= g->meshes.size()) continue;
        const auto& primitives = g->meshes[*g->nodes[n].mesh].primitives;
        const auto kids = w.children(node);
        for (std::uint32_t p = 0; p < primitives.size() && p < kids.size(); ++p) {
            const auto* mesh3d = w.get<::render::Mesh3d>(kids[p]);
            if (!mesh3d || !(mesh3d->handle == primitives[p].mesh)) continue;
            auto at = std::find_if(shown.begin(), shown.end(), [&](const ShownPart& s) { return s.entity == kids[p]; });
            const Mesh* mesh = meshes->get(mesh3d->handle);
            if (at == shown.end() || !mesh || !mergeable(*g, n, *mesh)) continue;
            parts.push_back({static_cast<std::size_t>(at - shown.begin()), n, p, mesh, mesh->skinned()});
        }
    }

    // Groups by look and attributes, in file order; a rigid part alone in
    // its group stays as it is (a rigid renderable needs no bones).
    std::vector<std::vector<Part>> groups;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> group_keys;
    for (const Part& p : parts) {
        const std::pair key{shown[p.shown].look, attributes_of(*p.mesh)};
        auto at = std::find(group_keys.begin(), group_keys.end(), key);
        if (at == group_keys.end()) {
            group_keys.push_back(key);
            groups.emplace_back();
            at = group_keys.end() - 1;
        }
        groups[static_cast<std::size_t>(at - group_keys.begin())].push_back(p);
    }
    const bool any_shared = std::any_of(groups.begin(), groups.end(), [](const auto& gr) { return gr.size() > 1; });
    if (!any_shared) return wearers;
    std::vector<std::size_t> kept;  // indices into groups
    for (std::size_t k = 0; k < groups.size(); ++k)
        if (groups[k].size() > 1 || groups[k].front().skinned) kept.push_back(k);

    MergedMeshes::Key key{instance->scene.gltf.id(), {}};
    std::vector<std::vector<Part>> merged;
    for (std::size_t k : kept) {
        for (const Part& p : groups[k])
            key.second.emplace_back(p.node, p.primitive, static_cast<std::uint32_t>(merged.size()));
        merged.push_back(groups[k]);
    }
    std::sort(key.second.begin(), key.second.end());

    auto cache = w.get_resource_mut<MergedMeshes>();
    if (!cache) return wearers;
    auto found = cache->sets.find(key);
    if (found == cache->sets.end()) {
        auto store = w.resource_mut<engine::Assets<Mesh>>();
        auto set = build(*g, instance->scene.index, merged, *cache, *store);
        if (!set) return wearers;
        found = cache->sets.emplace(std::move(key), std::move(*set)).first;
    }
    ++cache->bodies;
    const MergedMeshes::Set set = found->second;

    // The merged meshes, each with the one joint list, and the bounds a
    // folded rigid part leaves on its node.
    ::render::gltf::SkinnedMesh skin{set.inverse_bind, {}};
    for (std::uint32_t j : set.joints) skin.joints.push_back(instance->nodes[j]);
    std::vector<Entity> gone;
    for (std::size_t k = 0; k < merged.size(); ++k) {
        const Entity e = w.spawn(engine::Transform{}, ::render::Mesh3d{set.meshes[k]}, engine::Visibility::inherited, skin);
        w.set_parent(e, root);
        wearers.push_back({e, shown[merged[k].front().shown].look});
        for (const Part& p : merged[k]) {
            gone.push_back(shown[p.shown].entity);
            const Entity node = w.get<::render::gltf::SceneInstance>(root)->nodes[p.node];
            if (const auto b = p.mesh->bounds(); !p.skinned && b && !w.contains<::render::Aabb>(node))
                w.insert(node, ::render::Aabb{b->center(), b->half_extents()});
        }
    }
    std::erase_if(wearers, [&](const ShownPart& s) { return std::find(gone.begin(), gone.end(), s.entity) != gone.end(); });
    for (Entity e : gone) w.despawn(e);
    return wearers;
}

}  // namespace client::art
