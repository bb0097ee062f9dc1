/*
 * Runs the tick's commands in order over a single state, which is moved into a handler and comes
 * back out in its result. The apply loop checks the seat and drops raised dead that do not obey
 * it, then apply_one picks the handler from the command's type. The handlers here finish their
 * checks before they change anything, because a refusal hands back the very state they were given.
 * Unit orders end in order_units or order_group, which replace the order and empty the queue,
 * while enqueue only appends to the queue.
 */
#include "sim/systems/commands/commands.h"

#include <cmath>
#include <set>
#include <utility>

#include "sim/rules/heroes.h"
#include "sim/systems/movement/group.h"
#include "sim/systems/movement/movement.h"
#include "sim/systems/commands/orders.h"
#include "sim/systems/repair.h"
#include "sim/systems/fight/targets.h"

namespace sim::systems::commands {

using command::Command;
using ids::UnitId;
using state::Order;
using state::State;

namespace {

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Finds the unit list of a command by whether its type has a `units` member, so a new kind with
// such a member is filtered without a change here. Null means the kind has no list, which is not
// the same as an empty list. The pointer leads into `c` and must not outlive it.
const command::Units* units_of(const Command& c) {
    return std::visit(
        [](const auto& k) -> const command::Units* {
            if constexpr (requires { k.units; }) return &k.units;
            return nullptr;
        },
        c.value);
}

// Raised dead of this seat obey only a hero whose cards bind them; every
// other id stays for the ownership checks to judge.
bool obeys_seat(const world::World& world, const State& state, std::uint8_t seat, UnitId id) {
    const auto it = state.units.find(id);
    if (it == state.units.end()) return true;
    const state::Unit& unit = it->second;
    if (unit.owner != ids::Owner::of_seat(seat)) return true;
    const auto* def = world.unit_def(unit.kind);
    if (!def || !def->raised) return true;
    return rules::heroes::binds_raised(world.data(), state, seat);
}

// An id that is not in the state counts as not owned, so after a true result `state.units.at`
// cannot throw for a listed id. An empty list passes, and the order then succeeds without touching
// a unit.
bool all_own(const State& state, std::uint8_t seat, std::span<const UnitId> units) {
    for (const UnitId id : units) {
        const auto it = state.units.find(id);
        if (it == state.units.end() || it->second.owner != ids::Owner::of_seat(seat)) return false;
    }
    return true;
}

constexpr const char* not_own = "orders can only be given to your own units";
constexpr const char* not_own_setting = "only your own units can change formation or stance";
constexpr const char* not_enemy = "the attack target is not a living enemy";

// Judged by owner alone: whatever has a profile and does not belong to this seat counts as an
// enemy. A target without a profile fails.
bool living_enemy(const world::World& world, const State& state, std::uint8_t seat, const state::Target& target) {
    const auto profile = fight::targets::profile(world, state, target);
    return profile && profile->owner != ids::Owner::of_seat(seat);
}

// A missing point is valid and empties the rally of each pillar; only a point that is present has
// to be finite.
Applied set_rally(State state, std::uint8_t seat, const Command::SetRally& c) {
    if (c.point && !finite(*c.point)) return refuse(std::move(state), not_finite);
    for (auto& rally : state.players[seat].pillar_rallies) rally = c.point;
    return done(std::move(state));
}

Applied set_pad_rally(State state, std::uint8_t seat, const Command::SetPadRally& c) {
    auto& rallies = state.players[seat].pillar_rallies;
    // Pillars count from 0, so with three of them 0 to 2 pass and 3 is refused. This has to come
    // before the index below.
    if (c.pillar >= rallies.size())
        return refuse(std::move(state), "there is no spawn pillar " + std::to_string(c.pillar));
    if (c.point && !finite(*c.point)) return refuse(std::move(state), not_finite);
    rallies[c.pillar] = c.point;
    return done(std::move(state));
}

// Adds one order behind whatever each unit already has queued; the current order and march stay as
// they are.
Applied enqueue(const world::World& world, State state, std::uint8_t seat, const Command::Enqueue& c) {
    if (!all_own(state, seat, c.units)) return refuse(std::move(state), not_own);
    std::optional<movement::group::Plan> plan;
    // Stays empty for an attack waypoint, and the loop below tells the two cases apart by that.
    std::optional<Vec2> point;
    bool attack_move = false;
    if (const auto* attack = std::get_if<command::Waypoint::Attack>(&c.waypoint.value)) {
        if (!living_enemy(world, state, seat, attack->target)) return refuse(std::move(state), not_enemy);
    } else {
        if (const auto* m = std::get_if<command::Waypoint::Move>(&c.waypoint.value)) point = m->to;
        if (const auto* a = std::get_if<command::Waypoint::AttackMove>(&c.waypoint.value)) {
            point = a->to;
            attack_move = true;
        }
        // The dereference relies on every waypoint other than an attack having set the point
        // above, so a new waypoint kind needs its own branch before this line.
        if (!finite(*point)) return refuse(std::move(state), not_finite);
        // Only to learn each unit's place round the waypoint; no march.
        plan = movement::group::plan(world, state, c.units, *point, false);
    }
    std::set<UnitId> queued;
    for (const UnitId id : c.units) {
        if (!queued.insert(id).second) continue;  // a repeated id queues once
        state::Unit& unit = state.units.at(id);
        if (!point) {
            unit.queue.push_back(Order{Order::Attack{std::get<command::Waypoint::Attack>(c.waypoint.value).target}});
            continue;
        }
        Vec2 to = *point;
        // A unit that the plan gives no place heads for the waypoint itself.
        if (const auto it = plan->placements.find(id); it != plan->placements.end()) to = it->second.destination;
        unit.queue.push_back(attack_move ? Order{Order::AttackMove{to}} : Order{Order::Move{to}});
    }
    return done(std::move(state));
}

// Calls `set` on each listed unit and leaves orders, queues and marches alone. A repeated id does
// no harm, since the callers write one fixed value.
template <class Set>
Applied change_setting(State state, std::uint8_t seat, std::span<const UnitId> units, Set set) {
    if (!all_own(state, seat, units)) return refuse(std::move(state), not_own_setting);
    for (const UnitId id : units) set(state.units.at(id));
    return done(std::move(state));
}

}  // namespace

Applied order_units(State state, std::uint8_t seat, std::span<const UnitId> units, Order order) {
    if (!all_own(state, seat, units)) return refuse(std::move(state), not_own);
    for (const UnitId id : units) {
        state::Unit& unit = state.units.at(id);
        // The new order replaces the old one, and what belonged to the old one goes with it:
        // queued orders, march, pace, goals, target and stuck count. Anything left behind would
        // carry over into the new order.
        unit.order = order;
        unit.queue.clear();
        unit.march.reset();
        unit.pace.reset();
        unit.march_goal.reset();
        unit.in_formation = false;
        unit.goal.reset();
        unit.target.reset();
        unit.stuck_ticks = 0;
        unit.engaged = false;
    }
    return done(std::move(state));
}

// Serves moves, rushes and attack moves alike: the plan gives each unit its own destination, and
// `make_order` wraps that point in the wanted kind of order. The plan is made from the state as it
// was before any unit is changed.
Applied order_group(const world::World& world, State state, std::uint8_t seat, std::span<const UnitId> units,
                    const std::function<Order(Vec2)>& make_order, Vec2 goal, bool loose) {
    if (!all_own(state, seat, units)) return refuse(std::move(state), not_own);
    const movement::group::Plan plan = movement::group::plan(world, state, units, goal, loose);
    // The id is read here but the counter moves on only at the end, so the march entry and all
    // units of this order share one number. With the counter at 12, they get 12 and the next group
    // order gets 13.
    const std::uint32_t march_id = state.next_march;
    if (plan.march) {
        state::March march;
        march.stalled_since.reset();
        march.woods = plan.march->woods;
        march.pivot = plan.march->pivot;
        march.heading = plan.march->heading;
        march.facing = plan.march->heading;
        march.destination = goal;
        march.started = state.tick;
        march.speed = plan.march->speed;
        march.owner = ids::Owner::of_seat(seat);
        march.set_off = false;
        state.marches.insert_or_assign(march_id, march);
    }
    // Walks the plan's placements, not the listed units: a unit the plan leaves out keeps its
    // present order and queue.
    for (const auto& [id, placement] : plan.placements) {
        const auto it = state.units.find(id);
        if (it == state.units.end()) continue;
        state::Unit& unit = it->second;
        unit.order = make_order(placement.destination);
        unit.queue.clear();
        // Set even when the plan made no march. The id then has no entry in `state.marches` from
        // this order, so code that follows it has to allow for a failed lookup.
        unit.march = march_id;
        unit.pace = placement.pace;
        unit.in_formation = placement.slot.has_value();
        unit.slot = placement.slot;
        // The goal shared by the whole group; the unit's own place is in its order.
        unit.march_goal = goal;
        unit.goal.reset();
        unit.target.reset();
        unit.stuck_ticks = 0;
        unit.engaged = false;
    }
    state.next_march += 1;
    return done(std::move(state));
}

namespace {

Applied apply_one(const world::World& world, pathing::Pathing& pathing, State state, std::uint8_t seat,
                  const Command& command) {
    const auto move_order = [](Vec2 p) { return Order{Order::Move{p}}; };
    const auto attack_move_order = [](Vec2 p) { return Order{Order::AttackMove{p}}; };
    // The branch is chosen at compile time for each command type, and exactly one handler takes
    // the moved state.
    return std::visit(
        [&](const auto& c) -> Applied {
            using K = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<K, Command::SetRally>) {
                return set_rally(std::move(state), seat, c);
            } else if constexpr (std::is_same_v<K, Command::SetPadRally>) {
                return set_pad_rally(std::move(state), seat, c);
            } else if constexpr (std::is_same_v<K, Command::Move> || std::is_same_v<K, Command::Rush>) {
                if (!finite(c.to)) return refuse(std::move(state), not_finite);
                // Kept as a statement of its own because it reads the state, which the next call
                // moves away. A rush differs from a move only in the loose flag passed below.
                const Vec2 goal = movement::reach(world, pathing, state, c.units, c.to);
                return order_group(world, std::move(state), seat, c.units, move_order, goal,
                                   std::is_same_v<K, Command::Rush>);
            } else if constexpr (std::is_same_v<K, Command::AttackMove>) {
                if (!finite(c.to)) return refuse(std::move(state), not_finite);
                // Unlike a move, an attack move hands its point to the plan as given, without
                // `movement::reach`, and is never loose.
                return order_group(world, std::move(state), seat, c.units, attack_move_order, c.to, false);
            } else if constexpr (std::is_same_v<K, Command::Enqueue>) {
                return enqueue(world, std::move(state), seat, c);
            } else if constexpr (std::is_same_v<K, Command::SetFormation>) {
                return change_setting(std::move(state), seat, c.units,
                                      [&](state::Unit& u) { u.formation = c.formation; });
            } else if constexpr (std::is_same_v<K, Command::SetStance>) {
                return change_setting(std::move(state), seat, c.units, [&](state::Unit& u) { u.stance = c.stance; });
            } else if constexpr (std::is_same_v<K, Command::Stop>) {
                return order_units(std::move(state), seat, c.units, Order{Order::Idle{}});
            } else if constexpr (std::is_same_v<K, Command::Attack>) {
                // The target is judged before the ordered units.
                if (!living_enemy(world, state, seat, c.target)) return refuse(std::move(state), not_enemy);
                return order_units(std::move(state), seat, c.units, Order{Order::Attack{c.target}});
            } else if constexpr (std::is_same_v<K, Command::Repair>) {
                if (auto why = repair::check(world, state, seat, c.units, c.structure))
                    return refuse(std::move(state), std::move(*why));
                return order_units(std::move(state), seat, c.units, Order{Order::Repair{c.structure}});
            } else if constexpr (std::is_same_v<K, Command::WalkAvatar>) {
                return walk_avatar(world, std::move(state), seat, c);
            } else if constexpr (std::is_same_v<K, Command::LevelUp>) {
                return level_up(world, std::move(state), seat);
            } else if constexpr (std::is_same_v<K, Command::ChooseCard>) {
                return choose_card(world, std::move(state), seat, c);
            } else if constexpr (std::is_same_v<K, Command::CastPower>) {
                if (!finite(c.at)) return refuse(std::move(state), not_finite);
                return cast_power(world, std::move(state), seat, c);
            } else if constexpr (std::is_same_v<K, Command::CastPowerOn>) {
                return cast_power_on(world, std::move(state), seat, c);
            } else if constexpr (std::is_same_v<K, Command::Stroll>) {
                if (!finite(c.to)) return refuse(std::move(state), not_finite);
                return stroll(world, std::move(state), seat, c);
            } else if constexpr (std::is_same_v<K, Command::BuyUpgrade>) {
                return buy_upgrade(world, std::move(state), seat, c);
            } else {
                // Stops the build when a command kind is added without a branch; otherwise it
                // would fall through to the tower crowns.
                static_assert(std::is_same_v<K, Command::CrownTower>, "every command kind has a branch");
                return crown_tower(world, std::move(state), seat, c);
            }
        },
        command.value);
}

}  // namespace

Outcome apply(const world::World& world, pathing::Pathing& pathing, State state,
              std::span<const command::Commanded> commands) {
    // Between commands the state lives in `out`. Each path below moves it away, so it has to be
    // put back at the end of the loop before the next command reads it.
    Outcome out{std::move(state), {}, {}};
    for (const command::Commanded& given : commands) {
        const std::uint8_t seat = given.seat;
        Applied applied;
        if (seat >= out.state.players.size() || !out.state.players[seat].in_match) {
            applied = refuse(std::move(out.state), "seat " + std::to_string(seat) + " is not in the match");
        } else if (const command::Units* listed = units_of(given.command)) {
            // Units that do not obey are dropped silently and the rest carry on: five ids with two
            // unbound raised dead become an order for three.
            command::Units kept;
            for (const UnitId id : *listed)
                if (obeys_seat(world, out.state, seat, id)) kept.push_back(id);
            // Refuses only a list that the filter emptied. One that arrived empty goes on to its
            // handler.
            if (!listed->empty() && kept.empty())
                applied = refuse(std::move(out.state), "the raised dead answer to no one");
            else
                applied = apply_one(world, pathing, std::move(out.state), seat, given.command.with_units(kept));
        } else {
            applied = apply_one(world, pathing, std::move(out.state), seat, given.command);
        }
        // Events and strikes are appended in command order, so a refusal stands in the list at the
        // place of its command.
        if (applied.refusal) out.events.push_back(event::Event::Rejected{seat, std::move(*applied.refusal)});
        for (auto& e : applied.events) out.events.push_back(std::move(e));
        for (auto& s : applied.strikes) out.strikes.push_back(std::move(s));
        out.state = std::move(applied.state);
    }
    return out;
}

}  // namespace sim::systems::commands
