#include "netcode/replay.h"

namespace netcode {

void Replay::reset() {
    most_recent_ = 0;
    received_.fill(empty);
}

bool Replay::already_received(std::uint64_t sequence) const {
    // Written so that it cannot wrap near the top of the sequence space.
    if (most_recent_ >= window && sequence <= most_recent_ - window) return true;
    const std::uint64_t held = received_[sequence % window];
    return held != empty && held >= sequence;
}

void Replay::advance(std::uint64_t sequence) {
    if (sequence > most_recent_) most_recent_ = sequence;
    received_[sequence % window] = sequence;
}

}  // namespace netcode
