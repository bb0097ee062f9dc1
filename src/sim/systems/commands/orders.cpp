// The hero's own orders: the avatar's walks on the islands, the level-up,
// the card choice and the two kinds of power cast. Every check comes before
// the first change, so a refusal hands back the state exactly as it came.
#include "sim/systems/commands/orders.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/num.h"
#include "sim/fog.h"
#include "sim/map/geometry.h"
#include "sim/map/island.h"
#include "sim/systems/levels.h"
#include "sim/systems/powers/powers.h"

namespace sim::systems::commands {

using data::model::progression::Power;
using data::model::progression::PowerTarget;
using map::island::Spot;
using state::AvatarState;
using state::PlayerState;
using state::State;

namespace {

constexpr const char* held = "the avatar is held after levelling up";
constexpr const char* out_of_sight = "the target is gone or out of sight";

std::string no_carousel(std::uint32_t level) { return "there is no carousel for level " + std::to_string(level); }
std::string locked(std::uint32_t level) { return "level " + std::to_string(level) + " is still locked"; }

// Why an island walk to `level` may not start, before the avatar is asked.
std::optional<std::string> level_closed(const world::World& world, const PlayerState& player, std::uint32_t level) {
    if (world.carousel(level) == nullptr) return no_carousel(level);
    if (level > player.level) return locked(level);
    return std::nullopt;
}

// A hold that has not run out yet, if the avatar is under one.
const AvatarState::Held* holding(const AvatarState& avatar, std::uint64_t now) {
    const auto* h = std::get_if<AvatarState::Held>(&avatar.value);
    return h != nullptr && now < h->until ? h : nullptr;
}

// Where the avatar counts as being for a new walk: where it stands, where
// it is heading, or the centre of its level once its hold is over. None
// while a hold still lasts.
std::optional<Spot> current_spot(const AvatarState& avatar, std::uint64_t now) {
    if (const auto* s = std::get_if<AvatarState::Standing>(&avatar.value)) return s->spot;
    if (const auto* w = std::get_if<AvatarState::Walking>(&avatar.value)) return w->to;
    const auto& h = std::get<AvatarState::Held>(avatar.value);
    if (now < h.until) return std::nullopt;
    return Spot{Spot::Centre{h.level}};
}

// A walk from `current` to `to`. An avatar on a free point of its level
// sets out from that level's centre, the walk's time counted from the point.
AvatarState walk(const world::World& world, std::uint64_t now, const std::optional<Vec2>& free_point,
                 const Spot& current, const Spot& to) {
    const Spot from = free_point ? Spot{Spot::Centre{current.level()}} : current;
    const float seconds = map::island::walk_seconds_from(world.data(), free_point, from, to);
    return AvatarState{AvatarState::Walking{from, to, core::num::tick_add(now, world.ticks(seconds)), free_point}};
}

std::string wrong_target(const Power& power, PowerTarget wants) {
    return power.name + " must be cast on " + (wants == PowerTarget::EnemyUnit ? "an enemy unit" : "one of your units");
}

Applied cast(const world::World& world, State state, std::uint8_t seat, const std::string& key, const Power& power,
             const powers::Aim& aim) {
    auto released = powers::release(world, std::move(state), seat, key, power, aim);
    return settle(std::move(released.state), Success{std::move(released.strikes), std::move(released.event)});
}

}  // namespace

Applied walk_avatar(const world::World& world, State state, std::uint8_t seat, const command::Command::WalkAvatar& c) {
    if (std::holds_alternative<state::Phase::Opening>(state.phase.value))
        return refuse(std::move(state), "the island opens when the battle starts");
    PlayerState& player = state.players[seat];
    if (auto why = level_closed(world, player, c.level)) return refuse(std::move(state), std::move(*why));
    if (map::island::unit_at(world.data(), c.level, c.pedestal) == nullptr)
        return refuse(std::move(state),
                      "level " + std::to_string(c.level) + " has no open pedestal " + std::to_string(c.pedestal));
    const std::optional<Spot> current = current_spot(player.avatar, state.tick);
    if (!current) return refuse(std::move(state), held);

    const Spot destination{Spot::Pedestal{c.level, c.pedestal}};
    if (*current == destination && !player.stroll_point)
        player.avatar = AvatarState{AvatarState::Standing{destination}};
    else
        player.avatar = walk(world, state.tick, player.stroll_point, *current, destination);
    player.stroll_point.reset();
    return done(std::move(state));
}

Applied stroll(const world::World& world, State state, std::uint8_t seat, const command::Command::Stroll& c) {
    PlayerState& player = state.players[seat];
    if (auto why = level_closed(world, player, c.level)) return refuse(std::move(state), std::move(*why));

    if (const AvatarState::Held* h = holding(player.avatar, state.tick)) {
        if (c.level != h->level) return refuse(std::move(state), held);
        // A held avatar may only step about the field round its level's centre.
        const float r = core::num::fmax(world.data().rules.match.hold_field_radius_m - 0.8f, 0.0f);
        Vec2 point = c.to;
        if (map::geometry::length(point) > r) point = map::geometry::unit_or_zero(point) * r;
        player.stroll_point = point;
        return done(std::move(state));
    }

    const Spot current = *current_spot(player.avatar, state.tick);
    // The level's centre lies this far up the island plane; the ground point
    // is taken there and handed back relative to the centre again.
    const float rise =
        c.level == 0 ? 0.0f : static_cast<float>(c.level - 1) * world.data().map.island.level_rise_m;
    Vec2 ground = map::island::inset_ground_point(world.data(), c.level, Vec2{c.to.x, c.to.y + rise}, 0.0f);
    ground.y = ground.y - rise;

    if (current.level() == c.level)
        player.avatar = AvatarState{AvatarState::Standing{current}};
    else
        player.avatar = walk(world, state.tick, player.stroll_point, current, Spot{Spot::Centre{c.level}});
    player.stroll_point = ground;
    return done(std::move(state));
}

Applied level_up(const world::World& world, State state, std::uint8_t seat) {
    if (auto why = levels::refusal(world, state.players[seat])) return refuse(std::move(state), std::move(*why));
    const std::uint32_t next = state.players[seat].level + 1;
    const std::uint64_t until = levels::release(world, state.level_holds, state.tick, next);
    // The first seat to reach a level fixes its hold for every later one.
    state.level_holds.emplace(next, until);
    auto up = levels::level_up(world, state.tick, std::move(state.players[seat]), until);
    state.players[seat] = std::move(up.player);
    return settle(std::move(state), Success{{}, event::Event{up.reached}});
}

Applied choose_card(const world::World& world, State state, std::uint8_t seat, const command::Command::ChooseCard& c) {
    auto pick = levels::choose(world, state.tick, state.players[seat], c.option);
    if (!pick.chosen) return refuse(std::move(state), "there is no card to choose for this option");
    state.players[seat] = std::move(pick.player);
    const event::Event chosen{std::move(*pick.chosen)};
    state = levels::strengthen_for(world, std::move(state), std::span<const event::Event>(&chosen, 1));
    return settle(std::move(state), Success{{}, chosen});
}

Applied cast_power(const world::World& world, State state, std::uint8_t seat, const command::Command::CastPower& c) {
    const auto ready = powers::ready(world.data().powers, state, seat, c.power);
    if (!ready) return refuse(std::move(state), ready.error());
    const Power& power = **ready;
    if (power.target != PowerTarget::Point) return refuse(std::move(state), wrong_target(power, power.target));
    return cast(world, std::move(state), seat, c.power, power, powers::Aim{std::nullopt, c.at});
}

Applied cast_power_on(const world::World& world, State state, std::uint8_t seat,
                      const command::Command::CastPowerOn& c) {
    const auto ready = powers::ready(world.data().powers, state, seat, c.power);
    if (!ready) return refuse(std::move(state), ready.error());
    const Power& power = **ready;
    if (power.target == PowerTarget::Point)
        return refuse(std::move(state), power.name + " is cast on the ground, not on a unit");
    const auto it = state.units.find(c.target);
    if (it == state.units.end()) return refuse(std::move(state), out_of_sight);
    const state::Unit& unit = it->second;
    if (!fog::Observers::of(world, state, seat).spots(state, unit, seat)) return refuse(std::move(state), out_of_sight);
    const bool enemy = unit.owner != ids::Owner::of_seat(seat);
    if ((power.target == PowerTarget::EnemyUnit) != enemy) return refuse(std::move(state), wrong_target(power, power.target));
    const powers::Aim aim{unit.id, unit.position};
    return cast(world, std::move(state), seat, c.power, power, aim);
}

}  // namespace sim::systems::commands
