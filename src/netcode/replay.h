// Replay protection for one direction of one connection: a sequence already
// received, or older than the window, is refused.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace netcode {

class Replay {
public:
    // A few seconds of packets at 20 to 60 a second.
    static constexpr std::uint64_t window = 256;

    Replay() { reset(); }
    void reset();
    // Tested before decryption.
    bool already_received(std::uint64_t sequence) const;
    // Only after the packet decrypted.
    void advance(std::uint64_t sequence);

private:
    static constexpr std::uint64_t empty = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t most_recent_ = 0;
    std::array<std::uint64_t, window> received_{};
};

}  // namespace netcode
