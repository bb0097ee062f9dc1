#include "sim/bot/think.h"

#include <optional>
#include <utility>
#include <variant>

#include "core/num.h"
#include "sim/bot/army.h"
#include "sim/bot/crowns.h"
#include "sim/bot/island.h"
#include "sim/bot/spend.h"
#include "sim/bot/view.h"

namespace sim::bot {

Thought think(const world::World& world, const state::State& state, Brain brain) {
    const std::uint64_t now = state.tick;
    const std::uint8_t seat = brain.seat;
    if (seat >= state.players.size()) return {std::move(brain), {}};
    if (std::holds_alternative<state::Phase::Finished>(state.phase.value)) return {std::move(brain), {}};
    if (now < brain.next_think) return {std::move(brain), {}};
    if (!state.players[seat].in_match) return {std::move(brain), {}};

    const view::View view(world, state, seat);
    std::vector<command::Command> orders;

    // Whatever the phase, a bot's first think (also when it takes over a
    // vacant seat) sends new units to the forecourt.
    if (!brain.started && seat < world.map().bases.size())
        orders.emplace_back(command::Command::SetRally{world.map().bases[seat].forecourt_centre});

    Brain next = brain;
    if (state.phase.is_battle()) {
        rng::Pcg32 rng = brain.rng;

        const island::HeroStep hero = island::hero(view, brain, rng);
        if (hero.order) orders.push_back(*hero.order);
        if (hero.weighed) next.last_pick = now;

        std::optional<command::Command> purchase = spend::upgrade(view);
        if (std::optional<command::Command> crown = crowns::crown(view, purchase.has_value())) purchase = std::move(crown);
        if (purchase) orders.push_back(std::move(*purchase));

        if (std::optional<command::Command> cast = spend::power(view)) orders.push_back(std::move(*cast));

        army::Decision army = army::decide(view, brain.plan, brain.next_regroup, rng);
        for (command::Command& order : army.orders) orders.push_back(std::move(order));
        if (army.regroup) next.next_regroup = *army.regroup;
        next.plan = army.plan;
        next.rng = rng;
    }

    // Saturating: an absurd interval means "think no more", never a wrap
    // back to the past that would have the bot think every tick.
    next.next_think = core::num::tick_add(now, interval(world));
    next.started = true;

    Thought thought{std::move(next), {}};
    thought.orders.reserve(orders.size());
    for (command::Command& order : orders) thought.orders.push_back(command::Commanded{seat, std::move(order)});
    return thought;
}

}  // namespace sim::bot
