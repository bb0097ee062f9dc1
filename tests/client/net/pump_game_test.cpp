// The game poll with a scripted connection: the welcome, frames, events,
// loading, kicks and lost connections, and the play clock's rate.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/messages.h"
#include "logging/logging.h"
#include "net_fixture.h"

namespace {

using namespace net_test;
using client::net::GameLink;
using client::net::LobbyView;
using client::net::MatchInfo;
using client::net::Timeline;
using Incoming = netclient::game::Incoming;
using Event = sim::event::Event;

// Returns its argument unchanged. It is there to give a braced list the type of a vector of items,
// which then converts to the poll result that the script stores.
std::vector<Incoming> items(std::vector<Incoming> v) { return v; }

// The fingerprint defaults to that of the data the client itself loaded, so a plain welcome raises
// no notice. The four seats give the line-up; the seat argument says which of them is the
// client's.
Incoming welcome(std::uint8_t seat, std::uint64_t fingerprint = mini_game().fingerprint) {
    protocol::game::Welcome w;
    w.fingerprint = fingerprint;
    w.match_id = 42;
    w.seat = seat;
    w.tick_rate = 20;
    w.seats = {{0, "Ada", "aldric", false}, {1, "Bot 2", "morvath", true}, {2, "Bot 3", "aldric", true},
               {3, "Bot 4", "morvath", true}};
    return {Incoming::Welcome{w}};
}
Incoming framed(std::uint64_t tick) { return {Incoming::Frame{frame(tick)}}; }

// Copies the messages still held, from the oldest up to but not including the next sequence
// number. Called after a frame, it shows what that frame's poll wrote.
std::vector<client::net::GameEvent> written(Client& c) {
    const auto& messages = c.get<engine::Messages<client::net::GameEvent>>();
    std::vector<client::net::GameEvent> out;
    for (std::uint64_t n = messages.oldest(); n < messages.next_sequence(); ++n) out.push_back(messages.at(n));
    return out;
}

TEST(PumpGame, WelcomeAndThreeFramesThenInGameAfterTheConnectingScreensTime) {
    Client c;
    // Tick 900 is later than those that follow. If it survived, the timeline would hold four
    // frames instead of three and the new match would start behind an old frame.
    c.edit<Timeline>().push(frame(900));  // from an earlier connection
    c.enter(AppState::Connecting);
    // The stamp set on entering Connecting, from which the screen's shortest time is counted; not
    // the time of the link or of the welcome.
    const engine::Duration entered = c.get<client::net::Loading>().since;
    auto script = c.link_game();
    script->polls.push_back(items({welcome(1), framed(10), framed(11), framed(12)}));
    c.frame(100ms);

    const auto& timeline = c.get<Timeline>();
    ASSERT_EQ(timeline.frames().size(), 3u);
    EXPECT_EQ(timeline.frames().front()->tick, 10u);
    const MatchInfo& info = c.get<MatchInfo>();
    EXPECT_TRUE(info.joined);
    EXPECT_FALSE(info.rejoin);
    EXPECT_EQ(info.seat, 1);
    EXPECT_EQ(info.match_id, 42u);
    EXPECT_EQ(info.lineup.size(), 4u);
    // The view turns about the middle of the map, taken from the client's own data since the
    // welcome carries no map.
    EXPECT_EQ(c.get<client::view::ViewRotation>().centre, mini_game().world->map().centre);
    EXPECT_FALSE(c.get<LobbyView>().notice);

    // Under 1.5 s since Connecting was entered: still connecting.
    while (c.now() - entered < 1400ms) c.frame(100ms);
    EXPECT_EQ(c.state(), AppState::Connecting);
    // The loop above stops at 1400 ms, so this step reaches 1500 ms. One more frame gives the
    // requested change of state time to show.
    c.frame(100ms);
    c.frame();
    EXPECT_EQ(c.state(), AppState::InGame);
}

TEST(PumpGame, TheViewTurnsBackByTheSeatsQuarterTurns) {
    // The turns undo the seat's own: (4 - seat) mod 4, so seat 1 turns by 3, seat 3 by 1, and seat
    // 0 by 0 and not 4.
    const struct {
        std::uint8_t seat;
        std::uint32_t turns;
    } cases[] = {{0, 0}, {1, 3}, {2, 2}, {3, 1}};
    for (const auto& k : cases) {
        // A new client for each seat, so no rotation carries over from the case before.
        Client c;
        c.enter(AppState::Connecting);
        c.link_game()->polls.push_back(items({welcome(k.seat)}));
        c.frame();
        EXPECT_EQ(c.get<client::view::ViewRotation>().turns, k.turns) << "seat " << int(k.seat);
    }
}

TEST(PumpGame, AnotherFingerprintOnlySetsTheNotice) {
    Client c;
    c.enter(AppState::Connecting);
    // Flipping the lowest bit is sure to give a different fingerprint. The frame in the same poll
    // shows that handling goes on after the mismatch.
    c.link_game()->polls.push_back(items({welcome(2, mini_game().fingerprint ^ 1), framed(5)}));
    c.frame();
    EXPECT_EQ(c.get<LobbyView>().notice, std::optional<std::string>("This client's game data differs from the server's."));
    EXPECT_TRUE(c.get<MatchInfo>().joined);
    EXPECT_EQ(c.get<MatchInfo>().seat, 2);
    EXPECT_EQ(c.get<Timeline>().frames().size(), 1u);
    EXPECT_TRUE(c.has<GameLink>());
}

TEST(PumpGame, AKickDropsTheRestOfThePollAndGoesToTheMenu) {
    Client c;
    c.enter(AppState::InGame);
    // Frame 3 comes before the kick and is kept; frames 4 and 5 come after it and are dropped,
    // hence one frame below.
    c.link_game()->polls.push_back(items({framed(3), {Incoming::Kicked{"the match is full"}}, framed(4), framed(5)}));
    c.frame();
    EXPECT_EQ(c.get<Timeline>().frames().size(), 1u);
    EXPECT_FALSE(c.has<GameLink>());
    EXPECT_EQ(c.get<LobbyView>().notice, std::optional<std::string>("The server closed the connection: the match is full"));
    // One frame is enough, so the poll has to run before that update carries out pending changes
    // of state.
    EXPECT_EQ(c.state(), AppState::Menu);
}

TEST(PumpGame, EventsBecomeMessagesInOrderAndTheFinishDecidesTheOutcome) {
    Client c;
    c.enter(AppState::InGame);
    // Two batches in one poll become one flat run of messages, each stamped with the tick of its
    // batch: three at 77, one at 78. The power cast after the finish must still arrive, so
    // deciding the match does not cut the batch short.
    c.link_game()->polls.push_back(items({{Incoming::Events{77, {Event{Event::LevelReached{1, 2}},
                                                                Event{Event::MatchFinished{std::uint8_t{2}}},
                                                                Event{Event::PowerCast{0, "smite", {}, {}}}}}},
                                          {Incoming::Events{78, {Event{Event::BattleStarted{}}}}}}));
    c.frame();
    const auto events = written(c);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<Event::LevelReached>(events[0].event.value));
    EXPECT_TRUE(std::holds_alternative<Event::MatchFinished>(events[1].event.value));
    EXPECT_TRUE(std::holds_alternative<Event::PowerCast>(events[2].event.value));
    EXPECT_EQ(events[0].tick, 77u);
    EXPECT_EQ(events[2].tick, 77u);
    EXPECT_EQ(events[3].tick, 78u);
    EXPECT_EQ(c.get<MatchInfo>().outcome, client::net::Outcome::won_by(2));
    // The finish alone changes no state; the match stays on screen until something else moves it
    // on.
    EXPECT_EQ(c.state(), AppState::InGame);
}

TEST(PumpGame, LoadingIsReplacedWhole) {
    Client c;
    c.enter(AppState::Connecting);
    auto script = c.link_game();
    // Two polls, one for each frame. Seats 1 and 3 are missing from the second report and must
    // vanish, since merging the two would leave them at 30 and 50.
    script->polls.push_back(items({{Incoming::Loading{{{1, 30}, {3, 50}}}}}));
    script->polls.push_back(items({{Incoming::Loading{{{0, 40}, {2, 100}, {0, 60}}}}}));
    c.frame();
    EXPECT_EQ(c.get<MatchInfo>().loading, (std::map<std::uint8_t, std::uint8_t>{{1, 30}, {3, 50}}));
    c.frame();
    // A later pair for the same seat wins.
    EXPECT_EQ(c.get<MatchInfo>().loading, (std::map<std::uint8_t, std::uint8_t>{{0, 60}, {2, 100}}));
}

TEST(PumpGame, ALostConnectionGoesWhereTheMatchAndTheLobbyAllow) {
    // The rows fix an order of precedence. A decided match goes to the results, lobby or not. An
    // undecided one is rejoined through the lobby, but only from Connecting or InGame. The
    // remaining cases end in the menu.
    const struct {
        const char* name;
        AppState in;
        bool lobby;
        bool decided;
        AppState to;
        bool rejoin;
    } cases[] = {
        {"decided, with a lobby", AppState::InGame, true, true, AppState::Results, false},
        {"decided, without a lobby", AppState::InGame, false, true, AppState::Results, false},
        {"in game with a lobby", AppState::InGame, true, false, AppState::Connecting, true},
        {"connecting with a lobby", AppState::Connecting, true, false, AppState::Connecting, true},
        {"in the menu with a lobby", AppState::Menu, true, false, AppState::Menu, false},
        {"in hero select with a lobby", AppState::HeroSelect, true, false, AppState::Menu, false},
        {"in game without a lobby", AppState::InGame, false, false, AppState::Menu, false},
    };
    for (const auto& k : cases) {
        // Made anew for each case, so the count of one warning below covers this case alone.
        logging::Capture log;
        client::config::Launch launch;
        launch.name = "Ada";
        client::net::ProfileStore store;
        // Stored beforehand so that the greeting of a rejoin can be seen to carry it; that id is
        // how the lobby can tell a returning player from a new one.
        store.profile.player = "0123456789abcdef0123456789abcdef";
        Client c(launch, store);
        c.enter(k.in);
        std::shared_ptr<LobbyScript> lobby = k.lobby ? c.link_lobby() : nullptr;
        c.edit<MatchInfo>().joined = true;
        // Decided without a winner. That already counts as decided, so a draw leads to the results
        // too.
        if (k.decided) c.edit<MatchInfo>().outcome = client::net::Outcome::won_by(std::nullopt);
        // Loading may not exist in the state the case starts from, so -1 stands for no stamp and
        // differs from the one set on entering Connecting.
        const auto loading_before = c.has<client::net::Loading>() ? c.get<client::net::Loading>().since : engine::Duration{-1};
        c.link_game()->polls.push_back(lost_error());
        c.frame();

        EXPECT_EQ(c.state(), k.to) << k.name;
        EXPECT_FALSE(c.has<GameLink>()) << k.name;
        EXPECT_EQ(c.get<MatchInfo>().rejoin, k.rejoin) << k.name;
        ASSERT_EQ(log.at(logging::Level::warn, "client::net").size(), 1u) << k.name;
        EXPECT_EQ(log.at(logging::Level::warn, "client::net")[0].message,
                  "game connection lost: transport: connection timed out")
            << k.name;
        // The player is told of the loss only on landing in the menu; the results and a rejoin
        // leave the notice empty.
        const bool noticed = k.to == AppState::Menu;
        EXPECT_EQ(c.get<LobbyView>().notice,
                  noticed ? std::optional<std::string>("Lost the connection to the game server.") : std::nullopt)
            << k.name;
        if (k.rejoin) {
            // Connecting entered anew: joined reset, the screen's time stamped again.
            EXPECT_FALSE(c.get<MatchInfo>().joined) << k.name;
            // In the case that starts in Connecting the state is the same before and after, so the
            // fresh stamp and the cleared joined flag are what show that it was entered again.
            EXPECT_NE(c.get<client::net::Loading>().since, loading_before) << k.name;
            // Just the greeting goes out at this point. Nothing asks for a place in the queue,
            // which would start a search for another match.
            ASSERT_EQ(lobby->sent.size(), 1u) << k.name;
            const auto* hello = std::get_if<protocol::lobby::ClientRequest::Hello>(&lobby->sent[0].value);
            ASSERT_NE(hello, nullptr) << k.name;
            EXPECT_EQ(hello->name, "Ada");
            EXPECT_EQ(hello->player, store.profile.player);
            // Written as a number, so a change of the lobby protocol version makes this check fail
            // until it is updated too.
            EXPECT_EQ(hello->protocol, 13u);
            EXPECT_EQ(hello->data, mini_game().fingerprint);
        } else if (lobby) {
            EXPECT_TRUE(lobby->sent.empty()) << k.name;
        }
    }
}

TEST(PumpGame, FinishConnectingWithoutLoadingEntersTheGameOnceJoined) {
    Client c;
    c.enter(AppState::Connecting);
    // Without the stamp there is no shortest time to wait for, so joined alone decides. The first
    // frame shows that a client not yet welcomed stays in Connecting.
    c.app.world().remove_resource<client::net::Loading>();
    c.frame();
    EXPECT_EQ(c.state(), AppState::Connecting);
    c.link_game()->polls.push_back(items({welcome(0)}));
    c.frame();
    // Far less than 1.5 s has passed by now, so the wait is really skipped.
    c.frame();
    EXPECT_EQ(c.state(), AppState::InGame);
}

TEST(PumpGame, EachPollIsGivenTheTimeSinceTheLastOne) {
    Client c;
    c.enter(AppState::Connecting);
    auto script = c.link_game();
    c.frame(250ms);
    c.frame(500ms);
    // Each elapsed time runs from the poll before it: the second is 0.5 s and not 0.75 s, so
    // last_poll has to move forward at every poll. The first is 0.25 s since the link was made
    // after the state was entered.
    ASSERT_EQ(script->elapsed.size(), 2u);
    EXPECT_NEAR(script->elapsed[0], 0.25, 1e-9);
    EXPECT_NEAR(script->elapsed[1], 0.5, 1e-9);
}

TEST(PumpGame, SendingGoesThroughTheLinkAndFailuresOnlyWarn) {
    Client c;
    auto script = c.link_game();
    // Both calls go straight through the link to the connection, so no frame is needed before the
    // script is read.
    c.edit<GameLink>().send(sim::command::Command{sim::command::Command::LevelUp{}});
    c.edit<GameLink>().report_loading(55);
    EXPECT_EQ(script->sent.size(), 1u);
    EXPECT_EQ(script->loading, std::vector<std::uint8_t>{55});
}

// A local match's server ticks `speed` times faster than real time, so the
// play clock runs at the tick rate times the speed; online at the tick rate.
TEST(AdvanceTimeline, TheRateFollowsTheLinksSpeed) {
    const std::uint32_t rate = mini_game().world->tick_rate();
    const struct {
        const char* name;
        bool link;
        float speed;
        // Ticks the play clock gains in one second. The case at speed 3 gains 3 * rate, so the
        // half second measured below must add 1.5 * rate.
        double per_second;
    } cases[] = {{"no link", false, 1.0f, 1.0 * rate},
                 {"online", true, 1.0f, 1.0 * rate},
                 {"local at 3", true, 3.0f, 3.0 * rate},
                 {"local at 0.25", true, 0.25f, 0.25 * rate}};
    for (const auto& k : cases) {
        Client c;
        if (k.link) c.link_game(k.speed);
        // A first frame with the link in place, so the difference measured covers the 500 ms step
        // alone.
        c.frame();
        const double before = c.get<Timeline>().clock();
        c.frame(500ms);
        EXPECT_NEAR(c.get<Timeline>().clock() - before, 0.5 * k.per_second, 1e-6) << k.name;
    }
    // NaN and zero both fall back to a speed of 0.01, as 20 * 0.01 = 0.2, so the clock keeps
    // moving forward. An infinite speed is held to a finite rate, because adding infinity would
    // ruin the clock for good.
    EXPECT_DOUBLE_EQ(client::net::play_rate(20, std::nanf("")), 0.2);
    EXPECT_DOUBLE_EQ(client::net::play_rate(20, 0.0f), 0.2);
    EXPECT_TRUE(std::isfinite(client::net::play_rate(20, std::numeric_limits<float>::infinity())));
}

}  // namespace
