/*
 * Lets model files with identical meshes use one copy. Each update, share_meshes picks the files
 * that are fully loaded and not yet done, hashes their meshes to find candidates seen earlier,
 * confirms a match by full comparison and points the file's primitive at the earlier mesh.
 * MeshShare carries the finished files and seen meshes from one update to the next. The hash and
 * comparison also serve the merged meshes of unit bodies.
 */
#include "client/art/share.h"

#include <algorithm>
#include <cstring>

namespace client::art {

namespace {

// A running hash that takes in one byte at a time, so the order of the add calls is part of the
// result.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    template <class T>
    void add(const std::vector<T>& v) {
        // The length goes in first to mark where each list ends: the same element in the first or
        // the second of two lists feeds lengths 1, 0 or 0, 1.
        const std::uint64_t n = v.size();
        bytes(&n, sizeof n);
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
    void bytes(const void* p, std::size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    }
};

// Whether every part of the file is in the mesh store (a part that failed
// to load keeps the file waiting, which costs only the sharing).
bool ready(const ::render::gltf::Gltf& g, const engine::Assets<::render::Mesh>& meshes) {
    if (g.pending && !g.pending->meshes.empty()) return false;
    for (const auto& entry : g.meshes)
        for (const auto& p : entry.primitives)
            if (p.mesh && !meshes.contains(p.mesh.id())) return false;
    return true;
}

}  // namespace

// Settles what the hash only suggests, since different meshes can share a hash.
bool same_mesh(const ::render::Mesh& a, const ::render::Mesh& b) {
    return a.positions == b.positions && a.normals == b.normals && a.uvs == b.uvs && a.uvs2 == b.uvs2 &&
           a.colors == b.colors && a.indices == b.indices && a.joints == b.joints && a.weights == b.weights;
}

// Covers the same lists as same_mesh. A list hashed here but not compared there could put meshes
// that count as equal into different buckets, where they would never meet.
std::uint64_t mesh_hash(const ::render::Mesh& m) {
    Fnv f;
    f.add(m.positions);
    f.add(m.normals);
    f.add(m.uvs);
    f.add(m.uvs2);
    f.add(m.colors);
    f.add(m.indices);
    f.add(m.joints);
    f.add(m.weights);
    return f.h;
}

void share_meshes(engine::World& w) {
    const auto* art = w.get_resource<Art>();
    const auto* gltfs = w.get_resource<GltfStore>();
    const auto* meshes = w.get_resource<engine::Assets<::render::Mesh>>();
    if (!art || !gltfs || !meshes || art->models.empty()) return;
    std::vector<engine::AssetId> todo;
    {
        // This read reference ends with the block, before the same resource is taken for writing
        // below.
        const auto& share = w.resource<MeshShare>();
        for (const auto& [name, model] : art->models) {
            const engine::AssetId id = model.gltf.id();
            if (share.done.count(id)) continue;
            const ::render::gltf::Gltf* g = gltfs->get(id);
            if (g && ready(*g, *meshes)) todo.push_back(id);
        }
    }
    if (todo.empty()) return;
    // Sorted because unique removes only neighbouring duplicates; it also makes files go through
    // in id order.
    std::sort(todo.begin(), todo.end());
    todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
    auto share = w.resource_mut<MeshShare>();
    auto files = w.resource_mut<GltfStore>();
    for (engine::AssetId id : todo) {
        // Marked even if nothing turns out to be shared, so a file is scanned once and not on
        // every update.
        share->done.insert(id);
        // Read first: the file is written only when a part is repointed.
        std::vector<std::pair<std::pair<std::size_t, std::size_t>, engine::Handle<::render::Mesh>>> repoint;
        const ::render::gltf::Gltf* g = files.read().get(id);
        for (std::size_t m = 0; m < g->meshes.size(); ++m) {
            for (std::size_t p = 0; p < g->meshes[m].primitives.size(); ++p) {
                const engine::Handle<::render::Mesh>& own = g->meshes[m].primitives[p].mesh;
                const ::render::Mesh* mesh = own ? meshes->get(own.id()) : nullptr;
                if (!mesh || !own.is_strong()) continue;
                auto& bucket = share->seen[mesh_hash(*mesh)];
                bool found = false;
                for (auto it = bucket.begin(); it != bucket.end();) {
                    // The buckets hold weak references, so remembering a mesh does not keep it
                    // alive. Locking holds it during the comparison, and expired entries are
                    // cleared on the way.
                    std::shared_ptr<engine::detail::StrongRef> ref = it->lock();
                    if (!ref) {
                        it = bucket.erase(it);
                        continue;
                    }
                    const ::render::Mesh* other = meshes->get(ref->id);
                    // The id test keeps a primitive from being repointed to the mesh it already
                    // uses.
                    if (ref->id != own.id() && other && same_mesh(*mesh, *other)) {
                        repoint.push_back({{m, p}, engine::Handle<::render::Mesh>::strong(std::move(ref))});
                        found = true;
                        break;
                    }
                    ++it;
                }
                // The first mesh with given content becomes the one later equals point to,
                // including equals further on in the same file.
                if (!found) bucket.push_back(own.strong_ref());
            }
        }
        if (repoint.empty()) continue;
        ::render::gltf::Gltf* out = files->get_mut(id);
        for (auto& [at, handle] : repoint) out->meshes[at.first].primitives[at.second].mesh = std::move(handle);
        // Counts repointed primitives, not distinct meshes: three primitives moved to one mesh add
        // 3.
        share->shared += repoint.size();
    }
}

}  // namespace client::art
