#include "netclient/lobby/link.h"

#include <gtest/gtest.h>

#include <thread>

#include "logging/logging.h"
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
    std::vector<LobbyEvent> out;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (LobbyEvent& e : link.poll()) out.push_back(std::move(e));
        if (!out.empty() && std::holds_alternative<LobbyEvent::Closed>(out.back().value)) break;
        std::this_thread::sleep_for(1ms);
    }
    return out;
}

LobbyEvent update(ClientUpdate u) { return LobbyEvent{LobbyEvent::Update{std::move(u)}}; }
LobbyEvent closed(std::string reason) { return LobbyEvent{LobbyEvent::Closed{std::move(reason)}}; }

std::string describe(const std::vector<LobbyEvent>& events) {
    std::string out;
    for (const auto& e : events) {
        if (const auto* c = std::get_if<LobbyEvent::Closed>(&e.value)) out += "Closed(" + c->reason + ") ";
        else out += "Update(" + std::string(protocol::lobby::update_type(std::get<LobbyEvent::Update>(e.value).update)) + ") ";
    }
    return out;
}

class LobbyLinkPath : public ::testing::TestWithParam<bool> {};

TEST_P(LobbyLinkPath, TheWholeConversation) {
    const bool tls = GetParam();
    std::optional<test_lobby::Certificate> cert;
    if (tls) cert = test_lobby::make_certificate({"localhost"}, {"127.0.0.1"});
    TestLobby lobby(TestLobby::Options{cert, "/play"});
    ClientOptions options;
    if (cert) options.extra_trusted_pem = cert->cert_pem;

    logging::Capture log;
    auto link = LobbyLink::open(lobby.url() + "?region=eu", options);
    // Sent before the connection is up: it waits and goes first.
    const R::Hello hello{"Ada", std::nullopt, 13, 18446744073709551557ull};
    link.send({hello});
    auto first = lobby.next_request();
    ASSERT_TRUE(first) << describe(link.poll());
    EXPECT_EQ(*first, (ClientRequest{hello}));
    EXPECT_EQ(lobby.target(), "/play?region=eu");

    const std::vector<std::pair<std::optional<ClientRequest>, std::vector<std::string>>> script = {
        {std::nullopt, {R"({"type":"welcome","heroes":["Ilsa","Orm"],"player":"0123456789abcdef0123456789abcdef"})"}},
        {R{R::Queue{30.0f}}, {R"({"type":"queued"})", R"({"type":"found","seconds":10,"humans":2})"}},
        {R{R::Accept{}},
         {R"({"type":"accepted","accepted":2,"humans":2})",
          R"({"type":"hero_select","seconds":30,"seat":1,"lineup":[{"seat":0,"name":"Bo","hero":null,"bot":false},{"seat":1,"name":"Ada","bot":false},[2,"Bot 3",null,true],[3,"Bot 4","Orm",true]]})"}},
        {R{R::Pick{"Ilsa"}},
         {R"({"type":"picked","seat":1,"hero":"Ilsa"})", R"({"type":"waiting_for_server"})",
          R"({"type":"ended","match_id":7,"winner":2})", R"({"type":"ended","match_id":8})"}},
    };
    std::vector<LobbyEvent> want = {
        update(U{U::Welcome{{"Ilsa", "Orm"}, "0123456789abcdef0123456789abcdef"}}),
        update(U{U::Queued{}}),
        update(U{U::Found{10.0f, 2}}),
        update(U{U::Accepted{2, 2}}),
        update(U{U::HeroSelect{30.0f, 1,
                               {{0, "Bo", std::nullopt, false}, {1, "Ada", std::nullopt, false},
                                {2, "Bot 3", std::nullopt, true}, {3, "Bot 4", "Orm", true}}}}),
        update(U{U::Picked{1, "Ilsa"}}),
        update(U{U::WaitingForServer{}}),
        update(U{U::Ended{7, 2}}),
        update(U{U::Ended{8, std::nullopt}}),
    };
    std::vector<LobbyEvent> got;
    for (const auto& [request, texts] : script) {
        if (request) {
            link.send(*request);
            auto seen = lobby.next_request();
            ASSERT_TRUE(seen);
            EXPECT_EQ(*seen, *request);
        }
        for (const auto& t : texts) lobby.send_text(t);
        auto events = collect(link, texts.size());
        got.insert(got.end(), events.begin(), events.end());
    }
    EXPECT_EQ(got, want) << describe(got);

    // Dropping the link closes the conversation politely and quietly.
    const auto ended = link.ended();
    { LobbyLink dropped = std::move(link); }
    EXPECT_TRUE(lobby.wait_client_close());
    EXPECT_TRUE(ended.wait(5s));
    EXPECT_TRUE(log.at(logging::Level::warn).empty()) << log.lines().front();
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, LobbyLinkPath, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "wss" : "ws"; });

}  // namespace
}  // namespace netclient::lobby
