/*
 * Builds the first state of a match from game data and a setup, moves it on tick by tick, and lets
 * a caller edit it directly. `create` builds the map and hands over to `on_map`, which puts data
 * and map into one shared constant world and fills the state from it. `advance` uses up the match
 * and returns its successor with the step's events. The placing and setting methods change the
 * state in place without running a step. Failures come back as error values, which `message` turns
 * into text.
 */
#include "sim/game_match.h"

#include <algorithm>

#include "data/limits.h"
#include "sim/step.h"

namespace sim::game_match {

using state::State;
using state::Structure;
using state::StructureKind;

namespace {

// Joins several lambdas into one visitor, so `std::visit` picks the one for the alternative held.
// With no catch-all among them, a new error alternative fails to compile until it gets its own
// text.
template <class... F>
struct overloaded : F... {
    using F::operator()...;
};
template <class... F>
overloaded(F...) -> overloaded<F...>;

// The layout is made for four seats; so is the hero list.
constexpr std::uint32_t seats = 4;

// The hero checks come before anything is built, in the same order from
// both entry points.
std::optional<SetupError> check_heroes(const data::model::GameData& data, const Setup& setup) {
    // The count is settled first; `on_map` later indexes `heroes` by seat and looks each name up
    // with `at`, and relies on both checks here.
    if (setup.heroes.size() != seats) return SetupError{SetupError::HeroCount{setup.heroes.size(), seats}};
    for (const std::string& hero : setup.heroes)
        if (!data.heroes.contains(hero)) return SetupError{SetupError::UnknownHero{hero}};
    return std::nullopt;
}

// Values that become a loop or an allocation per unit: the tick rate (every
// tick is a whole step of the match) and the units one rule makes at once.
std::optional<SetupError> check_budgets(const data::model::GameData& data) {
    const auto& rules = data.rules;
    std::uint32_t warmup = 0;
    // Each warmup wave is held to the limit alone, so the largest one stands for all: waves of 3,
    // 8 and 5 are checked as 8, and an empty list as 0.
    for (std::uint32_t wave : rules.spawning.warmup_waves) warmup = std::max(warmup, wave);
    const struct {
        const char* path;
        std::uint64_t value;
        std::uint64_t limit;
    } budgets[] = {
        {"rules.simulation.tick_hz", rules.simulation.tick_hz, data::limits::max_tick_hz},
        {"rules.opening_guards.count", rules.opening_guards.count, data::limits::max_spawned},
        {"rules.spawning.wave_size", rules.spawning.wave_size, data::limits::max_spawned},
        {"rules.spawning.warmup_waves", warmup, data::limits::max_spawned},
    };
    // A value equal to its limit passes. With several over, the first in table order is the one
    // reported.
    for (const auto& b : budgets)
        if (b.value > b.limit) return SetupError{SetupError::Budget{b.path, b.value, b.limit}};
    return std::nullopt;
}

const data::model::world::Structure& record(const data::model::GameData& data, StructureKind kind) {
    const auto& s = data.structures;
    switch (kind) {
        case StructureKind::Tower: return s.tower;
        case StructureKind::Gate: return s.gate;
        case StructureKind::Wonder: return s.wonder;
        case StructureKind::Pillar: return s.pillar;
        // Leaves the switch for the return below it, so that every path returns a record. The
        // reference points into `data` and lasts only as long as that does.
        case StructureKind::GateTower: break;
    }
    return s.gate_tower;
}

// Seat by seat: towers, the gate, the wonder, the pillars and the two gate
// towers, numbered from 1 without gaps.
std::map<ids::StructureId, Structure> first_structures(const data::model::GameData& data,
                                                       const map::MapGeometry& map) {
    std::map<ids::StructureId, Structure> out;
    std::uint32_t next = 1;
    const auto add = [&](const map::Base& base, StructureKind kind, Vec2 at) {
        Structure s;
        // The order of the `add` calls decides the ids. A base with 2 towers, 3 pads and 2 gate
        // towers takes 1 to 9 (towers 1 and 2, gate 3, wonder 4, pillars 5 to 7, gate towers 8 and
        // 9), and the next base starts at 10.
        s.id = ids::StructureId{next++};
        s.kind = kind;
        s.seat = base.seat;
        s.position = at;
        s.hp = record(data, kind).stats.hp;
        s.standing = true;
        out.emplace(s.id, s);
    };
    for (const map::Base& base : map.bases) {
        for (const Vec2& t : base.towers) add(base, StructureKind::Tower, t);
        add(base, StructureKind::Gate, base.gate);
        add(base, StructureKind::Wonder, base.wonder);
        for (const Vec2& p : base.spawn_pads) add(base, StructureKind::Pillar, p);
        for (const Vec2& g : base.gate_towers) add(base, StructureKind::GateTower, g);
    }
    return out;
}

}  // namespace

std::string SetupError::message() const {
    return std::visit(overloaded{
                          [](const Layout& e) {
                              return map::MapError{map::MapError::Players{e.players}}.message();
                          },
                          [](const HeroCount& e) {
                              return "expected one hero per seat (" + std::to_string(e.expected) + "), got " +
                                     std::to_string(e.given);
                          },
                          [](const UnknownHero& e) { return "unknown hero " + e.name; },
                          [](const MapTooLarge& e) {
                              return map::MapError{map::MapError::TooLarge{e.size_m}}.message();
                          },
                          [](const Budget& e) {
                              return e.path + " is " + std::to_string(e.value) + ", past the match's budget of " +
                                     std::to_string(e.limit);
                          },
                      },
                      value);
}

std::string PlaceError::message() const {
    return std::visit(overloaded{
                          [](const UnknownUnit& e) { return "unknown unit " + e.kind; },
                          [](const NoSeat& e) { return "seat " + std::to_string(e.seat) + " is not in the match"; },
                          [](const NoUnit& e) { return "there is no unit " + ids::to_string(e.id); },
                          [](const NoStructure& e) { return "there is no structure " + ids::to_string(e.id); },
                      },
                      value);
}

core::Result<Match, SetupError> Match::create(data::model::GameData data, Setup setup) {
    // Checked before the map is built, so a bad setup costs no map work. `on_map` checks again
    // because it can also be called directly with a ready map.
    if (auto error = check_heroes(data, setup)) return core::unexpected(*error);
    if (auto error = check_budgets(data)) return core::unexpected(*error);
    auto map = map::build(data);
    if (!map) {
        if (const auto* p = std::get_if<map::MapError::Players>(&map.error().value))
            return core::unexpected(SetupError{SetupError::Layout{p->players}});
        // Any map error other than `Players` is taken to be `TooLarge`; `std::get` throws on
        // anything else, so a further kind of map error needs its own branch before this.
        return core::unexpected(
            SetupError{SetupError::MapTooLarge{std::get<map::MapError::TooLarge>(map.error().value).size_m}});
    }
    return on_map(std::move(data), std::move(setup), *std::move(map));
}

core::Result<Match, SetupError> Match::on_map(data::model::GameData data, Setup setup, map::MapGeometry map) {
    if (auto error = check_heroes(data, setup)) return core::unexpected(*error);
    if (auto error = check_budgets(data)) return core::unexpected(*error);
    // Data and map are moved away here; everything below has to read them through `world`.
    auto world = std::make_shared<const world::World>(std::move(data), std::move(map));
    const auto& d = world->data();
    const auto& rules = d.rules;
    // The match starts at tick 0, so this length is also the tick at which the opening ends. The
    // avatars' hold and the opening phase share it and run out together.
    const std::uint64_t opening_end = world->ticks(rules.match.opening_hold_s);

    State s;
    for (std::uint8_t seat = 0; seat < seats; ++seat) {
        const std::string& hero = setup.heroes[seat];
        auto player = state::PlayerState::fresh(seat, hero, d.heroes.at(hero).starter, rules.gold.starting);
        player.avatar.value = state::AvatarState::Held{1, opening_end};
        // One rally entry per spawn pad of the seat's base.
        const auto& bases = world->map().bases;
        // Bases are matched to seats by index; a seat beyond the map's bases gets an empty rally
        // list.
        const std::size_t pads = seat < bases.size() ? bases[seat].spawn_pads.size() : 0;
        player.pillar_rallies.assign(pads, std::nullopt);
        s.players.push_back(std::move(player));
    }
    s.structures = first_structures(d, world->map());
    s.boss.next_at = world->ticks(rules.boss.first_at_s);
    s.remembered.assign(seats, {});
    for (std::size_t i = 0; i < world->map().camps.size(); ++i) {
        state::CampState camp;
        camp.raise_at = world->ticks(rules.camps.first_at_s);
        s.camps.push_back(camp);
    }
    s.disaster.next_at = world->ticks(rules.disaster.first_at_s);
    s.phase.value = state::Phase::Opening{opening_end};
    s.tick = 0;
    s.rng = rng::Pcg32::seeded(setup.seed);
    // Units and structures draw on one id counter. Structures hold 1 to n without gaps, so the
    // first free id is n + 1: 37 after 36 structures. This has to come after `structures` is
    // filled.
    s.next_id = static_cast<std::uint32_t>(s.structures.size()) + 1;
    s.next_projectile_id = 1;
    s.next_march = 1;
    return Match(std::move(s), pathing::Pathing{}, std::move(world));
}

// Callable only on a match being given up, as in `std::move(match).advance(commands)`. State, path
// cache and world all move into the returned match, so the old one must not be used afterwards.
std::pair<Match, std::vector<event::Event>> Match::advance(const std::vector<command::Commanded>& commands) && {
    auto [next, events] = step::step(*world_, pathing_, std::move(state_), commands);
    // The world and the cache move only now, since the step above still works on them. Names from
    // a structured binding are not moved on their own, hence the explicit moves.
    return {Match(std::move(next), std::move(pathing_), std::move(world_)), std::move(events)};
}

core::Result<ids::UnitId, PlaceError> Match::place_unit(ids::Owner owner, const std::string& kind, Vec2 at) {
    if (!world_->unit_def(kind)) return core::unexpected(PlaceError{PlaceError::UnknownUnit{kind}});
    // A neutral owner has no seat and passes. Both checks come before an id is taken, so a refused
    // call leaves the state as it was.
    if (owner.seat && *owner.seat >= state_.players.size())
        return core::unexpected(PlaceError{PlaceError::NoSeat{*owner.seat}});
    const ids::UnitId id{state_.next_id};
    state_.next_id += 1;
    state::Unit unit;
    unit.id = id;
    unit.kind = kind;
    unit.owner = owner;
    unit.position = at;
    // A kind without base hit points starts at 0.
    unit.hp = world_->base_hp(kind).value_or(0.0f);
    state_.units.insert_or_assign(id, std::move(unit));
    return id;
}

std::optional<PlaceError> Match::remove_unit(ids::UnitId id) {
    // `erase` returns how many entries it removed, so 0 means the id was unknown. The unit just
    // leaves the map: no step runs and no events are made.
    if (state_.units.erase(id) == 0) return PlaceError{PlaceError::NoUnit{id}};
    return std::nullopt;
}

std::optional<PlaceError> Match::set_unit_hp(ids::UnitId id, float hp) {
    const auto it = state_.units.find(id);
    if (it == state_.units.end()) return PlaceError{PlaceError::NoUnit{id}};
    // Stored as given, with no clamp to the kind's base value; setting 0 does not remove the unit
    // here.
    it->second.hp = hp;
    return std::nullopt;
}

std::optional<PlaceError> Match::set_structure_hp(ids::StructureId id, float hp) {
    const auto it = state_.structures.find(id);
    if (it == state_.structures.end()) return PlaceError{PlaceError::NoStructure{id}};
    // Only the hit points change; the `standing` flag keeps its value.
    it->second.hp = hp;
    return std::nullopt;
}

void Match::with_reveal(const state::Reveal& reveal) { state_.reveals.push_back(reveal); }

// Copies the state and starts with an empty path cache, while the constant world is shared with
// this match, not copied.
Match Match::without_cache() const { return Match(state_, pathing::Pathing{}, world_); }

}  // namespace sim::game_match
