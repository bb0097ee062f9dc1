// The client application as start-up puts it together: the failure policy,
// the shared resources in their fixed order, the state machine and the
// client's plugins in their fixed order. The window, the renderer and the
// plugins that draw are handed in by the program (client/run.h); windowless
// tests call this without them.
//
//   engine::App app;
//   client::Assembly parts;
//   parts.plugins["NetPlugin"] = [](engine::App& a) { a.add_plugin(client::net::NetPlugin{}); };
//   client::assemble(app, std::move(startup), parts);
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "client/startup.h"
#include "engine/app.h"

namespace client {

// The client's plugins in the order they are added: the first group, then
// the second. A plugin that does not exist yet keeps its slot; each later
// module fills its own.
inline constexpr std::array<std::string_view, 24> plugin_slots{
    // first group
    "ArtPlugin", "LookPlugin", "RenderPlugin", "AudioPlugin", "NetPlugin", "ScreensPlugin", "BattlePlugin",
    "HudPlugin", "IslandPlugin", "CapturePlugin", "CameraSheetPlugin", "InputCheckPlugin", "BenchPlugin",
    "SoundCheckPlugin", "GearSheetPlugin",
    // second group
    "KitPlugin", "PoseSheetPlugin", "HeroGearPlugin", "StudioPlugin", "LivePlugin", "WarmPlugin", "VeilPlugin",
    "OutlinePlugin", "ThemePlugin"};

using AddPlugin = std::function<void(engine::App&)>;

struct Assembly {
    // The plugins that exist, by slot name; a name outside plugin_slots is
    // a programming error (assemble throws std::logic_error).
    std::map<std::string, AddPlugin, std::less<>> plugins;
    // Inserts the renderer's clear colour in its place among the shared
    // resources (the windowed program only).
    AddPlugin clear_colour;
};

// Installs the logging failure policy (a failing system never ends the
// program), inserts the shared resources (the update mode when frames must
// keep running, ArtRoot, the clear colour, Game, Launch, RenderLook,
// Tuning, ProfileStore, then the default ViewRotation), registers AppState
// starting at Menu, adds the interface core (ui::UiPlugin), then adds the
// plugins of `parts` in the order of plugin_slots.
void assemble(engine::App& app, Startup startup, const Assembly& parts);

// The names of the client's own plugins (namespace client) among the app's,
// without their namespaces, in the order they were added.
std::vector<std::string> client_plugin_order(const engine::App& app);

}  // namespace client
