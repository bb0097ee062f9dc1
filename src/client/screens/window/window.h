// The window during a match: borderless full screen on the display that
// holds it when the player wants matches so (the profile's
// fullscreen_match) and no automation mode is recording, windowed again in
// the menu and the results.
#pragma once

#include "client/config/launch.h"
#include "client/net/resources.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "render/window.h"

namespace client::screens::window {

// On entering Connecting: full screen for the match, unless an automation
// output is set or the profile says no. Only with exactly one window.
void enter_match(engine::Res<config::Launch> launch, engine::Res<net::ProfileStore> store,
                 engine::Query<::render::Window> windows);

// On entering Menu and Results: windowed again, written only when the mode
// differs.
void leave_match(engine::Query<::render::Window> windows);

}  // namespace client::screens::window
