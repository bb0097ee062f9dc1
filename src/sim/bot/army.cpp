/*
 * Turns one think of a computer player into orders for its units. decide gathers the inputs in a
 * Context and tries defence, flight from a disaster, the shadow push and the raid in that order;
 * the first to return a Decision ends the think, and peacetime takes over when all four decline.
 * Nothing is kept here between calls: the plan and the regroup tick come in as arguments and go
 * back in the Decision, where an absent plan drops the raid. Random numbers are drawn in
 * pick_target alone, so when it is called affects replays.
 */
#include "sim/bot/army.h"

#include <algorithm>
#include <compare>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/num.h"
#include "sim/bot/view.h"
#include "sim/bot/woods.h"
#include "sim/map/geometry.h"
#include "sim/world.h"

namespace sim::bot::army {
namespace {

using command::Command;
using state::Order;
using Units = std::vector<const state::Unit*>;

// A raid gathers within this distance of its point; units this close to the
// wonder are at it.
constexpr float gathered_m = 14.0f;
constexpr float at_wonder_m = 45.0f;
// Home units are those still waiting near their own forecourt.
constexpr float home_m = 15.0f;
// Units this far outside the centre zone still count as near the centre.
constexpr float near_centre_m = 10.0f;
// In a disaster the units this close to the centre zone's rim are pulled back.
constexpr float disaster_margin_m = 4.0f;
// A raid's staging point lies this far inside the middle ring.
constexpr float staging_inset_m = 6.0f;
// Cover search around an enemy cluster at the centre, and how close to the
// cover a woodsman in the woods counts as in place.
constexpr float centre_cover_m = 40.0f;
constexpr float in_place_m = 6.0f;
// A unit's goal this close to a point means it is headed there.
constexpr float committed_m = 1.0f;

float distance(Vec2 a, Vec2 b) { return map::geometry::length(a - b); }

// Stricter than no_order: a unit with the Idle order that has a target or is in a fight is not
// free for new work. Peacetime fills its pool with this test.
bool idle(const state::Unit& u) {
    return std::holds_alternative<Order::Idle>(u.order.value) && !u.target && !u.engaged;
}
bool no_order(const state::Unit& u) { return std::holds_alternative<Order::Idle>(u.order.value); }
bool attacking(const state::Unit& u) { return std::holds_alternative<Order::Attack>(u.order.value); }

command::Units ids_of(const Units& units) {
    command::Units out;
    out.reserve(units.size());
    for (const state::Unit* u : units) out.push_back(u->id);
    return out;
}

Units where(const Units& units, const auto& keep) {
    Units out;
    for (const state::Unit* u : units)
        if (keep(*u)) out.push_back(u);
    return out;
}

std::optional<Command> attack_move(const Units& units, Vec2 to) {
    if (units.empty()) return std::nullopt;
    return Command{Command::AttackMove{ids_of(units), to}};
}

bool in_match(const state::State& state, std::uint8_t seat) {
    return seat < state.players.size() && state.players[seat].in_match;
}

// Positions of the rivals' standing wonders, then the plan's point.
std::vector<Vec2> attack_goals(const view::View& view, const std::optional<Plan>& plan) {
    std::vector<Vec2> goals;
    for (const auto& [id, s] : view.state.structures)
        if (s.kind == state::StructureKind::Wonder && s.standing && s.seat != view.seat) goals.push_back(s.position);
    if (plan) goals.push_back(plan->point);
    return goals;
}

// What the steps of one think share. Apart from next_regroup, now and obedient it holds
// references, so it must not outlive the arguments of decide. The steps index players by seat
// without a check, relying on decide to have tested the seat first.
struct Context {
    const view::View& view;
    const std::optional<Plan>& plan;
    std::uint64_t next_regroup;
    const data::model::world::Bots& bots;
    const map::MapGeometry& map;
    const map::Base& base;
    std::uint64_t now;
    Units obedient;

    std::uint64_t ticks(float seconds) const { return view.world.ticks(seconds); }
    std::uint64_t regroup_at() const { return core::num::tick_add(now, ticks(bots.regroup_interval_s)); }
};

// Step 1: enemy players' units at the forecourt or inside the courtyard.
std::optional<Decision> defend(const Context& c, const std::vector<Vec2>& goals) {
    std::vector<Vec2> threats;
    for (const state::Unit* u : c.view.enemy_players_units())
        if (distance(u->position, c.base.forecourt_centre) <= c.bots.defend_radius_m ||
            map::geometry::point_in_polygon(u->position, c.base.courtyard))
            threats.push_back(u->position);
    if (threats.empty()) return std::nullopt;
    const float reach = 3.0f * c.bots.defend_radius_m;
    // Fighting units and raiders on the march are left alone. A unit with no order is called from
    // any distance, one with another order only from within three defend radii: with a radius of
    // 20 m, a unit walking 60 m away turns back and one at 61 m goes on.
    const Units defenders = where(c.obedient, [&](const state::Unit& u) {
        return !u.engaged && !committed(goals, u) &&
               (no_order(u) || distance(u.position, c.base.forecourt_centre) <= reach);
    });
    if (defenders.empty()) return std::nullopt;
    return Decision{std::nullopt, {*attack_move(defenders, *view::centroid(threats))}, c.plan};
}

// Step 2: out of the centre while a disaster is under way there.
std::optional<Decision> flee_disaster(const Context& c) {
    const state::DisasterState& d = c.view.state.disaster;
    if (d.shocks == 0 && !d.warned) return std::nullopt;
    const float reach = c.map.centre_zone_radius_m + disaster_margin_m;
    const Units near = where(c.obedient, [&](const state::Unit& u) { return distance(u.position, c.map.centre) <= reach; });
    Decision out{std::nullopt, {}, c.plan};
    if (!near.empty()) out.orders.push_back(Command{Command::Move{ids_of(near), c.base.forecourt_centre}});
    // Returned even when no unit is near: while the disaster lasts the later steps do not run, so
    // no raid is launched and nobody is gathered into the centre. The plan is kept for afterwards.
    return out;
}

// Step 3: while the shadow blessing lasts, straight at a wonder.
std::optional<Decision> shadow_push(const Context& c, rng::Pcg32& rng) {
    const state::PlayerState& me = c.view.state.players[c.view.seat];
    if (!(me.blessings.shadow > c.now)) return std::nullopt;
    std::optional<std::uint8_t> target;
    // The plan's target is kept while that seat is in the match; only otherwise is a new one
    // picked and the generator used. Passing true lifts the level limit in pick_target.
    if (c.plan && in_match(c.view.state, c.plan->target))
        target = c.plan->target;
    else
        target = pick_target(c.view, true, rng);
    if (!target) return std::nullopt;
    const state::Structure* wonder = c.view.wonder_of(*target);
    if (!wonder) return std::nullopt;
    Decision out{std::nullopt, {}, Plan{wonder->position, *target, true, true}};
    // Between regroups the push still returns its plan, with no orders, which keeps raid and
    // peacetime from redirecting the units.
    if (c.now >= c.next_regroup) {
        const Units fresh = where(c.obedient, [](const state::Unit& u) { return !u.engaged; });
        if (auto order = attack_move(fresh, wonder->position)) out.orders.push_back(std::move(*order));
        out.regroup = c.regroup_at();
    }
    return out;
}

// Step 4d: gather at the plan's point, launch, and keep the raid together.
Decision carry_out(const Context& c, Plan plan) {
    const state::Structure* wonder = c.view.wonder_of(plan.target);
    // With no wonder to attack the plan is dropped. This is still a Decision, so peacetime does
    // not run until a later think.
    if (!wonder) return Decision{std::nullopt, {}, std::nullopt};
    const Vec2 w = wonder->position;
    const std::vector<Vec2> at_wonder{w};
    const std::vector<Vec2> raid_points{w, plan.point};
    const bool reissue = c.now >= c.next_regroup;

    Decision out;
    if (reissue) out.regroup = c.regroup_at();

    // Units already marching on the wonder are left out; otherwise those still inside the
    // gathering circle would be counted and sent again at the next think.
    const Units gathered = where(c.obedient, [&](const state::Unit& u) {
        return distance(u.position, plan.point) <= gathered_m && !committed(at_wonder, u);
    });
    bool launched = false;
    // Tested at every think, not just at a regroup, so the raid leaves as soon as it is large
    // enough. The empty test covers raid_army_units being 0, when the size test would pass with no
    // units and attack_move would return nothing to dereference.
    if (!gathered.empty() && gathered.size() >= c.bots.raid_army_units) {
        out.orders.push_back(*attack_move(gathered, w));
        launched = true;
    }
    if (reissue) {
        const Units close = where(c.obedient, [&](const state::Unit& u) {
            return distance(u.position, w) <= at_wonder_m && !attacking(u);
        });
        // The wonder stands behind its seat's gate: while the gate stands
        // nobody outside can walk up to the wonder, and an attack ordered on
        // it would leave the raid waiting at the gate until it is cut down.
        // Break the gate first; the next regroup turns the raid on the wonder.
        const state::Structure* gate = c.view.gate_of(plan.target);
        const state::StructureId aim = gate ? gate->id : wonder->id;
        if (!close.empty()) out.orders.push_back(Command{Command::Attack{ids_of(close), state::Target::structure(aim)}});
        const Units waiting = where(c.obedient, [&](const state::Unit& u) {
            return no_order(u) && !u.target && distance(u.position, w) <= at_wonder_m;
        });
        if (auto order = attack_move(waiting, w)) out.orders.push_back(std::move(*order));
        // Scattered units go to the gathering point, not straight at the wonder, and leave with
        // the next group that reaches raid size.
        const Units stragglers = where(c.obedient, [&](const state::Unit& u) {
            return !u.engaged && !committed(raid_points, u) && distance(u.position, plan.point) > gathered_m &&
                   distance(u.position, w) > at_wonder_m;
        });
        if (auto order = attack_move(stragglers, plan.point)) out.orders.push_back(std::move(*order));
    }
    plan.committed = plan.committed || launched;
    out.plan = plan;
    return out;
}

// Step 4: keep, or make, a raid plan and carry it out.
std::optional<Decision> raid(const Context& c, rng::Pcg32& rng) {
    const state::State& state = c.view.state;
    const std::uint32_t level = state.players[c.view.seat].level;
    const bool outlevelled =
        std::any_of(state.players.begin(), state.players.end(),
                    [&](const state::PlayerState& p) { return p.in_match && p.level > level; });
    // All-in needs both the late hour and that no player in the match has a higher level; an equal
    // level does not count against it. It also overrides raid_after_s and the army size asked for
    // below.
    const bool all_in = !outlevelled && c.now >= c.ticks(c.bots.all_in_after_s);
    const bool may_raid = all_in || c.now >= c.ticks(c.bots.raid_after_s);
    const std::uint64_t army = c.obedient.size();

    if (const auto& plan = c.plan) {
        // Doubling the army avoids rounding an integer half: with raid_army_units at 9, an army of
        // 4 gives up the raid (8 < 9) and one of 5 keeps it.
        const bool thinned = plan->committed && 2 * army < c.bots.raid_army_units;
        // An all-in plan is given up if another player gets ahead in level before the launch; once
        // committed, the raid is seen through despite that.
        const bool overtaken = !plan->committed && outlevelled && plan->all_in;
        if (in_match(state, plan->target) && !thinned && !overtaken) return carry_out(c, *plan);
    }

    // Picked before the time and army size are tested, so the draws are spent even when no raid
    // may start. Testing first would shift the generator and change later choices.
    const auto target = pick_target(c.view, all_in, rng);
    if (!target || !may_raid || !(army >= c.bots.raid_army_units || all_in)) return std::nullopt;
    Plan plan{c.base.forecourt_centre, *target, false, all_in};
    if (!all_in) {
        Vec2 towards;
        if (*target < c.map.bases.size()) towards = map::geometry::unit_or_zero(c.map.bases[*target].gate - c.map.centre);
        // With a middle radius of 60 m the army gathers 54 m from the centre, in the direction of
        // the target's gate. An all-in raid keeps its own forecourt instead.
        plan.point = c.map.centre + towards * (c.map.middle_radius_m - staging_inset_m);
    }
    return carry_out(c, plan);
}

// Step 5b: the nearest camp in reach that still has members, and the idle
// units nearest to it, enough to clear it.
std::optional<Command> clear_camp(const Context& c, Units& pool) {
    const state::State& state = c.view.state;
    const std::size_t count = std::min(state.camps.size(), c.map.camps.size());
    std::optional<std::size_t> chosen;
    float nearest = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        if (state.camps[i].guards.empty()) continue;
        const float d = distance(c.map.camps[i].centre, c.base.forecourt_centre);
        if (!(d <= c.bots.camp_reach_m)) continue;
        if (!chosen || d < nearest) {
            chosen = i;
            nearest = d;
        }
    }
    if (!chosen) return std::nullopt;
    const Vec2 camp = c.map.camps[*chosen].centre;
    // Three guards at two units each need a squad of six. With five in the pool nothing is sent,
    // and a smaller camp farther off is not tried instead.
    const std::uint64_t squad =
        static_cast<std::uint64_t>(state.camps[*chosen].guards.size()) * c.bots.camp_squad_per_barbarian;
    if (pool.size() < squad) return std::nullopt;
    const std::vector<Vec2> at_camp{camp};
    // Looks at all obedient units, not just the pool: a squad on its way is no longer idle, and
    // without this test a second one could follow it.
    if (std::any_of(c.obedient.begin(), c.obedient.end(), [&](const state::Unit* u) { return committed(at_camp, *u); }))
        return std::nullopt;
    if (squad == 0) return std::nullopt;

    Units by_distance = pool;  // in id order, which settles equal distances
    std::stable_sort(by_distance.begin(), by_distance.end(), [&](const state::Unit* a, const state::Unit* b) {
        return core::num::total_cmp(distance(a->position, camp), distance(b->position, camp)) < 0;
    });
    by_distance.resize(squad);
    // The chosen units leave the caller's pool, so the later steps of peacetime cannot give them a
    // second order in the same think.
    std::erase_if(pool, [&](const state::Unit* u) {
        return std::find(by_distance.begin(), by_distance.end(), u) != by_distance.end();
    });
    return attack_move(by_distance, camp);
}

std::uint64_t armory_tiers(const state::PlayerState& player) {
    std::uint64_t sum = 0;
    for (const auto& [key, tiers] : player.upgrades)
        if (std::string_view(key).starts_with("armory.")) sum += tiers;
    return sum;
}

// The holding back ends with whichever comes first: enough armory tiers, the patience time, or the
// opening guards no longer standing.
bool wardens_hold(const Context& c) {
    const state::State& state = c.view.state;
    if (armory_tiers(state.players[c.view.seat]) >= c.bots.warden_tiers) return false;
    if (c.now >= c.ticks(c.bots.warden_patience_s)) return false;
    return c.view.opening_guards_stand();
}

// Step 5: no raid; the idle units hunt, clear camps, wait in the woods or
// take the centre.
Decision peacetime(const Context& c) {
    const state::State& state = c.view.state;
    // The old plan still supplies a goal although the result drops it, so units marching for a
    // raid just given up are not taken for the boss hunt.
    const std::vector<Vec2> goals = attack_goals(c.view, c.plan);
    Decision out{std::nullopt, {}, std::nullopt};
    const float near_centre = c.map.centre_zone_radius_m + near_centre_m;

    if (const auto boss = state.boss.current; boss && state.units.contains(*boss) && c.view.sight.units.contains(*boss)) {
        const Units hunters = where(c.obedient, [&](const state::Unit& u) {
            return !u.engaged && !attacking(u) && !committed(goals, u) &&
                   distance(u.position, c.map.centre) <= near_centre;
        });
        // Half a raid, rounded down but at least one: 9 asks for 4 hunters, 1 asks for 1. Without
        // the minimum, a setting of 0 or 1 would order an attack with no units.
        const std::uint64_t needed = std::max<std::uint64_t>(1, c.bots.raid_army_units / 2);
        if (hunters.size() >= needed) {
            out.orders.push_back(Command{Command::Attack{ids_of(hunters), state::Target::unit(*boss)}});
            // Units already attacking do not count as hunters, so at the next think the remaining
            // units go on to camps and the centre unless enough new hunters have come together.
            return out;
        }
    }

    Units pool = where(c.obedient, idle);
    const std::optional<Command> camp = clear_camp(c, pool);
    if (camp) out.orders.push_back(*camp);

    if (wardens_hold(c)) {
        const Units woodsmen = where(pool, [&](const state::Unit& u) { return woods::woodsman(c.view, u); });
        if (auto hide = woods::hide(c.view, woodsmen, c.base.forecourt_centre)) out.orders.push_back(std::move(*hide));
        return out;
    }

    std::vector<Vec2> contenders;
    for (const state::Unit* u : c.view.enemy_players_units())
        if (distance(u->position, c.map.centre) <= near_centre) contenders.push_back(u->position);
    if (!contenders.empty() && !pool.empty()) {
        const Vec2 at = *view::centroid(contenders);
        Units woodsmen;
        Units others;
        for (const state::Unit* u : pool) (woods::woodsman(c.view, *u) ? woodsmen : others).push_back(u);
        Units movers;
        Units attackers = others;
        // With cover near the enemy, woodsmen first walk into it and attack only once in place;
        // without cover they attack with the rest.
        if (const auto cover = woods::cover(c.view.world, at, centre_cover_m)) {
            Units in_place;
            for (const state::Unit* u : woodsmen) {
                const bool placed = woods::in_woods(c.view, u->position) && distance(u->position, *cover) <= in_place_m;
                (placed ? in_place : movers).push_back(u);
            }
            attackers.insert(attackers.end(), in_place.begin(), in_place.end());
            if (!movers.empty()) out.orders.push_back(Command{Command::Move{ids_of(movers), *cover}});
        } else {
            attackers.insert(attackers.end(), woodsmen.begin(), woodsmen.end());
        }
        if (auto order = attack_move(attackers, at)) out.orders.push_back(std::move(*order));
        return out;
    }

    if (auto order = gather(c.view.world, c.view.seat, pool)) out.orders.push_back(std::move(*order));
    return out;
}

}  // namespace

// Goes by where the unit is headed, not where it stands. Only an attack-move counts; a plain move
// to the same spot does not.
bool committed(const std::vector<Vec2>& points, const state::Unit& unit) {
    const auto* order = std::get_if<Order::AttackMove>(&unit.order.value);
    if (!order) return false;
    // A group order gives each unit its own spot; the group's goal is what
    // the order was aimed at.
    const Vec2 goal = unit.march_goal ? *unit.march_goal : order->to;
    return std::any_of(points.begin(), points.end(), [&](Vec2 p) { return distance(goal, p) < committed_m; });
}

std::optional<std::uint8_t> pick_target(const view::View& view, bool all_in, rng::Pcg32& rng) {
    const state::State& state = view.state;
    if (view.seat >= state.players.size()) return std::nullopt;
    const std::uint64_t my_level = state.players[view.seat].level;
    const std::uint64_t lead = view.world.data().bots.raid_level_lead;
    const auto& bases = view.world.map().bases;

    struct Score {
        std::uint32_t level;
        float wonder_hp;
        float gate_distance;
        std::uint32_t draw;
    };
    // Lowest level first, then least wonder health, then nearest gate; the random draw decides
    // only when all three are equal.
    const auto less = [](const Score& a, const Score& b) {
        if (a.level != b.level) return a.level < b.level;
        if (const auto o = core::num::total_cmp(a.wonder_hp, b.wonder_hp); o != 0) return o < 0;
        if (const auto o = core::num::total_cmp(a.gate_distance, b.gate_distance); o != 0) return o < 0;
        return a.draw < b.draw;
    };

    std::optional<std::uint8_t> chosen;
    Score top{};
    for (const state::PlayerState& p : state.players) {
        if (!p.in_match || p.seat == view.seat) continue;
        // At level 7 with a lead of 2, rivals up to level 5 qualify; all-in skips the limit.
        if (!all_in && static_cast<std::uint64_t>(p.level) + lead > my_level) continue;
        const state::Structure* wonder = view.wonder_of(p.seat);
        float gap = 0.0f;
        if (view.seat < bases.size() && p.seat < bases.size()) gap = distance(bases[view.seat].gate, bases[p.seat].gate);
        // One number is drawn for each candidate that passes the filters, even when an earlier
        // field settles the comparison. Drawing only on ties would shift the generator and change
        // the choices after it.
        const Score s{p.level, wonder ? wonder->hp : 0.0f, gap, rng.next_u32()};
        if (!chosen || less(s, top)) {
            chosen = p.seat;
            top = s;
        }
    }
    return chosen;
}

std::optional<Command> gather(const world::World& world, std::uint8_t seat, const std::vector<const state::Unit*>& units) {
    const map::MapGeometry& map = world.map();
    const float settled = map.centre_zone_radius_m * 0.5f;
    Units home;
    Units away;
    for (const state::Unit* u : units) {
        if (!(distance(u->position, map.centre) > settled)) continue;
        const bool at_home = seat < map.bases.size() && distance(u->position, map.bases[seat].forecourt_centre) <= home_m;
        (at_home ? home : away).push_back(u);
    }
    // A few units at home wait for more before setting out.
    Units used;
    // With gather_units at 4, three units at home stay while two elsewhere set out; a fourth at
    // home releases them all.
    if (home.size() >= world.data().bots.gather_units) used = home;
    used.insert(used.end(), away.begin(), away.end());
    return attack_move(used, map.centre);
}

Decision decide(const view::View& view, const std::optional<Plan>& plan, std::uint64_t next_regroup,
                rng::Pcg32& rng) {
    const world::World& world = view.world;
    const map::MapGeometry& map = world.map();
    // A brain is made only for a seat with a base and a player.
    if (view.seat >= map.bases.size() || view.seat >= view.state.players.size())
        return Decision{std::nullopt, {}, plan};
    const Context c{view, plan, next_regroup, world.data().bots, map, map.bases[view.seat], view.state.tick,
                    view.obedient_units()};

    // A step that declines may already have drawn random numbers, so swapping steps changes
    // replays as well as priorities.
    if (auto d = defend(c, attack_goals(view, plan))) return std::move(*d);
    if (auto d = flee_disaster(c)) return std::move(*d);
    if (auto d = shadow_push(c, rng)) return std::move(*d);
    if (auto d = raid(c, rng)) return std::move(*d);
    return peacetime(c);
}

}  // namespace sim::bot::army
