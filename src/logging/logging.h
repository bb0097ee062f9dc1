// The shared log: a level, a target naming the module ("server::link",
// "engine::assets"), a fixed message and key=value fields. Records go to
// standard error through spdlog, or to a capture while one is alive, so that
// tests can check what was logged.
//
//   logging::warn("server::link", "command over the rate limit", {{"client", 3}, {"strikes", 2}});
//
// The deterministic libraries (core, data, sim, protocol) never log: they
// return errors and events, and their callers decide what is worth a line.
#pragma once

#include <fmt/format.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace logging {

enum class Level { trace, debug, info, warn, error };

std::string_view level_name(Level level);

struct Field {
    std::string key;
    std::string value;

    template <class V>
    Field(std::string_view k, const V& v) : key(k), value(fmt::format("{}", v)) {}
};

struct Record {
    Level level = Level::info;
    std::string target;
    std::string message;
    std::vector<Field> fields;

    // "warn server::link: command over the rate limit client=3 strikes=2"
    std::string text() const;
    // The value of a field, or an empty string when the record has none.
    std::string field(std::string_view key) const;
};

// Records below this level are dropped (default: info).
void set_level(Level level);
Level level();

void log(Level level, std::string_view target, std::string message, std::vector<Field> fields = {});

// Writes out whatever the sink still holds (before the process ends without
// running destructors).
void flush();

inline void trace(std::string_view t, std::string m, std::vector<Field> f = {}) { log(Level::trace, t, std::move(m), std::move(f)); }
inline void debug(std::string_view t, std::string m, std::vector<Field> f = {}) { log(Level::debug, t, std::move(m), std::move(f)); }
inline void info(std::string_view t, std::string m, std::vector<Field> f = {}) { log(Level::info, t, std::move(m), std::move(f)); }
inline void warn(std::string_view t, std::string m, std::vector<Field> f = {}) { log(Level::warn, t, std::move(m), std::move(f)); }
inline void error(std::string_view t, std::string m, std::vector<Field> f = {}) { log(Level::error, t, std::move(m), std::move(f)); }

// While alive, every record at or above the log level is kept here instead of
// being written out. Captures nest: the newest one receives. Records may come
// from any thread.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Record> records() const;
    std::vector<std::string> lines() const;
    // Records of this level (and optionally this target).
    std::vector<Record> at(Level level, std::string_view target = {}) const;
    void clear();

    void push(Record r);

private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
    Capture* previous_ = nullptr;
};

}  // namespace logging
