// The client's application without a window: the shared resources, the
// state machine and the client's plugins that need no renderer, each in its
// slot. Windowless tests and tools build the client with it; the windowed
// program adds the window side to the same parts (run.h).
//
//   engine::App app;
//   client::build_windowless(app, std::move(game), launch, {profile_dir, profile});
//   while (...) app.update();
#pragma once

#include "client/assembly.h"
#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/net/resources.h"
#include "engine/app.h"

namespace client {

// NetPlugin; in the ScreensPlugin slot, until the screens exist, the ledger
// and the stand-in for the menu and results; the text outlines and the
// theme (whose shaders the windowed program adds).
Assembly windowless_parts();

void build_windowless(engine::App& app, config::Game game, config::Launch launch, net::ProfileStore store);

}  // namespace client
