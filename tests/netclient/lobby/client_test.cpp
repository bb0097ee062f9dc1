/*
 * Runs the blocking client against a real test lobby over TLS, calling send and recv by hand on
 * the test's own thread. One connection carries a request out, an update back, a text that does
 * not parse, and a close; a last connect is refused by a port with no listener.
 */
#include "netclient/lobby/client.h"

#include <gtest/gtest.h>

#include "logging/logging.h"
#include "test_lobby.h"

namespace netclient::lobby {
namespace {

using protocol::lobby::ClientRequest;
using protocol::lobby::ClientUpdate;

TEST(LobbyClient, OneCallAtATime) {
    const auto cert = test_lobby::make_certificate({"localhost"}, {});
    test_lobby::TestLobby lobby(test_lobby::TestLobby::Options{cert, "/play"});
    ClientOptions options;
    options.extra_trusted_pem = cert.cert_pem;
    auto client = LobbyClient::connect(lobby.url("localhost"), options);
    ASSERT_TRUE(client) << client.error().message();

    const ClientRequest pick{ClientRequest::Pick{"Ilsa"}};
    ASSERT_TRUE(client->send(pick));
    EXPECT_EQ(lobby.next_request(), pick);

    lobby.send_ping();
    lobby.send_text(R"({"type":"left"})");
    auto got = client->recv();
    ASSERT_TRUE(got) << got.error().message();
    EXPECT_EQ(*got, (ClientUpdate{ClientUpdate::Left{}}));

    // A repeated key is an error even when both values agree. Column 16 is the quote that opens
    // the second `type`, counting from 1.
    lobby.send_text(R"({"type":"left","type":"left"})");
    got = client->recv();
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message(), "lobby message: duplicate field `type` at line 1 column 16");

    client->close();
    EXPECT_TRUE(lobby.wait_client_close());

    auto refused = LobbyClient::connect("ws://127.0.0.1:" + std::to_string(test_lobby::closed_port()) + "/play");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (LobbyError{LobbyError::Connection{"Connection refused"}}));
}

}  // namespace
}  // namespace netclient::lobby
