/*
 * Spends the bot's gold on upgrades and aims its powers, each as at most one order per think.
 * upgrade() goes through both shops and takes the lowest tier the player may buy and can pay for
 * now. power() goes through the player's powers and casts the first one that is ready and has a
 * worthwhile target: a cluster of units, a place to scout or a single unit. Both only read the
 * view and keep nothing between thinks, so the same state gives the same order.
 */
#include "sim/bot/spend.h"

#include <compare>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/num.h"
#include "data/model/game_data.h"
#include "sim/bot/view.h"

namespace sim::bot::spend {
namespace {

namespace prog = data::model::progression;

// Below this share of its hit points a unit counts as wounded and is worth
// a healing power.
constexpr float wounded_share = 0.7f;
// Summons and raisings land around the aimed point, not over a measured area.
constexpr float summon_radius_m = 10.0f;

// The densest cluster's centre, once it holds enough units to be worth a power.
std::optional<Vec2> cluster(const view::View& view, const std::vector<Vec2>& points, float radius_m) {
    // densest() returns the centre with its unit count. A count equal to the threshold is enough.
    const auto best = view::densest(points, radius_m);
    if (!best || best->second < view.world.data().bots.power_cluster_units) return std::nullopt;
    return best->first;
}

// Units of other seats that this seat sees; neutral units are never aimed at.
view::Units enemy_seat_units(const view::View& view) { return view.enemy_players_units(); }

std::optional<Vec2> enemy_cluster(const view::View& view, float radius_m) {
    std::vector<Vec2> points;
    for (const state::Unit* unit : enemy_seat_units(view)) points.push_back(unit->position);
    return cluster(view, points, radius_m);
}

// Any value other than Enemies is aimed at the bot's own units, and of those at the engaged ones,
// since the last argument asks for no wounded.
std::optional<Vec2> own_or_enemy(const view::View& view, prog::Affects affects, float radius_m) {
    if (affects == prog::Affects::Enemies) return enemy_cluster(view, radius_m);
    return own_cluster(view, radius_m, false);
}

// Where the first effect of a point power is best aimed, if anywhere.
std::optional<Vec2> point_aim(const view::View& view, const prog::Effect& effect) {
    return std::visit(
        [&](const auto& e) -> std::optional<Vec2> {
            using E = std::decay_t<decltype(e)>;
            // Damage that does not affect enemies gets no aim, and neither does healing that does
            // not affect own units. power() then passes over that power and tries the next.
            if constexpr (std::is_same_v<E, prog::AreaDamage>) {
                if (e.affects != prog::Affects::Enemies) return std::nullopt;
                return enemy_cluster(view, e.radius_m);
            } else if constexpr (std::is_same_v<E, prog::Heal>) {
                if (e.affects != prog::Affects::Own) return std::nullopt;
                return own_cluster(view, e.radius_m, true);
            } else if constexpr (std::is_same_v<E, prog::AttackBuff> || std::is_same_v<E, prog::ArmorBuff> ||
                                 std::is_same_v<E, prog::Speed>) {
                return own_or_enemy(view, e.affects, e.radius_m);
            } else if constexpr (std::is_same_v<E, prog::Reveal>) {
                // Scout the first rival still playing; with none left, the centre.
                const auto& bases = view.world.map().bases;
                for (const state::PlayerState& p : view.state.players) {
                    // Besides the bot itself and players out of the match, this skips seats
                    // without a base on the map, which would index past the end of the list.
                    if (p.seat == view.seat || !p.in_match || p.seat >= bases.size()) continue;
                    return bases[p.seat].gate;
                }
                return view.world.map().centre;
            } else if constexpr (std::is_same_v<E, prog::Burn> || std::is_same_v<E, prog::Stun> ||
                                 std::is_same_v<E, prog::Drain> || std::is_same_v<E, prog::Launch>) {
                // These effects are aimed at enemies by their type alone; no affects value is
                // consulted.
                return enemy_cluster(view, e.radius_m);
            } else if constexpr (std::is_same_v<E, prog::Summon> || std::is_same_v<E, prog::RaiseDead>) {
                // Fresh units are wanted where own units are already fighting, so the engaged ones
                // set the point.
                return own_cluster(view, summon_radius_m, false);
            } else {
                // An effect type named in none of the branches stops the build here, so a new one
                // cannot slip through without a chosen aim.
                static_assert(std::is_same_v<E, prog::Undying> || std::is_same_v<E, prog::Lifesteal> ||
                              std::is_same_v<E, prog::Enrage> || std::is_same_v<E, prog::Recall>);
                return own_cluster(view, e.radius_m, false);
            }
        },
        effect);
}

// The seen enemy-seat unit with the most hit points; the lower id on a tie.
const state::Unit* strongest_enemy(const view::View& view) {
    // Compares hit points as they are, not as a share of the maximum: a unit with 300 of 1000
    // beats one with 200 of 200.
    const state::Unit* best = nullptr;
    for (const state::Unit* unit : enemy_seat_units(view))
        if (!best || core::num::total_cmp(unit->hp, best->hp) > 0) best = unit;
    return best;
}

// The own unit with the smallest share of its hit points left, if any is hurt.
const state::Unit* weakest_own(const view::View& view) {
    const state::Unit* best = nullptr;
    float best_share = 1.0f;
    for (const state::Unit* unit : view.own_units()) {
        const float share = view.health(*unit);
        // Unhurt units are left out, so a healthy army yields null and the power is kept. The
        // negated test would also skip a share that is not a number.
        if (!(share < 1.0f)) continue;
        if (!best || share < best_share) {
            best = unit;
            best_share = share;
        }
    }
    return best;
}

// The line points at a key inside the game data's upgrade tables, so it stays valid for as long as
// that data does.
struct Candidate {
    command::Shop shop;
    const std::string* line;
    std::uint32_t tier;
};

}  // namespace

std::optional<Vec2> own_cluster(const view::View& view, float radius_m, bool wounded) {
    std::vector<Vec2> points;
    for (const state::Unit* unit : view.own_units()) {
        // The two groups are chosen by different tests: a wounded unit need not be fighting, and
        // an engaged one may be at full health. A unit at exactly 0.7 of its hit points is not
        // wounded.
        const bool wanted = wounded ? view.health(*unit) < wounded_share : unit->engaged;
        if (wanted) points.push_back(unit->position);
    }
    return cluster(view, points, radius_m);
}

// The order in which the player's powers are stored is their priority. A break below leaves only
// the switch, so a power without a target does not end the search.
std::optional<command::Command> power(const view::View& view) {
    if (view.seat >= view.state.players.size()) return std::nullopt;
    const state::PlayerState& player = view.state.players[view.seat];
    const auto& powers = view.world.data().powers;
    for (const auto& [name, ready_at] : player.powers) {
        // A power may be cast in the very tick it becomes ready.
        if (view.state.tick < ready_at) continue;
        const auto def = powers.find(name);
        if (def == powers.end()) continue;
        const prog::Power& p = def->second;
        switch (p.target) {
            case prog::PowerTarget::Point: {
                // front() on an empty list is undefined, so a point power without effects is
                // passed over.
                if (p.effects.empty()) break;
                if (const auto at = point_aim(view, p.effects.front()))
                    return command::Command{command::Command::CastPower{name, *at}};
                break;
            }
            case prog::PowerTarget::EnemyUnit:
                if (const state::Unit* unit = strongest_enemy(view))
                    return command::Command{command::Command::CastPowerOn{name, unit->id}};
                break;
            case prog::PowerTarget::OwnUnit:
                if (const state::Unit* unit = weakest_own(view))
                    return command::Command{command::Command::CastPowerOn{name, unit->id}};
                break;
        }
    }
    return std::nullopt;
}

std::optional<command::Command> upgrade(const view::View& view) {
    if (view.seat >= view.state.players.size()) return std::nullopt;
    const state::PlayerState& player = view.state.players[view.seat];
    const auto& upgrades = view.world.data().upgrades;

    std::optional<Candidate> best;
    const auto consider = [&](command::Shop shop, const auto& lines) {
        for (const auto& [key, line] : lines) {
            // Shop name and key together form the name under which the player's research and
            // upgrades are filed, so the same key in both shops stays distinct.
            const std::string text = std::string(command::name(shop)) + "." + key;
            if (player.research.contains(text)) continue;
            const auto bought = player.upgrades.find(text);
            // The number of tiers bought is also the index of the next one. With three costs, a
            // player who owns 2 looks at costs[2], and one who owns 3 has finished the line.
            const std::uint32_t tier = bought == player.upgrades.end() ? 0 : bought->second;
            if (tier >= line.costs.size() || tier >= line.levels.size()) continue;
            if (player.level < line.levels[tier]) continue;
            // Lines the player cannot pay for drop out before tiers are compared, so an affordable
            // tier 2 is bought even while a dearer tier 0 waits.
            if (player.gold < static_cast<float>(line.costs[tier])) continue;
            // Lines come armory first and by key, so only a lower tier beats
            // the candidate already found.
            if (!best || tier < best->tier) best = Candidate{shop, &key, tier};
        }
    };
    consider(command::Shop::Armory, upgrades.armory);
    // Has to come after the armory: at equal tiers the armory line stays, while a workshop line at
    // tier 0 still beats an armory line at tier 1.
    consider(command::Shop::Workshop, upgrades.workshop);
    if (!best) return std::nullopt;
    return command::Command{command::Command::BuyUpgrade{best->shop, *best->line}};
}

}  // namespace sim::bot::spend
