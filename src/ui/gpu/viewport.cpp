#include "ui/gpu/plugin.h"

#include "render/gpu.h"
#include "render/window.h"
#include "ui/draw_list.h"
#include "ui/node.h"
#include "ui/plugin.h"

#include <engine/schedule.h>

namespace ui {

void copy_viewport(engine::World& w) {
    Viewport next;
    if (const render::Window* win = render::primary_window(w)) {
        next.physical_size = {static_cast<float>(win->physical_width), static_cast<float>(win->physical_height)};
        next.scale_factor = win->system_scale_factor;
        next.scale_factor_override = win->scale_factor_override;
    } else if (const render::RenderState* rs = render::render_state(std::as_const(w)); rs && rs->headless_width > 0) {
        next.physical_size = {static_cast<float>(rs->headless_width), static_cast<float>(rs->headless_height)};
    } else {
        return;  // no window to follow: whatever the caller set stays
    }
    auto vp = w.resource_mut<Viewport>();
    if (!(vp.read() == next)) vp.get() = next;
}

void UiRenderPlugin::build(engine::App& app) {
    app.init_resource<Viewport>();
    // The runner fills the input before the schedule runs; the viewport must
    // be current before the pointer is mapped onto nodes.
    app.add_systems(engine::PreUpdate, ENGINE_SYSTEM(copy_viewport).before(engine::set_label<PickingSet>()));
    app.add_systems(engine::PostUpdate, ENGINE_SYSTEM(adopt_backdrop).before(engine::set_label<LayoutSet>()));
    app.init_resource<AppliedCursor>();
    app.add_systems(engine::Last, ENGINE_SYSTEM(apply_cursor));
    app.add_systems(engine::Last, ENGINE_SYSTEM(draw_ui).after(engine::set_label<DrawSet>()));
}

}  // namespace ui
