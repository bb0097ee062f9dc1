/*
 * Turns loaded glTF files into the kit's prepared models. The unpack system finds models whose
 * file has arrived but which have no prepared entry, and hands each to prepare. That walks the
 * node tree through node_parts, bends the normals of leaf parts, cuts the two derived models and
 * measures the height last, so the height describes the final meshes. Results live in the Kit
 * resource, and new meshes go into the shared mesh store.
 */
#include "client/kit/unpack.h"

#include <cmath>
#include <utility>

#include "client/kit/chain.h"
#include "core/num.h"

namespace client::kit {

namespace {

using engine::Vec3;

// The names animation looks for, compared exactly.
std::optional<std::string> tag_of(const std::string& name) {
    if (name == "Pivot" || name == "Crystal" || name == "Ring") return name;
    return std::nullopt;
}

// The kit's material of the file's name for it, else the fallback: the
// file's own materials would ignore the pack's table.
engine::Handle<render::StandardMaterial> kit_material(const render::gltf::Gltf& file, const render::gltf::Primitive& p,
                                                      const MaterialNames& names, const Kit& kit) {
    // Four cases end at the fallback: no material, an index past the file's list, a material
    // without a name in the file, and a name the kit's table lacks.
    if (!p.material || *p.material >= file.materials.size()) return kit.fallback;
    auto named = names.find(file.materials[*p.material].handle.id());
    if (named == names.end()) return kit.fallback;
    auto found = kit.materials.find(named->second);
    return found == kit.materials.end() ? kit.fallback : found->second;
}

float length(Vec3 v) { return std::sqrt(engine::dot(v, v)); }

// Zero, infinity and NaN all fail here (NaN because the comparison is false), so callers may
// divide by a length that passes.
bool usable(float len) { return len > 0 && std::isfinite(len); }

}  // namespace

// Example without rotation: a parent at x = 1 with scale 2 and a child at x = 3 give 1 + 2 * 3 =
// 7. The parent's scale is applied before its rotation, and its translation comes last.
engine::Transform compose(const engine::Transform& parent, const engine::Transform& local) {
    engine::Transform t;
    t.scale = parent.scale * local.scale;
    t.rotation = parent.rotation * local.rotation;
    t.translation = parent.translation + parent.rotation.rotate(parent.scale * local.translation);
    return t;
}

void node_parts(const render::gltf::Gltf& file, std::uint32_t node, const engine::Transform& parent,
                const MaterialNames& names, const Kit& kit, std::vector<Part>& out) {
    // A stack rather than recursion: a file may nest its nodes deeply, and
    // each node is visited once even if a list were to name it twice.
    struct Visit {
        std::uint32_t node;
        engine::Transform parent;
    };
    std::vector<Visit> stack{{node, parent}};
    // The marks also end the walk when child lists form a loop. They last for one call, so a node
    // reachable from two roots is emitted once for each.
    std::vector<bool> seen(file.nodes.size(), false);
    while (!stack.empty()) {
        Visit v = std::move(stack.back());
        stack.pop_back();
        // The range test must come first, because seen is indexed with the same number.
        if (v.node >= file.nodes.size() || seen[v.node]) continue;
        seen[v.node] = true;
        const render::gltf::Node& n = file.nodes[v.node];
        const engine::Transform world = compose(v.parent, n.local);
        const std::optional<std::string> tag = tag_of(n.name);
        if (n.mesh && *n.mesh < file.meshes.size()) {
            for (const render::gltf::Primitive& p : file.meshes[*n.mesh].primitives)
                out.push_back(Part{world, tag, p.mesh, kit_material(file, p, names, kit)});
        }
        // Pushed in reverse so that the first child is popped first: for children 4 and 7, the
        // whole subtree of 4 is emitted before 7.
        for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.push_back({*c, world});
    }
}

std::optional<render::Mesh> domed(const render::Mesh& leaves) {
    if (leaves.positions.empty() || leaves.normals.size() != leaves.positions.size()) return std::nullopt;
    Vec3 lo = leaves.positions.front(), hi = lo;
    for (const Vec3& p : leaves.positions) {
        lo = {core::num::fmin(lo.x, p.x), core::num::fmin(lo.y, p.y), core::num::fmin(lo.z, p.z)};
        hi = {core::num::fmax(hi.x, p.x), core::num::fmax(hi.y, p.y), core::num::fmax(hi.z, p.z)};
    }
    const Vec3 spread = (hi - lo) * 0.5f;
    // The 0.05 floor keeps a flat mesh from dividing by zero below: leaves lying in one z plane
    // have spread.z = 0 and use 0.05 instead.
    const Vec3 half{core::num::fmax(spread.x, 0.05f), core::num::fmax(spread.y, 0.05f), core::num::fmax(spread.z, 0.05f)};
    Vec3 centre = (lo + hi) * 0.5f;
    // A little below the middle, so that the lower leaves face outward
    // rather than down.
    centre.y -= 0.35f * half.y;
    constexpr float bend = 0.6f;
    render::Mesh out = leaves;
    for (std::size_t i = 0; i < out.positions.size(); ++i) {
        const Vec3 p = out.positions[i];
        const Vec3 n = out.normals[i];
        const Vec3 d{(p.x - centre.x) / half.x, (p.y - centre.y) / half.y, (p.z - centre.z) / half.z};
        const float dl = length(d);
        // Dividing by the half extents made the canopy roughly a unit ball, so this direction
        // points outward from the dome. A vertex right at the centre has none and takes straight
        // up.
        const Vec3 dir = usable(dl) ? d * (1.0f / dl) : Vec3{0, 1, 0};
        // 40 % authored normal and 60 % dome: (1, 0, 0) with an upward dir gives (0.4, 0.6, 0),
        // which normalises to about (0.55, 0.83, 0). If the blend has no usable length, the
        // authored normal stays.
        const Vec3 b = n * (1.0f - bend) + dir * bend;
        const float bl = length(b);
        out.normals[i] = usable(bl) ? b * (1.0f / bl) : n;
    }
    return out;
}

Prepared prepare(const std::string& name, const render::gltf::Gltf& file, const Kit& kit,
                 engine::Assets<render::Mesh>& meshes, const Dissector& dissector) {
    Prepared out;
    MaterialNames names;
    for (const auto& m : file.materials)
        if (!m.name.empty()) names.emplace(m.handle.id(), m.name);

    // The roots are the nodes no other node names as a child, in file order.
    std::vector<bool> is_child(file.nodes.size(), false);
    for (const auto& n : file.nodes)
        for (std::uint32_t c : n.children)
            if (c < is_child.size()) is_child[c] = true;
    // Every root starts from the identity transform, so parts are placed relative to the model's
    // origin. Nodes that only form a loop among themselves have no root and add no parts.
    for (std::uint32_t i = 0; i < file.nodes.size(); ++i)
        if (!is_child[i]) node_parts(file, i, engine::Transform{}, names, kit, out.parts);

    // Leaves are recognised by the identity of the material already resolved for the part, so this
    // has to follow the node walk.
    if (auto leaves = kit.materials.find("Tree_leaves"); leaves != kit.materials.end()) {
        for (Part& part : out.parts) {
            if (part.material.id() != leaves->second.id()) continue;
            const render::Mesh* mesh = meshes.get(part.mesh);
            if (!mesh) continue;
            // A copy per part: the source mesh may be shown elsewhere as authored.
            if (auto bent = domed(*mesh)) part.mesh = meshes.add(std::move(*bent));
        }
    }

    // The cut result is ignored: on failure the parts are untouched and the model keeps everything
    // in the file. It runs before the height loop because it changes the meshes that loop
    // measures.
    if (name == "Barricade1_stake") cut(out.parts, upright, stake_foot, meshes, dissector);
    else if (name == "Banner_pole") cut(out.parts, plinth_free, pole_foot, meshes, dissector);

    // Each mesh's own bounds, without its part's transform.
    for (const Part& part : out.parts) {
        const render::Mesh* mesh = meshes.get(part.mesh);
        if (!mesh) continue;
        // The top of the box is its centre plus half its size: centre 1.5 and half extent 1.5 give
        // 3.
        if (auto b = mesh->bounds()) out.height = core::num::fmax(out.height, b->center().y + b->half_extents().y);
    }
    return out;
}

void unpack(engine::World& w) {
    const Kit* kit = w.get_resource<Kit>();
    const auto* files = w.get_resource<engine::Assets<render::gltf::Gltf>>();
    if (!kit || !files || !w.has<engine::Assets<render::Mesh>>()) return;
    // Names and ids are gathered through read access first, so a run with nothing to prepare
    // returns before taking any mutable resource.
    std::vector<std::pair<std::string, engine::AssetId>> pending;
    for (const auto& [name, handle] : kit->models)
        if (!kit->prepared.count(name) && files->contains(handle.id())) pending.emplace_back(name, handle.id());
    if (pending.empty()) return;
    auto kit_mut = w.resource_mut<Kit>();
    auto meshes = w.resource_mut<engine::Assets<render::Mesh>>();
    for (const auto& [name, id] : pending) {
        Prepared p = prepare(name, *files->get(id), kit_mut.read(), *meshes);
        // This entry is what keeps the name out of the pending list on later runs.
        kit_mut->prepared.emplace(name, std::move(p));
    }
}

}  // namespace client::kit
