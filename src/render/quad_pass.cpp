// The full-screen passes on the Filament side: each pass a view of its own
// with a scene holding one triangle that covers the whole target, drawn
// with the instance its material kind made.
#include "render/quad_pass.h"

#include "render/gpu.h"
#include "render/material.h"
#include "render/sync.h"
#include "render/window.h"

#include <filament/RenderableManager.h>
#include <filament/TransformManager.h>
#include <filament/Viewport.h>
#include <math/vec4.h>

#include <algorithm>

namespace render {

using engine::Entity;
using engine::World;
namespace fm = filament::math;

namespace {

// Clip-space corners of a triangle whose inside holds the square from
// (-1, -1) to (1, 1): one triangle, so no seam runs across the picture.
void make_triangle(RenderState& rs) {
    using filament::VertexAttribute;
    using filament::VertexBuffer;
    filament::Engine* e = rs.engine;
    // Static because Filament does not copy the data: the descriptors point at these arrays, which
    // are read after this function has returned. The long edge runs along x + y = 2 and so just
    // touches the square's corner (1, 1).
    static const fm::float4 corners[3] = {{-1, -1, 0, 1}, {3, -1, 0, 1}, {-1, 3, 0, 1}};
    static const std::uint16_t idx[3] = {0, 1, 2};
    rs.triangle.vertices = {e, VertexBuffer::Builder()
                                   .vertexCount(3)
                                   .bufferCount(1)
                                   .attribute(VertexAttribute::POSITION, 0, VertexBuffer::AttributeType::FLOAT4)
                                   .build(*e)};
    rs.triangle.vertices->setBufferAt(*e, 0, VertexBuffer::BufferDescriptor(corners, sizeof corners));
    rs.triangle.indices = {e, filament::IndexBuffer::Builder()
                                  .indexCount(3)
                                  .bufferType(filament::IndexBuffer::IndexType::USHORT)
                                  .build(*e)};
    rs.triangle.indices->setBuffer(*e, filament::IndexBuffer::BufferDescriptor(idx, sizeof idx));
    rs.triangle.index_count = 3;
    // The corners are already in clip space, so a true box would mean nothing; this one is simply
    // huge.
    rs.triangle.box = filament::Box().set(fm::float3{-1e6f}, fm::float3{1e6f});
}

// Builds what one pass needs for itself: a camera, a scene, a view and a single renderable. The
// triangle's buffers are shared, so make_triangle must have run before. Viewport, render target
// and order are left to sync_quad_passes.
gpu::Pass make_pass(RenderState& rs, Entity e, filament::MaterialInstance* mi) {
    filament::Engine* fe = rs.engine;
    gpu::Pass p;
    p.entity = e;
    p.camera_fe = gpu::OwnedEntity(fe);
    p.camera = fe->createCamera(p.camera_fe.get());
    p.scene = {fe, fe->createScene()};
    p.view = {fe, fe->createView()};
    p.view->setScene(p.scene.get());
    p.view->setCamera(p.camera);
    // The colour reaches the target as the material wrote it, without Filament's tone mapping or
    // other effects.
    p.view->setPostProcessingEnabled(false);
    p.view->setShadowingEnabled(false);
    // The target keeps what it holds; the material's blending decides.
    p.view->setBlendMode(filament::View::BlendMode::TRANSLUCENT);
    p.fe = gpu::OwnedEntity(fe);
    filament::RenderableManager::Builder(1)
        .boundingBox(rs.triangle.box)
        .material(0, mi)
        .geometry(0, filament::RenderableManager::PrimitiveType::TRIANGLES, rs.triangle.vertices.get(),
                  rs.triangle.indices.get(), 0, 3)
        .culling(false)
        .castShadows(false)
        .receiveShadows(false)
        .build(*fe, p.fe.get());
    p.fe.charge(renderable_slots(1, false));
    fe->getTransformManager().create(p.fe.get());
    p.scene->addEntity(p.fe.get());
    p.instance = mi;
    return p;
}

}  // namespace

// Matches the gpu passes to the entities that have a QuadPass and a material binding. Passes still
// wanted are moved into a new list, missing ones are made, and the rest are destroyed when the new
// list replaces the old. The list follows the query; the order field is only copied along.
void sync_quad_passes(World& w) {
    RenderState* rs = render_state(w);
    if (!rs) return;
    // Made at the first sync and then shared by all passes.
    if (!rs->triangle.vertices) make_triangle(*rs);
    auto& rm = rs->engine->getRenderableManager();
    const Window* window = primary_window(w);
    std::vector<gpu::Pass> kept;
    for (auto [e, pass, binding] : w.query<Entity, const QuadPass, const detail::MaterialBinding>()) {
        auto found = rs->instances.find({binding.kind, binding.id});
        filament::MaterialInstance* mi = found == rs->instances.end() ? nullptr : found->second.instance.get();
        if (!mi) continue;  // its material is not made yet: drawn once it is
        auto it = std::find_if(rs->passes.begin(), rs->passes.end(), [&](const gpu::Pass& p) { return p.entity == e; });
        gpu::Pass p;
        if (it != rs->passes.end()) {
            p = std::move(*it);
            // A changed material instance is swapped in place, so the pass keeps its view, scene
            // and camera.
            if (p.instance != mi) {
                rm.setMaterialInstanceAt(rm.getInstance(p.fe.get()), 0, mi);
                p.instance = mi;
            }
        } else {
            p = make_pass(*rs, e, mi);
        }
        // These zeros remain when there is nothing to draw into, and the pass is then marked as
        // not drawable below. A null target with a size means the swap chain.
        std::uint32_t width = 0, height = 0;
        filament::RenderTarget* target = nullptr;
        if (std::holds_alternative<WindowTarget>(pass.target)) {
            if (window) {
                width = window->physical_width;
                // The headless size is used only when the renderer was made without a window. If
                // there was one but its entity is gone, the size stays 0.
                height = window->physical_height;
            } else if (!rs->native_window) {
                width = rs->headless_width;
                height = rs->headless_height;
            }
        } else {
            const auto& t = std::get<ImageTarget>(pass.target);
            // An image can be drawn into only if it has a render target of its own; a null handle
            // or an image without a target leaves the size at 0.
            if (gpu::Image* img = t.image ? image_for(w, *rs, t.image.id()) : nullptr; img && img->target) {
                width = img->width;
                height = img->height;
                target = img->target.get();
            }
        }
        // The view is touched only on a change. The target is compared as well as the size,
        // because an image made anew at the same size comes with another target.
        if (width != p.width || height != p.height || target != p.target) {
            p.view->setViewport(filament::Viewport(0, 0, width, height));
            p.view->setRenderTarget(target);
            p.width = width;
            p.height = height;
            p.target = target;
        }
        write_pass_effects(*rs, p, w.get<CameraEffects>(e));
        // An inactive pass stays in the list with its gpu objects, so that switching it on again
        // costs nothing to build.
        p.drawable = pass.active && width > 0 && height > 0;
        p.order = pass.order;
        p.step = pass.step;
        kept.push_back(std::move(p));
    }
    // Those left behind (despawned, no pass or material any more) go now;
    // the frame that showed them was drawn before this sync.
    rs->passes = std::move(kept);
}

// Counts the passes kept by the last sync, those not drawable included; 0 without a renderer.
std::size_t quad_pass_count(const World& w) {
    const RenderState* rs = render_state(w);
    return rs ? rs->passes.size() : 0;
}

}  // namespace render
