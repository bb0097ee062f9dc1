// A network that loses, duplicates, reorders and delays datagrams, with a
// seeded generator, around any other network: the in-memory one for the
// lossy tables, the operating system's for the same path over 127.0.0.1.
// Its clock moves only by advance(), when delayed datagrams go out.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "netcode/socket.h"

namespace netcode_test {

struct Loss {
    double loss = 0;       // chance a datagram is lost
    double duplicate = 0;  // chance it is sent twice
    double reorder = 0;    // chance it is held back by up to reorder_s
    double delay_s = 0;    // every datagram's delay
    double reorder_s = 0.02;
};

class LossyNetwork final : public netcode::Network {
public:
    LossyNetwork(netcode::Network& inner, Loss loss, std::uint64_t seed);
    ~LossyNetwork() override;

    core::Result<std::unique_ptr<netcode::Socket>, std::string> bind(const netcode::Address& address) override;
    // Moves the clock on and sends what has waited long enough.
    void advance(double elapsed_s);

    struct Counts {
        std::uint64_t sent = 0, lost = 0, duplicated = 0, reordered = 0;
    };
    Counts counts() const;
    // Bytes of payload packets (the connection layer's type 5) each address
    // handed over since the last call, which resets them.
    std::map<netcode::Address, std::uint64_t> take_payload_bytes();

    struct State;

private:
    netcode::Network& inner_;
    std::shared_ptr<State> state_;
};

}  // namespace netcode_test
