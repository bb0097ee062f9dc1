// The match server's end of the game connection: the message layer over a
// UDP socket, with the game's connection settings. It turns connections and
// received payloads into events for the session, sends what the session
// answers, and closes clients that flood it or that the session kicks.
//
//   auto net = NetServer::bind(address, std::nullopt, key, 4);
//   auto events = (*net)->update(0.004);
//   (*net)->send(session.receive(client, bytes));
//   (*net)->flush();
//
// Owned by the server thread together with the session; nothing else
// touches it. Nothing here logs a token or its keys, only client ids.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"
#include "netcode/address.h"
#include "netcode/crypto.h"
#include "netcode/message/server.h"
#include "netcode/socket.h"
#include "protocol/ticket.h"
#include "server/session.h"

namespace server::net {

using ClientId = session::ClientId;

struct NetEvent {
    // The ticket read from the connect token's user data; absent when it
    // could not be read.
    struct Connected {
        ClientId client = 0;
        std::optional<protocol::ticket::Ticket> ticket;
        bool operator==(const Connected&) const = default;
    };
    struct Disconnected {
        ClientId client = 0;
        bool operator==(const Disconnected&) const = default;
    };
    struct Message {
        ClientId client = 0;
        std::string bytes;
        bool operator==(const Message&) const = default;
    };

    std::variant<Connected, Disconnected, Message> value;
    bool operator==(const NetEvent&) const = default;
};

struct NetError {
    struct Network {
        std::string what;
    };
    struct Clock {
        std::string what;
    };
    struct Transport {
        std::string what;
    };

    std::variant<Network, Clock, Transport> value;

    // "network: {}", "system clock is before 1970: {}", "transport: {}".
    std::string message() const;
};

template <class T>
using NetResult = core::Result<T, NetError>;

// The client slots to bind for a match whose humans may hold `human_seats`
// seats: one more, so that a player who comes back while the connection
// they lost is still timing out is admitted and displaces it (the newest
// connection for a seat wins). A client for no free seat is then refused by
// the session, not by the transport.
constexpr std::uint32_t client_slots(std::uint32_t human_seats) { return human_seats + 1; }

// What the host loop needs of the network, so that it can be driven by a
// scripted stand-in in tests.
class Transport {
public:
    virtual ~Transport() = default;
    virtual NetResult<std::vector<NetEvent>> update(double elapsed_s) = 0;
    virtual void send(const std::vector<session::Outgoing>& items) = 0;
    virtual void flush() = 0;
    virtual void shutdown() = 0;
};

class NetServer final : public Transport {
public:
    // A kicked client is still served this long, so that the message saying
    // why reaches it before the connection closes.
    static constexpr double disconnect_grace_s = 0.5;
    // Messages read per client per update: the work one client can cause.
    static constexpr std::size_t max_messages = 64;
    // A flood that the transport's read limits hold off is logged at most
    // this often, with what it dropped meanwhile, never once per datagram.
    static constexpr double flood_log_interval_s = 1.0;

    // Binds a UDP socket of the operating system. `public_address` is the
    // address connect tokens name (the bound one when absent).
    static NetResult<std::unique_ptr<NetServer>> bind(const netcode::Address& address,
                                                     std::optional<netcode::Address> public_address,
                                                     const netcode::crypto::Key& private_key,
                                                     std::uint32_t max_clients);
    // The same over any network, which must outlive the server.
    static NetResult<std::unique_ptr<NetServer>> bind(netcode::Network& network, const netcode::Address& address,
                                                     std::optional<netcode::Address> public_address,
                                                     const netcode::crypto::Key& private_key,
                                                     std::uint32_t max_clients);

    // Connection events first, in the layer's order, then the messages,
    // client by client, channel 1 before channel 0.
    NetResult<std::vector<NetEvent>> update(double elapsed_s) override;
    // Reliable items on channel 1, unreliable on channel 0, in list order;
    // disconnections after the queued packets have left.
    void send(const std::vector<session::Outgoing>& items) override;
    // One payload on one channel, dropped unless the client is connected.
    void deliver(ClientId client, std::uint8_t channel, std::string_view bytes);
    void flush() override;
    // Disconnects every client through the transport.
    void shutdown() override;

    netcode::Address address() const { return address_; }
    netcode::Address public_address() const { return public_address_; }
    bool is_connected(ClientId client) const { return server_->is_connected(client); }
    bool is_closing(ClientId client) const;

private:
    NetServer(std::unique_ptr<netcode::Network> own, std::unique_ptr<netcode::message::Server> server);
    void read_messages(ClientId client, std::vector<NetEvent>& out);
    void note_flood(double elapsed_s);

    struct Closing {
        ClientId client = 0;
        double remaining_s = 0;
    };

    std::unique_ptr<netcode::Network> own_network_;  // the system's, when bound without one
    std::unique_ptr<netcode::message::Server> server_;
    std::vector<Closing> closing_;
    netcode::Address address_;
    netcode::Address public_address_;
    netcode::FloodCount flood_;  // since the last flood warning
    double since_flood_log_s_ = flood_log_interval_s;
};

}  // namespace server::net
