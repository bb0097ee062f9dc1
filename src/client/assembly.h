// The client application as start-up puts it together, without the window
// and the renderer, which the render library adds around it: the shared
// resources, the state machine and the client's plugins.
//
//   engine::App app;
//   client::assemble(app, std::move(startup), [](engine::App& a) { a.add_plugin(SomePlugin{}); });
#pragma once

#include <functional>

#include "client/startup.h"
#include "engine/app.h"

namespace client {

// Installs the logging failure policy (a failing system never ends the
// program), inserts Game, Launch and the default ViewRotation, registers
// AppState starting at Menu, then lets `plugins` add the client's plugins in
// their fixed order.
void assemble(engine::App& app, Startup startup, const std::function<void(engine::App&)>& plugins);

}  // namespace client
