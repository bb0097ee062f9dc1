// The local match's start: the line-up, the frame stride, the loading wait,
// fresh keys and ports for every start, and the refusals before anything
// starts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/net/local.h"
#include "client/start_local.h"
#include "logging/logging.h"
#include "net_fixture.h"

namespace {

using namespace net_test;
namespace local = client::net::local;
using protocol::game::SeatInfo;

// Copies the mini fixture's data and swaps its heroes for three names that share one definition,
// so a line-up built from it can differ by name alone. The fixture must define at least one hero,
// since the first entry is dereferenced unchecked.
data::model::GameData three_heroes() {
    data::model::GameData d = mini_game().world->data();
    // Taken by value: the next line replaces the container this entry lives in, and a reference
    // would dangle.
    const auto hero = d.heroes.begin()->second;
    // Listed out of name order on purpose, so the A, B order expected by the line-up test is not
    // simply the order of writing.
    d.heroes = {{"C", hero}, {"A", hero}, {"B", hero}};
    d.rules.match.players = 4;
    return d;
}

TEST(LocalMatch, TheLineUpGivesTheBotsTheHeroesInNameOrder) {
    auto seats = local::lineup(three_heroes(), 2, "Ada", "morvath");
    ASSERT_TRUE(seats) << seats.error();
    // The seat number picks the bot's hero from the sorted names and wraps at their count: seat 0
    // gives A, seat 1 gives B, seat 3 is 3 mod 3 = 0, so A again. C would fall to seat 2, which
    // the player holds. Bot names count from one, so seat 3 is "Bot 4". The player's hero is kept
    // as given, though "morvath" is not among the three names.
    const std::vector<SeatInfo> want{{0, "Bot 1", "A", true},
                                     {1, "Bot 2", "B", true},
                                     {2, "Ada", "morvath", false},
                                     {3, "Bot 4", "A", true}};
    EXPECT_EQ(*seats, want);

    auto none = three_heroes();
    none.heroes.clear();
    EXPECT_EQ(local::lineup(none, 2, "Ada", "x").error(), "the game data defines no heroes");
    // A one-seat match has no bot to give a hero.
    none.rules.match.players = 1;
    ASSERT_TRUE(local::lineup(none, 0, "Ada", "x"));
}

TEST(LocalMatch, FrameStrideAndLoadingWait) {
    // A stride is at least 1, so zero, negative, NaN and small speeds all give 1, while 2.5 gives
    // 3. Speeds beyond the integer range saturate at its maximum. The bound has to be applied
    // before converting, because casting an out-of-range float to an integer is undefined in C++.
    const struct {
        float speed;
        std::uint64_t stride;
    } strides[] = {{1.0f, 1},
                   {2.5f, 3},
                   {0.25f, 1},
                   {3.0f, 3},
                   {0.0f, 1},
                   {-4.0f, 1},
                   {std::nanf(""), 1},
                   {std::numeric_limits<float>::max(), std::numeric_limits<std::uint64_t>::max()},
                   {std::numeric_limits<float>::infinity(), std::numeric_limits<std::uint64_t>::max()}};
    for (const auto& k : strides) EXPECT_EQ(local::frame_stride(k.speed), k.stride) << k.speed;

    using server::host::Nanos;
    // Negative and NaN waits become no wait, and waits too long for the nanosecond count are held
    // at its maximum instead of overflowing.
    EXPECT_EQ(local::load_wait(-1.0f), Nanos{0});
    EXPECT_EQ(local::load_wait(std::nanf("")), Nanos{0});
    EXPECT_EQ(local::load_wait(2.5f), std::chrono::milliseconds(2500));
    EXPECT_EQ(local::load_wait(std::numeric_limits<float>::max()), Nanos::max());
    EXPECT_EQ(local::load_wait(std::numeric_limits<float>::infinity()), Nanos::max());
}

TEST(LocalMatch, EveryStartHasItsOwnPortSeedClientAndKeysAndMatchIdOne) {
    // Both starts get identical arguments, so whatever differs below was made fresh by the start
    // itself.
    auto first = local::start(mini_game().world->data(), 0, "Ada", "aldric", 1.0f, false);
    auto second = local::start(mini_game().world->data(), 0, "Ada", "aldric", 1.0f, false);
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(first->lineup.match_id, 1u);
    EXPECT_EQ(second->lineup.match_id, 1u);
    // Port 0 is only the request for a free port, so the address handed to the client must carry
    // the number that was really bound.
    EXPECT_NE(first->address.port, 0);
    EXPECT_NE(first->address.port, second->address.port);
    EXPECT_NE(first->lineup.seed, second->lineup.seed);
    EXPECT_NE(first->token.client_id, second->token.client_id);
    EXPECT_NE(first->token.client_to_server_key, second->token.client_to_server_key);
    EXPECT_NE(first->token.private_part, second->token.private_part);
    // The token names only the bound loopback address, for 300 s.
    EXPECT_EQ(first->token.addresses, std::vector<netcode::Address>{first->address});
    EXPECT_EQ(first->token.expire_time - first->token.create_time, 300u);
    EXPECT_EQ(first->token.timeout_s, 30);
    EXPECT_EQ(first->token.protocol_id, protocol::game::protocol_id);
    // A lower bound, because a server started by another test in the same process may still be
    // counted.
    EXPECT_GE(local::running_servers(), 2u);
    // Nobody joins them; left alone each would wait 30 s for its player.
    // Stopping ends and joins every one before it returns.
    local::stop_servers();
    EXPECT_EQ(local::running_servers(), 0u);
}

TEST(LocalMatch, StartLocalRefusesASeatOutsideTheMatchBeforeAnythingStarts) {
    const struct {
        const char* name;
        std::uint8_t seat;
        bool no_heroes;
        std::string text;
    } cases[] = {
        {"seat 4", 4, false, "could not start a local match: seat 4 is not in the match"},
        {"seat 255", 255, false, "could not start a local match: seat 255 is not in the match"},
        {"no heroes", 1, true, "could not start a local match: the game data defines no heroes"},
    };
    for (const auto& k : cases) {
        logging::Capture log;
        client::config::Game g = mini_game();
        if (k.no_heroes) {
            // The world is shared and const, so the heroes are cleared in a copy of its data and a
            // new world is built around that copy and the old map. The fixture behind mini_game()
            // stays as it was for later tests.
            auto data = g.world->data();
            data.heroes.clear();
            g.world = std::make_shared<const sim::world::World>(data, g.world->map());
        }
        client::config::Launch launch;
        launch.local = true;
        launch.seat = k.seat;
        engine::World world;
        engine::CommandQueue queue;
        engine::Commands commands(world, queue);
        client::net::MatchInfo info;
        engine::NextState<AppState> next;
        // Compared with the count before the call, not with zero, since earlier tests can leave
        // servers running.
        const std::size_t running = local::running_servers();
        EXPECT_FALSE(client::start_local(commands, launch, g, info, next, engine::Duration{0})) << k.name;
        // Commands reach the world only when the queue is applied; without this step the check for
        // a missing link would prove nothing.
        queue.apply(world);
        EXPECT_FALSE(world.has<client::net::GameLink>()) << k.name;
        EXPECT_FALSE(next.pending()) << k.name;
        // Still the default, although the launch asked for seat 4, 255 or 1: a refused start
        // leaves the match facts untouched.
        EXPECT_EQ(info.seat, 0) << k.name;
        EXPECT_EQ(local::running_servers(), running) << k.name;
        const auto errors = log.at(logging::Level::error, "client");
        ASSERT_EQ(errors.size(), 1u) << k.name;
        EXPECT_EQ(errors[0].message, k.text);
    }
}

TEST(LocalMatch, StartLocalOpensTheLinkWithTheLaunchSpeedAndConnects) {
    client::config::Launch launch;
    launch.local = true;
    launch.seat = 2;
    launch.speed = 4.0f;
    launch.name = "Ada";
    launch.hero = "aldric";
    engine::World world;
    engine::CommandQueue queue;
    engine::Commands commands(world, queue);
    client::net::MatchInfo info;
    engine::NextState<AppState> next;
    // The last argument is the current time. It must come back as last_poll, so that the first
    // poll measures from the start of the link and not from zero.
    ASSERT_TRUE(client::start_local(commands, launch, mini_game(), info, next, engine::Duration{7}));
    queue.apply(world);
    ASSERT_TRUE(world.has<client::net::GameLink>());
    EXPECT_EQ(world.resource<client::net::GameLink>().speed, 4.0f);
    EXPECT_EQ(world.resource<client::net::GameLink>().last_poll, engine::Duration{7});
    EXPECT_EQ(info.seat, 2);
    // No app runs here to carry out the change of state, so the request itself is examined; it
    // must be pending before its value is read.
    ASSERT_TRUE(next.pending());
    EXPECT_EQ(next.value(), AppState::Connecting);
}

}  // namespace
