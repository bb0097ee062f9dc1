/*
 * Drives one message connection over the transport it owns. update() carries arrived payloads into
 * the connection, send() queues messages, and flush() writes the due packets back out through the
 * transport. The first end, from the transport or from a failed connection, sets ended_ and
 * reason_, and from then on update(), send() and flush() return that reason.
 */
#include "netcode/message/client.h"

namespace netcode::message {

core::Result<std::unique_ptr<Client>, std::string> Client::create(std::unique_ptr<netcode::Client> transport,
                                                                  const ConnectionConfig& config) {
    if (!transport) return core::unexpected(std::string("a message client needs a transport"));
    if (auto s = check(config); !s) return core::unexpected(s.error());
    return std::unique_ptr<Client>(new Client(std::move(transport), config));
}

Client::Client(std::unique_ptr<netcode::Client> transport, const ConnectionConfig& config)
    : transport_(std::move(transport)),
      connection_(config.client_channels, config.server_channels, config.bytes_per_update) {}

Status Client::update(double elapsed_s) {
    if (ended_) return core::unexpected(reason_);
    // Comes before the payloads are read, so that their pieces are taken at the new time and the
    // budget is open again for flush().
    connection_.advance(elapsed_s);
    auto status = transport_->update(elapsed_s);
    if (transport_->ended()) {
        end(transport_->end_reason());
        return core::unexpected(reason_);
    }
    while (auto payload = transport_->receive()) {
        connection_.read(*payload);
        // read() returns nothing, so a failure has to be picked up here; payloads behind the one
        // that caused it stay unread.
        if (connection_.failed()) {
            end(connection_.failure());
            return core::unexpected(reason_);
        }
    }
    return status;
}

Status Client::send(std::uint8_t channel, bytes::View data) {
    if (ended_) return core::unexpected(reason_);
    auto s = connection_.send(channel, data);
    // The status in s already carries the failure; end() keeps the same text for later calls.
    if (connection_.failed()) end(connection_.failure());
    return s;
}

// Does not look at ended_, so whole messages that arrived before the end can still be read after
// it.
std::optional<bytes::Bytes> Client::receive(std::uint8_t channel) { return connection_.receive(channel); }

Status Client::flush() {
    if (ended_) return core::unexpected(reason_);
    // Returning before write() keeps queued pieces from being marked as sent while the handshake
    // runs.
    if (!transport_->connected()) return Ok{};
    return connection_.write([&](bytes::View p) { return transport_->send(p); });
}

void Client::disconnect() {
    if (ended_) return;
    transport_->disconnect();
    end(transport_->end_reason());
}

ClientState Client::state() const {
    if (ended_) return ClientState::Ended;
    return transport_->connected() ? ClientState::Connected : ClientState::Connecting;
}

void Client::end(std::string reason) {
    if (ended_) return;
    // Tells the server when the transport is still up, as when a channel
    // went over its limit.
    if (!transport_->ended()) transport_->disconnect();
    ended_ = true;
    reason_ = std::move(reason);
}

}  // namespace netcode::message
