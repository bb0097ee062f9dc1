// Battle headers first: they say render:: for the renderer, which the
// client::render of the start-up would shadow.
#include "client/island/looks/looks.h"
#include "client/screens/almanac/entry/portraits.h"
#include "client/screens/cards/card.h"
#include "client/screens/cards/stage.h"
#include "client/screens/loading/loading.h"
#include "client/screens/lobby/connecting.h"
#include "client/screens/lobby/select.h"
#include "client/screens/warm/warm.h"
#include "client/run.h"

#include <iostream>
#include <utility>

#include "client/art/art.h"
#include "client/art/dress.h"
#include "client/audio/plugin.h"
#include "client/bench/bench.h"
#include "client/battle/plugin.h"
#include "client/capture/plugin.h"
#include "client/gearsheet/gearsheet.h"
#include "client/herogear/gear.h"
#include "client/hud/gauge/shaders.h"
#include "client/hud/frame/shader.h"
#include "client/hud/icon/shader.h"
#include "client/hud/plugin.h"
#include "client/inputcheck/plugin.h"
#include "client/island/plugin.h"
#include "client/kit/plugin.h"
#include "client/live/live.h"
#include "client/posesheet/posesheet.h"
#include "client/look/look.h"
#include "client/render/render_plugin.h"
#include "client/screens/pause.h"
#include "client/screens/plugin.h"
#include "client/sheet/sheet.h"
#include "client/soundcheck/soundcheck.h"
#include "client/standin.h"
#include "client/studio/plugin.h"
#include "client/theme/plugin.h"
#include "client/theme/shaders.h"
#include "client/veil/veil.h"
#include "client/window/description.h"
#include "client/windowless.h"
#include "engine/assets.h"
#include "engine/diagnostics.h"
#include "render/backend.h"
#include "render/color.h"
#include "render/plugin.h"
#include "render/runner.h"
#include "render/window.h"
#include "ui/gpu/plugin.h"

namespace client {

// Starts from the windowless assembly and sets entries by name: a key already present is replaced,
// a new one is added, and entries not named here stay as they were. A misspelt key would therefore
// add an entry and leave the old one in force. The lambdas are only stored here; they do their
// work when called with an App.
Assembly windowed_parts() {
    Assembly parts = windowless_parts();
    parts.clear_colour = [](engine::App& app) { app.insert_resource(::render::ClearColor{}); };
    // The hero cards' stages draw with the renderer, so the windowed program
    // hands them to the screens plugin.
    parts.plugins["ScreensPlugin"] = [](engine::App& app) {
        // Filled in completely before it is moved into the app. Each entry of more pairs a
        // system's name with a function that makes the system, along with its run condition if it
        // has one.
        screens::ScreensPlugin plugin;
        // So do the screens that build hero cards, and the loading veil,
        // which reads the art library and the battle's readiness.
        plugin.more = {
            {"client::screens::cards::stage", [] { return ENGINE_SYSTEM(client::screens::cards::stage); }},
            {"client::screens::cards::unstage", [] { return ENGINE_SYSTEM(client::screens::cards::unstage); }},
            {"client::screens::lobby::hero_select", [] { return ENGINE_SYSTEM(client::screens::lobby::hero_select); }},
            {"client::screens::lobby::lineup", [] { return ENGINE_SYSTEM(client::screens::lobby::lineup); }},
            {"client::screens::lobby::chosen", [] { return ENGINE_SYSTEM(client::screens::lobby::chosen); }},
            {"client::screens::lobby::connecting", [] { return ENGINE_SYSTEM(client::screens::lobby::connecting); }},
            {"client::screens::lobby::loading_cards",
             [] {
                 // The condition is attached here, so the system runs only in the Connecting
                 // state.
                 return ENGINE_SYSTEM(client::screens::lobby::loading_cards)
                     .run_if(engine::in_state(states::AppState::Connecting));
             }},
            {"client::screens::loading::show", [] { return ENGINE_SYSTEM(client::screens::loading::show); }},
            {"client::screens::loading::measure",
             [] { return ENGINE_SYSTEM(client::screens::loading::measure).run_if(screens::loading::progress_exists()); }},
            {"client::screens::loading::bars",
             [] { return ENGINE_SYSTEM(client::screens::loading::bars).run_if(screens::loading::progress_exists()); }},
        };
        // Moves the plugin away, so nothing may be set on it after this line.
        app.add_plugin(std::move(plugin));
        // The almanac's hero pages show the live card.
        app.insert_resource(screens::almanac::entry::HeroCards{
            [](engine::Commands& commands, engine::Entity parent, const screens::cards::CardFrame& frame,
               engine::Assets<::render::Image>& images, const std::string& hero, float width) {
                // The caller chooses the hero, the parent and the width; the legend look, "blue"
                // and the Menu state are the same for each card made through this function.
                const screens::cards::CardLook look{screens::cards::HeroLook::legend(hero), "blue",
                                                    states::AppState::Menu};
                screens::cards::hero_card(commands, parent, frame, images, look, {width}, {});
            }});
        // The veil reports the loading share now: the stand-in does not.
        standin::StandinPlugin standin;
        // Must be set before the plugin is moved into the app below; if it were true, the share
        // would have two reporters.
        standin.reports_loading = false;
        app.add_plugin(std::move(standin));
    };
    parts.plugins["ArtPlugin"] = [](engine::App& app) { app.add_plugin(art::ArtPlugin{}); };
    // This plugin comes from client::look. The RenderLook resource belongs to client::render and
    // is inserted, where missing, through the RenderPlugin entry below.
    parts.plugins["LookPlugin"] = [](engine::App& app) { app.add_plugin(look::LookPlugin{}); };
    parts.plugins["HeroGearPlugin"] = [](engine::App& app) { app.add_plugin(herogear::HeroGearPlugin{}); };
    // The interface on screen comes after the stage: from now on the stage
    // reaches the window as the interface's backdrop image.
    parts.plugins["RenderPlugin"] = [](engine::App& app) {
        // Without leading colons, render means client::render here: the plugin that adds the
        // look's dressing, the stage and the post steps. The renderer's own ::render::RenderPlugin
        // is a different type, which run adds before the assembly.
        app.add_plugin(render::RenderPlugin{});
        app.add_plugin(ui::UiRenderPlugin{});
    };
    parts.plugins["AudioPlugin"] = [](engine::App& app) { app.add_plugin(audio::AudioPlugin{}); };
    // Dressing belongs to the battle's slot; it lives with the art library,
    // which holds glTF assets and so is built with the renderer.
    parts.plugins["BattlePlugin"] = [](engine::App& app) {
        // menu_closed links the battle to the pause screen's GameMenu type and has to be set
        // before the move. The dressing is added to the same app once the battle plugin is in.
        battle::BattlePlugin plugin;
        plugin.menu_closed = battle::menu_closed_by<screens::pause::GameMenu>();
        app.add_plugin(std::move(plugin));
        art::add_dressing(app);
    };
    parts.plugins["HudPlugin"] = [](engine::App& app) {
        // The gauge, icon and frame shaders are each added by a call of their own after the
        // plugin, so this entry is more than the plugin alone; replacing it means repeating those
        // calls.
        app.add_plugin(hud::HudPlugin{});
        hud::gauge::add_shaders(app);
        hud::icon::add_shader(app);
        hud::frame::add_shader(app);
    };
    // The island's figures call the art library, which is built here.
    parts.plugins["IslandPlugin"] = [](engine::App& app) {
        app.add_plugin(island::IslandPlugin{});
        island::looks::add(app);
    };
    // The one-line entries from here on add a plugin with its default settings. One that needs
    // settings first takes the longer form of BattlePlugin, and one with extra registrations that
    // of HudPlugin or ThemePlugin.
    parts.plugins["CapturePlugin"] = [](engine::App& app) { app.add_plugin(capture::CapturePlugin{}); };
    parts.plugins["CameraSheetPlugin"] = [](engine::App& app) { app.add_plugin(sheet::CameraSheetPlugin{}); };
    parts.plugins["InputCheckPlugin"] = [](engine::App& app) { app.add_plugin(inputcheck::InputCheckPlugin{}); };
    parts.plugins["BenchPlugin"] = [](engine::App& app) { app.add_plugin(bench::BenchPlugin{}); };
    parts.plugins["SoundCheckPlugin"] = [](engine::App& app) { app.add_plugin(soundcheck::SoundCheckPlugin{}); };
    parts.plugins["KitPlugin"] = [](engine::App& app) { app.add_plugin(kit::KitPlugin{}); };
    parts.plugins["StudioPlugin"] = [](engine::App& app) { app.add_plugin(studio::StudioPlugin{}); };
    parts.plugins["GearSheetPlugin"] = [](engine::App& app) { app.add_plugin(gearsheet::GearSheetPlugin{}); };
    parts.plugins["PoseSheetPlugin"] = [](engine::App& app) { app.add_plugin(posesheet::PoseSheetPlugin{}); };
    parts.plugins["LivePlugin"] = [](engine::App& app) { app.add_plugin(live::LivePlugin{}); };
    parts.plugins["WarmPlugin"] = [](engine::App& app) { app.add_plugin(screens::warm::WarmPlugin{}); };
    parts.plugins["VeilPlugin"] = [](engine::App& app) { app.add_plugin(veil::VeilPlugin{}); };
    parts.plugins["ThemePlugin"] = [](engine::App& app) {
        app.add_plugin(theme::ThemePlugin{});
        theme::add_shaders(app);
    };
    return parts;
}

// Does what can fail first: choosing the backend and opening the window each print an error and
// return exit_failed before an App exists. The app is then put together in a fixed order, and the
// renderer's runner takes over.
int run(Startup startup) {
    // Checked before the window is opened, so a bad backend choice ends the program without a
    // window appearing.
    auto backend = ::render::backend_from_environment();
    if (!backend) {
        std::cerr << "error: " << backend.error() << "\n" << std::flush;
        return exit_failed;
    }
    // The switches and the description read startup, so both must be made before it is moved into
    // assemble below.
    const auto sw = window::switches(startup.launch, startup.command_line.frame_log);
    const auto description = window::describe(sw, startup.profile, startup.command_line.scale_factor);
    auto opened = ::render::open_window(description);
    if (!opened) {
        std::cerr << "error: cannot open the window: " << opened.error() << "\n" << std::flush;
        return exit_failed;
    }

    // Copied out because the flag is needed again after startup has been moved from, when its
    // fields can no longer be relied on.
    const bool frame_log = startup.command_line.frame_log;
    // The path goes to the asset server as it is: a path made valid text
    // would name another folder.
    const std::filesystem::path art = startup.art.path;
    engine::App app;
    // Assets and renderer go in ahead of assemble, so both are already part of the app when the
    // client's own plugins are added.
    app.add_plugin(engine::AssetPlugin(art));
    // The check above guarantees that opened holds a window. The plugin takes it over here, so
    // opened must not be used afterwards.
    app.add_plugin(::render::RenderPlugin(*backend, std::move(*opened)));
    // Takes startup by move; code after this line may use only the copies made earlier, such as
    // frame_log.
    assemble(app, std::move(startup), windowed_parts());
    // Added only when the frame log was asked for. The two names are measured by the frame-time
    // diagnostics that the client's render plugin adds, so the log depends on that entry being
    // assembled.
    if (frame_log) app.add_plugin(engine::LogDiagnosticsPlugin({"fps", "frame_time"}, 5.0));
    // The runner's result is passed on unchanged as the result of run.
    return ::render::run(app);
}

}  // namespace client
