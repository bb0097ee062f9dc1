/*
 * Draws flat quads over the window, in logical pixels, through a Filament view, camera and scene
 * of their own. The first run builds that view and one unit square; each run then collects the
 * wanted quads, sorts them by z, and stretches the shared square into place with a transform per
 * quad. Filament objects are kept from run to run in RenderState, matched by entity, and those no
 * longer wanted are dropped at the end. The cameras and passes must be up to date beforehand,
 * since they decide whether the overlay has to clear the window.
 */
#include "render/overlay.h"

#include "render/gpu.h"
#include "render/sync.h"
#include "render/window.h"

#include <filament/RenderableManager.h>
#include <filament/TransformManager.h>
#include <filament/Viewport.h>
#include <materials/overlay_quad.h>
#include <math/mat4.h>

#include <algorithm>
#include <limits>
#include <cstdlib>
#include <cstring>

namespace render {

using engine::Entity;
using engine::World;
namespace fm = filament::math;

namespace {

// Runs once, when sync_overlay finds no overlay view. The overlay scene must exist by then; it is
// only attached here.
void make_overlay(RenderState& rs) {
    filament::Engine* e = rs.engine;
    rs.overlay_camera_entity = gpu::OwnedEntity(e);
    rs.overlay_camera = e->createCamera(rs.overlay_camera_entity.get());
    rs.overlay_view = {e, e->createView()};
    rs.overlay_view->setScene(rs.overlay_scene.get());
    rs.overlay_view->setCamera(rs.overlay_camera);
    // Without post-processing the overlay's colours are not tone mapped as a 3D scene's are.
    rs.overlay_view->setPostProcessingEnabled(false);
    rs.overlay_view->setShadowingEnabled(false);
    // Blends the view over what the target already holds; an opaque view would replace the 3D
    // picture beneath.
    rs.overlay_view->setBlendMode(filament::View::BlendMode::TRANSLUCENT);

    // The unit square, shared by every quad.
    using filament::VertexAttribute;
    using filament::VertexBuffer;
    struct V {
        fm::float3 p;
        fm::float2 uv;
    };
    // Static because a BufferDescriptor keeps only the pointer, and Filament may read the data
    // after this function has returned; arrays on the stack would be gone by then.
    static const V verts[4] = {{{0, 0, 0}, {0, 0}}, {{1, 0, 0}, {1, 0}}, {{1, 1, 0}, {1, 1}}, {{0, 1, 0}, {0, 1}}};
    static const std::uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    // Positions and texture coordinates are interleaved in one buffer: uv starts at byte 12 of
    // each 20-byte vertex.
    rs.quad.vertices = {e, VertexBuffer::Builder()
                               .vertexCount(4)
                               .bufferCount(1)
                               .attribute(VertexAttribute::POSITION, 0, VertexBuffer::AttributeType::FLOAT3, 0, sizeof(V))
                               .attribute(VertexAttribute::UV0, 0, VertexBuffer::AttributeType::FLOAT2, sizeof(fm::float3), sizeof(V))
                               .build(*e)};
    rs.quad.vertices->setBufferAt(*e, 0, VertexBuffer::BufferDescriptor(verts, sizeof verts));
    rs.quad.indices = {e, filament::IndexBuffer::Builder()
                              .indexCount(6)
                              .bufferType(filament::IndexBuffer::IndexType::USHORT)
                              .build(*e)};
    rs.quad.indices->setBuffer(*e, filament::IndexBuffer::BufferDescriptor(idx, sizeof idx));
    rs.quad.index_count = 6;
    // Some depth either side of z = 0 gives the flat square a box with volume.
    rs.quad.box = filament::Box().set(fm::float3{0, 0, -1}, fm::float3{1, 1, 1});
}

struct Placed {
    float x, y, w, h;
};

}  // namespace

void sync_overlay(World& w) {
    RenderState* rs = render_state(w);
    if (!rs) return;
    if (!rs->overlay_view) make_overlay(*rs);
    // The headless size stands unless there is a primary window.
    std::uint32_t pw = rs->headless_width, ph = rs->headless_height;
    float scale = 1;
    if (const Window* win = primary_window(w)) {
        pw = win->physical_width;
        ph = win->physical_height;
        scale = win->scale_factor();
    }
    // Written as a negation so that NaN is caught along with zero and negative scales, before the
    // divisions below.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    // The projection works in logical pixels and the viewport in physical ones: 2880 × 1800 at
    // scale 2 is laid out as 1440 × 900 but still fills every physical pixel.
    const float lw = static_cast<float>(pw) / scale, lh = static_cast<float>(ph) / scale;
    rs->overlay_view->setViewport(filament::Viewport(0, 0, pw, ph));
    // y grows downwards, as logical pixels do.
    rs->overlay_camera->setProjection(filament::Camera::Projection::ORTHO, 0, std::max(lw, 1.0f), std::max(lh, 1.0f), 0,
                                      0, 2.0);

    struct Want {
        Entity e;
        OverlayQuad q;
    };
    std::vector<Want> want;
    // Filament clears the window only in a pass that draws something into
    // it. When no 3D view draws into the window, a full-window quad of the
    // clear colour beneath everything does the clearing.
    const bool window_drawn = std::any_of(rs->cameras.begin(), rs->cameras.end(), [](const gpu::Camera& c) {
        return c.drawable && c.key.target == nullptr;
    }) || std::any_of(rs->passes.begin(), rs->passes.end(), [](const gpu::Pass& p) { return p.drawable && p.target == nullptr; });
    if (!window_drawn) {
        OverlayQuad base;
        base.fill_window = true;
        const ClearColor* clear = w.get_resource<ClearColor>();
        base.color = clear ? clear->color : ClearColor{}.color;
        // Sorts beneath every other quad. Should one use the same lowest z, the stable sort still
        // leaves this one first, because it is pushed first.
        base.z = std::numeric_limits<int>::min();
        // The null entity serves as its key, so the next run finds the same Filament objects
        // again.
        want.push_back({Entity::null(), base});
    }
    for (auto [e, q] : w.query<Entity, const OverlayQuad>()) {
        const auto* vis = w.get<InheritedVisibility>(e);
        // A quad whose entity has no InheritedVisibility counts as visible.
        if (vis && !vis->visible) continue;
        want.push_back({e, q});
    }
    // Ascending z; ties by entity, so the order is the same every frame.
    std::stable_sort(want.begin(), want.end(), [](const Want& a, const Want& b) { return a.q.z < b.q.z; });

    std::vector<gpu::OverlayQuad> kept;
    const filament::Material* mat = material_for(*rs, {embedded::overlay_quad()});
    auto& tm = rs->engine->getTransformManager();
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Want& wq = want[i];
        auto it = std::find_if(rs->quads.begin(), rs->quads.end(), [&](const gpu::OverlayQuad& q) { return q.entity == wq.e; });
        gpu::OverlayQuad q;
        if (it != rs->quads.end()) {
            // Moving the quad out leaves a null entity in the old slot, which is how the last loop
            // tells reused quads from abandoned ones.
            q = std::move(*it);
        } else {
            q.entity = wq.e;
            q.fe = gpu::OwnedEntity(rs->engine);
            q.instance = {rs->engine, mat->createInstance()};
            filament::RenderableManager::Builder(1)
                .boundingBox(rs->quad.box)
                .material(0, q.instance.get())
                .geometry(0, filament::RenderableManager::PrimitiveType::TRIANGLES, rs->quad.vertices.get(),
                          rs->quad.indices.get(), 0, 6)
                .culling(false)
                .castShadows(false)
                .receiveShadows(false)
                .build(*rs->engine, q.fe.get());
            q.fe.charge(renderable_slots(1, false));
            tm.create(q.fe.get());
            rs->overlay_scene->addEntity(q.fe.get());
        }
        // White leaves the quad's colour unchanged when multiplied, and stands in both for no
        // image and for one that has no texture yet.
        filament::Texture* tex = rs->white.get();
        std::uint64_t serial = 0;
        filament::TextureSampler sampler(filament::TextureSampler::MinFilter::LINEAR,
                                         filament::TextureSampler::MagFilter::LINEAR);
        if (wq.q.image)
            if (gpu::Image* g = image_for(w, *rs, wq.q.image.id())) {
                tex = g->color.get();
                serial = g->serial;
                sampler = g->sampler;
            }
        // Parameters are set only on a change. The serial is compared along with the pointer
        // because a new texture can be given the address of a freed one.
        if (tex != q.texture || serial != q.serial || !(q.color == wq.q.color)) {
            q.instance->setParameter("image", tex, sampler);
            q.instance->setParameter("color", filament::RgbaType::LINEAR,
                                     fm::float4{wq.q.color.r, wq.q.color.g, wq.q.color.b, wq.q.color.a});
            q.texture = tex;
            q.serial = serial;
            q.color = wq.q.color;
        }
        // A filling quad ignores its own rectangle and takes this run's window size, so it follows
        // a resize.
        Placed p = wq.q.fill_window ? Placed{0, 0, lw, lh} : Placed{wq.q.x, wq.q.y, wq.q.width, wq.q.height};
        // Later quads lie nearer the camera, which looks down -z.
        const float z = -1.0f + static_cast<float>(i + 1) / static_cast<float>(want.size() + 1);
        // Scales the unit square to w × h and moves its first corner to (x, y). The z values stay
        // strictly between -1 and 0, inside the camera's range: three quads get -0.75, -0.5 and
        // -0.25.
        tm.setTransform(tm.getInstance(q.fe.get()),
                        fm::mat4f(fm::float4(p.w, 0, 0, 0), fm::float4(0, p.h, 0, 0), fm::float4(0, 0, 1, 0),
                                  fm::float4(p.x, p.y, z, 1)));
        kept.push_back(std::move(q));
    }
    // What still owns an entity here was not wanted this run. It has to leave the scene before the
    // assignment below destroys it.
    for (auto& q : rs->quads)
        if (!q.fe.get().isNull()) rs->overlay_scene->remove(q.fe.get());
    rs->quads = std::move(kept);
}

}  // namespace render
