// The message layer's client: one message connection over a
// connection-layer client, which it owns and moves on.
//
// Messages may be queued while the handshake runs; they leave once the
// transport is connected. Once the connection has ended (the transport's
// end, or a reliable channel over its limit at either end), every later
// update() returns the reason as an error.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "netcode/client.h"
#include "netcode/message/config.h"
#include "netcode/message/connection.h"

namespace netcode::message {

enum class ClientState { Connecting, Connected, Ended };

class Client {
public:
    // Checks the settings; the client sends on the client channels.
    static core::Result<std::unique_ptr<Client>, std::string> create(std::unique_ptr<netcode::Client> transport,
                                                                     const ConnectionConfig& config);

    // Advances the connection, then the transport, and takes the payloads
    // that arrived.
    Status update(double elapsed_s);
    Status send(std::uint8_t channel, bytes::View data);
    std::optional<bytes::Bytes> receive(std::uint8_t channel);
    // Sends the due packets within this update's budget, once connected.
    Status flush();
    // Tells the server, unless the connection has already ended.
    void disconnect();

    ClientState state() const;
    bool connected() const { return state() == ClientState::Connected; }
    // Why the connection ended; empty while it has not.
    const std::string& end_reason() const { return reason_; }
    const Connection& connection() const { return connection_; }
    netcode::Client& transport() { return *transport_; }

private:
    Client(std::unique_ptr<netcode::Client> transport, const ConnectionConfig& config);
    void end(std::string reason);

    std::unique_ptr<netcode::Client> transport_;
    Connection connection_;
    std::string reason_;
    bool ended_ = false;
};

}  // namespace netcode::message
