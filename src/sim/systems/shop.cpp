/*
 * Sells upgrade tiers and applies them once their research is done. `buy_upgrade` asks `refusal`
 * first, then takes the gold and files a research that starts when the shop is free. `finish`
 * collects the researches due at the current tick and passes each to `complete`, which adds hit
 * points to what already stands on the field, records the tier and removes the research. The key
 * from `line_key` ties these steps together, as it indexes both the player's finished tiers and
 * the running researches.
 */
#include "sim/systems/shop.h"

#include <algorithm>
#include <tuple>

#include "core/num.h"
#include "sim/rules/modifiers.h"
#include "sim/systems/commands/orders.h"

namespace sim::systems::shop {

using data::model::world::UpgradeLine;
using data::model::world::UpgradeStat;
using data::model::world::UpgradeTarget;
using state::State;
using state::StructureKind;

// The shop's name is part of the key so that lines of the same name in both shops stay apart.
std::string line_key(command::Shop shop, const std::string& line) {
    std::string key(command::name(shop));
    key += '.';
    key += line;
    return key;
}

const UpgradeLine* find_line(const data::model::GameData& data, command::Shop shop, const std::string& line) {
    const auto& lines = shop == command::Shop::Armory ? data.upgrades.armory : data.upgrades.workshop;
    const auto it = lines.find(line);
    return it == lines.end() ? nullptr : &it->second;
}

namespace {

// The count is also the index of the next tier: with 2 tiers done, `costs[2]` is the price of the
// third. A line never bought counts 0.
std::uint32_t tiers_done(const state::PlayerState& player, const std::string& key) {
    const auto it = player.upgrades.find(key);
    return it == player.upgrades.end() ? 0u : it->second;
}

// The shop works through its researches one after another: a new one
// starts when the last one under way in the same shop is done.
std::uint64_t queue_start(const state::PlayerState& player, command::Shop shop, std::uint64_t now) {
    // At tick 100, with researches in this shop ending at 160 and 220, a new one starts at 220.
    // Those of the other shop do not delay it, and the start is never earlier than now.
    std::uint64_t start = now;
    for (const auto& [key, research] : player.research)
        if (research.shop == shop) start = std::max(start, research.done_at);
    return start;
}

// The hit points a completed tier of the line adds, as a share of base hit
// points: the sum of its hit-point effects.
float hp_share(const UpgradeLine& line) {
    float x = 0.0f;
    for (const auto& effect : line.effects)
        if (effect.stat == UpgradeStat::Hp) x += effect.per_tier;
    return x;
}

// Gate lines cover gate towers as well, whereas tower lines leave them out. Units are no
// structures, so `complete` handles them in a branch of its own.
bool aimed_at(UpgradeTarget target, StructureKind kind) {
    switch (target) {
        case UpgradeTarget::Towers: return kind == StructureKind::Tower;
        case UpgradeTarget::Gate: return kind == StructureKind::Gate || kind == StructureKind::GateTower;
        case UpgradeTarget::Units: return false;
    }
    return false;
}

}  // namespace

std::optional<std::string> refusal(const world::World& world, const State& state, std::uint8_t seat,
                                   command::Shop shop, const std::string& line) {
    // The range test comes first because the player is indexed right after it, here and below.
    if (seat >= state.players.size() || !state.players[seat].in_match)
        return "seat " + std::to_string(seat) + " is not in the match";
    const UpgradeLine* found = find_line(world.data(), shop, line);
    if (!found) return "the " + std::string(command::name(shop)) + " has no line " + line;
    const state::PlayerState& player = state.players[seat];
    const std::string key = line_key(shop, line);
    // One research per line at a time: the next tier is worked out from the finished ones, so a
    // second purchase would pay for the same tier again.
    if (player.research.contains(key)) return found->name + " is already being researched";
    const std::uint32_t t = tiers_done(player, key);
    // A tier exists only where both lists have an entry: 3 costs and 2 levels make 2 tiers. This
    // also keeps `costs[t]` in range here and in `buy_upgrade`.
    if (t >= found->costs.size() || t >= found->levels.size()) return found->name + " is fully upgraded";
    if (player.level < found->levels[t])
        return found->name + " tier " + std::to_string(std::uint64_t{t} + 1) + " needs level " +
               std::to_string(found->levels[t]);
    if (static_cast<float>(found->costs[t]) > player.gold)
        return found->name + " costs " + std::to_string(found->costs[t]) + " gold";
    return std::nullopt;
}

Finished finish(const world::World& world, State state) {
    // The due researches are copied out first, since `complete` takes the state over and erases
    // entries from the very maps read here.
    std::vector<std::tuple<std::uint8_t, std::string, state::Research>> due;
    for (std::size_t s = 0; s < state.players.size(); ++s) {
        const state::PlayerState& player = state.players[s];
        if (!player.in_match) continue;
        for (const auto& [key, research] : player.research)
            if (research.done_at <= state.tick) due.emplace_back(static_cast<std::uint8_t>(s), key, research);
    }
    Finished out{std::move(state), {}};
    for (const auto& [seat, key, research] : due) {
        Completed done = complete(world, std::move(out.state), seat, key, research);
        out.state = std::move(done.state);
        out.events.push_back(std::move(done.event));
    }
    return out;
}

Completed complete(const world::World& world, State state, std::uint8_t seat, const std::string& key,
                   const state::Research& research) {
    // A line absent from the data adds no hit points, but its tier is still recorded and its
    // research removed.
    if (const UpgradeLine* line = find_line(world.data(), research.shop, research.line)) {
        const float x = hp_share(*line);
        if (line->target == UpgradeTarget::Units) {
            for (auto& [id, unit] : state.units) {
                if (unit.owner != ids::Owner::of_seat(seat)) continue;
                // The gain is a share of base hit points, whatever the unit has left: with a base
                // of 200 and a share of 0.1, a unit at 50 rises to 70. Kinds without base hit
                // points gain nothing.
                if (const auto base = world.base_hp(unit.kind)) unit.hp += x * *base;
            }
        } else {
            for (auto& [id, structure] : state.structures) {
                if (structure.seat != seat || !structure.standing || !aimed_at(line->target, structure.kind)) continue;
                structure.hp += x * rules::structure_def(world.data(), structure.kind).stats.hp;
            }
        }
    }
    if (seat < state.players.size()) {
        state::PlayerState& player = state.players[seat];
        // `key` and `research` must not refer into this player's `research` map: the erase would
        // end them while the event below still reads `research`. `finish` passes copies.
        player.upgrades.insert_or_assign(key, research.tier);
        player.research.erase(key);
    }
    return {std::move(state), event::Event::UpgradeBought{seat, research.shop, research.line, research.tier}};
}

}  // namespace sim::systems::shop

namespace sim::systems::commands {

Applied buy_upgrade(const world::World& world, state::State state, std::uint8_t seat,
                    const command::Command::BuyUpgrade& c) {
    // Passing this test is what allows the steps below to dereference the line, index the player
    // and read `costs[t]` unchecked.
    if (auto why = shop::refusal(world, state, seat, c.shop, c.line)) return settle(std::move(state), std::move(*why));

    const auto& line = *shop::find_line(world.data(), c.shop, c.line);
    state::PlayerState& player = state.players[seat];
    const std::string key = shop::line_key(c.shop, c.line);
    const std::uint32_t t = shop::tiers_done(player, key);
    // A tier without a listed duration takes 0 ticks, though it still waits for its turn in the
    // shop.
    const std::uint64_t duration = t < line.research_s.size() ? world.ticks(line.research_s[t]) : 0;
    // Must be read before the new research is filed, or that research would count as one to wait
    // for. At tick 1000, with another ending at 1300 and a duration of 400, this one runs from
    // 1300 to 1700.
    const std::uint64_t start = shop::queue_start(player, c.shop, state.tick);

    state::Research research;
    research.shop = c.shop;
    research.line = c.line;
    research.tier = t + 1;
    research.started = start;
    research.done_at = core::num::tick_add(start, duration);
    // The full price is paid at once, even when the research has to wait for its start.
    player.gold -= static_cast<float>(line.costs[t]);
    player.research.insert_or_assign(key, std::move(research));
    return settle(std::move(state), Success{{}, event::Event::ResearchStarted{seat, c.shop, c.line, t + 1}});
}

}  // namespace sim::systems::commands
