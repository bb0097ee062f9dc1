// The GPU side of the particles: one renderable per (effect, image, render
// layers) whose vertex buffer is refilled each frame with the live
// particles of every emitter in that group, four vertices each, over one
// static index buffer per capacity (Filament 1.9 has no instancing). The
// quads turn toward the camera in the vertex shader, so each view sees
// them facing it. Buffers only grow; a group with nothing alive is hidden,
// not dropped, so pooled emitters firing again make nothing.
#include "render/components.h"
#include "render/gpu.h"
#include "render/particles/plugin.h"
#include "render/particles/vertex.h"

#include <filament/RenderableManager.h>
#include <filament/TransformManager.h>
#include <materials/particles_add_red.h>
#include <materials/particles_add_rgba.h>
#include <materials/particles_transparent_red.h>
#include <materials/particles_transparent_rgba.h>
#include <math/vec2.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <tuple>

namespace render::particles {

using engine::AssetId;
using engine::World;

namespace {

constexpr std::uint32_t min_capacity = 256;
constexpr std::size_t max_staging = 8;

struct Key {
    AssetId effect = 0;
    AssetId image = 0;
    std::uint8_t layers = 1;
    auto operator<=>(const Key&) const = default;
};

struct Drawer {
    gpu::Owned<filament::MaterialInstance> instance;
    gpu::Owned<filament::VertexBuffer> vertices;
    filament::IndexBuffer* indices = nullptr;  // shared, by capacity
    std::uint32_t capacity = 0;                // particles
    std::vector<gpu::Staging*> staging;
    const filament::Texture* texture = nullptr;
    std::uint64_t serial = 0;  // the bound image's (0: the white default)
    std::uint8_t layers = 0;  // as last written (0: hidden)
    gpu::OwnedEntity fe;      // declared last: the renderable goes before its buffers
    Drawer() = default;
    Drawer(const Drawer&) = delete;
    Drawer& operator=(const Drawer&) = delete;
    ~Drawer() {
        fe.reset();
        for (gpu::Staging* s : staging) gpu::Staging::release(s);
    }
};

struct Group {
    Key key;
    const Effect* effect;
    const Pool* pool;
    filament::Texture* texture;
    std::uint64_t serial = 0;
    filament::TextureSampler sampler;
};

struct State {
    // Index buffers outlive every drawer that names one.
    std::map<std::uint32_t, gpu::Owned<filament::IndexBuffer>> indices;
    std::map<Key, std::unique_ptr<Drawer>> drawers;
    std::vector<Group> scratch;
};

State& state_of(RenderState& rs) {
    if (!rs.particles) rs.particles = std::make_shared<State>();
    return *static_cast<State*>(rs.particles.get());
}

MaterialSource source_of(const Effect& e) {
    const bool add = e.blend == Blend::additive, red = e.texture == TextureUse::red_opacity;
    if (add) return {red ? embedded::particles_add_red() : embedded::particles_add_rgba()};
    return {red ? embedded::particles_transparent_red() : embedded::particles_transparent_rgba()};
}

void released(void*, size_t, void* user) { gpu::Staging::release(static_cast<gpu::Staging*>(user)); }

gpu::Staging& free_staging(RenderState& rs, Drawer& d) {
    auto idle = [&]() -> gpu::Staging* {
        for (gpu::Staging* s : d.staging)
            if (s->refs.load() == 1) return s;
        return nullptr;
    };
    if (gpu::Staging* s = idle()) return *s;
    if (d.staging.size() >= max_staging) {
        rs.engine->flushAndWait();
        if (gpu::Staging* s = idle()) return *s;
    }
    d.staging.push_back(new gpu::Staging);
    return *d.staging.back();
}

filament::IndexBuffer* indices_for(RenderState& rs, State& st, std::uint32_t capacity) {
    auto& slot = st.indices[capacity];
    if (slot) return slot.get();
    filament::Engine* e = rs.engine;
    const std::uint32_t ni = capacity * indices_per_particle;
    slot = {e, filament::IndexBuffer::Builder().indexCount(ni).bufferType(filament::IndexBuffer::IndexType::UINT).build(*e)};
    auto* idx = static_cast<std::uint32_t*>(std::malloc(std::size_t(ni) * 4));
    for (std::uint32_t q = 0; q < capacity; ++q) {
        const std::uint32_t v = q * vertices_per_particle;
        std::uint32_t* o = idx + std::size_t(q) * indices_per_particle;
        o[0] = v, o[1] = v + 1, o[2] = v + 2, o[3] = v + 2, o[4] = v + 1, o[5] = v + 3;
    }
    slot->setBuffer(*e, filament::IndexBuffer::BufferDescriptor(idx, std::size_t(ni) * 4,
                                                                  [](void* p, size_t, void*) { std::free(p); }));
    return slot.get();
}

void grow(RenderState& rs, State& st, Drawer& d, std::uint32_t particles, ParticleStats& stats) {
    using filament::VertexAttribute;
    using filament::VertexBuffer;
    filament::Engine* e = rs.engine;
    std::uint32_t cap = std::max(d.capacity, min_capacity);
    while (cap < particles) cap *= 2;
    const std::uint32_t nv = cap * vertices_per_particle;
    const auto stride = static_cast<std::uint8_t>(sizeof(Vertex));
    gpu::Owned<VertexBuffer> vb{
        e, VertexBuffer::Builder()
               .vertexCount(nv)
               .bufferCount(1)
               .attribute(VertexAttribute::POSITION, 0, VertexBuffer::AttributeType::FLOAT3, offsetof(Vertex, position), stride)
               .attribute(VertexAttribute::COLOR, 0, VertexBuffer::AttributeType::FLOAT4, offsetof(Vertex, colour), stride)
               .attribute(VertexAttribute::CUSTOM0, 0, VertexBuffer::AttributeType::FLOAT4, offsetof(Vertex, corner), stride)
               .attribute(VertexAttribute::CUSTOM1, 0, VertexBuffer::AttributeType::FLOAT3, offsetof(Vertex, direction),
                          stride)
               .build(*e)};
    filament::IndexBuffer* ib = indices_for(rs, st, cap);
    if (!d.fe.get().isNull() && d.vertices) {
        auto& rm = e->getRenderableManager();
        rm.setGeometryAt(rm.getInstance(d.fe.get()), 0, filament::RenderableManager::PrimitiveType::TRIANGLES, vb.get(), ib, 0,
                         0);
    } else {
        d.fe = gpu::OwnedEntity(e);
        // Culling is off: the box only has to exist.
        const filament::Box everywhere = filament::Box().set(filament::math::float3{-1e6f}, filament::math::float3{1e6f});
        filament::RenderableManager::Builder(1)
            .boundingBox(everywhere)
            .material(0, d.instance.get())
            .geometry(0, filament::RenderableManager::PrimitiveType::TRIANGLES, vb.get(), ib, 0, 0)
            .culling(false)
            .castShadows(false)
            .receiveShadows(false)
            .layerMask(0xff, 0)
            .build(*e, d.fe.get());
        d.fe.charge(renderable_slots(1, false));
        e->getTransformManager().create(d.fe.get());
        rs.scene->addEntity(d.fe.get());
    }
    d.vertices = std::move(vb);
    d.indices = ib;
    d.capacity = cap;
    ++stats.buffers_made;
}

Drawer& drawer_for(RenderState& rs, State& st, const Key& key, const Effect& effect) {
    auto& slot = st.drawers[key];
    if (slot) return *slot;
    slot = std::make_unique<Drawer>();
    const filament::Material* m = material_for(rs, source_of(effect));
    slot->instance = {rs.engine, m->createInstance()};
    slot->instance->setParameter("flipbook", filament::math::float2{float(std::max(effect.flipbook.columns, 1u)),
                                                                    float(std::max(effect.flipbook.rows, 1u))});
    slot->instance->setParameter("facing", float(static_cast<int>(effect.facing)));
    return *slot;
}

void hide(RenderState& rs, Drawer& d) {
    if (!d.layers || d.fe.get().isNull()) return;
    auto& rm = rs.engine->getRenderableManager();
    rm.setLayerMask(rm.getInstance(d.fe.get()), 0xff, 0);
    d.layers = 0;
}

}  // namespace

void sync_particles(World& w) {
    using engine::Entity;
    using engine::Opt;
    RenderState* rs = render_state(w);
    const auto* effects = w.get_resource<engine::Assets<Effect>>();
    const auto* images = w.get_resource<engine::Assets<Image>>();
    if (!rs || !effects) return;
    auto stats_slot = w.get_resource_mut<ParticleStats>();
    ParticleStats scratch_stats;
    ParticleStats& stats = stats_slot ? stats_slot.get() : scratch_stats;
    State& st = state_of(*rs);
    st.scratch.clear();
    for (auto [em, pool, imgs, layers, seen] :
         w.query<const Emitter, const Pool, Opt<const EffectImages>, Opt<const RenderLayers>, Opt<const InheritedVisibility>>()) {
        if (pool.size() == 0 || (seen && !seen->visible)) continue;
        const Effect* effect = effects->get(em.effect.id());
        if (!effect) continue;
        Group g{{em.effect.id(), 0, layers ? layers->mask : std::uint8_t(1)}, effect, &pool, nullptr, 0, {}};
        if (effect->slots.empty()) {
            g.texture = default_texture(*rs, DefaultTexture::white);
            g.sampler = filament::TextureSampler(filament::TextureSampler::MinFilter::LINEAR,
                                                 filament::TextureSampler::MagFilter::LINEAR);
        } else {
            // No image, or one not loaded (or failed): nothing, rather than
            // squares of the white default.
            if (!imgs || effect->drawn_slot >= imgs->images.size()) continue;
            const AssetId id = imgs->images[effect->drawn_slot].id();
            if (!id || !images || !images->get(id)) continue;
            gpu::Image* gi = image_for(w, *rs, id);
            if (!gi || !gi->color) continue;
            g.key.image = id;
            g.texture = gi->color.get();
            g.serial = gi->serial;
            g.sampler = gi->sampler;
        }
        st.scratch.push_back(g);
    }
    std::stable_sort(st.scratch.begin(), st.scratch.end(), [](const Group& a, const Group& b) { return a.key < b.key; });

    auto& rm = rs->engine->getRenderableManager();
    std::uint32_t drawn = 0;
    std::vector<Drawer*> used;
    for (std::size_t i = 0; i < st.scratch.size();) {
        std::size_t j = i;
        std::size_t n = 0;
        while (j < st.scratch.size() && st.scratch[j].key == st.scratch[i].key) n += st.scratch[j++].pool->size();
        const Group& g = st.scratch[i];
        const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(n, UINT32_MAX / (indices_per_particle * 2)));
        Drawer& d = drawer_for(*rs, st, g.key, *g.effect);
        used.push_back(&d);
        if (!d.vertices || count > d.capacity) grow(*rs, st, d, count, stats);
        if (d.texture != g.texture || d.serial != g.serial) {
            d.instance->setParameter("image", g.texture, g.sampler);
            d.texture = g.texture;
            d.serial = g.serial;
        }
        gpu::Staging& s = free_staging(*rs, d);
        const std::size_t bytes = std::size_t(count) * vertices_per_particle * sizeof(Vertex);
        if (s.bytes.size() < bytes) s.bytes.resize(std::max(bytes, s.bytes.size() * 2));
        auto* out = reinterpret_cast<Vertex*>(s.bytes.data());
        std::size_t written = 0;
        for (std::size_t k = i; k < j && written < count; ++k) {
            const auto& ps = st.scratch[k].pool->particles();
            const std::size_t take = std::min<std::size_t>(ps.size(), count - written);
            written += write_vertices(*g.effect, std::span(ps.data(), take), out + written * vertices_per_particle);
        }
        s.refs.fetch_add(1);
        const auto ri = rm.getInstance(d.fe.get());
        d.vertices->setBufferAt(*rs->engine, 0, filament::VertexBuffer::BufferDescriptor(s.bytes.data(), bytes, released, &s));
        rm.setGeometryAt(ri, 0, filament::RenderableManager::PrimitiveType::TRIANGLES, d.vertices.get(), d.indices, 0,
                         count * indices_per_particle);
        if (d.layers != g.key.layers) {
            rm.setLayerMask(ri, 0xff, g.key.layers);
            d.layers = g.key.layers;
        }
        ++stats.uploads;
        drawn += count;
        i = j;
    }
    for (auto& [key, d] : st.drawers)
        if (std::find(used.begin(), used.end(), d.get()) == used.end()) hide(*rs, *d);
    stats.drawers = static_cast<std::uint32_t>(st.drawers.size());
    stats.drawn = drawn;
}

}  // namespace render::particles
