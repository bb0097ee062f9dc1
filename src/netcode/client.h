// The client end of the connection layer: the state machine that walks the
// token's server list through request, challenge response and connection.
//
// Like the server, the client reads the clock once when created and is then
// moved on by the elapsed time given to update(). Once the connection has
// ended, every later update() returns the reason as an error.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "netcode/packet.h"
#include "netcode/replay.h"
#include "netcode/socket.h"
#include "netcode/token.h"

namespace netcode {

// The negative states are the errors a client ends in.
enum class ClientState : std::int8_t {
    ConnectTokenExpired = -6,
    InvalidConnectToken = -5,
    ConnectionTimedOut = -4,
    ResponseTimedOut = -3,
    RequestTimedOut = -2,
    Denied = -1,
    Disconnected = 0,
    SendingRequest = 1,
    SendingResponse = 2,
    Connected = 3,
};

std::string_view describe(ClientState s);

// Checks a token before a client uses it: 1 to 32 addresses of type 1 or 2,
// created no later than it expires.
Status check_token(const token::ConnectToken& t);

class Client {
public:
    // Requests, responses and keep-alives go out at 10 Hz.
    static constexpr double send_interval_s = 0.1;
    static constexpr int disconnect_packets = 10;
    static constexpr std::size_t max_queued_payloads = 1024;

    // Opens a socket for the first server and reads the wall clock once. A
    // token that fails check_token() gives a client in InvalidConnectToken.
    static core::Result<std::unique_ptr<Client>, std::string> create(const token::ConnectToken& t, Network& network);
    static core::Result<std::unique_ptr<Client>, std::string> create_at(const token::ConnectToken& t,
                                                                        Network& network, double unix_time);
    ~Client();

    // Advances the time, reads waiting packets, moves the state machine on
    // and sends what is due. An error once the connection has ended.
    Status update(double elapsed_s);

    // One payload packet of 1 to 1200 bytes; only while connected.
    Status send(bytes::View payload);
    // The oldest payload received from the server.
    std::optional<bytes::Bytes> receive();
    // Tells the server with redundant disconnect packets and ends.
    void disconnect();

    ClientState state() const { return state_; }
    bool connected() const { return state_ == ClientState::Connected; }
    // Negative states, and Disconnected after a connection or attempt.
    bool ended() const { return ended_; }
    const std::string& end_reason() const { return reason_; }
    std::uint32_t client_index() const { return client_index_; }
    std::uint32_t max_clients() const { return max_clients_; }
    // The server being tried or talked to.
    Address server_address() const { return token_.addresses[server_]; }
    Address local_address() const;
    double time() const { return time_; }

private:
    Client(const token::ConnectToken& t, Network& network, double unix_time);

    Status open_socket();
    void on_packet(const Address& from, std::span<std::uint8_t> data);
    void next_server(ClientState failure);
    void end(ClientState s, std::string reason);
    void send_packet(packet::Type type, bytes::View data);

    token::ConnectToken token_;
    Network& network_;
    std::unique_ptr<Socket> socket_;
    ClientState state_ = ClientState::Disconnected;
    bool ended_ = false;
    std::string reason_;
    std::size_t server_ = 0;
    double time_ = 0;
    double start_ = 0;
    double state_since_ = 0;
    double last_sent_ = -1e300;
    double last_received_ = 0;
    std::uint64_t sequence_ = 0;
    Replay replay_;
    std::uint64_t challenge_sequence_ = 0;
    packet::ChallengeToken challenge_{};
    std::uint32_t client_index_ = 0;
    std::uint32_t max_clients_ = 0;
    std::deque<bytes::Bytes> inbox_;
    Status socket_status_ = Ok{};
    std::vector<std::uint8_t> buffer_;
};

}  // namespace netcode
