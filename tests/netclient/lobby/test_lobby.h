// A lobby for tests: a WebSocket server on 127.0.0.1 (port chosen by the
// system), plain or TLS with a certificate made at test time, that reads the
// client's requests with protocol::lobby and sends whatever texts the test
// writes. Connections are served one at a time; a new one replaces the last.
//
//   test_lobby::TestLobby lobby;
//   auto link = netclient::lobby::LobbyLink::open(lobby.url());
//   auto hello = lobby.next_request();
//   lobby.send_text(R"({"type":"queued"})");
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/lobby/messages.h"

namespace test_lobby {

using namespace std::chrono_literals;

struct Certificate {
    std::string cert_pem;
    std::string key_pem;
};

// A self-signed certificate naming these DNS names and IP addresses.
Certificate make_certificate(const std::vector<std::string>& dns, const std::vector<std::string>& ips);

class TestLobby {
public:
    struct Options {
        std::optional<Certificate> tls;  // none: plain ws
        std::string path = "/play";      // a handshake to another path is refused
        // False: after the opening handshake the lobby reads nothing more,
        // so it never answers a close frame.
        bool reads = true;
    };

    TestLobby();
    explicit TestLobby(Options options);
    ~TestLobby();
    TestLobby(const TestLobby&) = delete;
    TestLobby& operator=(const TestLobby&) = delete;

    std::uint16_t port() const;
    // "ws://host:port/play", or "wss://..." with a certificate.
    std::string url(const std::string& host = "127.0.0.1") const;

    // The next request of the current connection (texts that do not read as
    // a request fail the test); none when nothing came in time.
    std::optional<protocol::lobby::ClientRequest> next_request(std::chrono::milliseconds timeout = 5s);
    // The request target of the last opening handshake.
    std::string target() const;

    // To the current connection, in the order called.
    void send_text(std::string text);
    void send_binary(std::string bytes);
    void send_ping();
    void send_close();  // a close frame
    void end_stream();  // the TCP stream ends, no close frame
    void reset();       // the connection is reset

    // Whether the client's close frame arrived within `timeout`.
    bool wait_client_close(std::chrono::milliseconds timeout = 5s);
    // Whether the current connection ended (any way) within `timeout`.
    bool wait_disconnected(std::chrono::milliseconds timeout = 5s);
    // Whether a connection was made (its opening handshake done).
    bool wait_connected(std::chrono::milliseconds timeout = 5s);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// A port that accepts TCP connections into its backlog and never answers:
// every handshake on it waits for ever.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    std::uint16_t port() const;

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// A port on 127.0.0.1 where nothing listens (bound once, then released).
std::uint16_t closed_port();

}  // namespace test_lobby
