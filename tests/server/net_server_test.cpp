// The match server's transport on 127.0.0.1 with raw message-layer clients
// sending whatever they like.
#include "server/net/net_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "link.h"
#include "logging/logging.h"
#include "netcode/message/client.h"
#include "netcode/packet.h"
#include "protocol/game.h"

namespace server::net {
namespace {

using netcode::message::Client;
using session::Outgoing;

double now_s() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct Loopback : ::testing::Test {
    void SetUp() override {
        auto made = NetServer::bind(net, netcode::Address::v4(127, 0, 0, 1, 0), std::nullopt,
                                    netcode_test::key_of(7), 4);
        ASSERT_TRUE(made.has_value()) << made.error().message();
        server = std::move(*made);
    }

    std::unique_ptr<Client> client(std::uint64_t id, std::uint8_t user_fill = 0) {
        netcode_test::TokenSpec spec{.addresses = {server->address()}, .client_id = id, .now = now_s()};
        spec.user_fill = user_fill;
        auto t = netcode::Client::create(netcode_test::make_token(spec), net);
        EXPECT_TRUE(t.has_value());
        auto c = Client::create(std::move(*t), protocol::game::connection_config());
        EXPECT_TRUE(c.has_value());
        return std::move(*c);
    }

    // One pass of the client, then of the server; the server's events are kept.
    void step(Client& c, double dt = 0.01) {
        (void)c.update(dt);
        (void)c.flush();
        netcode_test::pause_for_loopback(true);
        auto e = server->update(dt);
        ASSERT_TRUE(e.has_value()) << e.error().message();
        events.insert(events.end(), e->begin(), e->end());
        server->flush();
        netcode_test::pause_for_loopback(true);
    }

    void join(Client& c, std::uint64_t id) {
        for (int i = 0; i < 2000 && !(c.connected() && server->is_connected(id)); ++i) step(c);
        ASSERT_TRUE(c.connected() && server->is_connected(id));
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            if (const auto* m = std::get_if<NetEvent::Message>(&e.value)) out.push_back(m->bytes);
        }
        return out;
    }
    bool disconnected(std::uint64_t id) const {
        for (const auto& e : events) {
            if (const auto* d = std::get_if<NetEvent::Disconnected>(&e.value); d && d->client == id) return true;
        }
        return false;
    }

    static netcode::bytes::View view(const std::string& s) {
        return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
    }

    netcode::UdpNetwork net;
    std::unique_ptr<NetServer> server;
    std::vector<NetEvent> events;
};

TEST_F(Loopback, BindsThePortTheSystemChoseAndNamesTheTokensClient) {
    EXPECT_NE(server->address().port, 0);
    EXPECT_TRUE(server->address().is_loopback());
    EXPECT_EQ(server->public_address(), server->address());

    logging::Capture logs;
    auto c = client(77);
    join(*c, 77);
    ASSERT_FALSE(events.empty());
    const auto* joined = std::get_if<NetEvent::Connected>(&events.front().value);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->client, 77u);
    ASSERT_TRUE(joined->ticket.has_value());  // zero bytes read as match 0, seat 0
    EXPECT_EQ(joined->ticket->seat, 0);
    EXPECT_TRUE(logs.at(logging::Level::warn).empty());
}

TEST_F(Loopback, UserDataThatIsNotATicketConnectsWithoutOne) {
    logging::Capture logs;
    auto c = client(5, 0xFF);
    join(*c, 5);
    const auto* joined = std::get_if<NetEvent::Connected>(&events.front().value);
    ASSERT_NE(joined, nullptr);
    EXPECT_FALSE(joined->ticket.has_value());
    auto warns = logs.at(logging::Level::warn, "server::net");
    ASSERT_EQ(warns.size(), 1u);
    EXPECT_EQ(warns[0].message.rfind("unreadable ticket: ", 0), 0u) << warns[0].message;
    EXPECT_EQ(warns[0].field("client"), "5");
}

TEST_F(Loopback, AFloodingClientIsCutOffAfterItsFirst64Messages) {
    logging::Capture logs;
    auto c = client(9);
    join(*c, 9);
    events.clear();
    // 33 unreliable and 32 reliable, sent before the server's next update.
    for (int i = 0; i < 65; ++i) {
        const std::uint8_t channel = i < 33 ? protocol::game::unreliable_channel : protocol::game::reliable_channel;
        ASSERT_TRUE(c->send(channel, view("m" + std::to_string(i))).has_value());
    }
    (void)c->flush();
    netcode_test::pause_for_loopback(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto got = server->update(0.001);
    ASSERT_TRUE(got.has_value());
    events = *got;
    const auto m = messages();
    ASSERT_EQ(m.size(), 64u);
    // Channel 1 first: messages 33 to 64, then channel 0: 0 to 31.
    EXPECT_EQ(m.front(), "m33");
    EXPECT_EQ(m[31], "m64");
    EXPECT_EQ(m[32], "m0");
    EXPECT_EQ(m.back(), "m31");
    EXPECT_FALSE(server->is_connected(9));
    EXPECT_EQ(logs.at(logging::Level::warn, "server::net").at(0).message,
              "disconnecting a client that floods the server");
    step(*c);
    EXPECT_TRUE(disconnected(9));
}

TEST_F(Loopback, AClosingClientIsNotReadAndLeavesAfterItsGrace) {
    auto c = client(3);
    join(*c, 3);
    events.clear();
    server->send({Outgoing{Outgoing::Disconnect{3}}});
    EXPECT_TRUE(server->is_closing(3));
    ASSERT_TRUE(c->send(protocol::game::reliable_channel, view("late")).has_value());
    step(*c, 0.1);
    step(*c, 0.1);
    step(*c, 0.1);
    // A second kick does not start the grace again.
    server->send({Outgoing{Outgoing::Disconnect{3}}});
    step(*c, 0.1);
    EXPECT_TRUE(server->is_connected(3));
    step(*c, 0.1);
    EXPECT_FALSE(server->is_connected(3));
    EXPECT_TRUE(messages().empty());
    step(*c, 0.1);
    EXPECT_TRUE(disconnected(3));
}

TEST_F(Loopback, AKickMessageLeavesBeforeItsDisconnect) {
    auto c = client(4);
    join(*c, 4);
    server->send({Outgoing{Outgoing::Reliable{4, "bye"}}, Outgoing{Outgoing::Disconnect{4}}});
    std::optional<netcode::bytes::Bytes> got;
    for (int i = 0; i < 200 && !got; ++i) {
        step(*c, 0.001);
        got = c->receive(protocol::game::reliable_channel);
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(std::string(got->begin(), got->end()), "bye");
    for (int i = 0; i < 100 && c->state() != netcode::message::ClientState::Ended; ++i) step(*c, 0.01);
    EXPECT_EQ(c->state(), netcode::message::ClientState::Ended);
}

TEST(NetError, Texts) {
    EXPECT_EQ(NetError{NetError::Network{"no route"}}.message(), "network: no route");
    EXPECT_EQ(NetError{NetError::Clock{"3 s"}}.message(), "system clock is before 1970: 3 s");
    EXPECT_EQ(NetError{NetError::Transport{"socket closed"}}.message(), "transport: socket closed");
}

TEST(NetServerBind, AnAddressInUseIsANetworkError) {
    netcode::UdpNetwork net;
    auto first = NetServer::bind(net, netcode::Address::v4(127, 0, 0, 1, 0), std::nullopt, netcode_test::key_of(1), 4);
    ASSERT_TRUE(first.has_value());
    auto second = NetServer::bind(net, (*first)->address(), std::nullopt, netcode_test::key_of(1), 4);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().message().rfind("network: ", 0), 0u);
}

// A flood of bad-token requests is logged when it starts and then once a
// second with what was dropped meanwhile, never once per datagram.
TEST(NetServerFlood, IsLoggedOnceASecondWithTheCountDropped) {
    netcode::MemoryNetwork net;
    auto server = NetServer::bind(net, netcode::Address::v4(127, 0, 0, 1, 0), std::nullopt, netcode_test::key_of(7), 4);
    ASSERT_TRUE(server.has_value());
    auto attacker = net.bind(netcode::Address::v4(127, 0, 0, 9, 0));
    ASSERT_TRUE(attacker.has_value());
    netcode_test::TokenSpec spec{.addresses = {(*server)->address()}, .client_id = 3, .now = now_s()};
    spec.protocol = protocol::game::protocol_id;
    spec.key_fill = 8;  // not the server's key
    const auto request = netcode::packet::write_request(netcode_test::make_token(spec));

    logging::Capture cap;
    constexpr int per_update = 200;
    for (int update = 0; update < 12; ++update) {  // 3 s in steps of a quarter second
        for (int i = 0; i < per_update; ++i) ASSERT_TRUE((*attacker)->send_to((*server)->address(), request).has_value());
        ASSERT_TRUE((*server)->update(0.25).has_value());
    }
    const auto warned = cap.at(logging::Level::warn, "server::net");
    ASSERT_EQ(warned.size(), 3u);  // at 0.25 s, 1.25 s and 2.25 s
    const auto limit = netcode::ServerConfig{}.max_requests_per_update;
    EXPECT_EQ(warned[0].message, "flooded with datagrams, dropping what one update cannot read");
    // How many of an update's datagrams are read before its time budget runs
    // out depends on the machine (a sanitizer build or a busy one reads
    // fewer, and may open all its share of requests before the budget ends,
    // deferring the rest unread); what is left waits for the next update. So
    // the counts are bounded, not exact: never more than was sent, and each
    // warning tells of something dropped or cut short.
    auto told = [](const logging::Record& r) {
        return std::stoull(r.field("requests_dropped")) + std::stoull(r.field("reads_cut_short"));
    };
    EXPECT_GE(told(warned[0]), 1u);
    EXPECT_LE(std::stoull(warned[0].field("requests_dropped")), std::uint64_t(per_update - limit));
    EXPECT_GE(told(warned[1]), 1u);
    EXPECT_LE(std::stoull(warned[1].field("requests_dropped")), 4u * per_update);
    // Once it stops, what is still queued drains; what the updates dropped
    // meanwhile is told at most once a second, and then nothing more.
    logging::Capture after;
    int updates = 0, quiet = 0;
    std::size_t seen = 0;
    while (quiet < 8 && updates < 400) {  // two seconds without a warning
        ASSERT_TRUE((*server)->update(0.25).has_value());
        ++updates;
        const std::size_t n = after.at(logging::Level::warn, "server::net").size();
        quiet = n == seen ? quiet + 1 : 0;
        seen = n;
    }
    const auto rest = after.at(logging::Level::warn, "server::net");
    ASSERT_GE(rest.size(), 1u) << "the last updates' drops are told";
    EXPECT_LE(rest.size(), std::size_t(updates / 4 + 1)) << "at most once a second";
    std::uint64_t dropped_after = 0;
    for (const auto& r : rest) dropped_after += std::stoull(r.field("requests_dropped"));
    EXPECT_LE(dropped_after, 12u * per_update) << "never more than was sent";
    logging::Capture calm;
    for (int update = 0; update < 8; ++update) ASSERT_TRUE((*server)->update(0.25).has_value());
    EXPECT_TRUE(calm.at(logging::Level::warn, "server::net").empty());
}

}  // namespace
}  // namespace server::net
