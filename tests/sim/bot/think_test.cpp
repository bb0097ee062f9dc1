// One computer player's turn: when it thinks, what its first think sends,
// the order of its orders, the brain it hands back, and bots playing a
// whole match deterministically.
#include "sim/bot/think.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/load.h"
#include "sim/game_match.h"

namespace {

using data::model::GameData;
using sim::Vec2;
using sim::bot::Brain;
using sim::bot::think;
using sim::bot::Thought;
using sim::command::Command;
using sim::command::Commanded;
using sim::state::Phase;
using sim::state::State;
using sim::world::World;

// The largest tick a counter can hold, standing for a think that does not come round again; a
// think interval too long to count is expected to end up at this value.
constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();

// Used both to build the map and to state the expected rally point, so the two agree by
// construction: seat 0 gets (100, 50) and seat 3 gets (130, 50).
Vec2 forecourt(std::uint8_t seat) { return {100.0f + 10.0f * seat, 50.0f}; }

// A 20 Hz world with a one-second think interval, four bases and tuning that
// keeps the army from raiding (and so from drawing).
GameData quiet_data() {
    GameData data;
    // With the one-second interval below this makes 20 ticks between thinks, the step behind
    // expected values such as 9, 29, 49 and 5000 to 5020.
    data.rules.simulation.tick_hz = 20;
    data.bots.decision_interval_s = 1.0f;
    data.bots.raid_level_lead = 1000;
    data.bots.raid_after_s = 1e6f;
    data.bots.all_in_after_s = 1e6f;
    data.bots.warden_patience_s = 0.0f;
    data.bots.pick_review_s = 10.0f;
    data.levels[1].xp_required = 0;
    // A player with 150 xp can therefore afford level 2, while the default of a fresh player state
    // leaves the level-up step out of the other tests.
    data.levels[2].xp_required = 100;
    return data;
}

World world_of(GameData data) {
    sim::map::MapGeometry map;
    map.centre = {250, 250};
    map.size_m = 500;
    map.centre_zone_radius_m = 20;
    map.middle_radius_m = 60;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::map::Base base;
        base.seat = seat;
        base.forecourt_centre = forecourt(seat);
        base.forecourt_radius_m = 8;
        // The gate lies 10 m from the forecourt's centre, 2 m beyond its 8 m radius.
        base.gate = forecourt(seat) + Vec2{0, 10};
        map.bases.push_back(base);
    }
    return World(std::move(data), std::move(map));
}

State state_at(std::uint64_t tick, Phase phase) {
    State state;
    state.tick = tick;
    state.phase = phase;
    // Players are pushed in seat order, so players[seat] is that seat's player; the tests index by
    // seat and rely on it.
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        // At a level's centre with no pedestals to weigh: the hero step is
        // quiet unless a test says otherwise.
        p.avatar.value = sim::state::AvatarState::Standing{sim::map::island::Spot{sim::map::island::Spot::Centre{1}}};
        state.players.push_back(p);
    }
    return state;
}

const Phase opening{Phase::Opening{600}};
const Phase battle{Phase::Battle{}};

Commanded rally(std::uint8_t seat) { return {seat, Command{Command::SetRally{forecourt(seat)}}}; }

TEST(BotThink, StaysIdleOutsideItsTurn) {
    const World world = world_of(quiet_data());
    Brain brain = Brain::create(world, 1, 0);
    // The cases other than the first run at tick 40, when a think is due, so their idleness has to
    // come from the phase, the elimination or the absent seat and not from the timer.
    brain.next_think = 40;
    struct Case {
        const char* name;
        State state;
        std::uint8_t seat;
    };
    State eliminated = state_at(40, battle);
    eliminated.players[1].in_match = false;
    State two_players = state_at(40, battle);
    two_players.players.resize(2);
    const std::vector<Case> cases = {
        {"before its tick", state_at(39, battle), 1},
        {"match finished", state_at(40, Phase{Phase::Finished{0}}), 1},
        {"player eliminated", eliminated, 1},
        {"seat not in the state", two_players, 2},
    };
    for (const Case& c : cases) {
        Brain b = brain;
        b.seat = c.seat;
        const Thought t = think(world, c.state, b);
        // Comparing the whole brain shows that an idle call neither moves next_think nor uses up a
        // random draw.
        EXPECT_EQ(t.brain, b) << c.name;
        EXPECT_TRUE(t.orders.empty()) << c.name;
    }
}

TEST(BotThink, FirstThinkInTheOpeningOnlyRallies) {
    const World world = world_of(quiet_data());
    const Brain brain = Brain::create(world, 0, 0);
    // The ticks below build on this start: the think at 9 is due, and the next one follows at 9 +
    // 20 = 29. If the starting tick changes, the later numbers must change with it.
    ASSERT_EQ(brain.next_think, 9u);

    const Thought first = think(world, state_at(9, opening), brain);
    EXPECT_EQ(first.orders, (std::vector<Commanded>{rally(0)}));
    Brain want = brain;
    want.next_think = 29;
    want.started = true;
    EXPECT_EQ(first.brain, want);

    // Nothing in between, and nothing at the next think of the opening.
    EXPECT_EQ(think(world, state_at(28, opening), first.brain).brain, first.brain);
    const Thought second = think(world, state_at(29, opening), first.brain);
    EXPECT_TRUE(second.orders.empty());
    want.next_think = 49;
    EXPECT_EQ(second.brain, want);
}

TEST(BotThink, TakingOverInBattleRalliesThenRunsTheHeroStep) {
    const World world = world_of(quiet_data());
    const Brain brain = Brain::create(world, 2, 5);  // next_think long past
    State state = state_at(5000, battle);
    // 150 xp is past the 100 needed for level 2, so a level-up is due as soon as the hero step
    // runs.
    state.players[2].xp = 150;
    const Thought t = think(world, state, brain);
    // Guards the indexing below. The count is a minimum because further orders may follow the
    // rally and the level-up, whose positions are fixed.
    ASSERT_GE(t.orders.size(), 2u);
    EXPECT_EQ(t.orders[0], rally(2));
    EXPECT_EQ(t.orders[1], (Commanded{2, Command{Command::LevelUp{}}}));
    for (const Commanded& c : t.orders) EXPECT_EQ(c.seat, 2);
    EXPECT_TRUE(t.brain.started);
    // The next think counts from the current tick, not from the overdue one, so a bot taking over
    // late does not run a burst of thinks to catch up.
    EXPECT_EQ(t.brain.next_think, 5020u);

    // Once started it rallies no more.
    const Thought again = think(world, state_at(5020, battle), t.brain);
    for (const Commanded& c : again.orders) EXPECT_FALSE(std::holds_alternative<Command::SetRally>(c.command.value));
}

TEST(BotThink, TheBrainCarriesTheHeroStepsDrawsAndPick) {
    const World world = world_of(quiet_data());
    Brain brain = Brain::create(world, 0, 0);
    brain.started = true;
    brain.next_think = 100;
    State state = state_at(100, battle);
    // An open card choice gives the hero step something to answer, and the answer takes a random
    // draw.
    state.players[0].pending = 1;
    const Thought card = think(world, state, brain);
    // Works on a copy of the brain's generator to predict the choice: one draw, whose lowest bit
    // picks option 0 or 1. The copy ends one draw further on, which is where the returned brain
    // must stand too; an extra or missing draw in think would break the comparison.
    sim::rng::Pcg32 rng = brain.rng;
    const std::uint64_t option = rng.next_u32() & 1u;
    EXPECT_EQ(card.orders, (std::vector<Commanded>{{0, Command{Command::ChooseCard{option}}}}));
    EXPECT_EQ(card.brain.rng, rng);
    EXPECT_EQ(card.brain.last_pick, brain.last_pick);

    // Weighing the pedestals sets last_pick even when no order follows.
    state.players[0].pending.reset();
    // Starts again from the original brain rather than from card.brain, so the unchanged generator
    // checked below means that weighing the pedestals takes no draw.
    const Thought weigh = think(world, state, brain);
    EXPECT_TRUE(weigh.orders.empty());
    EXPECT_EQ(weigh.brain.last_pick, 100u);
    EXPECT_EQ(weigh.brain.rng, brain.rng);
    // The same world, state and brain give the same thought again: think leaves its inputs alone
    // and keeps nothing between calls.
    EXPECT_EQ(think(world, state, brain), weigh);
}

TEST(BotThink, AnAbsurdIntervalStopsTheBotInsteadOfRunningItEveryTick) {
    GameData data = quiet_data();
    data.bots.decision_interval_s = 1e30f;
    const World world = world_of(std::move(data));
    // 1e30 seconds at 20 ticks a second is far beyond 64 bits, so the interval has to clamp to the
    // maximum.
    ASSERT_EQ(sim::bot::interval(world), never);
    Brain brain = Brain::create(world, 3, 8);
    brain.next_think = 5;
    const Thought first = think(world, state_at(5, opening), brain);
    EXPECT_EQ(first.orders, (std::vector<Commanded>{rally(3)}));
    // The sum must clamp as well: 5 plus the maximum would wrap round to 4, a tick already past,
    // and the bot would be due at once on the following ticks.
    EXPECT_EQ(first.brain.next_think, never);
    // Covers the tick right after the think, one far into a match, and the last tick before the
    // clamped one.
    for (std::uint64_t tick : {std::uint64_t{6}, std::uint64_t{1000000}, never - 1}) {
        const Thought later = think(world, state_at(tick, battle), first.brain);
        EXPECT_EQ(later.brain, first.brain) << tick;
        EXPECT_TRUE(later.orders.empty()) << tick;
    }
}

const GameData& default_data() {
    // Loaded on the first call and shared from then on. If loading throws, the static stays
    // uninitialised and the next call tries again.
    static const GameData data = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) throw std::runtime_error(loaded.error().message());
        return loaded->data;
    }();
    return data;
}

struct Played {
    State state;
    std::vector<std::vector<std::uint64_t>> thinks;  // per seat, ticks with orders
    std::vector<Commanded> first_orders;            // each seat's first order
};

// Four bots play a match from its start, thinking before every tick.
Played play(std::uint64_t seed, std::uint64_t ticks) {
    auto made = sim::game_match::Match::create(default_data(), {{"aldric", "brenna", "ilyra", "morvath"}, seed});
    if (!made) throw std::runtime_error("cannot set up the match");
    sim::game_match::Match match = std::move(*made);
    std::vector<Brain> brains;
    // Brains are stored in seat order and share the match's seed, so only the seat number sets
    // their creation apart.
    for (std::uint8_t seat = 0; seat < 4; ++seat) brains.push_back(Brain::create(match.world(), seat, seed));
    Played out;
    out.thinks.resize(4);
    out.first_orders.resize(4);
    for (std::uint64_t i = 0; i < ticks; ++i) {
        std::vector<Commanded> orders;
        for (Brain& brain : brains) {
            // The match does not advance until the four bots have thought, so they decide from the
            // same state and none sees another's orders of this tick.
            Thought t = think(match.world(), match.state(), brain);
            if (!t.orders.empty()) {
                // Must run before the push below, since an empty list is what marks this as the
                // seat's first order.
                if (out.thinks[brain.seat].empty()) out.first_orders[brain.seat] = t.orders.front();
                out.thinks[brain.seat].push_back(match.state().tick);
            }
            brain = std::move(t.brain);
            orders.insert(orders.end(), t.orders.begin(), t.orders.end());
        }
        // Consumes the old match and keeps the first part of the result, the match one tick later.
        // The orders go in by seat, which keeps their sequence the same from run to run.
        match = std::move(match).advance(orders).first;
    }
    out.state = match.state();
    return out;
}

TEST(BotThink, BotsPlayAMatchTheSameWayFromTheSameSeed) {
    const std::uint64_t ticks = 20 * 45;  // past the opening hold
    const Played a = play(11, ticks);
    const Played b = play(11, ticks);
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.thinks, b.thinks);

    // The match is static so that the returned reference outlives the lambda. Its result is used
    // unchecked because play has already created a match from the same names and seed, and would
    // have thrown on failure.
    const World& world = [] () -> const World& {
        static const auto m = sim::game_match::Match::create(default_data(), {{"aldric", "brenna", "ilyra", "morvath"}, 11});
        return m->world();
    }();
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        ASSERT_FALSE(a.thinks[seat].empty()) << int(seat);
        // The first tick with orders is the first scheduled think, which holds because that think
        // sends the rally.
        EXPECT_EQ(a.thinks[seat].front(), Brain::create(world, seat, 11).next_think) << int(seat);
        EXPECT_EQ(a.first_orders[seat],
                  (Commanded{seat, Command{Command::SetRally{world.map().bases[seat].forecourt_centre}}}));
        // Every seat's rally point now points at its forecourt.
        for (const auto& point : a.state.players[seat].pillar_rallies)
            EXPECT_EQ(point, world.map().bases[seat].forecourt_centre);
    }
    // Past the opening the bots order more than their rally.
    std::size_t later = 0;
    // Counts thinks that sent orders, not single orders. Four of them are the seats' opening
    // rallies, so a total above 4 means at least one bot gave orders again.
    for (const auto& ticks_of_seat : a.thinks) later += ticks_of_seat.size();
    EXPECT_GT(later, 4u);
}

}  // namespace
