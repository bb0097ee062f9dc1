// The lobby link's WebSocket frames as a hostile lobby may send them: a
// lobby on 127.0.0.1 answers the link's opening handshake as the standard
// asks, then writes the input as the stream of frames (text, binary,
// fragments, control frames, bad lengths, masked frames, any close) and
// ends the stream. The link reads what it can into updates and ends with
// one `Closed`, within the time limit; it never crashes or hangs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "netclient/lobby/link.h"

namespace {

using namespace std::chrono_literals;

int listener(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        std::abort();
    port = ntohs(a.sin_port);
    return fd;
}

// The fuzzer's own timer signal interrupts waits now and then; an interrupted
// wait goes on for what is left of its time rather than reading as silence.
bool readable(int fd, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int r = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (r >= 0 || errno != EINTR) return r == 1;
    }
}

std::string accept_key(const std::string& key) {
    const std::string joined = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
    unsigned char out[64];
    const int n = EVP_EncodeBlock(out, digest, SHA_DIGEST_LENGTH);
    return std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(n));
}

void write_all(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;  // the link may hang up early
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::uint16_t port = 0;
    static const int lobby = listener(port);

    netclient::lobby::ClientOptions options;
    options.handshake_timeout = 2000ms;
    auto link = netclient::lobby::LobbyLink::open("ws://127.0.0.1:" + std::to_string(port) + "/play", options);
    for (int i = 0; i < 50 && !readable(lobby, 100); ++i)
        for (const auto& e : link.poll())
            if (const auto* c = std::get_if<netclient::lobby::LobbyEvent::Closed>(&e.value)) {
                std::fprintf(stderr, "closed before connecting: %s\n", c->reason.c_str());
                std::abort();
            }
    if (!readable(lobby, 0)) std::abort();  // the link never came
    int peer = -1;
    do peer = ::accept(lobby, nullptr, nullptr);
    while (peer < 0 && errno == EINTR);
    if (peer < 0) std::abort();

    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos && readable(peer, 5000)) {
        const ssize_t n = ::recv(peer, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
    }
    const std::string field = "Sec-WebSocket-Key: ";
    const auto at = request.find(field);
    if (at == std::string::npos) {
        std::fprintf(stderr, "no key in %zu bytes: [%s]\n", request.size(), request.c_str());
        std::abort();
    }
    const std::string key = request.substr(at + field.size(), request.find("\r\n", at) - at - field.size());
    const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Accept: " + accept_key(key) + "\r\n\r\n";
    write_all(peer, reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size());
    write_all(peer, data, size);
    ::shutdown(peer, SHUT_WR);

    // The link must end on its own once the stream has.
    bool closed = false;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!closed && std::chrono::steady_clock::now() < deadline) {
        for (const auto& e : link.poll())
            if (std::holds_alternative<netclient::lobby::LobbyEvent::Closed>(e.value)) closed = true;
        while (readable(peer, 0) && ::recv(peer, buf, sizeof buf, 0) > 0) {
        }
        if (!closed) std::this_thread::sleep_for(1ms);
    }
    if (!closed) std::abort();
    ::close(peer);
    auto ended = link.ended();
    { auto gone = std::move(link); }
    if (!ended.wait(5000ms)) std::abort();
    return 0;
}
