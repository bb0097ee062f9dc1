// The demo scene's step machine as a pure function of the clock: wait
// until the scene has been ready for 4 s unbroken, then for each plan
// entry set it up (a new look waits 5 s more) and shoot it 0.6 s later,
// then write the gallery 2 s after the last picture. A scene that is never
// ready gives up after two minutes.
//
//   const Action a = demo::step(demo.machine, now, ready, demo.plan);
//   if (a.kind == Action::Kind::shoot) request(plan[a.entry]);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/kit/demo/plan.h"

namespace client::kit::demo {

inline constexpr double steady_s = 4.0;
inline constexpr double look_settle_s = 5.0;
inline constexpr double shot_settle_s = 0.6;
inline constexpr double exit_after_s = 2.0;
// How long the scene may stay unready (a model that never loads).
inline constexpr double ready_limit_s = 120.0;
// How long the camera waits for the last picture to be in before it moves
// on all the same.
inline constexpr double picture_wait_s = 60.0;

struct Machine {
    std::uint64_t step = 0;
    double step_time = 0;  // real seconds the machine waits from
    std::size_t current_look = 0;
    std::optional<double> waiting_since;  // the first frame of step 0
    bool done = false;  // the mode has finished (set by the mode, or by giving up)
    friend bool operator==(const Machine&, const Machine&) = default;
};

struct Action {
    enum class Kind {
        none,
        set_up,    // place the camera for `entry`; with `look`, apply that look first
        shoot,     // the picture of `entry`
        finish,    // write the gallery and exit (offered each frame until done)
        give_up,   // the scene never became ready
    };
    Kind kind = Kind::none;
    std::size_t entry = 0;
    std::optional<std::size_t> look;
    friend bool operator==(const Action&, const Action&) = default;
};

// One frame at `now`; `ready` when every prop is dressed and the kit has a
// prepared model; `picture_out` while the last picture ordered has not been
// read from the target (the set-up of the next entry waits for it, at most
// picture_wait_s). Mutates the machine as the frame's step demands.
Action step(Machine& m, double now, bool ready, const std::vector<Entry>& plan, bool picture_out = false);

}  // namespace client::kit::demo
