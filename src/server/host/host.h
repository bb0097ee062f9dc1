// Runs one match on the server thread: waits for the seats' clients, waits
// for them to load, ticks the match against the clock, serves the network a
// little longer once it has ended, then disconnects everyone.
//
//   server::host::SteadyClock clock;
//   auto winner = server::host::host(net, std::move(session), settings, clock);
//
// The clock and the sleep are an interface, so tests run stalls of many
// seconds on a fake clock in no time; the network is the transport
// interface that `NetServer` implements.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "core/result.h"
#include "server/net/net_server.h"
#include "server/session.h"

namespace server::host {

using Nanos = std::chrono::nanoseconds;

// Seconds to a duration, saturating at the range of the type (NaN and
// negative values give zero), so no setting can overflow the clock's
// arithmetic.
Nanos from_seconds(double seconds);
// a + b without overflow.
Nanos sat_add(Nanos a, Nanos b);

class Clock {
public:
    virtual ~Clock() = default;
    // A monotonic time.
    virtual Nanos now() = 0;
    virtual void sleep_for(Nanos d) = 0;
};

// The monotonic clock of the system.
class SteadyClock final : public Clock {
public:
    Nanos now() override;
    void sleep_for(Nanos d) override;
};

struct HostSettings {
    Nanos connect_wait{0};  // the longest wait for every human seat to be held
    Nanos load_wait{0};     // the longest wait for every connected seat to load
    Nanos linger{0};        // how long the network is served after the end
    // How long the match goes on once every human seat is empty; absent:
    // it never ends for that reason.
    std::optional<Nanos> empty_grace;
    float speed = 1;  // 1 = real time
    // Asked between passes; once true, the host stops waiting or playing,
    // disconnects everyone and returns (no winner unless the match already
    // had one). For an owner that must end the host before it exits.
    std::function<bool()> stop;
};

inline constexpr Nanos idle_pump_interval = std::chrono::milliseconds(4);
inline constexpr int max_ticks_per_pass = 64;
inline constexpr Nanos max_ticking_per_pass = std::chrono::milliseconds(100);
inline constexpr int skip_ahead_ticks = 64;
inline constexpr float min_speed = 0.01f;
inline constexpr std::uint32_t max_failures = 250;

// The tick length at this speed and tick rate: 1 / (max(speed, 0.01) ×
// rate) seconds; a NaN speed counts as the minimum.
Nanos tick_length(float speed, std::uint32_t tick_rate);

// Moves network events into the session and its answers back out, and
// counts consecutive network failures.
class Pump {
public:
    net::NetResult<std::monostate> run(net::Transport& net, session::Session& session, double elapsed_s);
    std::uint32_t failures() const { return failures_; }

private:
    std::uint32_t failures_ = 0;
};

// Plays until the match has finished or been abandoned, or `stop` (when
// set) answers true.
net::NetResult<std::monostate> play(net::Transport& net, Pump& pump, session::Session& session, Clock& clock,
                                    float speed, std::optional<Nanos> empty_grace,
                                    const std::function<bool()>& stop = {});

// The whole match; returns the winner's seat (none for a match without one
// or abandoned).
net::NetResult<std::optional<std::uint8_t>> host(net::Transport& net, session::Session session,
                                                 const HostSettings& settings, Clock& clock);

}  // namespace server::host
