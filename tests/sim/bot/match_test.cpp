// Four computer players on the default content, through the match value
// exactly as the server will drive them: each tick every bot may think over
// the state before the tick, and its orders go into that tick's commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include "data/load.h"
#include "sim/bot/brain.h"
#include "sim/bot/think.h"
#include "sim/game_match.h"

namespace {

using sim::event::Event;

struct Played {
    std::map<std::size_t, std::size_t> counts;  // event variant index -> count
    std::size_t structures_lost = 0;
    std::size_t commands = 0;
    sim::state::State last;
};

Played play(std::uint64_t seed, std::uint64_t ticks) {
    auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
    if (!loaded) throw std::runtime_error(loaded.error().message());
    auto created = sim::game_match::Match::create(loaded->data, {{"aldric", "brenna", "ilyra", "grosh"}, seed});
    if (!created) throw std::runtime_error(created.error().message());
    sim::game_match::Match m = *std::move(created);
    std::vector<sim::bot::Brain> brains;
    for (std::uint8_t seat = 0; seat < 4; ++seat) brains.push_back(sim::bot::Brain::create(m.world(), seat, seed));
    Played out;
    const std::size_t structures = m.state().structures.size();
    for (std::uint64_t t = 0; t < ticks; ++t) {
        std::vector<sim::command::Commanded> commands;
        for (auto& brain : brains) {
            auto thought = sim::bot::think(m.world(), m.state(), std::move(brain));
            brain = std::move(thought.brain);
            commands.insert(commands.end(), thought.orders.begin(), thought.orders.end());
        }
        out.commands += commands.size();
        auto [next, events] = std::move(m).advance(commands);
        m = std::move(next);
        for (const Event& e : events) ++out.counts[e.value.index()];
    }
    for (const auto& [id, s] : m.state().structures) out.structures_lost += !s.standing;
    out.structures_lost += structures - m.state().structures.size();
    out.last = m.state();
    return out;
}

template <class E>
std::size_t seen(const Played& p) {
    const auto it = p.counts.find(sim::event::Event{E{}}.value.index());
    return it == p.counts.end() ? 0 : it->second;
}

// Ten match minutes: the first structure falls after about nine. That takes
// tens of seconds even optimised, so the unoptimised sanitizer build leaves
// it to the optimised one.
TEST(BotMatch, FourBotsRaiseFightBuyCrownLevelAndCast) {
#ifndef NDEBUG
    GTEST_SKIP() << "runs in the optimised build";
#endif
    const Played p = play(5, 12000);
    EXPECT_GT(p.commands, 0u);
    EXPECT_GT(seen<Event::UnitSpawned>(p), 40u);
    EXPECT_GT(seen<Event::UnitDied>(p), 10u);
    EXPECT_GT(seen<Event::ResearchStarted>(p), 0u);
    EXPECT_GT(seen<Event::CrownStarted>(p), 0u);
    EXPECT_GT(seen<Event::LevelReached>(p), 0u);
    EXPECT_GT(seen<Event::PowerCast>(p), 0u);
    EXPECT_GT(p.structures_lost, 0u);
}

}  // namespace
