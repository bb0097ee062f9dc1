/*
 * Carries each seat through its card choice and level-up, then turns the chosen cards into hit
 * points. `advance` hands every player in turn to `advance_player` along with one shared table of
 * holds, so a seat that levels up fixes the release tick for those after it, even within the same
 * tick. The events gathered on the way are also the input of `strengthen_for`, which runs once all
 * players are back in the state.
 */
#include "sim/systems/levels.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <variant>

#include "core/num.h"
#include "sim/rules/heroes.h"

namespace sim::systems::levels {

namespace {

namespace pm = data::model::progression;

const pm::Hero* hero_of(const world::World& world, const state::PlayerState& player) {
    const auto& heroes = world.data().heroes;
    const auto it = heroes.find(player.hero);
    return it == heroes.end() ? nullptr : &it->second;
}

// The record of the level after `level`, or nullptr at the top. A level at
// the very end of the number range has no next level rather than wrapping
// round to level 0.
const pm::Level* next_level(const world::World& world, std::uint32_t level) {
    if (level == std::numeric_limits<std::uint32_t>::max()) return nullptr;
    const auto& levels = world.data().levels;
    const auto it = levels.find(level + 1);
    return it == levels.end() ? nullptr : &it->second;
}

// A full post-level-up hold counted from `now`.
std::uint64_t hold_end(const world::World& world, std::uint64_t now) {
    return core::num::tick_add(now, world.ticks(world.data().rules.match.level_up_hold_s));
}

}  // namespace

std::optional<std::string> refusal(const world::World& world, const state::PlayerState& player) {
    const pm::Level* next = next_level(world, player.level);
    // Comes first because the XP test below reads `next`.
    if (!next) return "you already reached the highest level";
    if (!player.in_match) return "you are out of the match";
    if (static_cast<float>(next->xp_required) > player.xp) return "not enough XP for the next level";
    // `level_up` itself puts the avatar in this state, so a seat with XP for several levels takes
    // one and must wait for its avatar before the next.
    if (std::holds_alternative<state::AvatarState::Held>(player.avatar.value))
        return "wait until your avatar is free on the island";
    return std::nullopt;
}

bool ready(const world::World& world, const state::PlayerState& player) { return !refusal(world, player); }

std::uint64_t release(const world::World& world, const LevelHolds& holds, std::uint64_t now, std::uint32_t level) {
    const auto it = holds.find(level);
    return it != holds.end() ? it->second : hold_end(world, now);
}

LevelledUp level_up(const world::World& world, std::uint64_t now, state::PlayerState player,
                    std::uint64_t release_at) {
    const std::uint32_t level = player.level + 1;
    player.level = level;
    // Cleared before the hero is looked up, so a level without a card, or an unknown hero, leaves
    // no choice open.
    player.pending.reset();
    if (const pm::Hero* hero = hero_of(world, player)) {
        const bool offered =
            std::any_of(hero->cards.begin(), hero->cards.end(), [&](const pm::Card& c) { return c.level == level; });
        if (offered) player.pending = level;
    }
    // The release tick may already have passed for a late seat: if the first seat fixed 500, one
    // arriving at 450 is held until 500, and one arriving at 700 only until 700.
    player.avatar.value = state::AvatarState::Held{level, std::max(now, release_at)};
    // Counted from `now` and not from the release tick, so a late seat still gets the full time to
    // choose.
    player.choice_deadline = hold_end(world, now);
    player.spawn_budget = 0;
    const event::Event::LevelReached reached{player.seat, level};
    return {std::move(player), reached};
}

Chosen choose(const world::World& world, std::uint64_t now, state::PlayerState player, std::uint64_t option) {
    if (!player.pending || option > 1) return {std::move(player), std::nullopt};
    const pm::Hero* hero = hero_of(world, player);
    if (!hero) return {std::move(player), std::nullopt};
    const std::uint32_t level = *player.pending;
    const pm::Path path = option == 0 ? pm::Path::Light : pm::Path::Dark;
    const auto card = std::find_if(hero->cards.begin(), hero->cards.end(),
                                   [&](const pm::Card& c) { return c.level == level && c.path == path; });
    // The choice stays open here, as `pending` is cleared only once a card is found.
    if (card == hero->cards.end()) return {std::move(player), std::nullopt};
    player.cards.push_back(card->power);
    // A power granted again keeps the tick it was first usable from.
    player.powers.emplace(card->power, now);
    player.pending.reset();
    event::Event::CardChosen chosen{player.seat, level, card->power};
    return {std::move(player), std::move(chosen)};
}

state::State strengthen_for(const world::World& world, state::State state, std::span<const event::Event> events) {
    for (const event::Event& e : events) {
        // `LevelReached` events arrive in the same list and are passed over.
        const auto* chosen = std::get_if<event::Event::CardChosen>(&e.value);
        if (!chosen) continue;
        const pm::Hero* hero = rules::heroes::hero_of(world.data(), state, chosen->seat);
        if (!hero) continue;
        const pm::Card* card = hero->card(chosen->power);
        if (!card) continue;
        state.units = rules::heroes::strengthen(world, std::move(state.units), chosen->seat, *hero, *card);
        state.structures = rules::heroes::reinforce(world, std::move(state.structures), chosen->seat, *card);
    }
    return state;
}

PlayerAdvanced advance_player(const world::World& world, std::uint64_t now, state::PlayerState player,
                              LevelHolds& holds) {
    std::vector<event::Event> events;
    // An overdue choice is settled before the level-up below, which would drop it and lose the
    // card. The deadline tick itself already counts as overdue, and option 0 makes the light card
    // the default.
    if (player.pending && now >= player.choice_deadline) {
        Chosen pick = choose(world, now, std::move(player), 0);
        player = std::move(pick.player);
        if (pick.chosen) events.emplace_back(std::move(*pick.chosen));
    }
    if (!world.data().rules.match.manual_level_up && ready(world, player)) {
        const std::uint32_t level = player.level + 1;
        const std::uint64_t until = release(world, holds, now, level);
        // `emplace` keeps an entry that is already there, so later seats cannot shift the tick the
        // first one fixed.
        holds.emplace(level, until);
        LevelledUp up = level_up(world, now, std::move(player), until);
        player = std::move(up.player);
        events.emplace_back(up.reached);
    }
    return {std::move(player), std::move(events)};
}

Advanced advance(const world::World& world, state::State state) {
    // A working copy, put back after the loop.
    LevelHolds holds = state.level_holds;
    std::vector<event::Event> events;
    for (state::PlayerState& player : state.players) {
        PlayerAdvanced next = advance_player(world, state.tick, std::move(player), holds);
        player = std::move(next.player);
        for (event::Event& e : next.events) events.push_back(std::move(e));
    }
    state.level_holds = std::move(holds);
    // Must follow the loop: each player is moved out of the state while being advanced, and the
    // seat's hero is looked up through the state.
    state = strengthen_for(world, std::move(state), events);
    return {std::move(state), std::move(events)};
}

}  // namespace sim::systems::levels
