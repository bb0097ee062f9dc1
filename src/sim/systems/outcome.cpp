/*
 * Settles a tick's structure losses in four steps that share one state and one event list:
 * blessings for gate breakers, rebuilding, elimination, and the end of the match. The order
 * matters. Elimination runs after rebuilding, so a gate can rise, be reported and then leave the
 * field with its seat in the same tick. The last step counts the seats still in the match, so it
 * must follow elimination, which clears that flag.
 */
#include "sim/systems/outcome.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <variant>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/rules/modifiers.h"

namespace sim::systems::outcome {

namespace {

using event::Event;
using state::PlayerState;
using state::State;
using state::Structure;
using state::StructureKind;
using Destroyed = Event::StructureDestroyed;

// The destroying seat of a structure destroyed by another seat; none when
// it fell to a neutral cause, to nobody, or to its own seat.
std::optional<std::uint8_t> enemy_destroyer(const Destroyed& d) {
    // The neutral test comes before the seat is dereferenced, since a neutral owner has no seat to
    // read.
    if (!d.by || d.by->is_neutral() || *d.by->seat == d.seat) return std::nullopt;
    return d.by->seat;
}

// The pointers refer into the caller's events, so they stay valid while the state's structures are
// erased later in the tick.
std::vector<const Destroyed*> destroyed(std::span<const Event> tick_events) {
    std::vector<const Destroyed*> out;
    for (const Event& e : tick_events)
        if (const auto* d = std::get_if<Destroyed>(&e.value)) out.push_back(d);
    return out;
}

PlayerState* player_of(State& state, std::uint8_t seat) {
    for (PlayerState& p : state.players)
        if (p.seat == seat) return &p;
    return nullptr;
}

// The set folds repeated breaks together: a seat that destroys two enemy gates in one tick is
// granted the blessings once, with a single end tick.
void bless_breakers(const world::World& world, State& state, const std::vector<const Destroyed*>& falls) {
    std::set<std::uint8_t> breakers;
    for (const Destroyed* d : falls)
        if (d->kind == StructureKind::Gate)
            if (auto seat = enemy_destroyer(*d)) breakers.insert(*seat);
    if (breakers.empty()) return;
    const auto& breach = world.data().rules.breach;
    const std::uint64_t until = core::num::tick_add(state.tick, world.ticks(breach.blessing_s));
    for (PlayerState& p : state.players)
        if (breakers.contains(p.seat)) p.blessings = p.blessings.granted(breach.blessings, until);
}

// No unit but the gate's own seat's stands within reach of the gate. A unit
// exactly at the reach still blocks.
bool gate_clear(const world::World& world, const State& state, const Structure& gate) {
    const float reach = world.data().structures.gate.radius_m + 1.0f;
    const ids::Owner own = ids::Owner::of_seat(gate.seat);
    for (const auto& [id, unit] : state.units) {
        // Only the gate's own seat is exempt, so neutral units block the gate as well. With a gate
        // radius of 3, a unit 4 away still blocks it.
        if (unit.owner == own) continue;
        if (map::geometry::length(unit.position - gate.position) <= reach) return false;
    }
    return true;
}

// Works in two passes, because the towers that rise depend on which gates do, and a tower may be
// visited before its gate. A tower's own rebuild time is not consulted. A gate that is due but
// blocked keeps its rebuild time, so it is tried again on the next tick.
void rebuild(const world::World& world, State& state, std::vector<Event>& events) {
    const std::uint64_t now = state.tick;
    std::vector<state::StructureId> risen;
    std::vector<state::StructureId> towers;
    std::set<std::uint8_t> gate_seats;
    for (const auto& [id, s] : state.structures) {
        if (s.standing || !s.rebuild_at || *s.rebuild_at > now) continue;
        if (s.kind == StructureKind::Pillar) {
            risen.push_back(id);
        } else if (s.kind == StructureKind::Gate && gate_clear(world, state, s)) {
            risen.push_back(id);
            gate_seats.insert(s.seat);
        }
    }
    // Gate towers stand on the gate's bastions and rise with it.
    for (const auto& [id, s] : state.structures)
        if (s.kind == StructureKind::GateTower && !s.standing && gate_seats.contains(s.seat)) towers.push_back(id);
    risen.insert(risen.end(), towers.begin(), towers.end());

    // Full hit points are measured on the state as this step found it.
    std::vector<float> full;
    full.reserve(risen.size());
    for (state::StructureId id : risen) full.push_back(rules::modifiers::structure_max_hp(world, state, state.structures.at(id)));
    for (std::size_t i = 0; i < risen.size(); ++i) {
        Structure& s = state.structures.at(risen[i]);
        s.standing = true;
        s.hp = full[i];
        s.rebuild_at.reset();
        if (s.kind == StructureKind::Gate) events.push_back(Event{Event::GateRebuilt{s.seat}});
        if (s.kind == StructureKind::Pillar) events.push_back(Event{Event::PillarRestored{s.seat, s.id}});
    }
}

bool has_wonder(const State& state, std::uint8_t seat) {
    return std::any_of(state.structures.begin(), state.structures.end(), [&](const auto& entry) {
        const Structure& s = entry.second;
        return s.kind == StructureKind::Wonder && s.standing && s.seat == seat;
    });
}

struct Spoil {
    std::uint8_t to = 0;
    std::uint8_t from = 0;
    float gold = 0;
};

// The seats that are out and their spoils are settled before any gold moves. If two seats holding
// 400 and 100 fell each other's wonders in one tick, a share of 0.5 gives them gains of 50 and
// 200, whichever comes first in the player list.
void eliminate(const world::World& world, State& state, const std::vector<const Destroyed*>& falls,
               std::vector<Event>& events) {
    std::vector<std::uint8_t> out;
    for (const PlayerState& p : state.players)
        if (p.in_match && !has_wonder(state, p.seat)) out.push_back(p.seat);
    if (out.empty()) return;

    const auto& rules = world.data().rules.elimination;
    std::vector<Spoil> spoils;
    for (std::uint8_t b : out) {
        // The first of the seat's wonders to fall to an enemy this tick names the conqueror. A
        // wonder lost to a neutral cause or to its own seat yields no spoils, yet the seat is
        // still out.
        const auto fall = std::find_if(falls.begin(), falls.end(), [&](const Destroyed* d) {
            return d->kind == StructureKind::Wonder && d->seat == b && enemy_destroyer(*d).has_value();
        });
        if (fall == falls.end()) continue;
        const std::uint8_t c = *enemy_destroyer(**fall);
        // Gold nobody can receive is not reported as taken.
        if (player_of(state, c) == nullptr) continue;
        // The lookup of b cannot be null, because b was collected from this same player list.
        spoils.push_back({c, b, player_of(state, b)->gold * rules.gold_share});
    }

    const std::uint64_t shadow_until = core::num::tick_add(state.tick, world.ticks(rules.blessing_s));
    for (PlayerState& p : state.players) {
        float gained = 0.0f;
        bool conqueror = false;
        for (const Spoil& s : spoils) {
            if (s.to != p.seat) continue;
            gained += s.gold;
            conqueror = true;
        }
        if (conqueror) {
            p.gold += gained;
            // Taking the later end keeps a longer blessing already held from being cut short.
            p.blessings.shadow = std::max(p.blessings.shadow, shadow_until);
        }
        if (std::find(out.begin(), out.end(), p.seat) != out.end()) p.in_match = false;
    }

    const auto gone = [&](std::uint8_t seat) { return std::find(out.begin(), out.end(), seat) != out.end(); };
    std::erase_if(state.units, [&](const auto& entry) {
        const auto& owner = entry.second.owner;
        // Units without a seat stay on the field.
        return owner.seat && gone(*owner.seat);
    });
    std::erase_if(state.structures, [&](const auto& entry) { return gone(entry.second.seat); });

    for (std::uint8_t b : out) events.push_back(Event{Event::PlayerEliminated{b}});
    for (const Spoil& s : spoils)
        events.push_back(Event{Event::Spoils{
            s.to, s.from, core::num::sat_cast<std::uint32_t>(core::num::round_half_away(s.gold))}});
}

void finish(State& state, std::vector<Event>& events) {
    // Without this, a finished match would report its end again on each later tick.
    if (std::holds_alternative<state::Phase::Finished>(state.phase.value)) return;
    std::optional<std::uint8_t> winner;
    std::size_t playing = 0;
    for (const PlayerState& p : state.players) {
        if (!p.in_match) continue;
        ++playing;
        // Overwritten for each seat still playing, so it is only meaningful once the count is
        // known to be at most one. With none left it stays empty, and the match finishes without a
        // winner.
        winner = p.seat;
    }
    if (playing > 1) return;
    state.phase.value = state::Phase::Finished{winner};
    events.push_back(Event{Event::MatchFinished{winner}});
}

}  // namespace

Settled advance(const world::World& world, State state, std::span<const Event> tick_events) {
    const std::vector<const Destroyed*> falls = destroyed(tick_events);
    std::vector<Event> events;
    bless_breakers(world, state, falls);
    rebuild(world, state, events);
    eliminate(world, state, falls, events);
    finish(state, events);
    return {std::move(state), std::move(events)};
}

}  // namespace sim::systems::outcome
