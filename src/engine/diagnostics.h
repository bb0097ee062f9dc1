// Measured figures with a short history: "fps" and "frame_time" (in
// milliseconds) from the frame-time plugin, and a plugin that logs chosen
// figures every few seconds.
#pragma once

#include "engine/app.h"
#include "engine/time.h"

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

// Records "fps" and "frame_time" every frame from the real clock.
struct FrameTimeDiagnosticsPlugin : Plugin {
    void build(App& app) override;
};

// Logs the named diagnostics every `every_secs`
// seconds of real time, at information level.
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

void record_frame_time(ResMut<Diagnostics> diagnostics, Res<Time> time);
void log_diagnostics(Res<Diagnostics> diagnostics, Res<Time> time, Res<LogDiagnosticsSettings> settings,
                     Local<double> since);

}  // namespace engine
