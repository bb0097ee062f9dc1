/*
 * Wires the menu and match-flow front end into the engine's app and holds the small node builders
 * its screens share. Building first puts the screens' resources in place, then joins two sources
 * of systems, the built-in name table and the map a caller may fill, and walks the step table to
 * register what it finds there. A step picks the schedule and the state gate, and the order table
 * adds before and after constraints between systems that are really registered. Names are the only
 * link between these tables, so renaming a system means changing its name in each of them.
 */
#include "client/screens/plugin.h"

#include <functional>
#include <map>
#include <set>
#include <string>

#include "client/hud/widgets/widgets.h"
#include "client/keymap/keymap.h"
#include "client/ledger/ledger_plugin.h"
#include "client/screens/almanac/plugin.h"
#include "client/screens/cards/stages.h"
#include "client/screens/account/emblem.h"
#include "client/screens/collection/collection.h"
#include "client/screens/controls/controls.h"
#include "client/screens/home/home.h"
#include "client/screens/lobby/chosen.h"
#include "client/screens/modes/modes.h"
#include "client/screens/order.h"
#include "client/screens/lobby/live.h"
#include "client/screens/lobby/pick.h"
#include "client/screens/pause/overlay.h"
#include "client/screens/watchdog.h"
#include "client/screens/window/window.h"
#include "client/screens/press.h"
#include "client/screens/results/results.h"
#include "client/screens/results/tab.h"
#include "client/screens/settings.h"
#include "client/screens/settings/form.h"
#include "client/theme/plugin.h"
#include "engine/schedule.h"
#include "logging/logging.h"
#include "render/components.h"
#include "ui/material.h"

namespace client::screens {

namespace {

using states::AppState;

// Every system of the step table that exists, by its table name.
std::map<std::string_view, std::function<engine::SystemConfig()>> existing() {
    // Each entry is a factory and not a finished config, because a config is moved away on
    // registration and another one is needed wherever a different system names this one in an
    // order. The keys view string literals, so they stay valid for the whole run. The sets
    // MenuPresses and SettingsSystems are attached here, so a config made from such an entry
    // carries its set wherever it is used.
    return {
        {"client::screens::ui_camera", [] { return ENGINE_SYSTEM(client::screens::ui_camera); }},
        {"client::screens::home::menu", [] { return ENGINE_SYSTEM(client::screens::home::menu); }},
        {"client::screens::home::escape", [] { return ENGINE_SYSTEM(client::screens::home::escape); }},
        {"client::screens::home::pages", [] { return ENGINE_SYSTEM(client::screens::home::pages); }},
        {"client::screens::home::tabs", [] { return ENGINE_SYSTEM(client::screens::home::tabs); }},
        {"client::screens::home::fit", [] { return ENGINE_SYSTEM(client::screens::home::fit); }},
        {"client::screens::modes::refresh", [] { return ENGINE_SYSTEM(client::screens::modes::refresh); }},
        {"client::screens::account::refresh", [] { return ENGINE_SYSTEM(client::screens::account::refresh); }},
        {"client::screens::collection::refresh", [] { return ENGINE_SYSTEM(client::screens::collection::refresh); }},
        {"client::screens::modes::notice", [] { return ENGINE_SYSTEM(client::screens::modes::notice); }},
        {"client::screens::controls::scroll", [] { return ENGINE_SYSTEM(client::screens::controls::scroll); }},
        {"client::screens::close_game_menu", [] { return ENGINE_SYSTEM(client::screens::close_game_menu); }},
        {"client::screens::press", [] { return ENGINE_SYSTEM(client::screens::press).in_set<MenuPresses>(); }},
        {"client::screens::controls::search_fill",
         [] { return ENGINE_SYSTEM(client::screens::controls::search_fill); }},
        {"client::screens::window::enter_match", [] { return ENGINE_SYSTEM(client::screens::window::enter_match); }},
        {"client::screens::window::leave_match", [] { return ENGINE_SYSTEM(client::screens::window::leave_match); }},
        {"client::screens::pause::sync", [] { return ENGINE_SYSTEM(client::screens::pause::sync); }},
        {"client::screens::lobby::live", [] { return ENGINE_SYSTEM(client::screens::lobby::live); }},
        {"client::screens::lobby::rings", [] { return ENGINE_SYSTEM(client::screens::lobby::rings); }},
        {"client::screens::lobby::auto_lock", [] { return ENGINE_SYSTEM(client::screens::lobby::auto_lock); }},
        {"client::screens::watchdog", [] { return ENGINE_SYSTEM(client::screens::watchdog); }},
        {"client::screens::settings::refresh",
         [] { return ENGINE_SYSTEM(client::screens::settings::refresh).in_set<settings::SettingsSystems>(); }},
        {"client::screens::settings::sections",
         [] { return ENGINE_SYSTEM(client::screens::settings::sections).in_set<settings::SettingsSystems>(); }},
        {"client::screens::settings::listen",
         [] { return ENGINE_SYSTEM(client::screens::settings::listen).in_set<settings::SettingsSystems>(); }},
        {"client::screens::settings::end_capture",
         [] { return ENGINE_SYSTEM(client::screens::settings::end_capture); }},
        {"client::screens::results::show", [] { return ENGINE_SYSTEM(client::screens::results::show); }},
        // `switch` is a keyword in C++.
        {"client::screens::results::switch", [] { return ENGINE_SYSTEM(client::screens::results::switch_tabs); }},
    };
}

// The resource is optional here, so the condition is simply false when no GameMenu exists. It
// looks at the open flag alone and not at the application state.
engine::Condition paused() {
    return engine::Condition([](engine::OptRes<pause::GameMenu> m) { return m && m->open; }, "game_menu_open");
}

// Turns a step's moment into a schedule. The start-up, enter and exit moments have schedules of
// their own, while the rest go into Update and are held back by a state condition, except for
// always. The switch has no default, so a new moment without a case here would register nothing.
void add(engine::App& app, order::When when, engine::SystemConfig system) {
    using order::When;
    switch (when) {
        case When::startup: app.add_systems(engine::Startup, std::move(system)); return;
        case When::enter_menu: app.add_systems(engine::OnEnter(AppState::Menu), std::move(system)); return;
        case When::enter_hero_select: app.add_systems(engine::OnEnter(AppState::HeroSelect), std::move(system)); return;
        case When::enter_connecting: app.add_systems(engine::OnEnter(AppState::Connecting), std::move(system)); return;
        case When::enter_in_game: app.add_systems(engine::OnEnter(AppState::InGame), std::move(system)); return;
        case When::enter_results: app.add_systems(engine::OnEnter(AppState::Results), std::move(system)); return;
        case When::exit_in_game: app.add_systems(engine::OnExit(AppState::InGame), std::move(system)); return;
        case When::menu:
            app.add_systems(engine::Update, std::move(system.run_if(engine::in_state(AppState::Menu))));
            return;
        // For systems needed both in the menu and over a running match: in the state InGame they
        // run while the pause menu is open and rest once it is closed.
        case When::menu_or_paused:
            app.add_systems(engine::Update,
                            std::move(system.run_if(engine::any_of(engine::in_state(AppState::Menu), paused()))));
            return;
        case When::in_game:
            app.add_systems(engine::Update, std::move(system.run_if(engine::in_state(AppState::InGame))));
            return;
        case When::loading:
            // The progress resource of the loading screen gates these too.
            app.add_systems(engine::Update, std::move(system.run_if(engine::in_state(AppState::InGame))));
            return;
        case When::results:
            app.add_systems(engine::Update, std::move(system.run_if(engine::in_state(AppState::Results))));
            return;
        case When::hero_select:
            app.add_systems(engine::Update, std::move(system.run_if(engine::in_state(AppState::HeroSelect))));
            return;
        case When::always: app.add_systems(engine::Update, std::move(system)); return;
    }
}

template <class T>
void init(engine::App& app, T value = T{}) {
    // The value is an argument, so it is built even when the resource is already there, and is
    // then dropped.
    if (!app.world().has<T>()) app.insert_resource(std::move(value));
}

}  // namespace

void ui_camera(engine::Commands commands) {
    // The layers are a bit mask: layer 1 is bit 1, so 1u << 1 gives 2, while a mask of 1 would
    // mean layer 0.
    commands.spawn(ui::UiCamera{1}, ui::IsDefaultUiCamera{}, ::render::RenderLayers{std::uint8_t{1u << 1}});
}

// Assigning a fresh GameMenu puts the settings flag back to its default along with the open flag,
// so the next match does not inherit a half-used menu.
void close_game_menu(engine::ResMut<pause::GameMenu> menu) { menu.get() = pause::GameMenu{}; }

Screen screen(AppState state, engine::Handle<theme::backdrop::BackdropMaterial> backdrop) {
    // The braces fill node, backdrop and despawn in the order Screen declares them. Nothing is
    // spawned yet, so a caller may still change the node before calling spawn. The state passed
    // must be the one the screen is shown in, because leaving that state is what removes it.
    Screen s{{}, {std::move(backdrop)}, {state}};
    s.node.width = ui::Val::Percent(100);
    s.node.height = ui::Val::Percent(100);
    s.node.flex_direction = ui::FlexDirection::column;
    s.node.justify_content = ui::JustifyContent::centre;
    s.node.align_items = ui::AlignItems::centre;
    s.node.row_gap = ui::Val::Px(14);
    return s;
}

theme::parts::Piece heading(std::string_view text, float size, FontHandle face) {
    return hud::widgets::display(text, size, theme::parts::pale_gold(), std::move(face));
}

hud::widgets::Plate framed_row(const hud::frame::Frames& frames, ui::Node node) {
    return hud::widgets::framed(frames, hud::frame::Look::Row, std::move(node));
}

engine::Entity ring(engine::Commands& commands, engine::Entity parent, engine::Assets<hud::gauge::MedalMaterial>& medals,
          float size, const Fonts& fonts) {
    // Handles to one asset share its contents, so each ring adds a material of its own; with a
    // shared one, animating a single ring would change them all.
    engine::Handle<hud::gauge::MedalMaterial> medal = medals.add(hud::gauge::MedalMaterial{});
    ui::Node node;
    node.width = ui::Val::Px(size);
    node.height = ui::Val::Px(size);
    node.flex_direction = ui::FlexDirection::column;
    node.justify_content = ui::JustifyContent::centre;
    node.align_items = ui::AlignItems::centre;
    node.align_content = ui::AlignContent::centre;
    ui::ShadowStyle glow;
    glow.color = theme::parts::teal().with_alpha(0.25f);
    glow.blur = ui::Val::Px(22);
    const engine::Entity id = commands
                                  .spawn(node, ui::BorderRadius::circle(), hud::gauge::MedalNode{std::move(medal)},
                                         ui::BoxShadow{{glow}}, Ring{})
                                  .set_parent(parent)
                                  .id();
    // The id returned belongs to the text and not to the circle, which is its parent. A caller
    // that wants to move or remove the whole ring has to go through that parent.
    return theme::parts::strong("", 32, theme::parts::cream(), fonts).spawn(commands).set_parent(id).id();
}

void ScreensPlugin::build(engine::App& app) {
    // 1. The menu's choices.
    init<Fonts>(app);
    // Naming the starting value keeps it independent of the order of the enumerators, since T{} on
    // an enum is simply the value zero.
    init<home::Page>(app, home::Page::Front);
    init<modes::Mode>(app, modes::Mode::FreeForAll);
    init<settings::Rebinding>(app);
    init<settings::Section>(app, settings::Section::Graphics);
    init<collection::Wardrobe>(app, collection::Wardrobe::Emblems);
    init<results::Tab>(app);
    // 2. The per-match tally.
    app.add_plugin(ledger::LedgerPlugin{});
    // 3. The match flow's choices.
    init<lobby::Chosen>(app);
    init<cards::Stages>(app);
    // The key map the settings and the reset edit; the battle reads it.
    init<keymap::Keymap>(app, keymap::Keymap::standard());
    // 12. The pause menu, closed.
    init<pause::GameMenu>(app);

    // The pause menu's overlay exists, so Escape in a match may open it.
    init<pause::MenuScreen>(app);
    // The almanac page's book, shown entry and search.
    app.add_plugin(almanac::AlmanacPlugin{});

    auto systems = existing();
    // emplace leaves an existing key alone, so an entry in more can add a system but cannot
    // replace a built-in one of the same name.
    for (const auto& [name, make] : more) systems.emplace(name, make);
    // Holds the names that a step lists and that systems can make. It is filled in a pass of its
    // own because an order may point at a system of a later step. As every name in it is a key of
    // systems, the at calls below cannot throw.
    std::set<std::string_view> registered;
    for (const order::Step& step : order::steps())
        for (std::string_view name : step.systems)
            if (systems.count(name)) registered.insert(name);
    for (const order::Step& step : order::steps()) {
        for (std::string_view name : step.systems) {
            auto found = systems.find(name);
            // A name without a factory is skipped silently, so a step may list a system that this
            // build of the app does not supply.
            if (found == systems.end()) continue;
            engine::SystemConfig system = found->second();
            for (const order::Order& o : order::orders()) {
                // Each order is stated from both ends. With first A and then B, A gets before(B)
                // on its turn and B gets after(A) on its own. The config made for the other side
                // only serves to name it. If either one is not registered, the order is dropped.
                if (o.first == name && registered.count(o.then)) system.before(systems.at(o.then)());
                if (o.then == name && registered.count(o.first)) system.after(systems.at(o.first)());
            }
            // A name listed in two steps is registered once for each, with a separate config every
            // time.
            add(app, step.when, std::move(system));
        }
    }
}

// Works on the world directly and not through a system, after build has made sure that a Fonts
// resource exists.
void ScreensPlugin::finish(engine::App& app) {
    load_fonts(app.world());
}

}  // namespace client::screens
