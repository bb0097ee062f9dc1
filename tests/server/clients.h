// In-memory clients around a session: each joins with a valid ticket,
// reports loading 100, rebuilds every snapshot against the frames it kept,
// acknowledges it a set number of ticks later, and may play its seat with a
// brain of its own whose orders go through the session as encoded command
// messages, within the command budget. Nothing here opens a socket.
//
//   server_test::Table table(session);
//   table.connect(1, 0, true);
//   while (!table.finished()) table.tick();
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/delta.h"
#include "server/session.h"
#include "sim/bot/brain.h"
#include "sim/event.h"

namespace server_test {

using server::session::ClientId;

struct Client {
    ClientId id = 0;
    std::uint8_t seat = 0;
    bool connected = true;
    std::optional<sim::bot::Brain> brain;
    std::uint32_t sequence = 0;
    float tokens = 40.0f;
    // Rebuilt frames by tick, the newest few.
    std::map<std::uint64_t, protocol::frame::Frame> kept;
    std::vector<sim::event::Event> events;
    std::vector<std::string> kicks;
    std::size_t snapshots = 0;
    std::vector<std::uint64_t> snapshot_ticks;
    std::size_t complete_snapshots = 0;  // sent without a baseline
    std::optional<std::uint64_t> first_snapshot;
};

// One received snapshot, for measurements.
struct Received {
    const Client& client;
    const protocol::delta::Snapshot& snapshot;
    const protocol::frame::Frame& frame;  // as rebuilt
    std::size_t bytes = 0;
};

class Table {
public:
    // Acknowledgements reach the session `ack_delay` ticks after the
    // snapshot: with 1, the snapshot of tick t is acknowledged before the
    // step of tick t + 2.
    explicit Table(server::session::Session& session, std::uint64_t ack_delay = 1)
        : session_(session), ack_delay_(ack_delay) {}

    // Joins `seat` as `id` with a ticket for the match and reports loading.
    void connect(ClientId id, std::uint8_t seat, bool thinks, std::uint64_t match_id, std::uint64_t seed);
    void disconnect(ClientId id);
    // The client sends one order of its own, split at the unit limit, within
    // its budget.
    void command(ClientId id, const sim::command::Command& command);

    // Thinking clients send their orders, the session steps, every client
    // takes what it was sent, and due acknowledgements go out.
    void tick();

    // Every connected client has been told the match finished.
    bool finished() const;
    const Client& client(ClientId id) const { return clients_.at(id); }
    const std::map<ClientId, Client>& clients() const { return clients_; }
    // What went wrong on the client side: frames that could not be rebuilt
    // or that differ from what the server recorded.
    const std::vector<std::string>& failures() const { return failures_; }
    std::size_t compared() const { return compared_; }

    std::function<void(const Received&)> on_snapshot;

    // Wall time of the last tick's client brains and of the session's step,
    // in milliseconds, for the benchmarks.
    double think_ms = 0;
    double step_ms = 0;

private:
    void take(const server::session::Outgoing& out);
    void send(Client& c, const protocol::game::ClientMessage& m);

    server::session::Session& session_;
    std::uint64_t ack_delay_ = 1;
    std::map<ClientId, Client> clients_;
    // (due tick, client, acknowledged tick)
    std::vector<std::tuple<std::uint64_t, ClientId, std::uint64_t>> acks_;
    std::vector<std::string> failures_;
    std::size_t compared_ = 0;
};

}  // namespace server_test
