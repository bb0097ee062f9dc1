/*
 * Registers the theme's materials, resources and systems in build, then runs the two prepare
 * systems once in finish through run_once. A failure there comes back as text and is logged, so
 * neither one stops the other.
 */
#include "client/theme/plugin.h"

#include <fmt/format.h>

#include <exception>

#include "client/theme/backdrop/backdrop.h"
#include "client/theme/chisel/chisels.h"
#include "engine/schedule.h"
#include "logging/logging.h"
#include "ui/material.h"

namespace client::theme {

namespace {

constexpr std::string_view target = "client::theme";

// failure is a format string with one {} for the error; as a parameter it needs fmt::runtime.
void report(engine::World& w, const engine::SystemConfig& system, std::string_view failure) {
    if (auto error = run_once(w, system)) logging::error(target, fmt::format(fmt::runtime(failure), *error));
}

}  // namespace

std::optional<std::string> run_once(engine::World& w, const engine::SystemConfig& system) {
    std::string missing;
    // Tested before the call, so a system lacking a resource never starts.
    if (system.system()->missing(w, missing)) return "resource " + missing + " does not exist";
    engine::SystemState state;
    try {
        system.system()->call(w, state);
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::string("unknown exception");
    }
    // Reached only after a normal return: commands queued by a system that threw are not applied
    // here.
    state.commands.apply(w);
    return std::nullopt;
}

void ThemePlugin::build(engine::App& app) {
    ui::add_ui_material<chisel::ChiselMaterial>(app);
    ui::add_ui_material<backdrop::BackdropMaterial>(app);
    app.init_resource<chisel::Chisels>();
    app.init_resource<backdrop::Backdrops>();
    // Chained so that settle follows hover.
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(chisel::hover), ENGINE_SYSTEM(chisel::settle)).chain());
    app.add_systems(engine::Update, ENGINE_SYSTEM(chisel::rescale));
    app.add_systems(engine::Update, ENGINE_SYSTEM(backdrop::fall_back));
}

void ThemePlugin::finish(engine::App& app) {
    engine::World& w = app.world();
    report(w, ENGINE_SYSTEM(chisel::prepare), "could not prepare the chiselled frames: {}");
    report(w, ENGINE_SYSTEM(backdrop::prepare), "could not prepare the menu backdrop: {}");
}

}  // namespace client::theme
