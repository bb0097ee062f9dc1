#include "sim/step.h"

#include <iterator>
#include <type_traits>

#include "core/num.h"
#include "sim/rules/strike.h"
#include "sim/systems/avatar.h"
#include "sim/systems/boss.h"
#include "sim/systems/camps/upkeep.h"
#include "sim/systems/centre/xp.h"
#include "sim/systems/commands/commands.h"
#include "sim/systems/crowns.h"
#include "sim/systems/damage/deaths.h"
#include "sim/systems/damage/hits.h"
#include "sim/systems/disasters.h"
#include "sim/systems/fight/fight.h"
#include "sim/systems/fight/targets.h"
#include "sim/systems/forest.h"
#include "sim/systems/levels.h"
#include "sim/systems/morale.h"
#include "sim/systems/movement/group.h"
#include "sim/systems/movement/movement.h"
#include "sim/systems/necromancy.h"
#include "sim/systems/outcome.h"
#include "sim/systems/phase.h"
#include "sim/systems/production/spawn.h"
#include "sim/systems/repair.h"
#include "sim/systems/secondaries.h"
#include "sim/systems/shop.h"
#include "sim/systems/toss.h"
#include "sim/systems/towers.h"
#include "sim/systems/upkeep/end_of_tick.h"
#include "sim/systems/vision.h"

namespace sim::step {

namespace {

using event::Event;
using state::State;
using rules::Strike;

template <class T>
void append(std::vector<T>& to, std::vector<T>&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// The tick in progress, handed from stage to stage. Each rule system is
// given the state and hands it back with what it adds to the tick.
struct Tick {
    const world::World& world;
    pathing::Pathing& pathing;
    std::span<const command::Commanded> commands;
    State state;
    // Appended to in stage order; a rule system with nothing to say adds
    // nothing.
    std::vector<Event> events;
    // Every hit and shot of the tick, resolved together by the damage stage.
    std::vector<Strike> strikes;
    std::vector<state::Shot> shots;
    // Whether the battle is on, as the completions left the phase: the
    // battle's own stages run only then, for the whole tick.
    bool battle = false;

    State take_state() { return std::move(state); }

    // A rule system's result: the state it hands back, and the events,
    // strikes and shots it adds when its result has them.
    template <class R>
    void take(R r) {
        if constexpr (std::is_same_v<R, State>) {
            state = std::move(r);
        } else {
            state = std::move(r.state);
            if constexpr (requires(R& x) { x.events; }) append(events, std::move(r.events));
            if constexpr (requires(R& x) { x.strikes; }) append(strikes, std::move(r.strikes));
            if constexpr (requires(R& x) { x.shots; }) append(shots, std::move(r.shots));
        }
    }
};

void commands(Tick& t) { t.take(systems::commands::apply(t.world, t.pathing, t.take_state(), t.commands)); }

// Purchases, crowns, phase, levels, avatar, production, boss arrival.
void completions(Tick& t) {
    t.take(systems::shop::finish(t.world, t.take_state()));
    t.take(systems::crowns::finish(t.take_state()));
    t.take(systems::phase::advance(t.world, t.take_state()));
    t.take(systems::levels::advance(t.world, t.take_state()));
    t.take(systems::avatar::advance(t.take_state()));
    t.take(systems::production::spawn::advance(t.world, t.take_state()));
    t.take(systems::boss::spawn(t.world, t.take_state()));
}

// Camp respawn, the disaster and centre experience.
void battle(Tick& t) {
    t.battle = t.state.phase.is_battle();
    if (!t.battle) return;
    t.take(systems::camps::upkeep::respawn(t.world, t.take_state()));
    t.take(systems::disasters::advance(t.world, t.take_state()));
    t.take(systems::centre::xp::advance(t.world, t.take_state()));
}

void fighting(Tick& t) { t.take(systems::fight::advance(t.world, t.take_state())); }

void abilities(Tick& t) {
    if (t.battle) t.take(systems::secondaries::advance(t.world, t.take_state()));
}

void towers(Tick& t) { t.take(systems::towers::advance(t.world, t.take_state())); }

// Every hit of the tick by one road; then deaths, bounties and corpses,
// necromancy, the boss, cleared camps and eliminations, which all read the
// same deaths.
void damage(Tick& t) {
    // The leader is taken before the damage, which changes no player.
    const auto leader = systems::fight::targets::leader(t.state);
    auto struck = systems::damage::hits::resolve(t.world, t.take_state(), std::move(t.strikes), t.shots);
    auto settled =
        systems::damage::deaths::settle(t.world, std::move(struck.state), struck.killed, struck.razed, leader);
    const std::vector<Event> deaths = settled.events;
    append(t.events, std::move(settled.events));
    t.take(systems::damage::deaths::bury(t.world, std::move(settled.state), struck.killed));
    t.take(systems::necromancy::advance(t.world, t.take_state(), struck.killed));
    t.take(systems::boss::settle(t.world, t.take_state(), deaths));
    t.take(systems::camps::upkeep::clear(t.world, t.take_state(), deaths));
    t.take(systems::outcome::advance(t.world, t.take_state(), deaths));
}

void upkeep(Tick& t) { t.take(systems::upkeep::end_of_tick::advance(t.world, t.take_state())); }

void repair(Tick& t) { t.take(systems::repair::advance(t.world, t.take_state())); }

void movement(Tick& t) { t.take(systems::movement::advance(t.world, t.pathing, t.take_state())); }

// The toss pin, group orders, morale.
void groups(Tick& t) {
    t.take(systems::toss::pin(t.take_state()));
    t.take(systems::movement::group::advance(t.take_state()));
    t.take(systems::morale::advance(t.world, t.take_state()));
}

void woods(Tick& t) { t.take(systems::forest::advance(t.world, t.take_state())); }

void vision(Tick& t) { t.take(systems::vision::advance(t.world, t.take_state())); }

struct Stage {
    std::string_view name;
    void (*run)(Tick&);
};

// The tick: the players' commands first, the systems that move and watch
// units last.
constexpr Stage stages[] = {
    {"commands", commands},
    {"completions", completions},
    {"battle", battle},
    {"fighting", fighting},
    {"abilities", abilities},
    {"towers", towers},
    {"damage", damage},
    {"upkeep", upkeep},
    {"repair", repair},
    {"movement", movement},
    {"groups", groups},
    {"woods", woods},
    {"vision", vision},
};

}  // namespace

std::size_t stage_count() { return std::size(stages); }

std::string_view stage_name(std::size_t stage) { return stage < std::size(stages) ? stages[stage].name : ""; }

Stepped step(const world::World& world, pathing::Pathing& pathing, State s,
             std::span<const command::Commanded> commands, Watcher* watcher) {
    Tick t{world, pathing, commands, std::move(s), {}, {}, {}};
    for (std::size_t i = 0; i < std::size(stages); ++i) {
        stages[i].run(t);
        if (watcher) watcher->finished(i);
    }
    t.state.tick = core::num::tick_add(t.state.tick, 1);
    return {std::move(t.state), std::move(t.events)};
}

}  // namespace sim::step
