// Where the application is: the menus, hero select, connecting to a match,
// the match itself, or its results. Registered with the engine's state
// machine at start-up, starting at Menu. The shell never changes it: the
// menu, the network glue and the automation modes request every change.
#pragma once

namespace client::states {

// The order is fixed: Menu first.
enum class AppState { Menu, HeroSelect, Connecting, InGame, Results };

}  // namespace client::states
