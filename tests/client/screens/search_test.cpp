// An online search that has nothing behind it ends: a send on a link whose
// thread has ended opens a new link, a closed link clears the search and
// any found match (with a notice that says whether the lobby was ever
// reached), and a lobby that never answers gives up after 15 s.
#include <gtest/gtest.h>

#include <chrono>

#include "client/net/lobby.h"
#include "client/screens/play_online.h"
#include "screens_helpers.h"

namespace {

using namespace screens_test;
using client::net::LobbyLink;
using client::net::LobbyView;
using R = protocol::lobby::ClientRequest;

TEST(OnlineSearch, ASendOnAClosedLinkOpensANewLinkAndGreetsIt) {
    client::config::Launch launch;
    launch.lobby = "ws://127.0.0.1:9/play";
    Client c(launch);
    auto dead = c.link_lobby();
    dead->ended = true;
    engine::CommandQueue queue;
    engine::Commands commands(c.app.world(), queue);
    client::screens::play_online(commands, &c.edit<LobbyLink>(), c.edit<LobbyView>(), launch, mini_game(),
                                 c.get<client::net::ProfileStore>(), c.now());
    queue.apply(c.app.world());
    EXPECT_TRUE(dead->sent.empty());
    ASSERT_TRUE(c.has<LobbyLink>());
    const auto* port = dynamic_cast<client::net::ThreadPort*>(c.get<LobbyLink>().port.get());
    ASSERT_NE(port, nullptr) << "the dead link was not replaced";
    EXPECT_EQ(c.get<LobbyView>().queued_since, c.now());
    // Nothing listens there, so the new link ends on its own; the test waits
    // for its thread, which would otherwise race the program's exit.
    EXPECT_TRUE(port->ended().wait(std::chrono::seconds(30)));
}

TEST(OnlineSearch, AClosedLinkEndsTheSearchAndSaysWhetherTheLobbyWasReached) {
    for (bool welcomed : {false, true}) {
        Client c;
        auto lobby = c.link_lobby();
        c.edit<LobbyLink>().welcomed = welcomed;
        c.edit<LobbyView>().queued_since = c.now();
        c.edit<LobbyView>().found = client::net::FoundView{c.now(), 10, 4};
        lobby->pending.push_back(closed("connection refused"));
        c.frame();
        EXPECT_FALSE(c.has<LobbyLink>());
        EXPECT_FALSE(c.get<LobbyView>().queued_since);
        EXPECT_FALSE(c.get<LobbyView>().found);
        EXPECT_EQ(c.get<LobbyView>().notice,
                  std::optional<std::string>(welcomed ? "Lost the connection to the lobby: connection refused"
                                                      : "Could not reach the lobby: connection refused"));
    }
}

TEST(OnlineSearch, ALobbyThatNeverWelcomesIsGivenUpAfterFifteenSeconds) {
    Client c;
    auto lobby = c.link_lobby();
    c.edit<LobbyView>().queued_since = c.now();
    c.frame(14900ms);
    EXPECT_TRUE(c.has<LobbyLink>());
    EXPECT_TRUE(c.get<LobbyView>().queued_since);
    c.frame(200ms);
    EXPECT_FALSE(c.has<LobbyLink>());
    EXPECT_FALSE(c.get<LobbyView>().queued_since);
    EXPECT_EQ(c.get<LobbyView>().notice, std::optional<std::string>(client::net::silent_notice));

    // Once welcomed, a long queue is the lobby's business.
    Client d;
    auto answered = d.link_lobby();
    d.edit<LobbyView>().queued_since = d.now();
    answered->pending.push_back(update(protocol::lobby::ClientUpdate{protocol::lobby::ClientUpdate::Welcome{{}, "p1"}}));
    d.frame();
    d.frame(60s);
    EXPECT_TRUE(d.has<LobbyLink>());
    EXPECT_TRUE(d.get<LobbyView>().queued_since);
}

}  // namespace
