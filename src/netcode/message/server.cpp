/*
 * Keeps one Connection per client of the transport, in a map that follows the transport's
 * Connected and Disconnected events. update() applies those events and then feeds received
 * payloads to the connections, and flush() hands what is due back to the transport. Events taken
 * from the transport are passed on through events_ in the order they came.
 */
#include "netcode/message/server.h"

namespace netcode::message {

core::Result<std::unique_ptr<Server>, std::string> Server::create(std::unique_ptr<netcode::Server> transport,
                                                                  const ConnectionConfig& config) {
    if (!transport) return core::unexpected(std::string("a message server needs a transport"));
    if (auto s = check(config); !s) return core::unexpected(s.error());
    return std::unique_ptr<Server>(new Server(std::move(transport), config));
}

Server::Server(std::unique_ptr<netcode::Server> transport, const ConnectionConfig& config)
    : transport_(std::move(transport)), config_(config) {}

Status Server::update(double elapsed_s) {
    // Existing connections advance before events are applied, so one created in this update is not
    // charged for time before it began.
    for (auto& [id, c] : connections_) c.advance(elapsed_s);
    auto status = transport_->update(elapsed_s);
    for (auto& e : transport_->take_events()) {
        if (e.kind == ServerEvent::Kind::Connected) {
            // Replaces an entry still held under this id, so a returning client starts with fresh
            // channel state.
            connections_.insert_or_assign(
                e.client_id, Connection(config_.server_channels, config_.client_channels, config_.bytes_per_update));
        } else {
            connections_.erase(e.client_id);
        }
        events_.push_back(std::move(e));
    }
    // end() erases from connections_, which would invalidate the loop's iterator, so failures are
    // collected first.
    std::vector<std::pair<std::uint64_t, std::string>> failed;
    for (auto& [id, c] : connections_) {
        while (auto payload = transport_->receive(id)) {
            c.read(*payload);
            if (c.failed()) break;
        }
        if (c.failed()) failed.emplace_back(id, c.failure());
    }
    for (const auto& [id, reason] : failed) end(id, reason);
    return status;
}

std::vector<ServerEvent> Server::take_events() { return std::exchange(events_, {}); }

Status Server::send(std::uint64_t client_id, std::uint8_t channel, bytes::View data) {
    auto it = connections_.find(client_id);
    if (it == connections_.end()) return core::unexpected("client " + std::to_string(client_id) + " is not connected");
    auto s = it->second.send(channel, data);
    // Sending can itself fail the connection. `it` is invalid after end(), but `s` already holds
    // the result.
    if (it->second.failed()) end(client_id, it->second.failure());
    return s;
}

std::optional<bytes::Bytes> Server::receive(std::uint64_t client_id, std::uint8_t channel) {
    auto it = connections_.find(client_id);
    if (it == connections_.end()) return std::nullopt;
    return it->second.receive(channel);
}

Status Server::flush() {
    Status result = Ok{};
    for (auto& [id, c] : connections_) {
        const std::uint64_t client = id;
        auto s = c.write([&](bytes::View p) { return transport_->send(client, p); });
        // The first error is kept, and the remaining clients still get their packets.
        if (!s && result) result = s;
    }
    return result;
}

void Server::disconnect(std::uint64_t client_id) {
    if (!connections_.count(client_id)) return;
    transport_->disconnect(client_id);
    connections_.erase(client_id);
    // Collected at once, so the caller sees the disconnection without waiting for update().
    for (auto& e : transport_->take_events()) events_.push_back(std::move(e));
}

void Server::disconnect_all() {
    // Loops over a copied list of ids, because disconnect() erases from the map.
    for (auto id : connected_clients()) disconnect(id);
}

std::vector<std::uint64_t> Server::connected_clients() const {
    std::vector<std::uint64_t> out;
    for (const auto& [id, c] : connections_) out.push_back(id);
    return out;
}

const Connection* Server::connection(std::uint64_t client_id) const {
    auto it = connections_.find(client_id);
    return it == connections_.end() ? nullptr : &it->second;
}

void Server::end(std::uint64_t client_id, std::string reason) {
    transport_->disconnect(client_id);
    connections_.erase(client_id);
    for (auto& e : transport_->take_events()) {
        // Replaces the transport's general reason with the failure, on this client's event only.
        if (e.kind == ServerEvent::Kind::Disconnected && e.client_id == client_id) e.reason = reason;
        events_.push_back(std::move(e));
    }
}

}  // namespace netcode::message
