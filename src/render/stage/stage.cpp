/*
 * Fits one off-screen image to the window and keeps the cameras and the backdrop in step with it.
 * The setup system must run first, since apply_fit reads the Stage resource and the image handle
 * it creates. Each fit computes a plan, updates the image and the resource where they differ, then
 * queues target changes for cameras that still point elsewhere.
 */
#include "render/stage/stage.h"

#include <core/num.h>

#include <cmath>
#include <limits>

namespace render::stage {

float scale_cap(Quality q) {
    switch (q) {
        case Quality::low: return 1.0f;
        case Quality::medium: return 1.25f;
        case Quality::high: return std::numeric_limits<float>::infinity();
    }
    return 1.0f;
}

namespace {

// Dividing by s gives the logical side, and r scales it up again: 1920 pixels at s = 2 with r =
// 1.25 give 1200. A zero-sized window still yields 1, so the image never has an empty side.
std::uint32_t side(std::uint32_t physical, float s, float r) {
    const float v = core::num::round_half_away(static_cast<float>(physical) / s * r);
    return std::max<std::uint32_t>(core::num::sat_cast<std::uint32_t>(v), 1);
}

}  // namespace

Plan plan(const Window& window, Quality quality, float last_factor) {
    float s = window.scale_factor();
    // Written as a negation so that NaN, which fails every comparison, is rejected along with zero
    // and negatives.
    if (!(s > 0) || !std::isfinite(s)) s = (last_factor > 0 && std::isfinite(last_factor)) ? last_factor : 1.0f;
    // The cap only lowers the scale: at low quality a factor of 2 becomes 1, while at high quality
    // infinity leaves it at 2.
    const float r = std::fmin(s, scale_cap(quality));
    return {side(window.physical_width, s, r), side(window.physical_height, s, r), r, s};
}

bool needs_retarget(const CameraTarget& target, const engine::Handle<Image>& stage_image, float scale) {
    const auto* t = std::get_if<ImageTarget>(&target);
    return !t || !(t->image == stage_image) || t->scale_factor != scale;
}

void setup(engine::Commands cmd, engine::ResMut<engine::Assets<Image>> images) {
    // Filament writes the cameras' linear light into a colour target as it
    // is, never encoded (an sRGB target would decode it once more when
    // read): the stage keeps it in half floats, and the overlay quad that
    // shows it encodes it once for the window.
    Image target = Image::target(1, 1);
    target.encoding = Encoding::float32;
    engine::Handle<Image> image = images->add(std::move(target));
    cmd.insert_resource(Stage{image, 1, 1, 1.0f});
    OverlayQuad quad;
    quad.fill_window = true;
    quad.image = image;
    quad.z = std::numeric_limits<int>::min();
    cmd.spawn(Backdrop{}, quad, Visibility::hidden);
}

namespace detail {

void apply_fit(engine::Commands& cmd, engine::ResMut<Stage>& stage, Quality quality, const Window& window,
               engine::ResMut<engine::Assets<Image>>& images,
               engine::Query<engine::Entity, const Camera3d, engine::Without<OwnTarget>>& cameras,
               engine::Query<engine::Entity, Visibility, engine::With<Backdrop>>& backdrops, FitMemory& memory) {
    const Plan p = plan(window, quality, memory.last_factor);
    memory.last_factor = p.factor;
    const Stage& now = stage.read();
    // The new size is recorded only once the image has been resized; if the asset is absent, the
    // sizes still differ and the next frame tries again.
    if (p.width != now.width || p.height != now.height) {
        if (Image* img = images->get_mut(now.image)) {
            img->resize(p.width, p.height);
            stage->width = p.width;
            stage->height = p.height;
        }
    }
    // Checked apart from the size, as it can change alone: at medium quality, 1000 pixels give a
    // side of 1000 at factor 1 and at 1.25, but the scale differs.
    if (stage.read().scale != p.scale) stage->scale = p.scale;

    bool any = false;
    const engine::Handle<Image> image = stage.read().image;
    for (auto [e, cam] : cameras) {
        // Set before the retarget test, so cameras already on the stage keep the backdrop shown.
        any = true;
        if (!needs_retarget(cam.target, image, p.scale)) continue;
        ImageTarget target{image, p.scale};
        // The query gives read-only cameras, so the write is deferred; the entity is looked up
        // again because it may have lost its camera by then.
        cmd.add([e, target](engine::World& w) {
            if (auto m = w.get_mut<Camera3d>(e)) m->target = target;
        });
    }
    const Visibility v = any ? Visibility::inherited : Visibility::hidden;
    for (auto [e, vis] : backdrops) vis.set_if_changed(v);
}

}  // namespace detail

}  // namespace render::stage
