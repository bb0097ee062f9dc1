/*
 * Drives the link through its public calls against a lobby running in the same process: open,
 * send, poll, dropping it, and finish_links. The lobby plays scripted texts or breaks the
 * connection, and the tests compare the events polled, the warnings logged and the moment the link
 * ends. Because the link works in the background, tests first wait for the connection, a request
 * or the `Ended` handle before they judge what it did. That handle is taken while the link exists
 * and is still waited on after the link has been dropped.
 */
#include "netclient/lobby/link.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "logging/logging.h"
#include "match_server.h"
#include "netclient/game/game_client.h"
#include "protocol/ticket.h"
#include "test_lobby.h"

namespace netclient::lobby {
namespace {

using namespace std::chrono_literals;
using protocol::lobby::ClientRequest;
using protocol::lobby::ClientUpdate;
using test_lobby::TestLobby;
using R = ClientRequest;
using U = ClientUpdate;

// Polls until `count` events have come or a `Closed` has, or time is up.
std::vector<LobbyEvent> collect(LobbyLink& link, std::size_t count, std::chrono::milliseconds timeout = 5s) {
    // One poll can return several events and all of them are kept, so the result may be longer
    // than `count`. Callers compare the whole vector or its size, so a surplus event fails the
    // test instead of being lost.
    std::vector<LobbyEvent> out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (LobbyEvent& e : link.poll()) out.push_back(std::move(e));
        // Looking at the last event is enough because a `Closed` is expected to have nothing after
        // it. Stopping here spares a test that waits for more events the full timeout.
        if (!out.empty() && std::holds_alternative<LobbyEvent::Closed>(out.back().value)) break;
        std::this_thread::sleep_for(1ms);
    }
    return out;
}

LobbyEvent update(ClientUpdate u) { return LobbyEvent{LobbyEvent::Update{std::move(u)}}; }
LobbyEvent closed(std::string reason) { return LobbyEvent{LobbyEvent::Closed{std::move(reason)}}; }

// Used for failure messages, so an update shows its type name alone, while a `Closed` shows its
// whole reason.
std::string describe(const std::vector<LobbyEvent>& events) {
    std::string out;
    for (const auto& e : events) {
        if (const auto* c = std::get_if<LobbyEvent::Closed>(&e.value)) out += "Closed(" + c->reason + ") ";
        else out += "Update(" + std::string(protocol::lobby::update_type(std::get<LobbyEvent::Update>(e.value).update)) + ") ";
    }
    return out;
}

// The parameter chooses the transport: true runs the conversation over TLS, false over plain ws.
class LobbyLinkPath : public ::testing::TestWithParam<bool> {};

TEST_P(LobbyLinkPath, TheWholeConversation) {
    const bool tls = GetParam();
    std::optional<test_lobby::Certificate> cert;
    if (tls) cert = test_lobby::make_certificate({"localhost"}, {"127.0.0.1"});
    TestLobby lobby(TestLobby::Options{cert, "/play"});
    ClientOptions options;
    if (cert) options.extra_trusted_pem = cert->cert_pem;

    logging::Capture log;
    // The query is added to a url that ends in /play. The lobby still accepts the path, and the
    // target check below shows that the query reached it unchanged.
    auto link = LobbyLink::open(lobby.url() + "?region=eu", options);
    // Sent before the connection is up: it waits and goes first.
    const R::Hello hello{"Ada", std::nullopt, 13, 18446744073709551557ull};
    // The last number in `hello` is 2^64 - 59. A double cannot hold it and would round it to 2^64,
    // so the equality check below also shows that large integers cross the wire exactly.
    link.send({hello});
    auto first = lobby.next_request();
    ASSERT_TRUE(first) << describe(link.poll());
    EXPECT_EQ(*first, (ClientRequest{hello}));
    EXPECT_EQ(lobby.target(), "/play?region=eu");

    // The match the lobby makes, and its server, as a lobby would start it.
    const std::vector<protocol::game::SeatInfo> lineup = {{0, "Bo", "aldric", false},
                                                          {1, "Ada", "brenna", false},
                                                          {2, "Bot 3", "ilyra", true},
                                                          {3, "Bot 4", "morvath", true}};
    // The match server has to be up before the script is built, because the script's last text
    // carries its address and a token made for seat 1.
    test_lobby::MatchServer server(7, lineup);
    ASSERT_EQ(server.error(), "");
    const std::string token_text = *protocol::ticket::token_to_text(server.token(1, 99));
    const std::string address = server.address().text();

    // Each step is a request and the texts the lobby answers with. The first step has no request
    // because the Hello that prompts the welcome was already read above.
    const std::vector<std::pair<std::optional<ClientRequest>, std::vector<std::string>>> script = {
        {std::nullopt, {R"({"type":"welcome","heroes":["brenna","morvath"],"player":"0123456789abcdef0123456789abcdef"})"}},
        {R{R::Queue{30.0f}}, {R"({"type":"queued"})", R"({"type":"found","seconds":10,"humans":2})"}},
        {R{R::Accept{}},
         {R"({"type":"accepted","accepted":2,"humans":2})",
          R"({"type":"hero_select","seconds":30,"seat":1,"lineup":[{"seat":0,"name":"Bo","hero":null,"bot":false},{"seat":1,"name":"Ada","bot":false},[2,"Bot 3",null,true],[3,"Bot 4","morvath",true]]})"}},
        {R{R::Pick{"brenna"}},
         {R"({"type":"picked","seat":1,"hero":"brenna"})", R"({"type":"waiting_for_server"})",
          R"({"type":"connect","match_id":7,"seat":1,"server":")" + address + R"(","token":")" + token_text +
              R"(","lineup":[[0,"Bo","aldric",false],[1,"Ada","brenna",false],[2,"Bot 3","ilyra",true],[3,"Bot 4","morvath",true]]})"}},
    };
    // The hero_select text mixes forms on purpose of coverage: seat 0 has a null hero, seat 1
    // leaves the key out, and seats 2 and 3 are arrays in field order. Null and absent both read
    // as nullopt, and the whole number 30 reads as 30.0f.
    std::vector<LobbyEvent> want = {
        update(U{U::Welcome{{"brenna", "morvath"}, "0123456789abcdef0123456789abcdef"}}),
        update(U{U::Queued{}}),
        update(U{U::Found{10.0f, 2}}),
        update(U{U::Accepted{2, 2}}),
        update(U{U::HeroSelect{30.0f, 1,
                               {{0, "Bo", std::nullopt, false}, {1, "Ada", std::nullopt, false},
                                {2, "Bot 3", std::nullopt, true}, {3, "Bot 4", "morvath", true}}}}),
        update(U{U::Picked{1, "brenna"}}),
        update(U{U::WaitingForServer{}}),
        update(U{U::Connect{7, 1, address, token_text, lineup}}),
    };
    std::vector<LobbyEvent> got;
    for (const auto& [request, texts] : script) {
        if (request) {
            link.send(*request);
            // The request is read back before its replies are sent, which keeps the two sides in
            // step and ties a lost or altered request to its own step.
            auto seen = lobby.next_request();
            ASSERT_TRUE(seen);
            EXPECT_EQ(*seen, *request);
        }
        for (const auto& t : texts) lobby.send_text(t);
        auto events = collect(link, texts.size());
        got.insert(got.end(), events.begin(), events.end());
    }
    EXPECT_EQ(got, want) << describe(got);
    // The comparison above lets the test go on after a mismatch. This one stops it, so that
    // got.back() below is never called on an empty vector.
    ASSERT_EQ(got.size(), want.size());

    // The game connects with the token the update carried, and the server
    // welcomes it to that match and seat.
    const auto* connect = std::get_if<U::Connect>(&std::get<LobbyEvent::Update>(got.back().value).update.value);
    ASSERT_TRUE(connect);
    auto read_back = protocol::ticket::token_from_text(connect->token);
    ASSERT_TRUE(read_back);
    auto game = netclient::game::GameClient::connect(*read_back);
    ASSERT_TRUE(game) << game.error().message();
    std::optional<protocol::game::Welcome> welcome;
    // At most 5000 rounds with a sleep of 1 ms each, so a server that never welcomes the client
    // fails the test after some seconds instead of hanging it.
    for (int i = 0; i < 5000 && !welcome; ++i) {
        auto items = (*game)->update(0.001);
        ASSERT_TRUE(items) << items.error().message();
        for (const auto& item : *items)
            if (const auto* w = std::get_if<netclient::game::Incoming::Welcome>(&item.value)) welcome = w->welcome;
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(welcome);
    // These values come from the match server, not from the lobby's text, so they show that the
    // token led to match 7, seat 1 and the same line-up.
    EXPECT_EQ(welcome->match_id, 7u);
    EXPECT_EQ(welcome->seat, 1);
    EXPECT_EQ(welcome->seats, lineup);
    (*game)->disconnect();

    // The link outlives the match it led to and goes on delivering updates. The second text has no
    // winner, which reads as nullopt.
    lobby.send_text(R"({"type":"ended","match_id":7,"winner":2})");
    lobby.send_text(R"({"type":"ended","match_id":8})");
    EXPECT_EQ(collect(link, 2), (std::vector<LobbyEvent>{update(U{U::Ended{7, 2}}), update(U{U::Ended{8, std::nullopt}})}));

    // Dropping the link closes the conversation politely and quietly.
    const auto ended = link.ended();
    { LobbyLink dropped = std::move(link); }
    // `ended` was taken before the link was moved from. The inner scope destroyed the new owner,
    // and that alone has to send the close frame.
    EXPECT_TRUE(lobby.wait_client_close());
    EXPECT_TRUE(ended.wait(5s));
    EXPECT_TRUE(log.at(logging::Level::warn, "netclient::lobby").empty()) << log.lines().front();
}

// The generator names the two runs ws and wss, so a failure tells which transport broke.
INSTANTIATE_TEST_SUITE_P(PlainAndTls, LobbyLinkPath, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "wss" : "ws"; });

// Every way the link can fail ends in exactly one `Closed` with its text,
// and nothing after it.
TEST(LobbyLinkFailures, EachEndsInOneClosed) {
    const auto trusted = test_lobby::make_certificate({"localhost"}, {"127.0.0.1"});
    const auto elsewhere = test_lobby::make_certificate({"lobby.test"}, {});
    const auto named = test_lobby::make_certificate({"localhost"}, {});
    // `none` marks the cases that fail while connecting; the others need an open connection that
    // the lobby then spoils.
    enum class Act { none, bad_text, close, end_stream, reset };
    struct Case {
        std::string name;
        std::optional<test_lobby::Certificate> lobby_cert;  // the test lobby's, if it runs one
        std::optional<test_lobby::Certificate> client_trust;
        // A function rather than a string, because the lobby's port is not known until that case's
        // lobby has been built.
        std::function<std::string(TestLobby*)> url;
        Act act = Act::none;
        std::string want;
        bool prefix = false;  // `want` is the start of the text (the system's own error texts follow)
        std::chrono::milliseconds handshake_timeout = 30s;
    };
    // Declared outside the loop so that its port stays open while the cases that dial it run.
    test_lobby::SilentListener silent;
    const std::string silent_port = std::to_string(silent.port());
    const auto lobby_url = [](TestLobby* l) { return l->url(); };
    // The expected texts are exact. In the first case the lobby sends `{}`, and column 2 is its
    // closing brace, where the missing `type` is noticed. A close frame and a bare end of stream
    // give the same reason, with or without TLS, while a reset keeps the system's error text. The
    // two handshake cases set 200ms, since the default of 30s would outlast the wait for events
    // below.
    const std::vector<Case> cases = {
        {"not an update", std::nullopt, std::nullopt, lobby_url, Act::bad_text,
         "lobby message: missing field `type` at line 1 column 2"},
        {"close frame", std::nullopt, std::nullopt, lobby_url, Act::close, "the lobby closed the connection"},
        {"end of stream", std::nullopt, std::nullopt, lobby_url, Act::end_stream, "the lobby closed the connection"},
        {"end of tls stream", trusted, trusted, lobby_url, Act::end_stream, "the lobby closed the connection"},
        {"reset", std::nullopt, std::nullopt, lobby_url, Act::reset, "lobby connection: Connection reset by peer"},
        {"nothing listening", std::nullopt, std::nullopt,
         [](TestLobby*) { return "ws://127.0.0.1:" + std::to_string(test_lobby::closed_port()) + "/play"; }, Act::none,
         "lobby connection: Connection refused"},
        {"untrusted certificate", trusted, std::nullopt, lobby_url, Act::none,
         "lobby connection: certificate verify failed: self-signed certificate"},
        {"certificate for another host", elsewhere, elsewhere, [](TestLobby* l) { return l->url("localhost"); }, Act::none,
         "lobby connection: certificate verify failed: hostname mismatch"},
        {"certificate for another address", named, named, lobby_url, Act::none,
         "lobby connection: certificate verify failed: IP address mismatch"},
        {"plain ws elsewhere", std::nullopt, std::nullopt, [](TestLobby*) { return std::string("ws://lobby.example/play"); },
         Act::none, "lobby connection: plain ws is only allowed to a loopback host"},
        {"not a websocket url", std::nullopt, std::nullopt,
         [](TestLobby*) { return std::string("http://127.0.0.1/play"); }, Act::none,
         "lobby connection: the lobby url's scheme is not ws or wss: http"},
        {"another path", std::nullopt, std::nullopt,
         [](TestLobby* l) { return "ws://127.0.0.1:" + std::to_string(l->port()) + "/elsewhere"; }, Act::none,
         "lobby connection: end of stream"},
        {"websocket handshake never done", std::nullopt, std::nullopt,
         [&](TestLobby*) { return "ws://127.0.0.1:" + silent_port + "/play"; }, Act::none,
         "lobby connection: The socket was closed due to a timeout", false, 200ms},
        {"tls handshake never done", std::nullopt, trusted,
         [&](TestLobby*) { return "wss://127.0.0.1:" + silent_port + "/play"; }, Act::none,
         "lobby connection: The socket was closed due to a timeout", false, 200ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A lobby runs in each case, even where the url leads elsewhere, so that the url function
        // always has one to ask.
        TestLobby lobby(TestLobby::Options{c.lobby_cert, "/play"});
        ClientOptions options;
        if (c.client_trust) options.extra_trusted_pem = c.client_trust->cert_pem;
        options.handshake_timeout = c.handshake_timeout;
        auto link = LobbyLink::open(c.url(&lobby), options);
        if (c.act != Act::none) {
            // The lobby acts on its current connection, so the opening handshake has to be done
            // before it is told to send or break anything.
            ASSERT_TRUE(lobby.wait_connected());
            switch (c.act) {
            case Act::bad_text: lobby.send_text("{}"); break;
            case Act::close: lobby.send_close(); break;
            case Act::end_stream: lobby.end_stream(); break;
            case Act::reset: lobby.reset(); break;
            case Act::none: break;
            }
        }
        auto events = collect(link, 1, 10s);
        ASSERT_EQ(events.size(), 1u) << describe(events);
        const auto* got = std::get_if<LobbyEvent::Closed>(&events[0].value);
        ASSERT_TRUE(got) << describe(events);
        if (c.prefix) EXPECT_EQ(got->reason.rfind(c.want, 0), 0u) << got->reason;
        else EXPECT_EQ(got->reason, c.want);
        // An empty poll means little while the link still runs, as an event could be on its way.
        // Once the link has ended, it shows that nothing followed the `Closed`.
        EXPECT_TRUE(link.ended().wait(5s));
        EXPECT_TRUE(link.poll().empty());
    }
}

TEST(LobbyLink, SkipsPingsAndBinaryMessages) {
    TestLobby lobby;
    auto link = LobbyLink::open(lobby.url());
    ASSERT_TRUE(lobby.wait_connected());
    // The ping and the binary message go first, so an event made from either would stand before
    // Queued and break the comparison.
    lobby.send_ping();
    lobby.send_binary("\x01\x02");
    lobby.send_text(R"({"type":"queued"})");
    lobby.send_close();
    auto events = collect(link, 2);
    EXPECT_EQ(events, (std::vector<LobbyEvent>{update(U{U::Queued{}}), closed("the lobby closed the connection")}))
        << describe(events);
    EXPECT_TRUE(link.ended().wait(5s));
}

TEST(LobbyLink, AfterTheEndSendWarnsAndPollIsEmpty) {
    test_lobby::SilentListener silent;
    ClientOptions options;
    options.handshake_timeout = 100ms;
    // The listener never answers the handshake, so the link stays between opening and failing for
    // 100ms, which gives the first poll a moment with nothing to return.
    auto link = LobbyLink::open("ws://127.0.0.1:" + std::to_string(silent.port()) + "/play", options);
    // Nothing has come yet, and poll does not wait for it.
    EXPECT_TRUE(link.poll().empty());
    ASSERT_TRUE(link.ended().wait(5s));
    ASSERT_EQ(link.poll().size(), 1u);
    // The capture starts after the link has ended, so the single warning counted below can only
    // come from send.
    logging::Capture log;
    link.send({R::Leave{}});
    const auto warnings = log.at(logging::Level::warn, "netclient::lobby");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "the lobby connection is closed");
    EXPECT_TRUE(link.poll().empty());
}

TEST(LobbyLink, AClosedNobodyHearsIsLogged) {
    test_lobby::SilentListener silent;
    ClientOptions options;
    options.handshake_timeout = 100ms;
    logging::Capture log;
    // Declared outside the block so that the handle can be waited on after the link inside it is
    // gone.
    std::optional<LobbyLink::Ended> ended;
    {
        auto link = LobbyLink::open("ws://127.0.0.1:" + std::to_string(silent.port()) + "/play", options);
        // The link is dropped straight after this, well before the 100ms handshake limit. The
        // failure then finds no listener and becomes one warning in the log.
        ended.emplace(link.ended());
    }
    ASSERT_TRUE(ended->wait(5s));
    const auto warnings = log.at(logging::Level::warn, "netclient::lobby");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "the lobby link closed after the game stopped listening");
}

// A lobby that takes the close frame and never answers it cannot keep the
// link's thread for ever: the closing handshake has the opening one's limit.
TEST(LobbyLink, ACloseTheLobbyNeverAnswersEndsAtTheTimeout) {
    TestLobby lobby(TestLobby::Options{std::nullopt, "/play", false});
    ClientOptions options;
    options.handshake_timeout = 200ms;
    logging::Capture log;
    std::optional<LobbyLink> link = LobbyLink::open(lobby.url(), options);
    // Without an open connection there would be no closing handshake to time.
    ASSERT_TRUE(lobby.wait_connected());
    const auto ended = link->ended();
    // Taken before the drop, so the measured span covers the whole closing wait. The check below
    // asks for 150ms of the 200ms limit, which leaves some slack.
    const auto dropped_at = std::chrono::steady_clock::now();
    link.reset();
    ASSERT_TRUE(ended.wait(10s));
    // It did wait for the answer, up to the limit.
    EXPECT_GE(std::chrono::steady_clock::now() - dropped_at, 150ms);
    std::vector<std::string> warnings;
    for (const auto& r : log.at(logging::Level::warn, "netclient::lobby")) warnings.push_back(r.message);
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"closing the lobby connection: Operation canceled"}));
}

// As the program ends every link thread is joined, however it stands: a
// link the game still holds, or a dropped one whose lobby never answers the
// close, is cut off at the grace rather than waited out.
TEST(LobbyLink, FinishingTheLinksJoinsHeldAndSilentOnesAtTheGrace) {
    TestLobby talking;
    TestLobby silent(TestLobby::Options{std::nullopt, "/play", false});
    ClientOptions patient;
    // With 30s to wait for the close, the silent link would far outlast the 5s bound below unless
    // the grace cut it short.
    patient.handshake_timeout = 30s;
    logging::Capture log;
    auto held = LobbyLink::open(talking.url());
    std::optional<LobbyLink> dropped = LobbyLink::open(silent.url(), patient);
    ASSERT_TRUE(talking.wait_connected());
    ASSERT_TRUE(silent.wait_connected());
    const auto dropped_ended = dropped->ended();
    dropped.reset();
    const auto start = std::chrono::steady_clock::now();
    finish_links(100ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    // A wait of 0ms suffices because finish_links has already joined the threads when it returns.
    // The held link object still exists, but its send now reports false.
    EXPECT_TRUE(held.ended().wait(0ms));
    EXPECT_TRUE(dropped_ended.wait(0ms));
    EXPECT_FALSE(held.send({ClientRequest::Leave{}}));
}

TEST(LobbyLink, GivesUpOnAGameThatStopsPolling) {
    TestLobby lobby;
    auto link = LobbyLink::open(lobby.url());
    ASSERT_TRUE(lobby.wait_connected());
    // The loop sends one update more than the limit, and nothing polls meanwhile, since a poll
    // would empty the queue. With a limit of 3, four texts would leave three Queued events and
    // then the `Closed`, which takes its place beyond the limit. That is why the size expected
    // below is the limit plus one.
    for (std::size_t i = 0; i <= max_waiting_updates; ++i) lobby.send_text(R"({"type":"queued"})");
    ASSERT_TRUE(link.ended().wait(10s));
    const auto events = link.poll();
    ASSERT_EQ(events.size(), max_waiting_updates + 1);
    EXPECT_EQ(events.back(), closed("lobby message: too many updates waiting"));
}

}  // namespace
}  // namespace netclient::lobby
