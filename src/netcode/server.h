// The server end of the connection layer: client slots, the connection
// handshake with its challenge, keep-alives, timeouts and payload packets.
//
// The server reads the wall clock once, when created, and is then moved on
// by the elapsed time given to update(), so tests run on simulated time. One
// update reads a bounded number of datagrams within a time budget, and
// connection requests (each costing a decryption) only within their own
// share of it, so that a flood of requests can neither hold the server
// inside one update nor crowd out connected clients; while reading, the
// server's time follows the monotonic clock so that nothing is stamped with
// the time the update began. Bad packets are dropped without an answer; the
// only answers to a stranger are a challenge or a denial, both smaller than
// the request that caused them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "netcode/packet.h"
#include "netcode/replay.h"
#include "netcode/socket.h"
#include "netcode/token.h"

namespace netcode {

struct ServerConfig {
    std::uint64_t protocol_id = 0;
    crypto::Key private_key{};  // the token key shared with whoever makes the tokens
    std::uint32_t max_clients = 4;
    Address bind_address;
    // The address tokens must name; the bound address when not given.
    std::optional<Address> public_address;
    // The most datagrams one update reads: a few packets per client and
    // pump for 64 clients many times over. What is left waits in the
    // socket's buffer, where the system drops what does not fit.
    std::size_t max_datagrams_per_update = 4096;
    // The longest one update spends reading, in seconds of the monotonic
    // clock; the host pumps every few milliseconds.
    double read_budget_s = 0.002;
    // Connection requests that get as far as their decryption in one
    // update, and the share of the budget they may use; the rest are read
    // and dropped unopened. Far more than honest clients send (10 a second
    // each while connecting).
    std::size_t max_requests_per_update = 64;
    double request_share = 0.5;
    // Seconds of a monotonic clock for the budget; the system's steady
    // clock when empty. Tests give a fake one.
    std::function<double()> monotonic_clock;
};

// What the read limits dropped since the last look, for a flood warning.
struct FloodCount {
    std::uint64_t requests_dropped = 0;  // read but not opened
    std::uint64_t updates_cut_short = 0;  // stopped at a limit, datagrams perhaps still waiting
    bool any() const { return requests_dropped > 0 || updates_cut_short > 0; }
};

struct ServerEvent {
    enum class Kind { Connected, Disconnected };
    Kind kind = Kind::Connected;
    std::uint64_t client_id = 0;
    std::uint32_t client_index = 0;
    token::UserData user_data{};  // on connection
    std::string reason;           // on disconnection
};

class Server {
public:
    // Keep-alives go out at 10 Hz when nothing else was sent, fast enough
    // for timeouts of a few seconds and cheap for the link.
    static constexpr double keep_alive_interval_s = 0.1;
    // Disconnect packets are sent this many times, as any one may be lost.
    static constexpr int disconnect_packets = 10;
    // Connect tokens remembered against reuse from another address: far more
    // than the tokens that can be live for one server at once, and a fixed
    // size, the oldest replaced, so a stream of requests cannot grow memory.
    static constexpr std::size_t token_history_size = 1024;
    // Handshakes in progress; the oldest is replaced when full and each ends
    // after the token's timeout.
    static constexpr std::size_t max_pending = 256;
    // Payloads held per client until the application reads them; more are
    // dropped, as a lost packet would be.
    static constexpr std::size_t max_queued_payloads = 1024;
    // Packets from a stranger carry this top bit in their sequence: they use
    // the key that the client's connection later counts up from zero.
    static constexpr std::uint64_t stranger_sequence_start = std::uint64_t{1} << 63;

    // Binds the socket and reads the wall clock once.
    static core::Result<std::unique_ptr<Server>, std::string> create(const ServerConfig& config, Network& network);
    // The same with the start time given, in seconds since 1970.
    static core::Result<std::unique_ptr<Server>, std::string> create_at(const ServerConfig& config, Network& network,
                                                                        double unix_time);

    // Advances the time, reads the waiting datagrams within the limits of
    // the config, sends keep-alives and ends connections that timed out.
    // Fails only when the socket does.
    Status update(double elapsed_s);
    // What the read limits dropped since the last call.
    FloodCount take_flood_count() { return std::exchange(flood_, {}); }
    // Connections and disconnections since the last call, in order.
    std::vector<ServerEvent> take_events();

    // One payload packet of 1 to 1200 bytes to a connected client.
    Status send(std::uint64_t client_id, bytes::View payload);
    // The oldest payload received from a client.
    std::optional<bytes::Bytes> receive(std::uint64_t client_id);
    // Sends the disconnect packets and frees the client's slot.
    void disconnect(std::uint64_t client_id);
    void disconnect_all();

    bool is_connected(std::uint64_t client_id) const;
    std::optional<std::uint32_t> client_index(std::uint64_t client_id) const;
    const token::UserData* user_data(std::uint64_t client_id) const;
    std::vector<std::uint64_t> connected_clients() const;
    std::uint32_t max_clients() const { return static_cast<std::uint32_t>(slots_.size()); }
    Address address() const { return socket_->local_address(); }
    Address public_address() const { return public_address_; }
    double time() const { return time_; }
    std::size_t pending_count() const { return pending_.size(); }
    std::uint64_t packets_sent() const { return packets_sent_; }

private:
    struct Slot {
        bool connected = false;
        bool confirmed = false;
        std::uint64_t client_id = 0;
        Address address;
        crypto::Key send_key{};
        crypto::Key receive_key{};
        std::int32_t timeout_s = 0;
        std::uint64_t sequence = 0;
        double last_sent = 0;
        double last_received = 0;
        Replay replay;
        token::UserData user_data{};
        std::deque<bytes::Bytes> inbox;
    };
    struct Pending {
        Address address;
        crypto::Key send_key{};
        crypto::Key receive_key{};
        std::int32_t timeout_s = 0;
        double created = 0;
    };
    struct UsedToken {
        std::array<std::uint8_t, crypto::tag_bytes> mac{};
        Address address;
    };

    Server(const ServerConfig& config, std::unique_ptr<Socket> socket, double unix_time);

    // Where one update stands against its limits.
    struct Reading {
        double started = 0;      // monotonic seconds
        double now = 0;          // monotonic seconds, read again while reading
        std::size_t requests = 0;  // requests opened
    };

    Status read_datagrams();
    void on_datagram(const Address& from, std::span<std::uint8_t> data, Reading& reading);
    void on_request(const Address& from, bytes::View data, Reading& reading);
    void on_response(const Address& from, std::size_t pending_index, const packet::Packet& p);
    void on_connected_packet(Slot& slot, const packet::Packet& p);
    Slot* slot_of_address(const Address& a);
    Slot* slot_of_client(std::uint64_t client_id);
    const Slot* slot_of_client(std::uint64_t client_id) const;
    Slot* free_slot();
    bool token_used_elsewhere(const UsedToken& t) const;
    void remember_token(const UsedToken& t);
    void send_to_slot(Slot& slot, packet::Type type, bytes::View data);
    void send_to_stranger(const Address& to, const crypto::Key& key, packet::Type type, bytes::View data);
    void reset(Slot& slot, std::string reason);

    ServerConfig config_;
    std::unique_ptr<Socket> socket_;
    Address public_address_;
    double time_ = 0;
    double elapsed_total_ = 0;  // time_ as the callers' elapsed times alone give it
    crypto::Key challenge_key_{};
    std::uint64_t challenge_sequence_ = 0;
    std::uint64_t stranger_sequence_ = stranger_sequence_start;
    std::vector<Slot> slots_;
    std::vector<Pending> pending_;
    std::vector<UsedToken> history_;
    std::size_t history_next_ = 0;
    std::vector<ServerEvent> events_;
    std::uint64_t packets_sent_ = 0;
    Status socket_status_ = Ok{};
    std::vector<std::uint8_t> buffer_;
    FloodCount flood_;
};

}  // namespace netcode
