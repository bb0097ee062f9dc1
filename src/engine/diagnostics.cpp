#include "engine/diagnostics.h"

#include "engine/time.h"
#include "logging/logging.h"

namespace engine {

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

void record_frame_time(ResMut<Diagnostics> diagnostics, Res<Time> time) {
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
                     Local<double> since) {
    double now = time->real().elapsed_secs();
    if (now - *since < settings->every_secs) return;
    *since = now;
    for (const std::string& name : settings->names) {
        const Diagnostic* d = diagnostics->get(name);
        if (!d || !d->smoothed()) continue;
        logging::info("engine::diagnostics", fmt::format("{}: {:.2f} (average {:.2f})", name, *d->smoothed(), *d->average()),
                      {{"diagnostic", name}});
    }
}

void LogDiagnosticsPlugin::build(App& app) {
    app.init_resource<Diagnostics>();
    app.insert_resource(LogDiagnosticsSettings{names, every_secs});
    app.add_systems(Last, ENGINE_SYSTEM(log_diagnostics));
}

}  // namespace engine
