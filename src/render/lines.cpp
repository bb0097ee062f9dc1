// The GPU side of the line drawer: one renderable on the main scene, its
// vertex and index buffers grown when a frame draws more segments than they
// hold and otherwise refilled in place from a few staging buffers that are
// reused once Filament has read them.
#include "render/lines.h"

#include "render/color.h"
#include "render/gpu.h"
#include "render/sync.h"
#include "render/window.h"

#include <filament/RenderableManager.h>
#include <filament/TransformManager.h>
#include <materials/lines.h>
#include <math/vec3.h>
#include <math/vec4.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace render {

using engine::World;
namespace fm = filament::math;

namespace {

struct LineVertex {
    fm::float3 position;
    fm::float4 other;  // the other end; w: side times 1 (start) or 2 (end)
    fm::float4 color;  // linear
};
static_assert(sizeof(LineVertex) == 44);

constexpr std::uint32_t vertices_per_segment = 4;
constexpr std::uint32_t indices_per_segment = 6;
constexpr std::uint32_t min_capacity = 256;

fm::float4 linear_of(const LineColor& c) {
    if (c.space == ColorSpace::linear) return {c.r, c.g, c.b, c.a};
    return {srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b), c.a};
}

void released(void*, size_t, void* user) { gpu::Staging::release(static_cast<gpu::Staging*>(user)); }

constexpr std::size_t max_staging = 8;

gpu::Staging* idle_staging(gpu::LineDrawer& d) {
    for (gpu::Staging* s : d.staging)
        if (s->refs.load() == 1) return s;
    return nullptr;
}

// A staging buffer no upload still reads. Filament hands them back once a
// frame went to the driver; an app that draws no frames (headless, or while
// the GPU is behind) waits for the driver rather than growing the ring.
gpu::Staging& free_staging(RenderState& rs, gpu::LineDrawer& d, LineStats& stats) {
    if (gpu::Staging* s = idle_staging(d)) return *s;
    if (d.staging.size() >= max_staging) {
        rs.engine->flushAndWait();
        ++stats.waits;
        if (gpu::Staging* s = idle_staging(d)) return *s;
    }
    d.staging.push_back(new gpu::Staging);
    return *d.staging.back();
}

gpu::LineDrawer& drawer_for(RenderState& rs) {
    if (rs.lines) return *rs.lines;
    filament::Engine* e = rs.engine;
    rs.lines = std::make_unique<gpu::LineDrawer>();
    gpu::LineDrawer& d = *rs.lines;
    const filament::Material* m = material_for(rs, {embedded::lines()});
    d.instance = {e, m->createInstance()};
    d.fe = gpu::OwnedEntity(e);
    return d;
}

// Buffers for at least `segments`: a new pair, the renderable pointed at it
// (made on the first call), the old pair then dropped.
void grow(RenderState& rs, gpu::LineDrawer& d, std::uint32_t segments, LineStats* stats) {
    using filament::IndexBuffer;
    using filament::VertexAttribute;
    using filament::VertexBuffer;
    filament::Engine* e = rs.engine;
    std::uint32_t cap = std::max(d.capacity, min_capacity);
    while (cap < segments) cap *= 2;
    const std::uint32_t nv = cap * vertices_per_segment, ni = cap * indices_per_segment;
    gpu::Owned<VertexBuffer> vb{
        e, VertexBuffer::Builder()
               .vertexCount(nv)
               .bufferCount(1)
               .attribute(VertexAttribute::POSITION, 0, VertexBuffer::AttributeType::FLOAT3, offsetof(LineVertex, position),
                          sizeof(LineVertex))
               .attribute(VertexAttribute::CUSTOM0, 0, VertexBuffer::AttributeType::FLOAT4, offsetof(LineVertex, other),
                          sizeof(LineVertex))
               .attribute(VertexAttribute::COLOR, 0, VertexBuffer::AttributeType::FLOAT4, offsetof(LineVertex, color),
                          sizeof(LineVertex))
               .build(*e)};
    gpu::Owned<IndexBuffer> ib{e, IndexBuffer::Builder().indexCount(ni).bufferType(IndexBuffer::IndexType::UINT).build(*e)};
    // The corners of every quad never change: written once per growth.
    auto* idx = static_cast<std::uint32_t*>(std::malloc(std::size_t(ni) * 4));
    for (std::uint32_t s = 0; s < cap; ++s) {
        const std::uint32_t v = s * vertices_per_segment;
        std::uint32_t* o = idx + std::size_t(s) * indices_per_segment;
        o[0] = v, o[1] = v + 1, o[2] = v + 2, o[3] = v + 2, o[4] = v + 1, o[5] = v + 3;
    }
    ib->setBuffer(*e, IndexBuffer::BufferDescriptor(idx, std::size_t(ni) * 4, [](void* p, size_t, void*) { std::free(p); }));

    const bool first = !d.vertices;
    // Before the first draw a bounding box has to exist; culling is off, so
    // it never hides the lines.
    const filament::Box everywhere = filament::Box().set(fm::float3{-1e6f}, fm::float3{1e6f});
    if (first) {
        filament::RenderableManager::Builder(1)
            .boundingBox(everywhere)
            .material(0, d.instance.get())
            .geometry(0, filament::RenderableManager::PrimitiveType::TRIANGLES, vb.get(), ib.get(), 0, 0)
            .culling(false)
            .castShadows(false)
            .receiveShadows(false)
            .layerMask(0xff, 0)
            .build(*e, d.fe.get());
        d.fe.charge(renderable_slots(1, false));
        rs.engine->getTransformManager().create(d.fe.get());
        rs.scene->addEntity(d.fe.get());
    }
    d.vertices = std::move(vb);
    d.indices = std::move(ib);
    d.capacity = cap;
    if (stats) {
        ++stats->buffers_made;
        stats->capacity = cap;
    }
}

// Target pixels per logical pixel of the first camera, in drawing order,
// that shows the lines' layers.
float pixel_scale(World& w, const RenderState& rs, std::uint8_t layers) {
    const gpu::Camera* best = nullptr;
    for (const gpu::Camera& c : rs.cameras)
        if (c.drawable && (c.key.layers & layers) && (!best || c.order < best->order)) best = &c;
    float scale = 1;
    if (best) {
        if (const auto* t = std::get_if<ImageTarget>(&best->key.camera.target)) scale = t->scale_factor;
        else if (const Window* win = primary_window(w)) scale = win->scale_factor();
    }
    return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

}  // namespace

void sync_lines(World& w) {
    RenderState* rs = render_state(w);
    const Lines* lines = w.get_resource<Lines>();
    if (!rs || !lines) return;
    auto* stats_slot = w.resource_slot<LineStats>();
    LineStats scratch;
    LineStats* stats = stats_slot ? &stats_slot->value : &scratch;
    const std::span<const LineSegment> segs = lines->segments();
    // Nothing to draw and nothing made yet: stay without a renderable.
    if (segs.empty() && !rs->lines) return;
    gpu::LineDrawer& d = drawer_for(*rs);
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(segs.size(), UINT32_MAX / (indices_per_segment * 2)));
    if (!d.vertices || n > d.capacity) grow(*rs, d, n, stats);
    auto& rm = rs->engine->getRenderableManager();
    const auto ri = rm.getInstance(d.fe.get());

    const std::uint8_t layers = n ? lines->layers : 0;
    if (layers != d.layers) {
        rm.setLayerMask(ri, 0xff, layers);
        d.layers = layers;
    }
    if (!n) {
        stats->drawn = 0;
        return;
    }
    const float width = std::isfinite(lines->width) && lines->width > 0 ? lines->width : 0;
    const float half = 0.5f * width * pixel_scale(w, *rs, lines->layers);
    if (half != d.half_width) {
        d.instance->setParameter("halfWidth", half);
        d.half_width = half;
    }

    gpu::Staging& st = free_staging(*rs, d, *stats);
    stats->staging = static_cast<std::uint32_t>(d.staging.size());
    const std::size_t bytes = std::size_t(n) * vertices_per_segment * sizeof(LineVertex);
    if (st.bytes.size() < bytes) st.bytes.resize(std::max(bytes, st.bytes.size() * 2));
    auto* out = reinterpret_cast<LineVertex*>(st.bytes.data());
    for (std::uint32_t i = 0; i < n; ++i) {
        const LineSegment& s = segs[i];
        const fm::float3 a{s.a.x, s.a.y, s.a.z}, b{s.b.x, s.b.y, s.b.z};
        const fm::float4 c = linear_of(s.color);
        LineVertex* v = out + std::size_t(i) * vertices_per_segment;
        v[0] = {a, {b, 1.0f}, c};
        v[1] = {a, {b, -1.0f}, c};
        v[2] = {b, {a, 2.0f}, c};
        v[3] = {b, {a, -2.0f}, c};
    }
    st.refs.fetch_add(1);
    d.vertices->setBufferAt(*rs->engine, 0, filament::VertexBuffer::BufferDescriptor(st.bytes.data(), bytes, released, &st));
    rm.setGeometryAt(ri, 0, filament::RenderableManager::PrimitiveType::TRIANGLES, d.vertices.get(), d.indices.get(), 0,
                     n * indices_per_segment);
    ++stats->uploads;
    stats->drawn = n;
}

}  // namespace render
