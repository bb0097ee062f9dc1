/*
 * Filters log records by a shared level, then hands each one either to the newest live Capture or
 * to a private spdlog logger on standard error. Live captures form a linked stack through
 * previous_, with g_capture as its top. g_capture_mutex guards that stack, while a capture's own
 * mutex_ guards its records; log() takes them in that order, so code holding mutex_ must not take
 * g_capture_mutex.
 */
#include "logging/logging.h"

#include <cstdio>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>

namespace logging {
namespace {

std::atomic<Level> g_level{Level::info};
std::mutex g_capture_mutex;
Capture* g_capture = nullptr;

spdlog::logger& sink() {
    // Our own logger rather than spdlog's default, so that nothing else in the
    // process can change where our records go.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("varnholt", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        l->set_pattern("%Y-%m-%d %H:%M:%S.%e %^%l%$ %v");
        // Lets all levels through here, so that g_level in log() is the only filter.
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum to_spdlog(Level level) {
    switch (level) {
        case Level::trace: return spdlog::level::trace;
        case Level::debug: return spdlog::level::debug;
        case Level::info: return spdlog::level::info;
        case Level::warn: return spdlog::level::warn;
        case Level::error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

// Leaves the level out because the sink's pattern prints it with %l; Record::text(), which
// bypasses the pattern, puts it in front itself.
std::string body(const Record& r) {
    std::string out = r.target;
    out += ": ";
    out += r.message;
    for (const Field& f : r.fields) {
        out += ' ';
        out += f.key;
        out += '=';
        out += f.value;
    }
    return out;
}

}  // namespace

void flush() {
    sink().flush();
    std::fflush(stderr);
}

std::string_view level_name(Level level) {
    switch (level) {
        case Level::trace: return "trace";
        case Level::debug: return "debug";
        case Level::info: return "info";
        case Level::warn: return "warn";
        case Level::error: return "error";
    }
    return "info";
}

std::string Record::text() const {
    std::string out(level_name(level));
    out += ' ';
    out += body(*this);
    return out;
}

// With duplicate keys the first field wins.
std::string Record::field(std::string_view key) const {
    for (const Field& f : fields) {
        if (f.key == key) return f.value;
    }
    return {};
}

void set_level(Level level) { g_level.store(level); }
Level level() { return g_level.load(); }

void log(Level level, std::string_view target, std::string message, std::vector<Field> fields) {
    // Relies on Level being declared from least to most severe: with warn (3) set, an info record
    // (2) is dropped.
    if (level < g_level.load()) return;
    Record r{level, std::string(target), std::move(message), std::move(fields)};
    {
        // Held during push(), so the receiving capture cannot finish its destructor while a record
        // is being added.
        std::lock_guard lock(g_capture_mutex);
        if (g_capture) {
            g_capture->push(std::move(r));
            return;
        }
    }
    // The text goes in as an argument, since braces in a message would otherwise be read as format
    // placeholders.
    sink().log(to_spdlog(level), "{}", body(r));
}

Capture::Capture() {
    std::lock_guard lock(g_capture_mutex);
    previous_ = g_capture;
    g_capture = this;
}

Capture::~Capture() {
    std::lock_guard lock(g_capture_mutex);
    // Captures are scoped, so the newest is the one going away; anything else
    // is a misuse we survive by unlinking this one wherever it sits.
    if (g_capture == this) {
        g_capture = previous_;
        return;
    }
    // With A, B and C nested and B going first, the walk starts at C, finds that C's previous_ is
    // B and links C to A.
    for (Capture* c = g_capture; c; c = c->previous_) {
        if (c->previous_ == this) {
            c->previous_ = previous_;
            return;
        }
    }
}

void Capture::push(Record r) {
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(r));
}

std::vector<Record> Capture::records() const {
    std::lock_guard lock(mutex_);
    // A copy made under the lock, so other threads may keep logging while the caller reads it.
    return records_;
}

std::vector<std::string> Capture::lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(records_.size());
    for (const Record& r : records_) out.push_back(r.text());
    return out;
}

std::vector<Record> Capture::at(Level level, std::string_view target) const {
    std::lock_guard lock(mutex_);
    std::vector<Record> out;
    for (const Record& r : records_) {
        if (r.level == level && (target.empty() || r.target == target)) out.push_back(r);
    }
    return out;
}

void Capture::clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

}  // namespace logging
