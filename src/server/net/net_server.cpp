/*
 * Puts the netcode message server behind the transport interface used by the host loop. An update
 * advances the connections, then reports joins and departures, then reads the messages of
 * connected clients, and last counts down the clients being closed. Sending goes the other way:
 * payloads go to the reliable or unreliable channel, and a requested disconnection only starts a
 * countdown that later updates finish. That list of closing clients is shared state: reading skips
 * whoever is on it, and departures remove them.
 */
#include "server/net/net_server.h"

#include <algorithm>
#include <chrono>

#include "logging/logging.h"
#include "protocol/game.h"

namespace server::net {

namespace {

constexpr std::string_view target = "server::net";

// One callable made of several lambdas, so that a visit must cover every alternative to compile.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

std::string NetError::message() const {
    return std::visit(Overload{
                          [](const Network& e) { return "network: " + e.what; },
                          [](const Clock& e) { return "system clock is before 1970: " + e.what; },
                          [](const Transport& e) { return "transport: " + e.what; },
                      },
                      value);
}

NetResult<std::unique_ptr<NetServer>> NetServer::bind(const netcode::Address& address,
                                                     std::optional<netcode::Address> public_address,
                                                     const netcode::crypto::Key& private_key,
                                                     std::uint32_t max_clients) {
    auto own = std::make_unique<netcode::UdpNetwork>();
    auto& network = *own;
    auto made = bind(network, address, public_address, private_key, max_clients);
    // The socket layer lives on the heap, so handing over its pointer does not move the object
    // that the server was created with. If binding failed, it is destroyed on return.
    if (made) (*made)->own_network_ = std::move(own);
    return made;
}

NetResult<std::unique_ptr<NetServer>> NetServer::bind(netcode::Network& network, const netcode::Address& address,
                                                     std::optional<netcode::Address> public_address,
                                                     const netcode::crypto::Key& private_key,
                                                     std::uint32_t max_clients) {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // The connection layer is given the time as seconds since the epoch, so a clock set before it
    // is reported as an error rather than passed on as a negative number.
    if (since_epoch.count() < 0) {
        return core::unexpected(NetError{NetError::Clock{
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(-since_epoch).count()) +
            " s before the epoch"}});
    }
    const double unix_time = std::chrono::duration<double>(since_epoch).count();

    netcode::ServerConfig config;
    config.protocol_id = protocol::game::protocol_id;
    config.private_key = private_key;
    config.max_clients = max_clients;
    config.bind_address = address;
    config.public_address = public_address;
    auto transport = netcode::Server::create_at(config, network, unix_time);
    if (!transport) return core::unexpected(NetError{NetError::Network{transport.error()}});
    auto server = netcode::message::Server::create(std::move(*transport), protocol::game::connection_config());
    if (!server) return core::unexpected(NetError{NetError::Network{server.error()}});
    // The network belongs to the caller here, so none is owned. The overload that makes its own
    // fills it in afterwards.
    return std::unique_ptr<NetServer>(new NetServer(nullptr, std::move(*server)));
}

NetServer::NetServer(std::unique_ptr<netcode::Network> own, std::unique_ptr<netcode::message::Server> server)
    : own_network_(std::move(own)), server_(std::move(server)) {
    address_ = server_->transport().address();
    public_address_ = server_->transport().public_address();
}

bool NetServer::is_closing(ClientId client) const {
    return std::any_of(closing_.begin(), closing_.end(), [&](const Closing& c) { return c.client == client; });
}

NetResult<std::vector<NetEvent>> NetServer::update(double elapsed_s) {
    // On failure nothing else runs: no events are taken and the closing countdowns stand still for
    // this update.
    if (auto s = server_->update(elapsed_s); !s) return core::unexpected(NetError{NetError::Transport{s.error()}});
    note_flood(elapsed_s);

    std::vector<NetEvent> events;
    for (auto& e : server_->take_events()) {
        if (e.kind == netcode::ServerEvent::Kind::Connected) {
            std::optional<protocol::ticket::Ticket> ticket;
            if (auto t = protocol::ticket::Ticket::from_user_data(e.user_data)) {
                ticket = *t;
            } else {
                // An unreadable ticket does not end the connection. The client is still reported
                // as connected, with no ticket, and the receiver of the event decides.
                logging::warn(target, "unreadable ticket: " + t.error().message(), {{"client", e.client_id}});
            }
            events.push_back({NetEvent::Connected{e.client_id, ticket}});
        } else {
            logging::warn(target, "client left", {{"client", e.client_id}, {"reason", e.reason}});
            // A leftover entry would make a client that returns under the same id go unread and
            // then be disconnected when the old countdown ran out.
            std::erase_if(closing_, [&](const Closing& c) { return c.client == e.client_id; });
            events.push_back({NetEvent::Disconnected{e.client_id}});
        }
    }

    // Read after the connection events, so a client's Connected stands before its first message in
    // the list.
    for (ClientId client : server_->connected_clients()) {
        if (!is_closing(client)) read_messages(client, events);
    }

    // Within a nanosecond counts as run out: five updates of 0.1 s are the
    // whole grace, whatever their rounding.
    constexpr double run_out_s = 1e-9;
    // The ids are collected before the entries are erased, because the disconnections follow only
    // once the list is settled.
    std::vector<ClientId> due;
    for (auto& c : closing_) {
        c.remaining_s = std::max(0.0, c.remaining_s - elapsed_s);
        if (c.remaining_s <= run_out_s) due.push_back(c.client);
    }
    std::erase_if(closing_, [](const Closing& c) { return c.remaining_s <= run_out_s; });
    for (ClientId client : due) server_->disconnect(client);
    return events;
}

// Adds up the drops of many updates and logs them as one line per interval, since a flood would
// otherwise fill the log as well.
void NetServer::note_flood(double elapsed_s) {
    const auto count = server_->transport().take_flood_count();
    flood_.requests_dropped += count.requests_dropped;
    flood_.updates_cut_short += count.updates_cut_short;
    if (elapsed_s > 0) since_flood_log_s_ += elapsed_s;
    // The time runs on while nothing is dropped, so a flood after a long quiet spell is logged at
    // once. Drops within the interval stay in the sum and wait for the next line.
    if (!flood_.any() || since_flood_log_s_ < flood_log_interval_s) return;
    logging::warn(target, "flooded with datagrams, dropping what one update cannot read",
                  {{"requests_dropped", flood_.requests_dropped}, {"reads_cut_short", flood_.updates_cut_short}});
    flood_ = {};
    since_flood_log_s_ = 0;
}

void NetServer::read_messages(ClientId client, std::vector<NetEvent>& out) {
    // One count for both channels together. The reliable one is read first and may use up the
    // whole allowance.
    std::size_t taken = 0;
    for (std::uint8_t channel : {protocol::game::reliable_channel, protocol::game::unreliable_channel}) {
        while (true) {
            auto payload = server_->receive(client, channel);
            if (!payload) break;
            // Exactly max_messages may be read in one update; finding one more ends the
            // connection. Messages already taken stay in the list and are still handed on.
            if (taken == max_messages) {
                logging::warn(target, "disconnecting a client that floods the server", {{"client", client}});
                server_->disconnect(client);
                return;
            }
            out.push_back({NetEvent::Message{client, std::string(payload->begin(), payload->end())}});
            ++taken;
        }
    }
}

void NetServer::deliver(ClientId client, std::uint8_t channel, std::string_view bytes) {
    // A client may have gone since the session wrote this answer, in which case it is dropped
    // silently.
    if (!server_->is_connected(client)) return;
    // A refusal (a channel over its limit) ends that connection inside the
    // layer, which reports it as a disconnection at the next update.
    (void)server_->send(client, channel,
                        netcode::bytes::View(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Works in two passes: all payloads first, then the disconnections, wherever these stand in the
// list.
void NetServer::send(const std::vector<session::Outgoing>& items) {
    bool disconnects = false;
    for (const auto& item : items) {
        if (const auto* r = std::get_if<session::Outgoing::Reliable>(&item.value)) {
            deliver(r->client, protocol::game::reliable_channel, r->bytes);
        } else if (const auto* u = std::get_if<session::Outgoing::Unreliable>(&item.value)) {
            deliver(u->client, protocol::game::unreliable_channel, u->bytes);
        } else {
            disconnects = true;
        }
    }
    if (!disconnects) return;
    // The kick message must leave before its connection starts to close.
    flush();
    for (const auto& item : items) {
        const auto* d = std::get_if<session::Outgoing::Disconnect>(&item.value);
        // A client already on the list keeps its running countdown, so a repeated request neither
        // adds a second entry nor extends the grace.
        if (!d || !server_->is_connected(d->client) || is_closing(d->client)) continue;
        // The connection stays open for now. Update subtracts the elapsed time and disconnects
        // when nothing remains, which gives the last messages time to arrive.
        closing_.push_back({d->client, disconnect_grace_s});
    }
}

void NetServer::flush() {
    // A socket failure shows again at the next update, which reports it.
    (void)server_->flush();
}

void NetServer::shutdown() {
    server_->disconnect_all();
    // With everyone disconnected, no countdown is left to finish.
    closing_.clear();
}

}  // namespace server::net
