// What the match server keeps about one connected client: its seat, the
// frames it was given and the newest of them it acknowledged, the commands
// it sent since the last tick, its command budget and how often it has
// misbehaved. Frames are shared: the history, the baseline and the snapshot
// point at one frame.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/frame.h"
#include "sim/command.h"

namespace server::link {

using FramePtr = std::shared_ptr<const protocol::frame::Frame>;

inline constexpr std::size_t history_length = 32;
inline constexpr float token_capacity = 40.0f;
// The session kicks a client once it has this many strikes.
inline constexpr std::uint32_t kick_strikes = 100;

inline constexpr std::string_view unseen_target = "you cannot see that target";

class Link {
public:
    explicit Link(std::uint8_t seat) : seat_(seat) {}

    // Takes one command of the client: queued, struck (malformed or over
    // the rate limit) or refused with the reason returned (its target is not
    // in the newest frame; no strike and no token). The sequence number is
    // kept whatever happens.
    std::optional<std::string> command(std::uint64_t client, std::uint32_t sequence,
                                       const sim::command::Command& command);
    // Moves the acknowledged tick forward to a frame still in the history.
    void ack(std::uint64_t tick);
    // The frame of the acknowledged tick, if it is still kept.
    FramePtr baseline() const;
    // Once per tick: keeps the frame, refills the budget, empties the queue.
    void record(FramePtr frame, float refill);
    // Counts a misbehaviour; logged on the first three and on powers of two.
    void strike(std::uint64_t client, std::string_view reason);

    std::optional<std::uint64_t> acked() const { return acked_; }
    const std::deque<FramePtr>& history() const { return history_; }
    // The newest recorded frame; null before the first record.
    FramePtr newest() const { return history_.empty() ? nullptr : history_.back(); }
    const std::vector<sim::command::Command>& queued() const { return queued_; }
    std::uint32_t last_sequence() const { return last_sequence_; }
    float tokens() const { return tokens_; }
    std::uint32_t strikes() const { return strikes_; }
    std::uint8_t seat() const { return seat_; }

private:
    std::optional<std::uint64_t> acked_;
    std::deque<FramePtr> history_;
    std::vector<sim::command::Command> queued_;
    std::uint32_t last_sequence_ = 0;
    float tokens_ = token_capacity;
    std::uint32_t strikes_ = 0;
    std::uint8_t seat_ = 0;
};

}  // namespace server::link
