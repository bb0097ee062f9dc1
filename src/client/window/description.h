// What the client asks of its window and frame pacing, decided from the
// launch options and the profile before anything is opened, so that every
// case is a plain value to test.
//
//   auto sw = client::window::switches(startup.launch, startup.command_line.frame_log);
//   auto desc = client::window::describe(sw, startup.profile, startup.command_line.scale_factor);
#pragma once

#include <optional>

#include "client/config/launch.h"
#include "client/profile/profile.h"
#include "render/window.h"

namespace client::window {

struct Switches {
    // Measuring frames (--bench, --frame-log): no vertical sync.
    bool unthrottled = false;
    // A program drives the client (any automation output): the window stays
    // on top so that grabs show it.
    bool automated = false;
    friend bool operator==(const Switches&, const Switches&) = default;
};

Switches switches(const config::Launch& launch, bool frame_log);

// Whether frames must keep running while the window is unfocused: when
// either switch is on, since a measurement or a capture must not slow down
// because another window took the focus.
bool continuous(const Switches& s);

// The primary window: "Varnholt" at the profile's resolution (physical
// pixels at scale factor 1; the window clamps it to what the display can
// show), the scale-factor override, vsync unless unthrottled, always on top
// when automated.
::render::WindowDescription describe(const Switches& s, const profile::Profile& profile,
                                     std::optional<float> scale_factor);

}  // namespace client::window
