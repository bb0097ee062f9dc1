#include "render/sync.h"

#include "render/budget.h"
#include "render/first_draws.h"

#include "logging/logging.h"

#include "render/gpu.h"
#include "render/window.h"

#include <filament/LightManager.h>
#include <filament/RenderableManager.h>
#include <filament/TransformManager.h>
#include <filament/Viewport.h>
#include <geometry/SurfaceOrientation.h>
#include <math/mat3.h>
#include <math/mat4.h>
#include <math/vec3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace render {

using engine::AssetEvent;
using engine::AssetEventKind;
using engine::AssetId;
using engine::Entity;
using engine::GlobalTransform;
using engine::World;
namespace fm = filament::math;

namespace {

template <class T>
T* copy_out(const std::vector<T>& v) {
    void* p = std::malloc(std::max<std::size_t>(v.size() * sizeof(T), 1));
    if (!v.empty()) std::memcpy(p, v.data(), v.size() * sizeof(T));
    return static_cast<T*>(p);
}
void free_buffer(void* p, size_t, void*) { std::free(p); }

// Hands a vector built for one upload to Filament, which frees it once the
// bytes are on the GPU: no copy of what was made only to be sent.
template <class T>
filament::backend::BufferDescriptor hand_over(std::vector<T>&& v) {
    auto* owned = new std::vector<T>(std::move(v));
    if (owned->empty()) owned->resize(1);  // never a null buffer
    return {owned->data(), owned->size() * sizeof(T),
            [](void*, size_t, void* user) { delete static_cast<std::vector<T>*>(user); }, owned};
}

// What one upload of a mesh hands to Filament, built from the asset.
struct Arrays {
    std::vector<fm::float3> pos;
    std::vector<fm::short4> frames;
    std::vector<fm::float2> uv;
    std::vector<fm::float4> colours;
};

Arrays arrays_of(const Mesh& m) {
    const std::size_t n = m.positions.size();
    Arrays a;
    a.pos.resize(n);
    a.uv.resize(n);
    std::vector<fm::float3> nor(n);
    for (std::size_t i = 0; i < n; ++i) {
        a.pos[i] = {m.positions[i].x, m.positions[i].y, m.positions[i].z};
        nor[i] = m.normals.empty() ? fm::float3{0, 1, 0} : fm::float3{m.normals[i].x, m.normals[i].y, m.normals[i].z};
        if (!m.uvs.empty()) a.uv[i] = {m.uvs[i][0], m.uvs[i][1]};
    }
    a.frames.resize(n);
    if (m.normals.empty() && m.uvs.empty()) {
        // Every vertex faces up with no texture to orient it: one frame for
        // all, so ribbons rebuilt each frame do not pay for one per vertex.
        if (n > 0) {
            auto b = filament::geometry::SurfaceOrientation::Builder();
            b.vertexCount(1).normals(nor.data());
            filament::geometry::SurfaceOrientation* so = b.build();
            so->getQuats(a.frames.data(), 1);
            delete so;
            std::fill(a.frames.begin() + 1, a.frames.end(), a.frames[0]);
        }
    } else {
        auto b = filament::geometry::SurfaceOrientation::Builder();
        b.vertexCount(n).normals(nor.data());
        if (!m.uvs.empty()) {
            b.uvs(a.uv.data()).positions(a.pos.data()).triangleCount(m.indices.size() / 3)
                .triangles(reinterpret_cast<const fm::uint3*>(m.indices.data()));
        }
        filament::geometry::SurfaceOrientation* so = b.build();
        so->getQuats(a.frames.data(), n);
        delete so;
    }
    a.colours.assign(n, fm::float4{1, 1, 1, 1});
    for (std::size_t i = 0; i < m.colors.size() && i < n; ++i)
        a.colours[i] = {m.colors[i][0], m.colors[i][1], m.colors[i][2], m.colors[i][3]};
    return a;
}

// Where each attribute sits in a vertex: every attribute of a mesh is
// interleaved in one buffer, since each buffer is a driver object of its
// own and the driver has room for only so many (render/budget.h).
struct Layout {
    std::uint32_t pos = 0, frames = 12, uv = 20, colour = 28, joints = 0, weights = 0, uv2 = 0, stride = 44;
};

Layout layout_of(bool skinned, bool second_uv) {
    Layout l;
    std::uint32_t at = l.stride;
    if (skinned) {
        l.joints = at;
        l.weights = at + 8;
        at += 24;
    }
    if (second_uv) {
        l.uv2 = at;
        at += 8;
    }
    l.stride = at;
    return l;
}

// The box a renderable of the mesh is culled by. A skin moves its vertices
// away from the rest pose, so its box is grown on every side by the rest
// box's largest extent: a body may swing its weapon, or fall and lie along
// the ground about its feet, and stay inside.
filament::Box culling_box(const Bounds& rest, bool skinned) {
    const engine::Vec3 size = rest.max - rest.min;
    const float reach = skinned ? std::max({size.x, size.y, size.z}) : 0.0f;
    return filament::Box().set(fm::float3{rest.min.x - reach, rest.min.y - reach, rest.min.z - reach},
                               fm::float3{rest.max.x + reach, rest.max.y + reach, rest.max.z + reach});
}

// Writes the arrays and indices into the buffers from their start; the
// buffers may be larger than what is written.
void fill(filament::Engine* e, gpu::Mesh& g, const Mesh& m, Arrays&& a) {
    using filament::IndexBuffer;
    const std::size_t n = m.positions.size();
    const Layout l = layout_of(g.skinned, g.second_uv);
    std::vector<std::uint8_t> bytes(n * l.stride);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t* v = bytes.data() + i * l.stride;
        std::memcpy(v + l.pos, &a.pos[i], sizeof(fm::float3));
        std::memcpy(v + l.frames, &a.frames[i], sizeof(fm::short4));
        std::memcpy(v + l.uv, &a.uv[i], sizeof(fm::float2));
        std::memcpy(v + l.colour, &a.colours[i], sizeof(fm::float4));
        if (g.skinned && i < m.joints.size()) std::memcpy(v + l.joints, m.joints[i].data(), 8);
        if (g.skinned && i < m.weights.size()) std::memcpy(v + l.weights, m.weights[i].data(), 16);
        if (g.second_uv && i < m.uvs2.size()) std::memcpy(v + l.uv2, m.uvs2[i].data(), 8);
    }
    g.vertices->setBufferAt(*e, 0, hand_over(std::move(bytes)));
    g.indices->setBuffer(*e, IndexBuffer::BufferDescriptor(copy_out(m.indices), m.indices.size() * 4, free_buffer));
    g.box = culling_box(*m.bounds(), g.skinned);
    g.index_count = static_cast<std::uint32_t>(m.indices.size());
}

// One vertex buffer of interleaved attributes (position, tangent frame,
// uv, colour, the joints of a skinned mesh, and the second uv of a mesh
// that has one) and one index buffer. Every mesh carries a colour, white
// when it has none, so that a material may multiply by it without a
// variant per mesh layout.
bool upload_mesh(RenderState& rs, gpu::Mesh& g, const Mesh& m, SyncStats* stats) {
    using filament::IndexBuffer;
    using filament::VertexAttribute;
    using filament::VertexBuffer;
    using Type = VertexBuffer::AttributeType;
    if (m.positions.empty() || m.indices.empty() || !m.valid()) return false;
    const bool skinned = m.skinned();
    const bool second_uv = !m.uvs2.empty();
    if (!handle_room(rs, mesh_slots, "mesh")) return false;
    const std::size_t n = m.positions.size();
    Arrays a = arrays_of(m);
    filament::Engine* e = rs.engine;
    const Layout l = layout_of(skinned, second_uv);
    const auto stride = static_cast<std::uint8_t>(l.stride);
    auto vb = VertexBuffer::Builder();
    vb.vertexCount(static_cast<std::uint32_t>(n))
        .bufferCount(1)
        .attribute(VertexAttribute::POSITION, 0, Type::FLOAT3, l.pos, stride)
        .attribute(VertexAttribute::TANGENTS, 0, Type::SHORT4, l.frames, stride)
        .normalized(VertexAttribute::TANGENTS)
        .attribute(VertexAttribute::UV0, 0, Type::FLOAT2, l.uv, stride)
        .attribute(VertexAttribute::COLOR, 0, Type::FLOAT4, l.colour, stride);
    if (skinned) {
        vb.attribute(VertexAttribute::BONE_INDICES, 0, Type::USHORT4, l.joints, stride)
            .attribute(VertexAttribute::BONE_WEIGHTS, 0, Type::FLOAT4, l.weights, stride);
    }
    if (second_uv) vb.attribute(VertexAttribute::UV1, 0, Type::FLOAT2, l.uv2, stride);
    g.vertices = {e, vb.build(*e)};
    g.skinned = skinned;
    g.second_uv = second_uv;
    g.indices = {e, IndexBuffer::Builder()
                        .indexCount(static_cast<std::uint32_t>(m.indices.size()))
                        .bufferType(IndexBuffer::IndexType::UINT)
                        .build(*e)};
    g.vertex_capacity = n;
    g.index_capacity = m.indices.size();
    fill(e, g, m, std::move(a));
    if (stats) ++stats->buffers_made;
    return true;
}

// A changed mesh that fits the buffers it has (same layout, no more
// vertices or indices) is written into them: meshes rebuilt every frame
// make no new buffers.
bool refill_mesh(RenderState& rs, gpu::Mesh& g, const Mesh& m) {
    if (m.positions.empty() || m.indices.empty() || !m.valid()) return false;
    if (!g.vertices || !g.indices || g.skinned != m.skinned() || g.second_uv != !m.uvs2.empty()) return false;
    if (m.positions.size() > g.vertex_capacity || m.indices.size() > g.index_capacity) return false;
    fill(rs.engine, g, m, arrays_of(m));
    return true;
}

gpu::Mesh* mesh_for(World& w, RenderState& rs, AssetId id) {
    auto it = rs.meshes.find(id);
    if (it != rs.meshes.end()) return &it->second;
    const auto* store = w.get_resource<engine::Assets<Mesh>>();
    const Mesh* m = store ? store->get(id) : nullptr;
    if (!m) return nullptr;
    gpu::Mesh g;
    SyncStats* s = sync_stats(w);
    if (!upload_mesh(rs, g, *m, s)) return nullptr;
    if (s) ++s->meshes_uploaded;
    return &(rs.meshes[id] = std::move(g));
}

}  // namespace

// --- renderables

namespace {

struct Desired {
    std::uint8_t mask;
    bool cast, receive;
};

// The component stores the sweep reads, found once a frame: the sweep
// looks at every renderable, so the per-entity cost is a few array reads.
struct Stores {
    engine::detail::Storage<Mesh3d>* mesh;
    engine::detail::Storage<detail::MaterialBinding>* binding;
    engine::detail::Storage<InheritedVisibility>* visibility;
    engine::detail::Storage<RenderLayers>* layers;
    engine::detail::Storage<NotShadowCaster>* no_cast;
    engine::detail::Storage<NotShadowReceiver>* no_receive;

    explicit Stores(const World& w)
        : mesh(w.find_storage<Mesh3d>()), binding(w.find_storage<detail::MaterialBinding>()),
          visibility(w.find_storage<InheritedVisibility>()), layers(w.find_storage<RenderLayers>()),
          no_cast(w.find_storage<NotShadowCaster>()), no_receive(w.find_storage<NotShadowReceiver>()) {}

    bool drawable(const World& w, Entity e) const {
        return w.alive(e) && mesh && mesh->contains(e.index) && binding && binding->contains(e.index);
    }
    Desired desired(std::uint32_t i) const {
        const InheritedVisibility* v = visibility ? visibility->get(i) : nullptr;
        const RenderLayers* l = layers ? layers->get(i) : nullptr;
        const bool visible = !v || v->visible;
        return {static_cast<std::uint8_t>(visible ? (l ? l->mask : 1) : 0), !(no_cast && no_cast->contains(i)),
                !(no_receive && no_receive->contains(i))};
    }
};

Desired desired_of(World& w, Entity e) { return Stores(w).desired(e.index); }

// The entity or one of its ancestors is marked as dressing.
bool is_decoration(World& w, Entity e) {
    for (int depth = 0; depth < 32; ++depth) {
        if (w.contains<Decoration>(e)) return true;
        const auto* parent = w.get<engine::Parent>(e);
        if (!parent) return false;
        e = parent->entity;
    }
    return false;
}

// Whether e already has its renderable (a slot may hold an older entity
// of the same index).
bool has_renderable(const RenderState& rs, Entity e) {
    return e.index < rs.renderables.size() && rs.renderables[e.index] && rs.renderables[e.index]->entity == e;
}

// Still waiting for a renderable: alive, drawable and without one yet.
bool still_waiting(World& w, const RenderState& rs, Entity e) {
    return w.alive(e) && w.contains<Mesh3d>(e) && !has_renderable(rs, e);
}

// Sorts a waiting list and keeps each entity once.
void make_unique(std::vector<Entity>& list) {
    std::sort(list.begin(), list.end(),
              [](Entity a, Entity b) { return a.index < b.index || (a.index == b.index && a.generation < b.generation); });
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

void destroy_renderable(RenderState& rs, std::unique_ptr<gpu::Renderable>& slot, SyncStats* stats) {
    if (!slot) return;
    rs.scene->remove(slot->fe.get());
    slot.reset();
    --rs.renderable_count;
    if (stats) ++stats->renderables_destroyed;
}

filament::MaterialInstance* instance_of(RenderState& rs, const detail::MaterialBinding& b) {
    auto it = rs.instances.find({b.kind, b.id});
    return it == rs.instances.end() ? nullptr : it->second.instance.get();
}

void push_bones(RenderState& rs, gpu::Renderable& r, const SkinPose& pose) {
    if (!r.bones || !pose.joints) return;
    std::vector<fm::mat4f> m(r.bones);
    const std::size_t n = std::min(r.bones, pose.joints->size());
    for (std::size_t i = 0; i < n; ++i) std::memcpy(&m[i], (*pose.joints)[i].data(), sizeof(float) * 16);
    auto& rm = rs.engine->getRenderableManager();
    rm.setBones(rm.getInstance(r.fe.get()), m.data(), r.bones, 0);
    // Filament copies the bones into its command stream, 64 bytes each: a
    // battle's skins are megabytes a frame.
    stream_wrote(rs, r.bones * 64 + 64);
}

// Counts a material a renderable is now drawn with when none was before.
void note_drawn(RenderState& rs, const filament::MaterialInstance* mi) {
    if (rs.drawn_materials.insert(mi->getMaterial()).second) ++rs.fresh_materials;
}

void note_bounds(World& w, Entity e, const Mesh3d& mesh) {
    if (w.contains<Aabb>(e)) return;
    const Mesh* m = w.resource<engine::Assets<Mesh>>().get(mesh.handle.id());
    if (m && m->bounds()) w.insert(e, Aabb{m->bounds()->center(), m->bounds()->half_extents()});
}

// The objects of play come before the dressing: when the pools have no
// room for a renderable that is not dressing (a unit's body arriving on a
// battlefield whose scenery fills a pool), dressing gives up renderables,
// the last made first, and waits with the rest of the scenery until there
// is room to spare again. It gives up room for a few dozen more at once, so
// that a wave of arrivals does not look through the renderables for each.
void give_way(World& w, RenderState& rs, const Slots& more, SyncStats* stats) {
    Slots batch = more;
    for (int i = 0; i < 32; ++i) batch += renderable_slots(1, true);
    bool any = false;
    for (std::size_t i = rs.renderables.size(); i-- > 0 && !has_handle_room(rs, batch);) {
        auto& slot = rs.renderables[i];
        if (!slot || !is_decoration(w, slot->entity)) continue;
        const Entity d = slot->entity;
        destroy_renderable(rs, slot, stats);
        rs.decorations_waiting.push_back(d);
        any = true;
    }
    if (any && !rs.dressing_yielded) {
        rs.dressing_yielded = true;
        logging::info("render", "dressing gives up its renderables to the objects of play that find no room");
    }
}

// Makes the renderable of e, or leaves it for a later frame when its mesh
// or material is not there yet. One that is hidden (or on no layer) gets
// none until it is shown: a battle keeps many such copies (shells,
// see-through doubles) that are seldom shown, and each renderable takes
// slots of the driver's few thousand. True when nothing is left to wait
// for.
bool create_renderable(World& w, RenderState& rs, Entity e, SyncStats* stats) {
    const Mesh3d* mesh = w.get<Mesh3d>(e);
    const auto* binding = w.get<detail::MaterialBinding>(e);
    if (!mesh || !binding) return false;
    if (desired_of(w, e).mask == 0) {
        note_bounds(w, e, *mesh);
        return true;
    }
    // Dressing past its share waits apart, before its mesh takes room.
    if (is_decoration(w, e) &&
        !decoration_room(rs, renderable_slots(1, false) + (rs.meshes.count(mesh->handle.id()) ? Slots{} : mesh_slots))) {
        rs.decorations_waiting.push_back(e);
        return true;
    }
    gpu::Mesh* gm = mesh_for(w, rs, mesh->handle.id());
    filament::MaterialInstance* mi = instance_of(rs, *binding);
    if (!gm || !mi) return false;
    // A skinned mesh waits for its joints: Filament fixes the bone count
    // when the renderable is made.
    const SkinPose* pose = w.get<SkinPose>(e);
    const std::size_t bones = gm->skinned && pose && pose->joints ? pose->joints->size() : 0;
    if (gm->skinned && bones == 0) return false;
    const Slots slots = renderable_slots(1, bones > 0);
    if (!has_handle_room(rs, slots) && !is_decoration(w, e)) give_way(w, rs, slots, stats);
    if (!handle_room(rs, slots, "renderable")) return false;
    if (rs.renderables.size() <= e.index) rs.renderables.resize(e.index + 1);
    auto r = std::make_unique<gpu::Renderable>();
    r->entity = e;
    r->fe = gpu::OwnedEntity(rs.engine);
    r->mesh = mesh->handle.id();
    r->binding = *binding;
    r->instance = mi;
    note_drawn(rs, mi);
    const Desired d = desired_of(w, e);
    r->layers = d.mask;
    r->cast = d.cast;
    r->receive = d.receive;
    filament::RenderableManager::Builder builder(1);
    if (bones) builder.skinning(std::min<std::size_t>(bones, 255));
    builder
        .boundingBox(gm->box)
        .material(0, mi)
        .geometry(0, filament::RenderableManager::PrimitiveType::TRIANGLES, gm->vertices.get(), gm->indices.get(), 0,
                  gm->index_count)
        .layerMask(0xff, d.mask)
        .castShadows(d.cast)
        .receiveShadows(d.receive)
        .culling(true)
        .build(*rs.engine, r->fe.get());
    r->fe.charge(slots);
    auto& tm = rs.engine->getTransformManager();
    const auto* g = w.get<GlobalTransform>(e);
    tm.create(r->fe.get(), {}, g ? gpu::matrix_of(*g) : fm::mat4f());
    r->bones = std::min<std::size_t>(bones, 255);
    if (bones) push_bones(rs, *r, *pose);
    rs.scene->addEntity(r->fe.get());
    stream_wrote(rs, 1024);
    rs.renderables[e.index] = std::move(r);
    ++rs.renderable_count;
    if (stats) ++stats->renderables_created;
    note_bounds(w, e, *mesh);
    return true;
}

void set_geometry(World& w, RenderState& rs, gpu::Renderable& r, AssetId mesh_id, SyncStats* stats) {
    gpu::Mesh* gm = mesh_for(w, rs, mesh_id);
    if (!gm) return;
    auto& rm = rs.engine->getRenderableManager();
    auto ri = rm.getInstance(r.fe.get());
    rm.setGeometryAt(ri, 0, filament::RenderableManager::PrimitiveType::TRIANGLES, gm->vertices.get(),
                     gm->indices.get(), 0, gm->index_count);
    rm.setAxisAlignedBoundingBox(ri, gm->box);
    r.mesh = mesh_id;
    if (stats) ++stats->geometry_written;
    const Mesh* m = w.resource<engine::Assets<Mesh>>().get(mesh_id);
    // Measured once: a mesh rebuilt every frame may hold many vertices.
    if (const std::optional<Bounds> b = m ? m->bounds() : std::nullopt) {
        Aabb a{b->center(), b->half_extents()};
        const Aabb* old = w.get<Aabb>(r.entity);
        if (!old || !(*old == a)) w.insert(r.entity, a);
    }
}

}  // namespace

void sync_renderables(World& w, engine::Local<std::uint64_t> last_run, engine::Local<std::uint64_t> cursor) {
    using engine::Changed;
    using engine::Query;
    using engine::With;
    RenderState* rs = render_state(w);
    if (!rs) return;
    SyncStats* stats = sync_stats(w);
    auto& rm = rs->engine->getRenderableManager();
    auto& tm = rs->engine->getTransformManager();
    const std::uint64_t last = *last_run, now = w.tick();
    const std::uint64_t created_before = stats ? stats->renderables_created : 0;
    const std::uint64_t destroyed_before = stats ? stats->renderables_destroyed : 0;

    // Mesh assets that changed: upload again those that are on the GPU.
    std::set<AssetId> mesh_gone;
    if (const auto* messages = w.get_resource<engine::Messages<AssetEvent<Mesh>>>()) {
        engine::MessageReader<AssetEvent<Mesh>> reader(messages, &*cursor);
        while (const AssetEvent<Mesh>* e = reader.next()) {
            if (!rs->meshes.count(e->id)) continue;
            if (e->kind == AssetEventKind::removed) {
                mesh_gone.insert(e->id);
            } else if (e->kind == AssetEventKind::modified) {
                gpu::Mesh fresh;
                const Mesh* m = w.resource<engine::Assets<Mesh>>().get(e->id);
                if (m && refill_mesh(*rs, rs->meshes[e->id], *m)) {
                    rs->meshes_replaced.insert(e->id);
                    if (stats) ++stats->meshes_uploaded;
                } else if (m && upload_mesh(*rs, fresh, *m, stats)) {
                    // The renderables are pointed at the new buffers below,
                    // before the old ones go at the end of this pass.
                    std::swap(rs->meshes[e->id], fresh);
                    rs->meshes_replaced.insert(e->id);
                    if (stats) ++stats->meshes_uploaded;
                    rs->retired_meshes.push_back(std::move(fresh));
                } else {
                    mesh_gone.insert(e->id);
                }
            }
        }
    }

    // New or changed meshes on entities.
    std::vector<Entity> todo;
    for (auto [e, mesh] : Query<Entity, const Mesh3d, Changed<Mesh3d>>(w, last, now)) todo.push_back(e);
    for (Entity e : todo) {
        auto* slot = e.index < rs->renderables.size() ? &rs->renderables[e.index] : nullptr;
        if (slot && *slot && (*slot)->entity == e) {
            const AssetId id = w.get<Mesh3d>(e)->handle.id();
            if (id != (*slot)->mesh) {
                if (!mesh_for(w, *rs, id)) destroy_renderable(*rs, *slot, stats), rs->pending.push_back(e);
                else set_geometry(w, *rs, **slot, id, stats);
            }
        } else {
            if (slot && *slot) destroy_renderable(*rs, *slot, stats);  // an older entity at this index
            if (!create_renderable(w, *rs, e, stats)) rs->pending.push_back(e);
        }
    }

    // Material bindings that changed.
    todo.clear();
    for (auto [e, b] : Query<Entity, const detail::MaterialBinding, With<Mesh3d>, Changed<detail::MaterialBinding>>(w, last, now))
        todo.push_back(e);
    for (Entity e : todo) {
        auto* slot = e.index < rs->renderables.size() ? &rs->renderables[e.index] : nullptr;
        if (!slot || !*slot || (*slot)->entity != e) {
            if (!create_renderable(w, *rs, e, stats)) rs->pending.push_back(e);
            continue;
        }
        const auto& b = *w.get<detail::MaterialBinding>(e);
        filament::MaterialInstance* mi = instance_of(*rs, b);
        (*slot)->binding = b;
        if (!mi) {
            destroy_renderable(*rs, *slot, stats);
            rs->pending.push_back(e);
        } else if (mi != (*slot)->instance) {
            rm.setMaterialInstanceAt(rm.getInstance((*slot)->fe.get()), 0, mi);
            (*slot)->instance = mi;
            note_drawn(*rs, mi);
            if (stats) ++stats->bindings_written;
        }
    }

    // Shown or put on a layer: what is hidden holds no renderable.
    todo.clear();
    for (auto [e, v] : Query<Entity, const InheritedVisibility, With<Mesh3d>, Changed<InheritedVisibility>>(w, last, now))
        if (v.visible) todo.push_back(e);
    for (auto [e, l] : Query<Entity, const RenderLayers, With<Mesh3d>, Changed<RenderLayers>>(w, last, now))
        if (l.mask != 0) todo.push_back(e);
    for (Entity e : todo)
        if (!has_renderable(*rs, e) && !create_renderable(w, *rs, e, stats)) rs->pending.push_back(e);

    // Instances or meshes replaced: every renderable showing them.
    if (!rs->instances_replaced.empty() || !rs->meshes_replaced.empty() || !mesh_gone.empty()) {
        for (auto& slot : rs->renderables) {
            if (!slot) continue;
            if (mesh_gone.count(slot->mesh)) {
                const Entity e = slot->entity;
                destroy_renderable(*rs, slot, stats);
                rs->pending.push_back(e);
                continue;
            }
            if (rs->meshes_replaced.count(slot->mesh)) set_geometry(w, *rs, *slot, slot->mesh, stats);
            if (rs->instances_replaced.count({slot->binding.kind, slot->binding.id})) {
                filament::MaterialInstance* mi = instance_of(*rs, slot->binding);
                if (!mi) {
                    const Entity e = slot->entity;
                    destroy_renderable(*rs, slot, stats);
                    rs->pending.push_back(e);
                } else if (mi != slot->instance) {
                    rm.setMaterialInstanceAt(rm.getInstance(slot->fe.get()), 0, mi);
                    slot->instance = mi;
                    note_drawn(*rs, mi);
                    if (stats) ++stats->bindings_written;
                }
            }
        }
        rs->meshes_replaced.clear();
        rs->instances_replaced.clear();
        for (AssetId id : mesh_gone) rs->meshes.erase(id);
    }
    rs->retired_meshes.clear();
    rs->retired_instances.clear();
    rs->retired_textures.clear();
    rs->retired_images.clear();

    // Those that waited for a mesh, a material or room in the budget. Once
    // the budget refuses one the rest keep waiting untried: tens of
    // thousands may wait on a big battlefield, and a frame should not pay
    // for each of them.
    if (!rs->pending.empty()) {
        std::vector<Entity> waiting = std::exchange(rs->pending, {});
        for (Entity e : waiting)
            if (still_waiting(w, *rs, e) && (rs->budget_refused || !create_renderable(w, *rs, e, stats)))
                rs->pending.push_back(e);
        make_unique(rs->pending);
    }

    // Decorations, while there is room to spare: each frame tries only
    // until the first that does not fit.
    if (!rs->decorations_waiting.empty() && has_decoration_room(*rs, renderable_slots(1, false))) {
        std::vector<Entity> waiting = std::exchange(rs->decorations_waiting, {});
        std::size_t i = 0;
        for (; i < waiting.size() && rs->decorations_waiting.empty(); ++i) {
            const Entity e = waiting[i];
            if (still_waiting(w, *rs, e) && !create_renderable(w, *rs, e, stats)) rs->pending.push_back(e);
        }
        rs->decorations_waiting.insert(rs->decorations_waiting.end(), waiting.begin() + i, waiting.end());
        rs->decorations_sorted = rs->decorations_waiting.size();
    }
    // The same decoration can be turned away again (shown, hidden, given a
    // new mesh): the list holds each once.
    if (rs->decorations_waiting.size() > rs->decorations_sorted) {
        make_unique(rs->decorations_waiting);
        rs->decorations_sorted = rs->decorations_waiting.size();
    }
    if (rs->decorations_waiting.empty()) rs->decoration_warned = false;

    // Moved entities.
    for (auto [e, g] : Query<Entity, const GlobalTransform, With<Mesh3d>, Changed<GlobalTransform>>(w, last, now)) {
        if (e.index >= rs->renderables.size()) continue;
        auto& slot = rs->renderables[e.index];
        if (!slot || slot->entity != e) continue;
        tm.setTransform(tm.getInstance(slot->fe.get()), gpu::matrix_of(g));
        if (stats) ++stats->transforms_written;
    }

    // Skins that moved.
    for (auto [e, pose] : Query<Entity, const SkinPose, With<Mesh3d>, Changed<SkinPose>>(w, last, now)) {
        if (e.index >= rs->renderables.size()) continue;
        auto& slot = rs->renderables[e.index];
        if (!slot || slot->entity != e) continue;
        push_bones(*rs, *slot, pose);
    }

    // Gone, hidden, re-layered or with other shadow settings. A hidden
    // entity (or one on no layer) gives its renderable back, to be made
    // again when it is shown.
    if (rs->renderable_count) {
        const Stores stores(w);
        for (auto& slot : rs->renderables) {
            if (!slot) continue;
            const Entity e = slot->entity;
            const Desired d = stores.drawable(w, e) ? stores.desired(e.index) : Desired{0, false, false};
            if (d.mask == 0) {
                destroy_renderable(*rs, slot, stats);
                continue;
            }
            if (d.mask != slot->layers) {
                rm.setLayerMask(rm.getInstance(slot->fe.get()), 0xff, d.mask);
                slot->layers = d.mask;
                if (stats) ++stats->visibility_written;
            }
            if (d.cast != slot->cast || d.receive != slot->receive) {
                auto ri = rm.getInstance(slot->fe.get());
                rm.setCastShadows(ri, d.cast);
                rm.setReceiveShadows(ri, d.receive);
                slot->cast = d.cast;
                slot->receive = d.receive;
                if (stats) ++stats->shadows_written;
            }
        }
    }
    // Filament queues its commands until a frame is drawn; an app that makes
    // and drops many objects without drawing (headless, or while frames are
    // skipped) would overflow the queue. Hand them to the driver now.
    // (Filament 1.9 can only flush and wait, so this is for apps that do
    // not draw; beginning a frame hands the commands over otherwise.)
    const bool churned =
        stats && (stats->renderables_created != created_before || stats->renderables_destroyed != destroyed_before);
    if (churned && rs->syncs_since_frame > 0) rs->engine->flushAndWait();
    ++rs->syncs_since_frame;
    // Warn again when the budget next refuses something, once nothing waits.
    if (rs->pending.empty() && rs->instances_waiting.empty() && rs->images_waiting.empty()) rs->budget_warned = false;
    rs->budget_refused = false;
    rs->instances_refused = false;
    if (auto* first = w.get_resource<FirstDraws>()) first->count->store(rs->fresh_materials, std::memory_order_relaxed);
    rs->fresh_materials = 0;
    *last_run = now;
}

std::size_t vertex_buffer_count(const World& w) {
    const RenderState* rs = render_state(w);
    return rs ? rs->meshes.size() : 0;
}

std::uint64_t command_handovers(const World& w) {
    const RenderState* rs = render_state(w);
    return rs ? rs->stream_handovers : 0;
}

std::size_t renderable_count(const World& w) {
    const RenderState* rs = render_state(w);
    return rs ? rs->renderable_count : 0;
}

std::size_t lamps_shown(const World& w) {
    const RenderState* rs = render_state(w);
    if (!rs) return 0;
    return static_cast<std::size_t>(
        std::count_if(rs->lamps.begin(), rs->lamps.end(), [](const gpu::Lamp& l) { return l.shown; }));
}

}  // namespace render
