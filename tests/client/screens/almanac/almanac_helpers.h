// The almanac's tests: the shipped game, games made from it with a few
// records changed, a windowless client on any game, and the texts of a
// built node tree in the order a reader meets them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/config/game.h"
#include "client/load_game.h"
#include "client/windowless.h"
#include "engine/app.h"
#include "engine/time.h"
#include "sim/world.h"
#include "ui/text/text.h"

namespace almanac_test {

inline const client::config::Game& shipped() {
    static const client::config::Game g = [] {
        auto loaded = client::load_game(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) throw std::runtime_error(loaded.error());
        return *std::move(loaded);
    }();
    return g;
}

// The shipped game with its data changed by `edit`.
inline client::config::Game changed(const std::function<void(data::model::GameData&)>& edit) {
    client::config::Game out = shipped();
    data::model::GameData data = out.world->data();
    edit(data);
    out.world = std::make_shared<const sim::world::World>(std::move(data), out.world->map());
    return out;
}

// The windowless client on the game, its start-up and first menu frame run.
struct App {
    engine::App app;
    engine::ManualSource clock;
    explicit App(client::config::Game game) {
        client::build_windowless(app, std::move(game), {}, {});
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.update();
    }
    engine::World& w() { return app.world(); }
    void frame() {
        clock.advance(std::chrono::milliseconds(16));
        app.update();
    }
};

// Every text under the node, depth first in child order.
inline void texts_under(engine::World& w, engine::Entity e, std::vector<std::string>& out) {
    if (const auto* t = w.get<ui::text::Text>(e)) out.push_back(t->text);
    if (const auto* c = w.get<engine::Children>(e))
        for (engine::Entity k : c->entities) texts_under(w, k, out);
}
inline std::vector<std::string> texts_under(engine::World& w, engine::Entity e) {
    std::vector<std::string> out;
    texts_under(w, e, out);
    return out;
}
// The texts joined by single blanks: a rich line's words read as a line.
inline std::string reading(engine::World& w, engine::Entity e) {
    std::string out;
    for (const std::string& t : texts_under(w, e)) {
        if (!out.empty()) out += ' ';
        out += t;
    }
    return out;
}
inline bool has_text(const std::vector<std::string>& texts, const std::string& want) {
    for (const std::string& t : texts)
        if (t == want) return true;
    return false;
}
// The position of the first text equal to `want`, or -1.
inline int index_of(const std::vector<std::string>& texts, const std::string& want) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == want) return static_cast<int>(i);
    return -1;
}

}  // namespace almanac_test
