/*
 * Turns launch options and the profile into window settings in two steps: switches reduces the
 * options to two flags, and continuous and describe read only those flags.
 */
#include "client/window/description.h"

namespace client::window {

// The flags are independent: frame_log alone lifts the frame limit without marking the run
// automated, so its window stays at the normal level.
Switches switches(const config::Launch& launch, bool frame_log) {
    return Switches{
        .unthrottled = launch.bench.has_value() || frame_log,
        .automated = config::any_automation_output(launch),
    };
}

bool continuous(const Switches& s) { return s.unthrottled || s.automated; }

::render::WindowDescription describe(const Switches& s, const profile::Profile& profile,
                                     std::optional<float> scale_factor) {
    ::render::WindowDescription d;
    d.title = "Varnholt";
    d.width = profile.resolution[0];
    d.height = profile.resolution[1];
    d.scale_factor_override = scale_factor;
    d.present = s.unthrottled ? ::render::PresentMode::immediate : ::render::PresentMode::vsync;
    d.level = s.automated ? ::render::WindowLevel::always_on_top : ::render::WindowLevel::normal;
    return d;
}

}  // namespace client::window
