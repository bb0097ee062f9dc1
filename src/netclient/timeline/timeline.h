// The client's buffer of the server's frames and the clock that decides
// which moment of the match is shown. Frames arrive irregularly; the play
// head runs a few ticks behind the newest one, its clock kept in step with
// the server's by a slow correction, and every rendered frame asks which two
// frames lie around the head and how far between them it is.
//
//   timeline.push(frame);                    // as frames arrive, tick order
//   timeline.advance(tick_rate, dt_seconds); // once per rendered frame
//   if (auto b = timeline.bracket()) draw(*b->older, *b->newer, b->blend);
//
// All times inside are in ticks. A local match passes rate × speed.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "netclient/game/shared_frame.h"

namespace netclient::timeline {

struct Bracket {
    const protocol::frame::Frame* older = nullptr;
    const protocol::frame::Frame* newer = nullptr;  // may be the same frame
    float blend = 0;                                // 0 at older, 1 at newer
};

class Timeline {
public:
    static constexpr double play_delay = 3;
    static constexpr std::size_t capacity = 40;
    static constexpr double smoothing = 0.05;
    static constexpr double snap_distance = 10;
    static constexpr double head_gain = 0.5;
    static constexpr double speed_clamp = 0.1;

    // Takes one frame; callers push in rising tick order.
    void push(game::SharedFrame frame);
    // Moves the clock by rate × seconds and steers the head.
    void advance(double rate, double seconds);
    // The frames around the head; none while no frame is held. Allocates
    // nothing: the frames stay owned by the timeline.
    std::optional<Bracket> bracket() const;
    // Back to the empty timeline.
    void clear();

    bool frozen = false;  // while set, no frame is taken and nothing moves

    std::optional<double> offset() const { return offset_; }
    double clock() const { return clock_; }
    double head() const { return head_; }
    const std::deque<game::SharedFrame>& frames() const { return frames_; }
    // For tests and tools that place the head directly.
    void set_head(double head) { head_ = head; }

private:
    std::optional<double> offset_;  // server tick − local clock
    std::deque<game::SharedFrame> frames_;
    double clock_ = 0;
    double head_ = 0;
};

}  // namespace netclient::timeline
