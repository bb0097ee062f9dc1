// A running match as one value: its state, its flow-field cache and the
// shared, immutable world. The server hosts one per match and advances it once
// per tick; the headless runner and the balance tool do the same. Nothing here
// touches the network, the clock or the file system: the same data, set-up and
// commands always give the same match.
//
//   auto match = game_match::Match::create(data, {{"a", "b", "c", "d"}, seed});
//   if (!match) return match.error().message();
//   auto [next, events] = std::move(*match).advance(commands);
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/result.h"
#include "data/model/game_data.h"
#include "sim/command.h"
#include "sim/event.h"
#include "sim/map/map.h"
#include "sim/pathing/pathing.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::game_match {

struct Setup {
    std::vector<std::string> heroes;  // one per seat, seat 0 first
    std::uint64_t seed = 0;
};

// Why a match could not be set up.
struct SetupError {
    struct Layout {
        std::uint32_t players = 0;
    };
    struct HeroCount {
        std::size_t given = 0;
        std::uint32_t expected = 4;
    };
    struct UnknownHero {
        std::string name;
    };
    // The map's grid is past its cell budget.
    struct MapTooLarge {
        float size_m = 0;
    };
    // A value of the data that would make the match take memory or time
    // without bound (the checker reports the same values; the match does
    // not rely on it having run).
    struct Budget {
        std::string path;  // the value's dotted path in the data
        std::uint64_t value = 0;
        std::uint64_t limit = 0;
    };
    std::variant<Layout, HeroCount, UnknownHero, MapTooLarge, Budget> value;

    std::string message() const;
};

// Why a direct edit of a match was refused.
struct PlaceError {
    struct UnknownUnit {
        std::string kind;
    };
    struct NoSeat {
        std::uint8_t seat = 0;
    };
    struct NoUnit {
        ids::UnitId id;
    };
    struct NoStructure {
        ids::StructureId id;
    };
    std::variant<UnknownUnit, NoSeat, NoUnit, NoStructure> value;

    std::string message() const;
};

class Match {
public:
    // Checks the heroes, builds the map and sets up the first state.
    static core::Result<Match, SetupError> create(data::model::GameData data, Setup setup);
    // The same on a map the caller has built already.
    static core::Result<Match, SetupError> on_map(data::model::GameData data, Setup setup, map::MapGeometry map);

    // One tick: the next match and the tick's events.
    std::pair<Match, std::vector<event::Event>> advance(const std::vector<command::Commanded>& commands) &&;

    const state::State& state() const { return state_; }
    const world::World& world() const { return *world_; }
    const world::SharedWorld& shared_world() const { return world_; }

    // Edits for tools and tests: no command, cost or event. Each is made
    // whole or not at all; a refused edit leaves the match as it was.
    core::Result<ids::UnitId, PlaceError> place_unit(ids::Owner owner, const std::string& kind, Vec2 at);
    std::optional<PlaceError> remove_unit(ids::UnitId id);
    std::optional<PlaceError> set_unit_hp(ids::UnitId id, float hp);
    std::optional<PlaceError> set_structure_hp(ids::StructureId id, float hp);
    void with_reveal(const state::Reveal& reveal);

    // The same match with an empty flow-field cache: fields are rebuilt as
    // they are asked for, which changes speed, never results.
    Match without_cache() const;

private:
    Match(state::State state, pathing::Pathing pathing, world::SharedWorld world)
        : state_(std::move(state)), pathing_(std::move(pathing)), world_(std::move(world)) {}

    state::State state_;
    pathing::Pathing pathing_;
    world::SharedWorld world_;
};

}  // namespace sim::game_match
