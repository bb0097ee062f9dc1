// Measured figures with a short history: "fps" and "frame_time" (in
// milliseconds) from the frame-time plugin, and a plugin that logs chosen
// figures every few seconds.
#pragma once

#include "engine/app.h"
#include "engine/time.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Diagnostic {
public:
    static constexpr std::size_t history_length = 120;
    // Exponential smoothing over about the history's length.
    static constexpr double smoothing = 2.0 / (history_length + 1);

    void add(double value);
    std::optional<double> value() const;
    std::optional<double> smoothed() const { return smoothed_; }
    std::optional<double> average() const;
    const std::deque<double>& history() const { return history_; }

private:
    std::deque<double> history_;
    std::optional<double> smoothed_;
    double sum_ = 0;
};

class Diagnostics {
public:
    void add(const std::string& name, double value) { all_[name].add(value); }
    const Diagnostic* get(const std::string& name) const;

private:
    std::map<std::string, Diagnostic> all_;
};

// Frames as a renderer reports them. Where a renderer presents the frames
// (its runner sets `by_renderer`), "fps" and "frame_time" are measured
// from one presented frame to the next, not per update: a loop turn whose
// frame the renderer refused shows nothing, and is counted apart.
struct FramePresentation {
    bool by_renderer = false;
    std::optional<Duration> last;  // when the last presented frame was reported
    std::uint64_t presented = 0;
    std::uint64_t skipped = 0;
};

// A frame was drawn and presented now (the time source's reading).
void frame_presented(World& w);
// The renderer refused a frame.
void frame_skipped(World& w);

// Records "fps" and "frame_time" every frame from the real clock, unless a
// renderer reports its presented frames (FramePresentation).
struct FrameTimeDiagnosticsPlugin : Plugin {
    void build(App& app) override;
};

// Logs the named diagnostics every `every_secs`
// seconds of real time, at information level, as "NAME: SMOOTHED (average
// MEAN)". Where a renderer reports its frames, "fps" and "frame_time" give
// in place of the smoothed value the presented frames' rate over the period
// since the last line, and a third line how many frames the renderer
// refused in it ("skipped: N frames in S s (P presented)").
struct LogDiagnosticsPlugin : Plugin {
    LogDiagnosticsPlugin(std::vector<std::string> n, double every) : names(std::move(n)), every_secs(every) {}
    std::vector<std::string> names;
    double every_secs = 1.0;
    void build(App& app) override;
};

struct LogDiagnosticsSettings {
    std::vector<std::string> names;
    double every_secs = 1.0;
};

// What the log keeps between its lines.
struct LogMemory {
    double since = 0;
    std::uint64_t skipped = 0;    // refused frames counted at the last line
    std::uint64_t presented = 0;  // presented frames counted at the last line
};

void record_frame_time(ResMut<Diagnostics> diagnostics, Res<Time> time, OptRes<FramePresentation> frames);
void log_diagnostics(Res<Diagnostics> diagnostics, Res<Time> time, Res<LogDiagnosticsSettings> settings,
                     OptRes<FramePresentation> frames, Local<LogMemory> memory);

}  // namespace engine
