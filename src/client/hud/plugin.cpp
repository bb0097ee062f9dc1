/*
 * Assembles the HUD in the app: shared resources, messages and sub-plugins first, then the
 * systems. Each system sits in a local table under a name, and the wiring table uses the same
 * names to say when it runs, what it follows and whether the pause menu stops it. `build` joins
 * the two by name, edits the configs in place, and then hands them to the app.
 * `registered_systems` reads the same local table, so its list follows what `build` registers.
 */
#include "client/hud/plugin.h"

#include <algorithm>
#include <string_view>

// The battle headers first: they name the renderer as `render::`, which the
// client's own `client::render` (from the profile) would shadow.
#include "client/hud/panels/press.h"
#include "client/hud/alarms/watch.h"
#include "client/hud/minimap/minimap.h"
#include "client/hud/panels/panels.h"
#include "client/hud/abilities/bar.h"
#include "client/hud/cursor/cursor.h"
#include "client/hud/notice/notice.h"
#include "client/hud/topbar/topbar.h"
#include "client/hud/conquest/conquest.h"
#include "client/hud/crowns/crowns.h"
#include "client/hud/levelup/levelup.h"
#include "client/hud/shop/shop.h"
#include "client/hud/tale/tale.h"
#include "client/hud/portrait/portrait.h"
#include "client/hud/selection/panel.h"
#include "client/hud/chrome.h"
#include "client/hud/gauge/gauge.h"
#include "client/hud/crown/layout.h"
#include "client/hud/frame/frames.h"
#include "client/hud/hud.h"
#include "client/hud/frame/plugin.h"
#include "client/hud/icon/plugin.h"
#include "client/keymap/plugin.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/hud/notice.h"
#include "client/hud/wiring.h"
#include "client/screens/pause.h"
#include "client/states/app_state.h"
#include "client/theme/chisel/chisels.h"
// Last: it declares `client::render`, which shadows the renderer's namespace.
#include "client/hud/panels/debug.h"

namespace client::hud {

namespace {

using states::AppState;

// One row of the local table. The name is the sole link to the wiring table, so a spelling that
// differs there loses the order, group and menu gate without an error.
struct Entry {
    // A view, which is sound because the names in `existing` are string literals and live as long
    // as the program.
    std::string_view name;
    engine::SystemConfig config;
};

// The systems of the wiring table that exist.
std::vector<Entry> existing() {
    // Builds a new vector on each call, so the orders and conditions that `build` adds to its copy
    // do not show up in later calls. The row order is the registration order.
    return {
        {"tooltip::show", ENGINE_SYSTEM(tooltip::show)},
        {"island_chrome", ENGINE_SYSTEM(island_chrome)},
        {"topbar::build", ENGINE_SYSTEM(topbar::build)},
        {"conquest::build", ENGINE_SYSTEM(conquest::build)},
        {"topbar::refresh", ENGINE_SYSTEM(topbar::refresh)},
        {"panels::press", ENGINE_SYSTEM(panels::press)},
        {"conquest::show", ENGINE_SYSTEM(conquest::show)},
        {"conquest::fly", ENGINE_SYSTEM(conquest::fly)},
        {"selection::build", ENGINE_SYSTEM(selection::build)},
        {"selection::refresh", ENGINE_SYSTEM(selection::refresh)},
        {"selection::types", ENGINE_SYSTEM(selection::types)},
        {"selection::pick", ENGINE_SYSTEM(selection::pick)},
        {"crowns::slots", ENGINE_SYSTEM(crowns::slots)},
        {"panels::build", ENGINE_SYSTEM(panels::build)},
        {"panels::posture", ENGINE_SYSTEM(panels::posture)},
        {"panels::alerts", ENGINE_SYSTEM(panels::alerts)},
        {"panels::banner", ENGINE_SYSTEM(panels::banner)},
        {"panels::debug", ENGINE_SYSTEM(panels::debug)},
        {"minimap::build", ENGINE_SYSTEM(minimap::build)},
        {"minimap::refresh", ENGINE_SYSTEM(minimap::refresh)},
        {"minimap::steer", ENGINE_SYSTEM(minimap::steer)},
        {"minimap::command", ENGINE_SYSTEM(minimap::command)},
        {"alarms::reset", ENGINE_SYSTEM(alarms::reset)},
        {"alarms::watch", ENGINE_SYSTEM(alarms::watch)},
        {"abilities::build", ENGINE_SYSTEM(abilities::build)},
        {"abilities::refresh", ENGINE_SYSTEM(abilities::refresh)},
        {"abilities::press", ENGINE_SYSTEM(abilities::press)},
        {"notice::build", ENGINE_SYSTEM(notice::build)},
        {"notice::show", ENGINE_SYSTEM(notice::show)},
        {"cursor::apply", ENGINE_SYSTEM(cursor::apply)},
        {"shop::build", ENGINE_SYSTEM(shop::build)},
        {"shop::refresh", ENGINE_SYSTEM(shop::refresh)},
        {"shop::progress", ENGINE_SYSTEM(shop::progress)},
        {"shop::press", ENGINE_SYSTEM(shop::press)},
        {"levelup::refresh", ENGINE_SYSTEM(levelup::refresh)},
        {"tale::build", ENGINE_SYSTEM(tale::build)},
        {"tale::refresh", ENGINE_SYSTEM(tale::refresh)},
    };
}

// Keeps a value that was put into the world before the plugin was added, and otherwise starts from
// T's defaults.
template <class T>
void insert_absent(engine::App& app) {
    if (!app.world().has<T>()) app.insert_resource(T{});
}

}  // namespace

// The state is taken as optional, so an app without it gets false and the systems in the in-game
// groups stay off.
engine::Condition in_game() {
    return engine::Condition(
        [](engine::OptRes<engine::State<AppState>> state) { return state && state->get() == AppState::InGame; },
        "in game");
}

// Missing data reads the other way round from `in_game`: with no menu resource the condition
// holds, and gated systems run.
engine::Condition pause_closed() {
    return engine::Condition([](engine::OptRes<screens::pause::GameMenu> menu) { return !(menu && menu->open); },
                             "pause menu closed");
}

std::vector<std::string> registered_systems() {
    std::vector<std::string> names;
    for (const auto& e : existing()) names.emplace_back(e.name);
    return names;
}

void close_tale(engine::OptResMut<tale::TaleOpen> tale) {
    if (tale && tale->open) tale->open = false;
}

void HudPlugin::build(engine::App& app) {
    insert_absent<ShopOpen>(app);
    insert_absent<Inspected>(app);
    app.add_message<notice::Denied>();
    insert_absent<notice::Notice>(app);
    app.add_systems(engine::Startup, ENGINE_SYSTEM(cursor::prepare));
    insert_absent<tale::TaleOpen>(app);
    // TaleOpen is a resource and outlives the match, so without this an open tale would still be
    // open in the next one.
    app.add_systems(engine::OnExit(AppState::InGame), ENGINE_SYSTEM(close_tale));
    // Always written: the top bar's shape is fixed.
    app.insert_resource(crown::CrestLayout{36, 43, 34, 4, 650, -6, 1442, 96});
    insert_absent<DebugOverlay>(app);
    insert_absent<tooltip::TipPreview>(app);
    insert_absent<topbar::Gauge>(app);
    insert_absent<conquest::Herald>(app);
    insert_absent<selection::Focus>(app);
    insert_absent<panels::Alerts>(app);
    insert_absent<alarms::Watch>(app);
    app.add_message<alarms::Alarm>();
    app.add_plugin(frame::FramePlugin{});
    app.add_plugin(icon::IconPlugin{});
    app.add_plugin(keymap::KeymapPlugin{});
    app.add_plugin(gauge::GaugePlugin{});
    app.add_plugin(portrait::PortraitPlugin{});

    // The configs are changed in this vector, which must not grow or shrink afterwards because
    // `find` returns pointers into it.
    std::vector<Entry> systems = existing();
    const auto orders = wiring::all_orders();
    // Gives null for a name that the order table mentions but `existing` does not have.
    auto find = [&](std::string_view name) -> Entry* {
        for (auto& e : systems)
            if (e.name == name) return &e;
        return nullptr;
    };
    // Takes the first wiring row that lists the name. A system found in no row counts as
    // every_frame, so it runs in Update in all application states.
    auto when = [](std::string_view name) {
        for (const auto& row : wiring::rows())
            if (std::find(row.systems.begin(), row.systems.end(), name) != row.systems.end()) return row.when;
        return wiring::When::every_frame;
    };
    // First pass: puts the order and the run conditions on each config. Nothing is registered
    // until the second loop.
    for (auto& e : systems) {
        for (const auto& o : orders) {
            if (o.then != e.name) continue;
            // The order is attached to the later system. An order whose `first` has no system is
            // dropped, and the later system is registered without it.
            if (Entry* first = find(o.first)) e.config.after(first->config);
        }
        const wiring::When w = when(e.name);
        // The other two cases get no in-game condition: enter_game systems are placed in the
        // OnEnter schedule below, and every_frame systems are meant for all states.
        if (w == wiring::When::group_a || w == wiring::When::group_b) e.config.run_if(in_game());
        // The menu gate is a separate list from the rows, so a system can carry both conditions:
        // in the match, and with the pause menu closed.
        const auto& gated = wiring::menu_gated();
        if (std::find(gated.begin(), gated.end(), e.name) != gated.end()) e.config.run_if(pause_closed());
    }
    // Second pass: enter_game systems go to the schedule that runs once on each entry into the
    // match, the rest to the per-frame Update.
    for (auto& e : systems) {
        if (when(e.name) == wiring::When::enter_game)
            app.add_systems(engine::OnEnter(AppState::InGame), e.config);
        else
            app.add_systems(engine::Update, e.config);
    }
}

}  // namespace client::hud
