// Full-screen passes: one triangle covering a whole target, drawn with the
// material of its entity (MeshMaterial<K> of any kind) in a view of its own.
// This is how a look is laid over a picture a camera drew: the camera draws
// into an image with sampleable depth (Image::target_with_depth), and the
// pass's material reads that image's colour (MaterialWriter::texture) and
// depth (MaterialWriter::depth_texture) and writes into the pass's target.
//
//   auto scene = images.add(render::Image::target_with_depth(w, h));
//   spawn(Camera3d{.order = 0, .target = ImageTarget{scene, 1}});
//   spawn(QuadPass{.target = WindowTarget{}, .order = 1}, MeshMaterial<Fog>{fog});
//
// The pass material's vertex domain is `device` (the triangle comes in clip
// space), with depthCulling and depthWrite off; its fragment code finds its
// place in the source image with uvToRenderTargetUV(getNormalizedViewportCoord().xy).
// It blends over what the target holds as its own blending says (opaque
// replaces it); a pass into the window that lets it show through belongs
// after a camera that draws into the window, as the window holds nothing
// of this frame before that. Passes and cameras draw in ascending order, a camera before
// a pass of the same order. A pass must not read the image it draws into.
//
// A pass entity that also carries render::CameraEffects draws with
// Filament's post-processing on: its bloom (and FXAA where the effects ask
// for multisampling or SMAA) act on what its triangle draws, and the pass
// replaces its target's contents. Into an 8-bit target such a pass writes
// the light as drawn (clipped at 1), neither graded nor encoded; into a
// half-float target Filament grades and encodes it as sRGB, so the renderer
// grades with no curve and divides the light by pass_light_range first
// (effects.h): the pass that reads it decodes and multiplies it back. An
// anti-aliasing pass keeps Filament's default grading. Without
// CameraEffects the pass draws plainly.
#pragma once

#include "engine/engine.h"
#include "render/components.h"

namespace render {

struct QuadPass {
    CameraTarget target = WindowTarget{};
    int order = 0;
    bool active = true;
    // Among passes of one order, lower steps draw first (then entity order).
    int step = 0;
    friend bool operator==(const QuadPass&, const QuadPass&) = default;
};

// Mirrors every QuadPass with a material into its view (PostUpdate, after
// the material kinds and the cameras).
void sync_quad_passes(engine::World& w);

// How many passes have a view (tests).
std::size_t quad_pass_count(const engine::World& w);

}  // namespace render
