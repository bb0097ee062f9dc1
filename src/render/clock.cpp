#include "render/clock.h"

#include "engine/time.h"
#include "render/gpu.h"

namespace render {

void tick_shader_clock(engine::World& w) {
    float seconds = 0;
    if (const RenderState* rs = render_state(w); rs && rs->renderer) {
        // Filament 1.9's Renderer::getUserTime() counts nanoseconds (measured:
        // 2.8e9 after 2.7 s), while the shaders' getUserTime() is in seconds.
        seconds = static_cast<float>(rs->renderer->getUserTime() * 1e-9);
    } else if (const auto* time = w.get_resource<engine::Time>()) {
        seconds = static_cast<float>(time->elapsed_secs());
    }
    if (auto clock = w.get_resource_mut<ShaderClock>()) clock->seconds = seconds;
}

void ShaderClockPlugin::build(engine::App& app) {
    if (app.world().has<ShaderClock>()) return;
    app.world().init_resource<ShaderClock>();
    app.add_systems(engine::PreUpdate, ENGINE_SYSTEM(tick_shader_clock));
}

}  // namespace render
