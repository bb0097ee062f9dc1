#include "client/theme/plugin.h"

#include <fmt/format.h>

#include <exception>

#include "client/hud/gauge/splash.h"
#include "client/hud/frame/frames.h"
#include "client/hud/icon/icons.h"
#include "client/hud/rich/rich.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/hud/widgets/plates.h"
#include "client/screens/fonts.h"
#include "client/states/app_state.h"
#include "client/theme/backdrop/backdrop.h"
#include "client/theme/chisel/chisels.h"
#include "client/theme/parts/parts.h"
#include "engine/schedule.h"
#include "engine/state.h"
#include "logging/logging.h"
#include "ui/material.h"
#include "ui/node.h"

namespace client::theme {

namespace {

constexpr std::string_view target = "client::theme";

// The interface camera, until the screens plugin spawns its own: the
// interface draws nothing without one, the stage included.
void interface_camera(engine::Commands commands) {
    commands.add([](engine::World& w) {
        for ([[maybe_unused]] auto [camera] : w.query<const ui::UiCamera>()) return;
        w.spawn(ui::UiCamera{1}, ui::IsDefaultUiCamera{});
    });
}

// The HUD toolkit on the stand-in, so that a person sees its icons, a
// framed button and its tooltip: a row of three icons in the warm, cream
// and painted paints, and a button whose tip shows on hover (the tooltip
// panel is the menu's own, gone with it).
void toolkit_row(engine::Commands& commands, engine::Entity panel, const hud::frame::Frames& frames,
                 hud::icon::Icons& icons, engine::Assets<hud::icon::IconMaterial>& materials,
                 const chisel::Chisels& chisels, const screens::Fonts& fonts) {
    ui::Node row;
    row.flex_direction = ui::FlexDirection::row;
    row.align_items = ui::AlignItems::centre;
    row.column_gap = ui::Val::Px(14);
    row.margin.top = ui::Val::Px(8);
    const engine::Entity r = commands.spawn(row, ui::Pickable::ignore).set_parent(panel).id();
    const hud::icon::Paint warm{ui::Color::srgb(1.0f, 0.88f, 0.55f), ui::Color::srgb(0.86f, 0.5f, 0.14f), std::nullopt, 0};
    const hud::icon::Paint shown[] = {warm, hud::rich::ink(parts::cream()), hud::icon::Paint::painted(parts::orange())};
    const char* names[] = {"gold", "lock", "firebrand"};
    for (int i = 0; i < 3; ++i) {
        auto [node, material] = icons.node(names[i], shown[i], 40, materials);
        // A painted icon's disc is rounded off by its node.
        const ui::BorderRadius round = shown[i].back ? ui::BorderRadius::circle() : ui::BorderRadius{};
        commands.spawn(node, material, round, ui::Pickable::ignore).set_parent(r);
    }
    const engine::Entity button = hud::widgets::button(frames, 150, 40).spawn(commands).set_parent(r).id();
    commands.entity(button).insert(hud::tooltip::Tip{"Treasury", "Gold and time", "{gold}12 and {time}",
                                                     "Shown until the menus are built"});
    // The label lets the pointer through to its button.
    parts::Piece label = hud::widgets::label("Treasury", 14);
    label.pickable = ui::Pickable::ignore;
    label.spawn(commands).set_parent(button);
    hud::tooltip::spawn(commands, chisels, fonts.display, states::AppState::Menu);
}

// What the menu shows until its pages exist: the menu backdrop and a
// centred panel with the logo (and the toolkit's row where the frames and
// icons exist), gone when the menu is left.
void menu_stand_in(engine::Commands commands, engine::Res<backdrop::Backdrops> backdrops,
                   engine::Res<chisel::Chisels> chisels, engine::OptRes<screens::Fonts> loaded,
                   engine::OptRes<hud::frame::Frames> frames, engine::OptResMut<hud::icon::Icons> icons,
                   engine::OptResMut<engine::Assets<hud::icon::IconMaterial>> materials) {
    const screens::Fonts fonts = loaded ? *loaded : screens::Fonts{};
    ui::Node screen;
    screen.width = ui::Val::Percent(100);
    screen.height = ui::Val::Percent(100);
    screen.flex_direction = ui::FlexDirection::column;
    screen.justify_content = ui::JustifyContent::centre;
    screen.align_items = ui::AlignItems::centre;
    const engine::Entity root =
        commands.spawn(screen, engine::DespawnOnExit<states::AppState>{states::AppState::Menu}).id();
    backdrop::layer(*backdrops, false).spawn(commands).set_parent(root);

    ui::Node box;
    box.flex_direction = ui::FlexDirection::column;
    box.align_items = ui::AlignItems::centre;
    box.padding = ui::UiRectVal::axes(ui::Val::Px(48), ui::Val::Px(28));
    box.row_gap = ui::Val::Px(10);
    const engine::Entity panel = parts::panel(*chisels, box).spawn(commands).set_parent(root).id();
    parts::logo("Varnholt", 64, fonts).spawn(commands).set_parent(panel);
    parts::caps("Four seats, one realm", 18, parts::cream(), fonts).spawn(commands).set_parent(panel);
    commands.add([panel](engine::World& w) { hud::gauge::splash::spawn(w, panel); });
    if (frames && icons && materials) toolkit_row(commands, panel, *frames, *icons, *materials, *chisels, fonts);
}

void report(engine::World& w, const engine::SystemConfig& system, std::string_view failure) {
    if (auto error = run_once(w, system)) logging::error(target, fmt::format(fmt::runtime(failure), *error));
}

}  // namespace

std::optional<std::string> run_once(engine::World& w, const engine::SystemConfig& system) {
    std::string missing;
    if (system.system()->missing(w, missing)) return "resource " + missing + " does not exist";
    engine::SystemState state;
    try {
        system.system()->call(w, state);
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("unknown exception");
    }
    state.commands.apply(w);
    return std::nullopt;
}

void ThemePlugin::build(engine::App& app) {
    ui::add_ui_material<chisel::ChiselMaterial>(app);
    ui::add_ui_material<backdrop::BackdropMaterial>(app);
    app.init_resource<chisel::Chisels>();
    app.init_resource<backdrop::Backdrops>();
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(chisel::hover), ENGINE_SYSTEM(chisel::settle)).chain());
    app.add_systems(engine::Update, ENGINE_SYSTEM(chisel::rescale));
    app.add_systems(engine::Update, ENGINE_SYSTEM(backdrop::fall_back));
    app.add_systems(engine::Startup, ENGINE_SYSTEM(interface_camera));
    app.add_systems(engine::OnEnter(states::AppState::Menu), ENGINE_SYSTEM(menu_stand_in));
    app.add_systems(engine::Update,
                    ENGINE_SYSTEM(hud::gauge::splash::tide).run_if(engine::in_state(states::AppState::Menu)));
}

void ThemePlugin::finish(engine::App& app) {
    engine::World& w = app.world();
    // The screens plugin's finish will load the fonts once it exists.
    report(w, ENGINE_SYSTEM(screens::fonts), "could not load the fonts: {}");
    report(w, ENGINE_SYSTEM(chisel::prepare), "could not prepare the chiselled frames: {}");
    report(w, ENGINE_SYSTEM(backdrop::prepare), "could not prepare the menu backdrop: {}");
}

}  // namespace client::theme
