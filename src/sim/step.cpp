/*
 * Advances a match by one tick by passing the state through the systems in a fixed order.
 * Commands, disasters, fighting and abilities add strikes, and fighting and towers add shots;
 * these wait in shared lists until a single damage step resolves them together. Deaths from that
 * step then drive corpses, necromancy, the boss, camps and the outcome, before upkeep, repair,
 * movement and vision run on the result. Events gather in the order the systems ran, and an
 * optional watcher is told as each stage ends.
 */
#include "sim/step.h"

#include <algorithm>

#include "core/num.h"
#include "sim/systems/camps/upkeep.h"
#include "sim/systems/centre/xp.h"
#include "sim/systems/damage/deaths.h"
#include "sim/systems/disasters.h"
#include "sim/systems/upkeep/end_of_tick.h"
#include "sim/systems/damage/hits.h"
#include "sim/systems/avatar.h"
#include "sim/systems/boss.h"
#include "sim/systems/commands/commands.h"
#include "sim/systems/crowns.h"
#include "sim/systems/fight/fight.h"
#include "sim/systems/forest.h"
#include "sim/systems/movement/group.h"
#include "sim/systems/levels.h"
#include "sim/systems/morale.h"
#include "sim/systems/movement/movement.h"
#include "sim/systems/necromancy.h"
#include "sim/systems/outcome.h"
#include "sim/systems/phase.h"
#include "sim/systems/repair.h"
#include "sim/systems/secondaries.h"
#include "sim/systems/shop.h"
#include "sim/systems/production/spawn.h"
#include "sim/systems/fight/targets.h"
#include "sim/systems/toss.h"
#include "sim/systems/towers.h"
#include "sim/systems/vision.h"

namespace sim::step {

using event::Event;
using state::State;
using rules::Strike;

namespace {

// Moves the elements to the end of the list, keeping their order; the source's elements are left
// moved-from and must not be read again.
void append(std::vector<Event>& to, std::vector<Event>&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

void append(std::vector<Strike>& to, std::vector<Strike>&& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Every unit's ability charge grows by one tick, up to its ability's need;
// a unit without an ability holds none. Then the units ready to cast, in
// ascending id order, fixed before the first cast.
std::vector<ids::UnitId> charge(const world::World& world, State& s) {
    std::vector<ids::UnitId> ready;
    for (auto& [id, unit] : s.units) {
        const auto* ability = systems::secondaries::secondary(world, unit);
        if (!ability) {
            // Clearing the charge means a unit that gains an ability later starts from zero
            // instead of from an old charge.
            unit.secondary_timer = 0;
            continue;
        }
        // The cap stops charge from piling up for several casts: with a need of 10 s, a timer at
        // 9.98 and a tick of 0.05 s, the result is 10 and not 10.03.
        unit.secondary_timer = core::num::fmin(unit.secondary_timer + world.dt(), ability->mana_s);
        // An ability whose power is missing from the data still charges to its cap but is never
        // listed for casting.
        if (world.data().powers.contains(ability->power) && unit.secondary_timer >= ability->mana_s)
            ready.push_back(id);
    }
    return ready;
}

}  // namespace

// The state is owned here and returned with the events, while pathing is borrowed by reference and
// may change. The order of the calls is part of the game's rules: moving one changes which state
// the later systems see within the same tick.
Stepped step(const world::World& world, pathing::Pathing& pathing, State s,
             std::span<const command::Commanded> commands, Watcher* watcher) {
    // The watcher may be null. Stages are reported even when their battle-only work is skipped, so
    // it hears the same sequence each tick.
    const auto done = [watcher](Stage stage) {
        if (watcher) watcher->finished(stage);
    };
    // The event groups, filled in order; a stage with nothing to say leaves
    // its group empty.
    std::vector<Event> events;
    // Blows are only collected here and dealt in the damage step, so a unit struck early in the
    // tick is not yet hurt by that strike when later systems act.
    std::vector<Strike> strikes;

    // The players' commands first.
    {
        // The state is moved into each system and taken back from its result. Between the call and
        // the assignment that follows, s is moved-from and must not be read.
        auto applied = systems::commands::apply(world, pathing, std::move(s), commands);
        s = std::move(applied.state);
        append(events, std::move(applied.events));
        append(strikes, std::move(applied.strikes));
    }
    done(Stage::Commands);
    // Completions, phase, levels, avatar, production, boss arrival.
    {
        auto r = systems::shop::finish(world, std::move(s));
        s = std::move(r.state);
        append(events, std::move(r.events));
    }
    {
        auto r = systems::crowns::finish(std::move(s));
        s = std::move(r.state);
        append(events, std::move(r.events));
    }
    {
        auto r = systems::phase::advance(world, std::move(s));
        s = std::move(r.state);
        append(events, std::move(r.events));
    }
    {
        auto r = systems::levels::advance(world, std::move(s));
        s = std::move(r.state);
        append(events, std::move(r.events));
    }
    {
        auto r = systems::avatar::advance(std::move(s));
        s = std::move(r.state);
        append(events, std::move(r.events));
    }
    {
        auto r = systems::production::spawn::advance(world, std::move(s));
        s = std::move(r.state);
        append(events, std::move(r.events));
    }
    {
        auto r = systems::boss::spawn(world, std::move(s));
        s = std::move(r.state);
        append(events, std::move(r.events));
    }
    done(Stage::Completions);
    // Read once, after the phase system has run, so a battle that begins in this tick gets its
    // battle-only systems at once. Both battle blocks below use this same answer.
    const bool battle = s.phase.is_battle();
    // Camp respawn, the disaster and centre experience, in battle only.
    std::vector<Strike> disaster_strikes;
    if (battle) {
        s = systems::camps::upkeep::respawn(world, std::move(s));
        auto shaken = systems::disasters::advance(world, std::move(s));
        s = std::move(shaken.state);
        append(events, std::move(shaken.events));
        disaster_strikes = std::move(shaken.strikes);
        s = systems::centre::xp::advance(world, std::move(s));
    }
    // Outside battle this list is empty and adds nothing.
    append(strikes, std::move(disaster_strikes));
    done(Stage::Battle);
    // Fighting.
    std::vector<state::Shot> shots;
    {
        auto fought = systems::fight::advance(world, std::move(s));
        s = std::move(fought.state);
        append(strikes, std::move(fought.strikes));
        shots = std::move(fought.shots);
        append(events, std::move(fought.events));
    }
    done(Stage::Fighting);
    // Secondary abilities, in battle only.
    if (battle) {
        // This must come before the state is moved into running, since charge() updates the timers
        // in s. It returns ids, not references, because the state changes hands with each cast.
        const std::vector<ids::UnitId> ready = charge(world, s);
        // Carries the state, strikes and events from one cast to the next, so a later caster sees
        // what earlier casts did to the state.
        systems::secondaries::Running running{std::move(s), {}, {}};
        for (const ids::UnitId id : ready) running = systems::secondaries::cast(world, std::move(running), id);
        s = std::move(running.state);
        append(strikes, std::move(running.strikes));
        append(events, std::move(running.events));
    }
    done(Stage::Abilities);
    // Towers.
    {
        auto fired = systems::towers::advance(world, std::move(s));
        s = std::move(fired.state);
        // Tower shots follow the units' shots in the one list that the damage step reads.
        shots.insert(shots.end(), fired.shots.begin(), fired.shots.end());
    }
    done(Stage::Towers);
    // Every hit of the tick by one road. The leader is taken before
    // the damage, which changes no player.
    const auto leader = systems::fight::targets::leader(s);
    // From here the live state is struck.state, and s is not usable until bury() hands it back.
    // The strikes are used up, while the killed and razed lists stay in struck for the steps
    // below.
    auto struck = systems::damage::hits::resolve(world, std::move(s), std::move(strikes), shots);
    // Deaths, bounties and corpses.
    std::vector<Event> deaths;
    {
        auto settled = systems::damage::deaths::settle(world, std::move(struck.state), struck.killed, struck.razed, leader);
        // Burying comes before necromancy, which is given the same killed list and a state that
        // already holds the results of this burial.
        s = systems::damage::deaths::bury(world, std::move(settled.state), struck.killed);
        deaths = std::move(settled.events);
    }
    // A copy is appended because the boss, camp and outcome steps below still read deaths; moving
    // it would leave them without the tick's deaths.
    append(events, std::vector<Event>(deaths));
    // Necromancy.
    {
        auto risen = systems::necromancy::advance(world, std::move(s), struck.killed);
        s = std::move(risen.state);
        append(events, std::move(risen.events));
    }
    // The boss, cleared camps, eliminations.
    {
        auto r = systems::boss::settle(world, std::move(s), deaths);
        s = std::move(r.state);
        append(events, std::move(r.events));
    }
    {
        auto r = systems::camps::upkeep::clear(world, std::move(s), deaths);
        s = std::move(r.state);
        append(events, std::move(r.events));
    }
    {
        // Runs after the boss and camp steps, so the outcome is worked out from a state that
        // already includes their changes.
        auto r = systems::outcome::advance(world, std::move(s), deaths);
        s = std::move(r.state);
        append(events, std::move(r.events));
    }
    done(Stage::Damage);
    // End-of-tick upkeep.
    {
        auto r = systems::upkeep::end_of_tick::advance(world, std::move(s));
        s = std::move(r.state);
        append(events, std::move(r.events));
    }
    done(Stage::Upkeep);
    // The systems that move and watch units, last.
    s = systems::repair::advance(world, std::move(s));
    done(Stage::Repair);
    s = systems::movement::advance(world, pathing, std::move(s));
    done(Stage::Movement);
    // Pinning follows movement and precedes the group step, so groups work from the state left
    // after thrown units were handled.
    s = systems::toss::pin(std::move(s));
    s = systems::movement::group::advance(std::move(s));
    s = systems::morale::advance(world, std::move(s));
    done(Stage::Groups);
    s = systems::forest::advance(world, std::move(s));
    done(Stage::Woods);
    // Vision comes after movement and the woods, so sight is worked out from where units end the
    // tick, not from where they began it.
    s = systems::vision::advance(world, std::move(s));
    done(Stage::Vision);
    // Advanced only after the last system, so a state that enters at tick 100 is worked on as tick
    // 100 and returned as 101.
    s.tick = core::num::tick_add(s.tick, 1);
    return {std::move(s), std::move(events)};
}

}  // namespace sim::step
