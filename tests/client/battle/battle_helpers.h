// What the battle tests share: the game the client ships with, loaded once,
// kinds picked by what a test needs of them, and small frame builders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/config/game.h"
#include "client/states/app_state.h"
#include "engine/engine.h"
#include "netclient/game/shared_frame.h"
#include "protocol/frame.h"

namespace battle_test {

const client::config::Game& game();

// The index of the first kind (in kind order) whose definition passes.
std::uint16_t kind_where(const std::function<bool(const data::model::unit::UnitDef&)>& pred);

// A unit view at a match point (metres) of a seat (or neutral: -1).
protocol::frame::UnitView unit_at(float x, float y, int seat = 0, std::uint16_t kind = protocol::frame::no_kind);

struct Placed {
    std::uint32_t id;
    protocol::frame::UnitView view;
};
protocol::frame::Frame frame(std::uint64_t tick, const std::vector<Placed>& units);
netclient::game::SharedFrame shared(protocol::frame::Frame f);

// The in-match menu as the match-flow screens will hold it.
struct TestMenu {
    bool open = false;
    std::uint8_t page = 0;
};

// A windowless app with what the battle plugin reads: the mesh and material
// stores, the game, the match facts (local seat `seat`), the view rotation
// about the map centre, the application states and the battle plugin.
void battle_app(engine::App& app, std::uint8_t seat = 0);
// Requests a state and runs the frame that enters it.
void enter(engine::App& app, client::states::AppState state);
// The battle app with an empty timeline for a match to fill, one frame run
// and `InGame` entered.
void battle_in_game(engine::App& app, std::uint8_t seat = 0);

}  // namespace battle_test
