// The step machine every automation mode walks: a forward-only position and
// the clock reading of its last advance, compared with fixed waits. The
// tours count on the game clock (it follows --speed and stands still while
// paused); every other mode on the real clock.
//
//   Steps& s = mode.steps;
//   const double now = s.now(time);
//   if (s.step == 2 && s.waited(now) >= 4.0) { take_picture(); s.advance(now); }
//   if (s.overdue(now, 120.0)) { log the wait that never ended; exit 1 }
#pragma once

#include <cstdint>

#include "engine/time.h"

namespace client::automation {

enum class Clock { Real, Game };

struct Steps {
    Clock clock = Clock::Real;
    std::uint32_t step = 0;
    double last = 0.0;  // the clock's reading at the last advance, seconds

    // The chosen clock's elapsed seconds at the start of this frame.
    double now(const engine::Time& time) const {
        return clock == Clock::Real ? time.real().elapsed_secs() : time.virtual_clock().elapsed_secs();
    }
    double waited(double now) const { return now - last; }
    void advance(double now) { ++step; last = now; }
    void go_to(std::uint32_t to, double now) { step = to; last = now; }
    // For the waits the modes' scripts leave open (a match that never
    // starts, models that never load): true once this step has waited
    // `limit` seconds or more.
    bool overdue(double now, double limit) const { return waited(now) >= limit; }
};

}  // namespace client::automation
