// What the game client needs of its connection: the message-layer client
// over the netcode transport in the program, a scripted stand-in in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "netcode/bytes.h"
#include "netcode/message/client.h"
#include "netcode/socket.h"

namespace netclient::game {

class Connection {
public:
    virtual ~Connection() = default;
    // Advances the connection, then the transport; an error once the
    // connection has ended.
    virtual netcode::Status update(double elapsed_s) = 0;
    virtual netcode::message::ClientState state() const = 0;
    virtual std::optional<netcode::bytes::Bytes> receive(std::uint8_t channel) = 0;
    virtual netcode::Status send(std::uint8_t channel, netcode::bytes::View data) = 0;
    // Sends the pending packets.
    virtual netcode::Status flush() = 0;
    virtual void disconnect() = 0;
};

// The message-layer client, owning its transport.
class MessageConnection final : public Connection {
public:
    explicit MessageConnection(std::unique_ptr<netcode::message::Client> client) : client_(std::move(client)) {}
    netcode::Status update(double elapsed_s) override { return client_->update(elapsed_s); }
    netcode::message::ClientState state() const override { return client_->state(); }
    std::optional<netcode::bytes::Bytes> receive(std::uint8_t channel) override { return client_->receive(channel); }
    netcode::Status send(std::uint8_t channel, netcode::bytes::View data) override {
        return client_->send(channel, data);
    }
    netcode::Status flush() override { return client_->flush(); }
    void disconnect() override { client_->disconnect(); }

private:
    std::unique_ptr<netcode::message::Client> client_;
};

}  // namespace netclient::game
