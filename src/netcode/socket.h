// Datagram sockets behind an interface: non-blocking POSIX UDP for real use,
// and an in-memory network for tests and benchmarks that need no ports.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/result.h"
#include "netcode/address.h"
#include "netcode/bytes.h"

namespace netcode {

struct Ok {};
using Status = core::Result<Ok, std::string>;

struct Datagram {
    Address from;
    std::size_t size = 0;
};

class Socket {
public:
    virtual ~Socket() = default;
    // The bound address, with the port the system chose for port 0.
    virtual Address local_address() const = 0;
    // Sends one datagram. A datagram the system cannot take now is lost, as
    // any datagram may be; only a failure of the socket itself is an error.
    virtual Status send_to(const Address& to, bytes::View data) = 0;
    // The next waiting datagram, copied into `buffer`; none once the socket
    // is empty. Datagrams larger than the buffer are dropped.
    virtual core::Result<std::optional<Datagram>, std::string> receive(std::span<std::uint8_t> buffer) = 0;
};

// Opens sockets: the server binds its address, a client the wildcard of the
// family of the server it is trying.
class Network {
public:
    virtual ~Network() = default;
    virtual core::Result<std::unique_ptr<Socket>, std::string> bind(const Address& address) = 0;
};

// Non-blocking UDP sockets of the operating system (IPv4 and IPv6).
class UdpNetwork final : public Network {
public:
    core::Result<std::unique_ptr<Socket>, std::string> bind(const Address& address) override;
};

// Datagrams between sockets of one process, delivered in order on the next
// receive; a datagram to an address nobody holds is lost. Not thread-safe.
class MemoryNetwork final : public Network {
public:
    MemoryNetwork();
    ~MemoryNetwork() override;
    core::Result<std::unique_ptr<Socket>, std::string> bind(const Address& address) override;
    // Datagrams sent so far, for tests.
    std::uint64_t sent() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace netcode
