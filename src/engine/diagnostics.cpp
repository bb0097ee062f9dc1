/*
 * Keeps a bounded history per named figure and feeds it frame timings from one of two sources: the
 * update clock through record_frame_time, or presented frames through frame_presented. The
 * by_renderer flag in FramePresentation picks between them, so a frame is not counted twice under
 * the same names. log_diagnostics later reads the figures back and keeps its own period start and
 * counter readings in LogMemory.
 */
#include "engine/diagnostics.h"

#include "engine/time.h"
#include "logging/logging.h"

#include <chrono>
#include <utility>

namespace engine {

// The sum follows the window as values enter and leave, so average() need not walk the history.
// The first value seeds the smoothed figure; later ones move it by 2/121 of the gap: from 50, a
// value of 171 gives 52.
void Diagnostic::add(double value) {
    history_.push_back(value);
    sum_ += value;
    if (history_.size() > history_length) {
        sum_ -= history_.front();
        history_.pop_front();
    }
    smoothed_ = smoothed_ ? *smoothed_ + (value - *smoothed_) * smoothing : value;
}

std::optional<double> Diagnostic::value() const {
    if (history_.empty()) return std::nullopt;
    return history_.back();
}

std::optional<double> Diagnostic::average() const {
    if (history_.empty()) return std::nullopt;
    return sum_ / static_cast<double>(history_.size());
}

const Diagnostic* Diagnostics::get(const std::string& name) const {
    auto it = all_.find(name);
    return it == all_.end() ? nullptr : &it->second;
}

void frame_presented(World& w) {
    const Time* time = w.get_resource<Time>();
    if (!time) return;
    // Inserted before the reference below is taken, so reports count even if nothing set the
    // resource up.
    if (!w.has<FramePresentation>()) w.insert_resource(FramePresentation{});
    FramePresentation& f = w.get_resource_mut<FramePresentation>().get();
    const Duration now = time->now();
    ++f.presented;
    // The time is stored before the early return, so the first report only sets the starting point
    // and the second yields the first interval.
    const std::optional<Duration> last = std::exchange(f.last, now);
    if (!last || !w.has<Diagnostics>()) return;
    const double dt = std::chrono::duration<double>(now - *last).count();
    // Two reports at the same clock reading would divide by zero below.
    if (dt <= 0) return;
    Diagnostics& d = w.get_resource_mut<Diagnostics>().get();
    d.add("fps", 1.0 / dt);
    d.add("frame_time", dt * 1000.0);
}

void frame_skipped(World& w) {
    if (!w.has<FramePresentation>()) w.insert_resource(FramePresentation{});
    ++w.get_resource_mut<FramePresentation>()->skipped;
}

void record_frame_time(ResMut<Diagnostics> diagnostics, Res<Time> time, OptRes<FramePresentation> frames) {
    // The renderer times its presented frames itself.
    if (frames && frames->by_renderer) return;
    double dt = time->real().delta_secs();
    // The first frame has no length and so no rate.
    if (dt <= 0) return;
    diagnostics->add("fps", 1.0 / dt);
    diagnostics->add("frame_time", dt * 1000.0);
}

void FrameTimeDiagnosticsPlugin::build(App& app) {
    app.init_resource<Diagnostics>();
    app.add_systems(Last, ENGINE_SYSTEM(record_frame_time));
}

void log_diagnostics(Res<Diagnostics> diagnostics, Res<Time> time, Res<LogDiagnosticsSettings> settings,
                     OptRes<FramePresentation> frames, Local<LogMemory> memory) {
    double now = time->real().elapsed_secs();
    // since starts at 0, so the first line waits a full period of real time.
    if (now - memory->since < settings->every_secs) return;
    const double span = now - memory->since;
    memory->since = now;
    // Where a renderer reports its frames, the line's rate is what reached
    // the screen over the period: a mean of per-frame rates smoothed over
    // 120 frames would lag for half a minute at a few frames a second.
    const bool reported = frames && frames->by_renderer;
    const std::uint64_t presented =
        reported ? frames->presented - std::exchange(memory->presented, frames->presented) : 0;
    for (const std::string& name : settings->names) {
        const Diagnostic* d = diagnostics->get(name);
        if (!d || !d->smoothed()) continue;
        double shown = *d->smoothed();
        // From 300 to 420 presented frames over 2 s gives 60 fps and 16.67 ms. With none presented
        // the smoothed value stays, which avoids dividing by zero.
        if (reported && presented > 0 && span > 0) {
            if (name == "fps") shown = double(presented) / span;
            if (name == "frame_time") shown = span * 1000.0 / double(presented);
        }
        // average() holds a value here because add() fills the history and the smoothed figure
        // together.
        logging::info("engine::diagnostics", fmt::format("{}: {:.2f} (average {:.2f})", name, shown, *d->average()),
                      {{"diagnostic", name}});
    }
    if (reported) {
        const std::uint64_t skipped = frames->skipped - std::exchange(memory->skipped, frames->skipped);
        logging::info("engine::diagnostics",
                      fmt::format("skipped: {} frames in {:.0f} s ({} presented)", skipped, span, presented),
                      {{"diagnostic", "skipped"}});
    }
}

void LogDiagnosticsPlugin::build(App& app) {
    app.init_resource<Diagnostics>();
    app.insert_resource(LogDiagnosticsSettings{names, every_secs});
    app.add_systems(Last, ENGINE_SYSTEM(log_diagnostics));
}

}  // namespace engine
