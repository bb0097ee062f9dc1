/*
 * Builds the client on an engine App in one fixed sequence: failure policy, shared resources,
 * state machine, interface core, then the plugins handed in by slot name. The slot array alone
 * decides the plugin order, since the map that carries them sorts by name. The order obtained can
 * be read back from the app as short names.
 */
#include "client/assembly.h"

#include <algorithm>
#include <stdexcept>

#include "client/net/resources.h"
#include "client/states/app_state.h"
#include "client/view/rotation.h"
#include "client/window/description.h"
#include "engine/failure.h"
#include "render/window.h"
#include "ui/plugin.h"

namespace client {

void assemble(engine::App& app, Startup startup, const Assembly& parts) {
    // Names are checked before the app is touched, so a wrong one throws with nothing installed.
    for (const auto& [name, add] : parts.plugins)
        if (std::find(plugin_slots.begin(), plugin_slots.end(), name) == plugin_slots.end())
            throw std::logic_error("no plugin slot named " + name);

    app.set_failure_handler(engine::log_failure);
    // Reads startup.launch, so it must run before that member is moved into the app below.
    if (window::continuous(window::switches(startup.launch, startup.command_line.frame_log)))
        app.insert_resource(::render::UpdateMode{.continuous_unfocused = true});
    app.insert_resource(std::move(startup.art));
    if (parts.clear_colour) parts.clear_colour(app);
    app.insert_resource(std::move(startup.game));
    app.insert_resource(std::move(startup.launch));
    app.insert_resource(startup.look);
    app.insert_resource(std::move(startup.tuning));
    app.insert_resource(net::ProfileStore{std::move(startup.profile_dir), std::move(startup.profile)});
    app.insert_resource(view::ViewRotation{});
    app.init_state(states::AppState::Menu);
    // The interface core, which the client's plugins build on.
    app.add_plugin(ui::UiPlugin{});
    for (std::string_view slot : plugin_slots) {
        auto found = parts.plugins.find(slot);
        // An absent slot and an empty function are both skipped.
        if (found != parts.plugins.end() && found->second) found->second(app);
    }
}

std::vector<std::string> client_plugin_order(const engine::App& app) {
    std::vector<std::string> names;
    for (const std::string& full : app.plugin_order()) {
        if (full.rfind("client::", 0) != 0) continue;
        // "client::net::NetPlugin" becomes "NetPlugin"; the prefix test guarantees that a "::" is
        // found.
        auto cut = full.rfind("::");
        names.push_back(full.substr(cut + 2));
    }
    return names;
}

}  // namespace client
