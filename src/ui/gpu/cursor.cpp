/*
 * Gives the window a custom cursor image when the request differs from the last one attempted, and
 * clears it when the request is removed. AppliedCursor carries that state from frame to frame.
 */
#include "ui/gpu/plugin.h"

#include "logging/logging.h"
#include "render/gpu.h"
#include "render/image.h"

namespace ui {

void apply_cursor(engine::World& w) {
    render::RenderState* rs = render::render_state(w);
    auto applied = w.resource_mut<AppliedCursor>();
    if (!rs || !rs->window) return;
    const CustomCursor* want = w.get_resource<CustomCursor>();
    if (!want) {
        if (applied.read().shown) {
            (void)rs->window.set_cursor(std::nullopt);
            applied.get() = {};
        }
        return;
    }
    // A failed request counts as attempted too, so an unchanged one is not tried and logged again
    // every frame.
    if (applied.read().attempted && applied.read().request == *want) return;
    const auto* images = w.get_resource<engine::Assets<render::Image>>();
    const render::Image* img = images ? images->get(want->image.id()) : nullptr;
    if (!img) return;  // still loading: asked again next frame
    AppliedCursor next;
    next.request = *want;
    next.attempted = true;
    render::CursorImage c;
    c.hot_x = want->hot_x;
    c.hot_y = want->hot_y;
    if (img->width == render::CursorImage::size && img->height == render::CursorImage::size && !img->levels.empty())
        c.rgba = img->levels[0];
    auto r = rs->window.set_cursor(c);
    if (r) {
        next.shown = true;
    } else {
        logging::warn("ui", "cannot show the cursor image: " + r.error());
        // Without this the image of the previous request would stay up after the new one failed.
        if (applied.read().shown) (void)rs->window.set_cursor(std::nullopt);
    }
    applied.get() = std::move(next);
}

}  // namespace ui
