// A bare world with the resources the match-flow screens read, and systems
// run by hand with their own state kept between runs (so that a system's
// memory and its view of what changed behave as in the schedule).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/config/game.h"
#include "client/hud/frame/frames.h"
#include "client/hud/gauge/gauge.h"
#include "client/hud/icon/icons.h"
#include "client/load_game.h"
#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
#include "client/screens/fonts.h"
#include "client/screens/lobby/chosen.h"
#include "client/theme/backdrop/backdrop.h"
#include "client/theme/chisel/chisels.h"
#include "engine/engine.h"
#include "render/image.h"
#include "ui/node.h"
#include "ui/text/text.h"

namespace screen_test {

inline const client::config::Game& mini_game() {
    static const client::config::Game g = [] {
        auto loaded = client::load_game(std::filesystem::path(VARNHOLT_FIXTURES) / "mini", {});
        if (!loaded) throw std::runtime_error(loaded.error());
        return *std::move(loaded);
    }();
    return g;
}

// One system with the state the schedule would keep for it.
struct Runner {
    engine::SystemConfig config;
    engine::SystemState state;
    void operator()(engine::World& w) {
        std::string missing;
        ASSERT_FALSE(config.system()->missing(w, missing)) << missing;
        config.system()->call(w, state);
        state.last_run = w.tick();
        w.advance_tick();
        state.commands.apply(w);
    }
};

struct Screens {
    engine::World w;
    Screens() {
        w.insert_resource(mini_game());
        w.insert_resource(client::screens::Fonts{});
        w.insert_resource(client::theme::chisel::Chisels{});
        w.insert_resource(client::theme::backdrop::Backdrops{});
        w.insert_resource(client::hud::frame::Frames{});
        w.insert_resource(client::hud::icon::Icons{});
        w.insert_resource(engine::Assets<render::Image>{});
        w.insert_resource(engine::Assets<client::hud::gauge::MedalMaterial>{});
        w.insert_resource(engine::Assets<client::hud::icon::IconMaterial>{});
        w.insert_resource(client::screens::lobby::Chosen{});
        w.insert_resource(client::net::LobbyView{});
        w.insert_resource(client::net::MatchInfo{});
        w.insert_resource(engine::Time{});
    }
    template <class C>
    std::vector<engine::Entity> with() {
        std::vector<engine::Entity> out;
        for (auto [e] : w.query<engine::Entity>().template with<C>()) out.push_back(e);
        return out;
    }
    // Every text under the entity, depth first.
    std::vector<std::string> texts(engine::Entity e) {
        std::vector<std::string> out;
        if (const auto* t = w.get<ui::text::Text>(e)) out.push_back(t->text);
        for (engine::Entity c : w.children(e))
            for (std::string& s : texts(c)) out.push_back(std::move(s));
        return out;
    }
};

}  // namespace screen_test
