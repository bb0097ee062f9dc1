/*
 * Moves datagrams through one interface over two carriers, the system's UDP sockets and queues in
 * memory. In both, bind makes the socket and hands it to the caller, send_to reports ordinary loss
 * as success, and receive skips what does not fit the buffer and gives an empty optional when
 * nothing waits. The UDP socket owns a descriptor that its destructor closes. Memory sockets share
 * one State with their network, where an address counts as bound for as long as it has a queue.
 */
#include "netcode/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace netcode {

namespace {

// Reads errno, so it must run before any other call that could change it.
std::string os_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The zeroed storage leaves the IPv6 flow label and scope id at 0, as nothing here sets them. The
// IP bytes are copied unchanged, already in network order, while the port is converted from host
// order. The returned length is that of the family's own structure, not of the whole storage.
socklen_t to_sockaddr(const Address& a, sockaddr_storage& out) {
    std::memset(&out, 0, sizeof out);
    if (a.family == Address::Family::V4) {
        auto* s = reinterpret_cast<sockaddr_in*>(&out);
        s->sin_family = AF_INET;
        s->sin_port = htons(a.port);
        std::memcpy(&s->sin_addr, a.ip.data(), 4);
        return sizeof(sockaddr_in);
    }
    auto* s = reinterpret_cast<sockaddr_in6*>(&out);
    s->sin6_family = AF_INET6;
    s->sin6_port = htons(a.port);
    std::memcpy(&s->sin6_addr, a.ip.data(), 16);
    return sizeof(sockaddr_in6);
}

std::optional<Address> from_sockaddr(const sockaddr_storage& in) {
    Address a;
    if (in.ss_family == AF_INET) {
        const auto* s = reinterpret_cast<const sockaddr_in*>(&in);
        a.family = Address::Family::V4;
        std::memcpy(a.ip.data(), &s->sin_addr, 4);
        a.port = ntohs(s->sin_port);
        return a;
    }
    if (in.ss_family == AF_INET6) {
        const auto* s = reinterpret_cast<const sockaddr_in6*>(&in);
        a.family = Address::Family::V6;
        std::memcpy(a.ip.data(), &s->sin6_addr, 16);
        a.port = ntohs(s->sin6_port);
        return a;
    }
    return std::nullopt;
}

class UdpSocket final : public Socket {
public:
    UdpSocket(int fd, Address local) : fd_(fd), local_(local) {}
    ~UdpSocket() override { ::close(fd_); }

    Address local_address() const override { return local_; }

    Status send_to(const Address& to, bytes::View data) override {
        // An IPv6 socket is bound as IPv6-only, so neither family can reach the other; this is an
        // error rather than a lost datagram.
        if (to.family != local_.family) return core::unexpected(std::string("cannot send to ") + to.text() +
                                                                " from a socket of the other address family");
        sockaddr_storage sa;
        const socklen_t len = to_sockaddr(to, sa);
        if (::sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&sa), len) < 0) {
            // A full buffer or an unreachable peer loses this datagram only.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNREFUSED || errno == ENOBUFS ||
                errno == EHOSTUNREACH || errno == ENETUNREACH || errno == EINTR)
                return Ok{};
            return core::unexpected(os_error("send"));
        }
        return Ok{};
    }

    core::Result<std::optional<Datagram>, std::string> receive(std::span<std::uint8_t> buffer) override {
        for (;;) {
            sockaddr_storage sa;
            socklen_t len = sizeof sa;
            // MSG_TRUNC makes the call return the datagram's full length even when the buffer is
            // smaller: 1500 bytes read into 1300 give 1500, and the size check below drops them.
            // Without it the result would be 1300 and a cut packet would pass as whole.
            const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_TRUNC,
                                         reinterpret_cast<sockaddr*>(&sa), &len);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return std::optional<Datagram>{};
                // Neither error concerns a waiting datagram, so the loop reads on; returning one
                // would look like a failed socket to the caller.
                if (errno == ECONNREFUSED || errno == EINTR) continue;
                return core::unexpected(os_error("receive"));
            }
            if (static_cast<std::size_t>(n) > buffer.size()) continue;  // too large to be ours
            const auto from = from_sockaddr(sa);
            if (!from) continue;
            // An empty datagram comes back with size 0, which is not the same as the empty
            // optional for nothing waiting.
            return std::optional<Datagram>(Datagram{*from, static_cast<std::size_t>(n)});
        }
    }

private:
    int fd_;
    Address local_;
};

}  // namespace

core::Result<std::unique_ptr<Socket>, std::string> UdpNetwork::bind(const Address& address) {
    const int family = address.is_v6() ? AF_INET6 : AF_INET;
    // Non-blocking mode lets receive end with EAGAIN instead of waiting for a packet.
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return core::unexpected(os_error("socket"));
    // Takes the error text before closing, since close may overwrite errno.
    auto fail = [&](const char* what) {
        auto e = os_error(what);
        ::close(fd);
        return core::unexpected(e + " (" + address.text() + ")");
    };
    if (family == AF_INET6) {
        const int one = 1;
        // Has to be set before bind. It keeps IPv4 peers from appearing as mapped IPv6 addresses
        // and lets an IPv4 socket hold the same port.
        if (::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one) < 0) return fail("set ipv6 only");
    }
    // Room for bursts of full-size packets; the system may grant less.
    const int buffer = 4 * 1024 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    sockaddr_storage sa;
    const socklen_t len = to_sockaddr(address, sa);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), len) < 0) return fail("bind");
    // For port 0 the system picks the port during bind, so the address is read back rather than
    // copied from the argument.
    sockaddr_storage bound;
    socklen_t bound_len = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &bound_len) < 0) return fail("local address");
    const auto local = from_sockaddr(bound);
    if (!local) return fail("local address");
    // From here the socket owns the descriptor and closes it.
    return std::unique_ptr<Socket>(std::make_unique<UdpSocket>(fd, *local));
}

// The network and its sockets hold this jointly, so a socket keeps working after its network is
// gone.
struct MemoryNetwork::State {
    struct Queued {
        Address from;
        bytes::Bytes data;
    };
    std::map<Address, std::deque<Queued>> queues;
    std::uint16_t next_port = 50000;
    std::uint64_t sent = 0;
};

namespace {

class MemorySocket final : public Socket {
public:
    MemorySocket(std::shared_ptr<MemoryNetwork::State> s, Address local) : state_(std::move(s)), local_(local) {}
    // Frees the address for a new bind and discards what was still queued for it.
    ~MemorySocket() override { state_->queues.erase(local_); }

    Address local_address() const override { return local_; }

    Status send_to(const Address& to, bytes::View data) override {
        ++state_->sent;
        // Uses find because operator[] would create a queue and so make an unheld address look
        // bound. The datagram was counted as sent either way.
        auto it = state_->queues.find(to);
        if (it != state_->queues.end()) it->second.push_back({local_, bytes::Bytes(data.begin(), data.end())});
        return Ok{};
    }

    core::Result<std::optional<Datagram>, std::string> receive(std::span<std::uint8_t> buffer) override {
        auto& q = state_->queues[local_];
        while (!q.empty()) {
            auto d = std::move(q.front());
            q.pop_front();
            if (d.data.size() > buffer.size()) continue;
            // An empty vector may give a null pointer, which memcpy must not get even for 0 bytes.
            if (!d.data.empty()) std::memcpy(buffer.data(), d.data.data(), d.data.size());
            return std::optional<Datagram>(Datagram{d.from, d.data.size()});
        }
        return std::optional<Datagram>{};
    }

private:
    std::shared_ptr<MemoryNetwork::State> state_;
    Address local_;
};

}  // namespace

MemoryNetwork::MemoryNetwork() : state_(std::make_shared<State>()) {}
MemoryNetwork::~MemoryNetwork() = default;

std::uint64_t MemoryNetwork::sent() const { return state_->sent; }

core::Result<std::unique_ptr<Socket>, std::string> MemoryNetwork::bind(const Address& address) {
    Address local = address;
    if (local.port == 0) {
        do {
            // Ports run from 50000 to 65535. After 65535 the 16-bit counter wraps to 0 and is put
            // back to 50000, so 0 is not handed out; the loop then passes over addresses still in
            // use.
            local.port = state_->next_port++;
            if (state_->next_port == 0) state_->next_port = 50000;
        } while (state_->queues.count(local));
    }
    if (state_->queues.count(local)) return core::unexpected("bind: address in use (" + local.text() + ")");
    // Creating the empty queue is what claims the address; without it, send_to would drop
    // datagrams for this socket.
    state_->queues[local];
    return std::unique_ptr<Socket>(std::make_unique<MemorySocket>(state_, local));
}

}  // namespace netcode
