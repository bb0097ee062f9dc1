// ScreensPlugin: the one plugin that owns the front end. It creates the
// menu's resources (each only when absent, so a value set before keeps),
// adds the per-match ledger, spawns the interface camera, and registers
// every menu and match-flow screen system against the application states
// as its step table says (order.h); the press handler runs in the set
// MenuPresses. At finish it loads the interface fonts.
//
// Also the builders several screens share: the full-screen root, the
// headline text, the framed row and the hero ring.
//
//   app.add_plugin(client::screens::ScreensPlugin{});
#pragma once

#include <functional>
#include <map>
#include <string_view>

#include "client/hud/frame/frames.h"
#include "client/hud/gauge/gauge.h"
#include "client/hud/widgets/plates.h"
#include "client/screens/fonts.h"
#include "client/screens/pause.h"
#include "client/states/app_state.h"
#include "client/theme/backdrop/backdrop.h"
#include "engine/app.h"
#include "engine/commands.h"
#include "engine/resource.h"
#include "engine/system.h"
#include "engine/state.h"
#include "client/theme/parts/parts.h"

namespace client::screens {

struct ScreensPlugin : engine::Plugin {
    // Systems of the step table that live in libraries above this one (the
    // hero cards' stages draw with the renderer), by their table name.
    std::map<std::string_view, std::function<engine::SystemConfig()>> more;

    void build(engine::App& app) override;
    void finish(engine::App& app) override;
};

// The interface camera: drawn after the scene (order 1), the default camera
// of every interface node, on render layer 1 only, so it draws none of the
// 3D scene. Spawned once at start-up, never removed.
void ui_camera(engine::Commands commands);

// Leaving a match never leaves the pause menu open.
void close_game_menu(engine::ResMut<pause::GameMenu> menu);

// A full-screen root: 100 % x 100 %, a column with its items centred, 14 px
// between rows, the backdrop material drawn behind it, gone when the state
// is left.
struct Screen {
    ui::Node node;
    ui::MaterialNode<theme::backdrop::BackdropMaterial> backdrop;
    engine::DespawnOnExit<states::AppState> despawn;
    engine::EntityCommands spawn(engine::Commands& commands) const { return commands.spawn(node, backdrop, despawn); }
};
Screen screen(states::AppState state, engine::Handle<theme::backdrop::BackdropMaterial> backdrop);

// A headline in pale gold in the given display face.
theme::parts::Piece heading(std::string_view text, float size, FontHandle face);

// The node dressed in the HUD frame look Row.
hud::widgets::Plate framed_row(const hud::frame::Frames& frames, ui::Node node);

// Marks a hero ring, whose medal material the lobby's rings animate.
struct Ring {};

// Spawns a hero ring under the parent: a circle of the size with its own
// medal material (all zero), a soft teal glow and an empty strong text at
// 32 px in cream, which the ring's owner fills in; returns that text.
engine::Entity ring(engine::Commands& commands, engine::Entity parent, engine::Assets<hud::gauge::MedalMaterial>& medals,
          float size, const Fonts& fonts);

}  // namespace client::screens
