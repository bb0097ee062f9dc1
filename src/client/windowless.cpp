#include "client/windowless.h"

#include "client/hud/frame/plugin.h"
#include "client/hud/gauge/gauge.h"
#include "client/hud/icon/plugin.h"
#include "client/hud/outline.h"
#include "client/keymap/plugin.h"
#include "client/net/net_plugin.h"
#include "client/screens/plugin.h"
#include "client/standin.h"
#include "client/startup.h"
#include "client/theme/plugin.h"

namespace client {

Assembly windowless_parts() {
    Assembly parts;
    parts.plugins["NetPlugin"] = [](engine::App& app) { app.add_plugin(net::NetPlugin{}); };
    // The screens add the ledger; the stand-in keeps what the match-flow
    // screens will take over.
    parts.plugins["ScreensPlugin"] = [](engine::App& app) {
        app.add_plugin(screens::ScreensPlugin{});
        app.add_plugin(standin::StandinPlugin{});
    };
    // No HUD without a window, but the menus use the toolkit's frames, icons
    // and gauges, and the key map the settings edit.
    parts.plugins["HudPlugin"] = [](engine::App& app) {
        app.add_plugin(hud::frame::FramePlugin{});
        app.add_plugin(hud::icon::IconPlugin{});
        app.add_plugin(keymap::KeymapPlugin{});
        app.add_plugin(hud::gauge::GaugePlugin{});
    };
    parts.plugins["OutlinePlugin"] = [](engine::App& app) { app.add_plugin(hud::outline::OutlinePlugin{}); };
    parts.plugins["ThemePlugin"] = [](engine::App& app) { app.add_plugin(theme::ThemePlugin{}); };
    return parts;
}

void build_windowless(engine::App& app, config::Game game, config::Launch launch, net::ProfileStore store) {
    Startup s;
    s.game = std::move(game);
    s.launch = std::move(launch);
    s.profile_dir = std::move(store.dir);
    s.profile = std::move(store.profile);
    assemble(app, std::move(s), windowless_parts());
}

}  // namespace client
