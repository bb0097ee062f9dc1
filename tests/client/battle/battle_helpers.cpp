/*
 * Loads the real game data and builds from it the units, frames and running apps that battle tests
 * share. The data is read once and kept for the whole process, and both the search for unit kinds
 * and the app setup draw on it. Units are made first, gathered into a frame under ids the test
 * chooses, and can then be frozen into a shared frame. An app starts in the menu and reaches the
 * game by a queued state change and an update.
 */
#include "battle_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "client/battle/plugin.h"
#include "client/load_game.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/state.h"
#include "netclient/timeline/timeline.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"

namespace battle_test {

const client::config::Game& game() {
    static const client::config::Game loaded = [] {
        // A failed load throws, which leaves the static unset, so the next call tries again.
        auto g = client::load_game(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!g) throw std::runtime_error("cannot load the game data: " + g.error());
        return std::move(*g);
    }();
    return loaded;
}

std::uint16_t kind_where(const std::function<bool(const data::model::unit::UnitDef&)>& pred) {
    const auto& g = game();
    const auto& names = g.kinds.names();
    // A kind's number is its index in the name list. The first fit wins, and names without a unit
    // definition are skipped.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto* def = g.world->unit_def(names[i]);
        if (def && pred(*def)) return static_cast<std::uint16_t>(i);
    }
    throw std::runtime_error("no unit kind fits the test");
}

protocol::frame::UnitView unit_at(float x, float y, int seat, std::uint16_t kind) {
    protocol::frame::UnitView v;
    v.kind = kind;
    // Any negative seat means a neutral unit.
    v.owner = seat < 0 ? sim::ids::Owner::neutral() : sim::ids::Owner::of_seat(static_cast<std::uint8_t>(seat));
    v.pos = protocol::frame::Pos::from_vec2({x, y});
    v.hp = v.max_hp = 100;
    return v;
}

protocol::frame::Frame frame(std::uint64_t tick, const std::vector<Placed>& units) {
    protocol::frame::Frame f;
    f.tick = tick;
    for (const auto& p : units) f.units.push_back(sim::ids::UnitId{p.id}, p.view);
    return f;
}

netclient::game::SharedFrame shared(protocol::frame::Frame f) {
    return std::make_shared<const protocol::frame::Frame>(std::move(f));
}

void battle_app(engine::App& app, std::uint8_t seat) {
    engine::init_asset<render::Mesh>(app);
    engine::init_asset<render::StandardMaterial>(app);
    engine::init_asset<render::Image>(app);
    app.insert_resource(game());
    client::net::MatchInfo info;
    info.seat = seat;
    app.insert_resource(info);
    client::view::ViewRotation rotation;
    rotation.centre = game().world->map().centre;
    app.insert_resource(rotation);
    app.init_state(client::states::AppState::Menu);
    client::battle::BattlePlugin battle;
    // Has to be set before the plugin is moved into the app.
    battle.menu_closed = client::battle::menu_closed_by<TestMenu>();
    app.add_plugin(std::move(battle));
}

void enter(engine::App& app, client::states::AppState state) {
    app.world().resource_mut<engine::NextState<client::states::AppState>>()->set(state);
    app.update();
}

void battle_in_game(engine::App& app, std::uint8_t seat) {
    battle_app(app, seat);
    app.insert_resource(netclient::timeline::Timeline{});
    // Runs one update in the menu with an empty timeline, so entering the game is a real change of
    // state.
    app.update();
    enter(app, client::states::AppState::InGame);
}

}  // namespace battle_test
