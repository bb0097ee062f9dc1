#include "engine/time.h"

#include <cmath>

namespace engine {
namespace {

Duration steady_now() {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

Time::Time() : source_(steady_now) {}
Time::Time(Source source) : source_(std::move(source)) {}

void Time::set_source(Source source) {
    source_ = std::move(source);
    started_ = false;
}

void Time::set_relative_speed(double speed) { speed_ = std::isfinite(speed) && speed > 0 ? speed : 0.0; }

void Time::advance() {
    Duration now = source_();
    // The first frame, and the first after a new source, has no length: the
    // time before it was not the app's.
    Duration d = started_ && now > last_ ? now - last_ : Duration{0};
    started_ = true;
    last_ = now;
    real_.delta = d;
    real_.elapsed += d;
    Duration v = paused_ ? Duration{0}
                         : std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::nano>(
                               static_cast<double>(d.count()) * speed_));
    virtual_.delta = v;
    virtual_.elapsed += v;
}

}  // namespace engine
