/*
 * Keeps a short queue of frames and a play head that trails the server's estimated tick. push
 * estimates how far the server's tick is from the local clock, advance moves the clock and steers
 * the head towards its target, and bracket turns the head into two frames and a blend. The offset
 * stays unset until the first frame; before that, advance moves only the clock.
 */
#include "netclient/timeline/timeline.h"

#include <algorithm>
#include <cmath>

namespace netclient::timeline {

namespace {

double tick_of(const game::SharedFrame& f) { return static_cast<double>(f->tick); }

}  // namespace

void Timeline::push(game::SharedFrame frame) {
    if (frozen || !frame) return;
    const double t = tick_of(frame);
    const double sample = t - clock_;
    if (offset_) {
        // A small difference is jitter and is eased in; a large one means
        // the server jumped (a stall, a skip ahead) and is taken whole.
        if (std::abs(sample - *offset_) <= snap_distance) {
            *offset_ += smoothing * (sample - *offset_);
        } else {
            offset_ = sample;
        }
    } else {
        head_ = t - play_delay;
        offset_ = sample;
    }
    frames_.push_back(std::move(frame));
    while (frames_.size() > capacity) frames_.pop_front();
}

void Timeline::advance(double rate, double seconds) {
    if (frozen) return;
    const double step = rate * seconds;
    clock_ += step;
    if (!offset_) return;
    const double target = clock_ + *offset_ - play_delay;
    if (std::abs(target - head_) > snap_distance) {
        head_ = target;
    } else {
        // The head runs at most 10% fast or slow: 0.1 ticks behind adds 5%, while 1 tick behind
        // would add 50% and is held to 10%.
        const double e = std::clamp(head_gain * (target - head_), -speed_clamp, speed_clamp);
        head_ += step * (1 + e);
    }
    // When no newer frames come, the head waits at the newest one.
    if (!frames_.empty()) head_ = std::min(head_, tick_of(frames_.back()));
}

std::optional<Bracket> Timeline::bracket() const {
    if (frames_.empty()) return std::nullopt;
    const auto found =
        std::find_if(frames_.begin(), frames_.end(), [&](const game::SharedFrame& f) { return tick_of(f) > head_; });
    if (found == frames_.end()) {
        const auto& newer = frames_.back();
        const auto& older = frames_.size() > 1 ? frames_[frames_.size() - 2] : newer;
        return Bracket{older.get(), newer.get(), 1.0f};
    }
    // A head before the oldest frame shows that frame unblended.
    if (found == frames_.begin()) return Bracket{found->get(), found->get(), 0.0f};
    const auto& older = *(found - 1);
    const double t0 = tick_of(older);
    const double t1 = tick_of(*found);
    const double span = t1 == t0 ? 1.0 : t1 - t0;
    // With frames at ticks 10 and 12 and the head at 11.5, the blend is 0.75.
    const double blend = std::clamp((head_ - t0) / span, 0.0, 1.0);
    return Bracket{older.get(), found->get(), static_cast<float>(blend)};
}

void Timeline::clear() {
    frames_.clear();
    offset_.reset();
    clock_ = 0;
    head_ = 0;
    frozen = false;
}

}  // namespace netclient::timeline
