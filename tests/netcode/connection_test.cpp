/*
 * Runs a Server and Clients against each other and checks how connections start, are refused and
 * end. Each test starts a server first, reads the address it was given, and puts that into a
 * connect token for the client. Mostly pump then moves both sides on in simulated time until a
 * condition holds or the steps run out, so a condition that is never met fails a later check
 * instead of hanging. The refusal cases use real UDP sockets, the timeout cases the in-memory
 * network, and the basic exchange both.
 */
#include <gtest/gtest.h>

#include "link.h"

namespace {

using namespace netcode_test;
using netcode::Address;
using netcode::Client;
using netcode::ClientState;
using netcode::Server;
using netcode::ServerEvent;

// Port 0 leaves the choice of port to the network, so tests do not compete for a fixed one. The
// real port has to be read from the server after it has started.
const Address loopback = Address::v4(127, 0, 0, 1, 0);

std::unique_ptr<Server> start_server(netcode::Network& net, std::uint32_t max_clients = 4) {
    auto s = Server::create_at(server_config(loopback, max_clients), net, start_time);
    // gtest evaluates the streamed message only when the check fails, so error() is not called on
    // a successful result.
    EXPECT_TRUE(s.has_value()) << s.error();
    return std::move(*s);
}

std::unique_ptr<Client> start_client(netcode::Network& net, const netcode::token::ConnectToken& t) {
    auto c = Client::create_at(t, net, start_time);
    EXPECT_TRUE(c.has_value()) << c.error();
    return std::move(*c);
}

TEST(Connection, ConnectsOverLoopbackAndExchangesPayloads) {
    for (bool real : {true, false}) {
        SCOPED_TRACE(real ? "udp" : "memory");
        netcode::UdpNetwork udp;
        netcode::MemoryNetwork mem;
        // The cast gives both branches a common type, since neither network class converts to the
        // other.
        netcode::Network& net = real ? static_cast<netcode::Network&>(udp) : mem;
        auto server = start_server(net);
        EXPECT_NE(server->address().port, 0);
        auto client = start_client(net, make_token({.addresses = {server->address()}, .client_id = 77, .user_fill = 5}));
        // At most 200 steps of 0.01 s, so 2 s of simulated time, which is below the token's
        // default timeout of 5 s.
        pump(*server, {client.get()}, 200, 0.01, real, [&] { return client->connected(); });
        ASSERT_EQ(client->state(), ClientState::Connected);
        const auto events = server->take_events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, ServerEvent::Kind::Connected);
        EXPECT_EQ(events[0].client_id, 77u);
        // Checking the last of the 256 bytes shows that the user data came through from the token
        // to its end.
        EXPECT_EQ(events[0].user_data[255], 5);
        EXPECT_EQ(client->client_index(), 0u);
        EXPECT_EQ(client->max_clients(), 4u);

        const std::vector<std::uint8_t> up(1200, 0x11), down = {1, 2, 3};
        ASSERT_TRUE(client->send(up).has_value());
        ASSERT_TRUE(server->send(77, down).has_value());
        std::optional<netcode::bytes::Bytes> got_up, got_down;
        // The condition also does the receiving. Each side is read only until its payload has been
        // kept, so a later empty result cannot overwrite it.
        pump(*server, {client.get()}, 100, 0.01, real, [&] {
            if (!got_up) got_up = server->receive(77);
            if (!got_down) got_down = client->receive();
            return got_up && got_down;
        });
        ASSERT_TRUE(got_up && got_down);
        EXPECT_EQ(*got_up, up);
        EXPECT_EQ(*got_down, down);
        // 1200 bytes went through above, so 1201 is the first size refused. An empty payload is
        // refused as well.
        EXPECT_FALSE(client->send(std::vector<std::uint8_t>(1201, 0)).has_value());
        EXPECT_FALSE(server->send(77, {}).has_value());
    }
}

TEST(Connection, RefusedAsTheTokenOrServerRequires) {
    struct Case {
        const char* name;
        TokenSpec spec;
        bool wrong_address = false;
        bool reuse_from_second_address = false;
        bool duplicate_client_id = false;
        std::uint32_t max_clients = 4;
        ClientState expected;
    };
    // Only the full server answers with a denial. In the other cases the server stays silent, so
    // the client sees nothing but its request timing out.
    const Case cases[] = {
        {"expired token", {.expire_in_s = -1}, false, false, false, 4, ClientState::RequestTimedOut},
        {"another token key", {.key_fill = 8}, false, false, false, 4, ClientState::RequestTimedOut},
        {"another protocol id", {.protocol = protocol_id + 1}, false, false, false, 4, ClientState::RequestTimedOut},
        {"server address missing", {}, true, false, false, 4, ClientState::RequestTimedOut},
        {"token reused from a second address", {}, false, true, false, 4, ClientState::RequestTimedOut},
        {"duplicate client id", {}, false, false, true, 4, ClientState::RequestTimedOut},
        {"full server", {}, false, false, false, 1, ClientState::Denied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        netcode::UdpNetwork net;
        auto server = start_server(net, c.max_clients);
        // A first client holds a slot where the case needs one.
        const bool needs_first = c.reuse_from_second_address || c.duplicate_client_id || c.max_clients == 1;
        // A timeout of 2 s lets a refused client give up well within the 400 steps of 0.01 s, or 4
        // s, that are run below.
        TokenSpec first_spec{.addresses = {server->address()}, .client_id = 1, .timeout_s = 2};
        const auto first_token = make_token(first_spec);
        std::unique_ptr<Client> first;
        if (needs_first) first = start_client(net, first_token);
        // In the reuse case the first client is not connected beforehand. Both clients then
        // present the same token in one run, and their order in the list decides which comes
        // first.
        if (first && !c.reuse_from_second_address) {
            pump(*server, {first.get()}, 200, 0.01, true, [&] { return first->connected(); });
            ASSERT_TRUE(first->connected());
        }

        TokenSpec spec = c.spec;
        spec.addresses = {server->address()};
        // Flipping the lowest bit gives a neighbouring port that cannot equal the server's: 40000
        // becomes 40001 and 40001 becomes 40000.
        if (c.wrong_address) spec.addresses = {Address::v4(127, 0, 0, 1, static_cast<std::uint16_t>(server->address().port ^ 1))};
        spec.client_id = c.duplicate_client_id ? 1 : 2;
        spec.timeout_s = 2;
        auto second = start_client(net, c.reuse_from_second_address ? first_token : make_token(spec));
        if (c.wrong_address) {
            // The token must still lead the client to this server to be refused by it.
            auto t = make_token(spec);
            // Only the readable address list is changed. The sealed private part still names the
            // other port, and that is what the server checks. The client made above is replaced
            // before it was ever updated.
            t.addresses = {server->address()};
            second = start_client(net, t);
        }
        std::vector<Client*> clients = {second.get()};
        // The first client goes to the front because pump updates clients in list order, so its
        // request leaves before the second one's.
        if (first) clients.insert(clients.begin(), first.get());
        pump(*server, clients, 400, 0.01, true, [&] { return second->ended(); });
        EXPECT_EQ(second->state(), c.expected);
        EXPECT_EQ(second->end_reason(), describe(c.expected));
        if (first) {
            EXPECT_TRUE(first->connected());
        }
        // The refused client must neither take a slot nor push out the client that holds one.
        EXPECT_EQ(server->connected_clients().size(), first ? 1u : 0u);
        EXPECT_FALSE(server->is_connected(2));
    }
}

TEST(Connection, TriesTheNextServerAndChecksTheTokenFirst) {
    netcode::MemoryNetwork net;
    auto server = start_server(net);
    const Address nobody = Address::v4(127, 0, 0, 1, 9);
    // Nothing is bound at the first address, so the client has to wait out its 1 s timeout there
    // before it moves on. The 300 steps give 3 s for both attempts.
    auto client = start_client(net, make_token({.addresses = {nobody, server->address()}, .timeout_s = 1}));
    pump(*server, {client.get()}, 300, 0.01, false, [&] { return client->connected(); });
    EXPECT_TRUE(client->connected());
    EXPECT_EQ(client->server_address(), server->address());

    auto bad = make_token({.addresses = {server->address()}});
    // A creation time one second past the expiry breaks the order the client checks for. The
    // client is still created, and the failure shows in its state and in the error from update.
    bad.create_time = bad.expire_time + 1;
    auto invalid = start_client(net, bad);
    EXPECT_EQ(invalid->state(), ClientState::InvalidConnectToken);
    EXPECT_EQ(invalid->update(0.1).error(), "invalid connect token: the token was created after it expires");

    // A token that runs out during the attempt ends it, whatever the timeout.
    auto short_lived = start_client(net, make_token({.addresses = {nobody}, .timeout_s = 100, .expire_in_s = 3}));
    // 40 steps of 0.1 s cover 4 s: past the 3 s life of the token but far from the 100 s timeout,
    // so only the expiry can end the attempt.
    for (int i = 0; i < 40 && !short_lived->ended(); ++i) (void)short_lived->update(0.1);
    EXPECT_EQ(short_lived->state(), ClientState::ConnectTokenExpired);
    EXPECT_EQ(short_lived->update(0.1).error(), "connect token expired");
}

TEST(Connection, TimeoutsAndDisconnectsEndBothSidesWithTheirReasons) {
    enum class End { ClientSilent, ServerSilent, ClientLeaves, ServerKicks };
    struct Case {
        End end;
        std::string server_reason;  // empty: the server sees nothing
        ClientState client_state;
        std::string client_error;
    };
    // An empty client error means that the client is not checked, so the state in the first row is
    // not compared with anything.
    const Case cases[] = {
        {End::ClientSilent, "timed out", ClientState::Connected, ""},
        {End::ServerSilent, "", ClientState::ConnectionTimedOut, "timed out"},
        {End::ClientLeaves, "disconnected by the client", ClientState::Disconnected, "disconnected by the client"},
        {End::ServerKicks, "disconnected by the server", ClientState::Disconnected, "disconnected by the server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server_reason + "/" + c.client_error);
        netcode::MemoryNetwork net;
        auto server = start_server(net);
        auto client = start_client(net, make_token({.addresses = {server->address()}, .client_id = 9, .timeout_s = 2}));
        pump(*server, {client.get()}, 100, 0.01, false, [&] { return client->connected(); });
        ASSERT_TRUE(client->connected());
        (void)server->take_events();
        switch (c.end) {
            case End::ClientSilent:
                // 25 steps of 0.1 s make 2.5 s, which is over the 2 s timeout. The client is not
                // updated meanwhile, so it sends nothing that would keep the connection alive.
                for (int i = 0; i < 25; ++i) (void)server->update(0.1);
                break;
            case End::ServerSilent:
                // The same 2.5 s, now with the server standing still.
                for (int i = 0; i < 25; ++i) (void)client->update(0.1);
                break;
            case End::ClientLeaves:
                client->disconnect();
                (void)server->update(0.01);
                break;
            case End::ServerKicks:
                server->disconnect(9);
                (void)client->update(0.01);
                break;
        }
        // The event for the connection itself was taken before the switch, so what is left here
        // comes from the end alone.
        const auto events = server->take_events();
        if (c.server_reason.empty()) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].kind, ServerEvent::Kind::Disconnected);
            EXPECT_EQ(events[0].reason, c.server_reason);
            EXPECT_FALSE(server->is_connected(9));
        }
        if (!c.client_error.empty()) {
            EXPECT_EQ(client->state(), c.client_state);
            // Every later update reports the end.
            EXPECT_EQ(client->update(0.1).error(), c.client_error);
            EXPECT_EQ(client->update(0.1).error(), c.client_error);
        }
    }
}

}  // namespace
