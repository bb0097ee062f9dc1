// The message layer's server: a message connection per connected client of
// a connection-layer server, which it owns and moves on.
//
// update() advances every connection by the elapsed time, then the
// transport by the same time, and feeds each client's payloads to its
// connection; flush() writes what is due. A connection that fails (a
// reliable channel over its limit, at either end) is disconnected through
// the transport, and its Disconnected event carries the failure as reason.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "netcode/message/config.h"
#include "netcode/message/connection.h"
#include "netcode/server.h"

namespace netcode::message {

class Server {
public:
    // Checks the settings; the server sends on the server channels.
    static core::Result<std::unique_ptr<Server>, std::string> create(std::unique_ptr<netcode::Server> transport,
                                                                     const ConnectionConfig& config);

    // Fails only when the transport's socket does.
    Status update(double elapsed_s);
    // Connections and disconnections since the last call, in order.
    std::vector<ServerEvent> take_events();

    // Queues a message for a connected client (see Connection::send).
    Status send(std::uint64_t client_id, std::uint8_t channel, bytes::View data);
    std::optional<bytes::Bytes> receive(std::uint64_t client_id, std::uint8_t channel);
    // Sends every client's due packets within its budget for this update.
    Status flush();
    // Ends one client's connection through the transport.
    void disconnect(std::uint64_t client_id);
    void disconnect_all();

    bool is_connected(std::uint64_t client_id) const { return connections_.count(client_id) > 0; }
    std::vector<std::uint64_t> connected_clients() const;
    const Connection* connection(std::uint64_t client_id) const;
    netcode::Server& transport() { return *transport_; }
    const netcode::Server& transport() const { return *transport_; }

private:
    Server(std::unique_ptr<netcode::Server> transport, const ConnectionConfig& config);
    void end(std::uint64_t client_id, std::string reason);  // a copy: the connection goes

    std::unique_ptr<netcode::Server> transport_;
    ConnectionConfig config_;
    std::map<std::uint64_t, Connection> connections_;
    std::vector<ServerEvent> events_;
};

}  // namespace netcode::message
