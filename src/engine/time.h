// The clocks. Real time follows the time source; virtual time follows real
// time scaled by a relative speed and stands still while paused. Both
// advance once at the start of every frame. The source is injectable so
// that tests drive time by hand.
#pragma once

#include <chrono>
#include <functional>

namespace engine {

using Duration = std::chrono::nanoseconds;

struct Clock {
    Duration delta{0};
    Duration elapsed{0};
    double delta_secs() const { return std::chrono::duration<double>(delta).count(); }
    double elapsed_secs() const { return std::chrono::duration<double>(elapsed).count(); }
};

class Time {
public:
    // A monotonic reading; the default is the steady clock.
    using Source = std::function<Duration()>;

    Time();
    explicit Time(Source source);

    // Start of a frame: reads the source once.
    void advance();

    const Clock& real() const { return real_; }
    const Clock& virtual_clock() const { return virtual_; }
    // The main clock of systems: virtual time.
    double delta_secs() const { return virtual_.delta_secs(); }
    double elapsed_secs() const { return virtual_.elapsed_secs(); }
    // The source's reading at the start of this frame.
    Duration frame_start() const { return last_; }
    // The source's reading now.
    Duration now() const { return source_(); }

    void pause() { paused_ = true; }
    void unpause() { paused_ = false; }
    bool paused() const { return paused_; }
    // Negative or non-finite speeds are taken as 0.
    void set_relative_speed(double speed);
    double relative_speed() const { return speed_; }

    void set_source(Source source);

private:
    Source source_;
    Duration last_{0};
    bool started_ = false;
    Clock real_;
    Clock virtual_;
    bool paused_ = false;
    double speed_ = 1.0;
};

// A source for tests: reads what was last set.
class ManualSource {
public:
    Time::Source source() {
        return [this] { return now_; };
    }
    void advance(Duration d) { now_ += d; }

private:
    Duration now_{0};
};

}  // namespace engine
