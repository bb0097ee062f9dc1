/*
 * Builds one match from the default data, then steps it tick by tick: the brains all think on the
 * same state, their orders are pooled in seat order, and a single advance applies them.
 */
#include "bot_match.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "data/load.h"
#include "sim/bot/think.h"
#include "sim/play/balance.h"

namespace fuzz {

// With `ticks` 0 the loop never runs and the newly created match comes back.
sim::game_match::Match bot_match(std::uint64_t ticks, const BotWatch& watch) {
    auto loaded = data::load::load(VARNHOLT_SOURCE_DIR "/data", {});
    if (!loaded) {
        std::fprintf(stderr, "default data: %s\n", loaded.error().message().c_str());
        std::abort();
    }
    data::model::GameData data = std::move(loaded->data);
    // The line-up reads `data`, so it must be built before the next line moves `data` away.
    sim::game_match::Setup setup{sim::play::balance::line_up(data, 0), 0};
    auto created = sim::game_match::Match::create(std::move(data), std::move(setup));
    if (!created) {
        std::fprintf(stderr, "default match: %s\n", created.error().message().c_str());
        std::abort();
    }
    sim::game_match::Match match = *std::move(created);
    std::vector<sim::bot::Brain> brains;
    for (std::uint8_t seat = 0; seat < match.state().players.size(); ++seat)
        brains.push_back(sim::bot::Brain::create(match.world(), seat, 0));
    std::vector<sim::command::Commanded> commands;
    for (std::uint64_t t = 0; t < ticks; ++t) {
        commands.clear();
        for (sim::bot::Brain& brain : brains) {
            sim::bot::Thought thought = sim::bot::think(match.world(), match.state(), std::move(brain));
            // Thinking consumes the brain; storing the returned one carries it into the next tick.
            brain = std::move(thought.brain);
            commands.insert(commands.end(), thought.orders.begin(), thought.orders.end());
        }
        // An empty std::function throws when called, and the default watch has both empty.
        if (watch.commands) watch.commands(commands);
        auto [next, events] = std::move(match).advance(commands);
        // `match` was given up to `advance`, so it is refilled before the watcher or the next tick
        // reads it.
        match = std::move(next);
        if (watch.ticked) watch.ticked(match, events);
    }
    return match;
}

}  // namespace fuzz
