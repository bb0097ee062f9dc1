// Battle apps in a real window with the placeholder art pack the build
// writes: the asset server on the pack, the art root, the art library,
// dressing and the kit, added as the windowed client adds them.
#pragma once

#include "client/battle/dressing/dressed.h"

#include <chrono>
#include <memory>
#include <thread>

#include "battle_helpers.h"
#include "client/art/art.h"
#include "client/art/dress.h"
#include "client/art/root.h"
#include "client/kit/plugin.h"
#include "display_helpers.h"
#include "plain_battlefield.h"
#include "engine/assets.h"

namespace display_test {

// Whether the build wrote the art pack (a tree configured without the art
// tool has none, and the pictures with art are skipped there).
inline bool art_pack_present() { return std::filesystem::exists(client::art::build_root() / "manifest.txt"); }

// The battle app (local seat 0) over the build's art pack, one frame run;
// not yet in the match; on the plain battlefield.
inline std::unique_ptr<engine::App> art_battle_app(render::WindowDescription d) {
    auto window = render::open_window(d);
    if (!window) {
        ADD_FAILURE() << "cannot open the window: " << window.error();
        return nullptr;
    }
    const auto root = client::art::build_root();
    if (!std::filesystem::exists(root / "manifest.txt")) {
        ADD_FAILURE() << "no art pack at " << root << " (the build writes it)";
        return nullptr;
    }
    auto app = std::make_unique<engine::App>();
    app->add_plugin(engine::AssetPlugin(root));
    app->add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app->insert_resource(client::art::ArtRoot{root});
    app->add_plugin(client::art::ArtPlugin{});
    battle_test::battle_app(*app, 0);
    client::art::add_dressing(*app);
    app->add_plugin(client::kit::KitPlugin{});
    plain_battlefield(*app);
    return app;
}

// Keeps the plain battlefield free of the dressing's forest, town walls and
// landmarks, for pictures of what stands on it: call right after entering
// the match, before its first frame.
inline void keep_undressed(engine::App& app) {
    app.world().resource_mut<client::battle::dressing::Dressed>()->finished = true;
}

// Runs drawn frames until `done` holds, for at most `limit`; whether it did.
template <class Done, class Step>
bool run_until(engine::App& app, Done done, Step step, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        step();
        render::draw_frame(app.world());
    }
    return true;
}

// Runs drawn frames until `done` holds, for at most `steps` of them; whether
// it did. For what only the driven clock moves on, which a slow renderer must
// not cut short by the wall clock.
template <class Done, class Step>
bool run_steps_until(engine::App& app, Done done, Step step, int steps) {
    for (int i = 0; !done(); ++i) {
        if (i == steps) return false;
        step();
        render::draw_frame(app.world());
    }
    return true;
}

// Whether every model and prop of the art library has loaded or failed.
inline bool art_settled(engine::App& app) {
    const auto& w = app.world();
    return w.resource<client::art::Art>().settled(w.resource<engine::AssetServer>());
}

}  // namespace display_test
