// The host loop on a fake clock and a scripted network: minutes of match
// time, stalls included, run in a moment.
#include "server/host/host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "logging/logging.h"
#include "scene.h"
#include "server/host/errors.h"

namespace server::host {
namespace {

using namespace std::chrono_literals;

struct FakeClock final : Clock {
    Nanos t{0};
    Nanos now() override { return t; }
    void sleep_for(Nanos d) override { t += d; }
};

// Answers every update with no events, or with an error where the script
// says so, and counts what the host does between updates.
struct FakeNet final : net::Transport {
    explicit FakeNet(FakeClock& c) : clock(c) {}

    net::NetResult<std::vector<net::NetEvent>> update(double) override {
        ++updates;
        sends.push_back(0);
        if (on_update) on_update(updates, clock);
        if (fails && fails(updates)) return core::unexpected(net::NetError{net::NetError::Transport{"boom"}});
        return std::vector<net::NetEvent>{};
    }
    void send(const std::vector<session::Outgoing>&) override {
        if (!sends.empty()) ++sends.back();
    }
    void flush() override { ++flushes; }
    void shutdown() override { ++shutdowns; }

    // Ticks played in the pass that began with update `u` (1-based): every
    // pass sends the pump's answers once, then once per tick.
    int ticks_in(int u) const { return sends.at(u - 1) - 1; }

    FakeClock& clock;
    std::function<bool(int)> fails;
    std::function<void(int, FakeClock&)> on_update;
    int updates = 0;
    std::vector<int> sends;
    int flushes = 0;
    int shutdowns = 0;
};

session::Session make_session(int humans, std::uint32_t tick_hz) {
    auto data = server_test::default_data();
    if (tick_hz) data.rules.simulation.tick_hz = tick_hz;
    const auto& h = server_test::heroes();
    session::Lineup lineup{{}, 21, 3};
    for (std::uint8_t s = 0; s < 4; ++s) lineup.seats.push_back({s, "P" + std::to_string(s), h[s], s >= humans});
    auto made = session::Session::create(std::move(data), lineup, 1);
    EXPECT_TRUE(made.has_value());
    return *std::move(made);
}

std::vector<logging::Record> with(const logging::Capture& logs, std::string_view message) {
    std::vector<logging::Record> out;
    for (auto& r : logs.records()) {
        if (r.message == message) out.push_back(r);
    }
    return out;
}

struct Outcome {
    net::NetResult<std::optional<std::uint8_t>> result;
    const logging::Capture& logs;
    const FakeNet& net;
    const FakeClock& clock;
};

struct Case {
    const char* name;
    int humans;
    std::uint32_t tick_hz;  // 0: the game data's
    HostSettings settings;
    std::function<bool(int)> fails;
    std::function<void(int, FakeClock&)> on_update;
    std::function<void(const Outcome&)> check;
};

// Ends a match that would otherwise run on: the network fails for good from
// update `from`, and the 251st failure in a row ends the host.
std::function<bool(int)> fail_from(int from) {
    return [from](int u) { return u >= from; };
}

TEST(Host, Table) {
    const HostSettings local{30s, 10s, 3s, 5s, 1.0f};
    HostSettings all_bots = local;
    all_bots.empty_grace = 5s;

    const Case cases[] = {
        {"no client ever: wait, start with the seats missing, then abandoned", 2, 0, local, {},
         {},
         [](const Outcome& o) {
             ASSERT_TRUE(o.result.has_value()) << o.result.error().message();
             EXPECT_FALSE(o.result->has_value());
             auto start = with(o.logs, "starting the match");
             ASSERT_EQ(start.size(), 1u);
             EXPECT_EQ(start[0].field("missing"), "2");
             EXPECT_TRUE(with(o.logs, "starting before every player finished loading").empty());
             auto left = with(o.logs, "every player left, ending the match");
             ASSERT_EQ(left.size(), 1u);
             // 5 s of play at 20 ticks per second.
             EXPECT_NEAR(double(std::stoull(left[0].field("tick"))), 100.0, 1.0);
             auto done = with(o.logs, "match finished");
             ASSERT_EQ(done.size(), 1u);
             EXPECT_EQ(done[0].field("winner"), "none");
             // 30 s connect wait, 5 s grace, 3 s linger, each within a pump.
             EXPECT_NEAR(std::chrono::duration<double>(o.clock.t).count(), 38.0, 0.02);
             EXPECT_EQ(o.net.shutdowns, 1);
         }},
        {"an all-bot match never ends by abandonment; the 251st failure ends the host at once", 0, 0, all_bots,
         fail_from(3000), {},
         [](const Outcome& o) {
             ASSERT_FALSE(o.result.has_value());
             EXPECT_EQ(o.result.error().message(), "transport: boom");
             EXPECT_TRUE(with(o.logs, "every player left, ending the match").empty());
             EXPECT_TRUE(with(o.logs, "match finished").empty());
             EXPECT_EQ(o.net.updates, 3000 + 250);
             EXPECT_EQ(o.net.shutdowns, 0);
             auto trouble = with(o.logs, "network trouble: transport: boom");
             ASSERT_EQ(trouble.size(), 250u);
             EXPECT_EQ(trouble.back().field("failures"), "250");
         }},
        {"three failures then a success reset the count", 1, 0, HostSettings{1s, 1s, 0s, 1s, 1.0f},
         [](int u) { return (u >= 2 && u <= 4) || u == 10; }, {},
         [](const Outcome& o) {
             ASSERT_TRUE(o.result.has_value());
             auto trouble = with(o.logs, "network trouble: transport: boom");
             ASSERT_EQ(trouble.size(), 4u);
             EXPECT_EQ(trouble[0].field("failures"), "1");
             EXPECT_EQ(trouble[2].field("failures"), "3");
             EXPECT_EQ(trouble[3].field("failures"), "1");
         }},
        {"a 20 s stall at 10 ticks per second plays 64 ticks, then skips ahead", 0, 10, all_bots, fail_from(20),
         [](int u, FakeClock& c) {
             if (u == 3) c.t += 20s;
         },
         [](const Outcome& o) {
             EXPECT_EQ(o.net.ticks_in(1), 1);
             EXPECT_EQ(o.net.ticks_in(3), 64);
             EXPECT_EQ(with(o.logs, "the match is falling behind real time, skipping ahead").size(), 1u);
             EXPECT_LE(o.net.ticks_in(4), 1);
         }},
        {"a 10 s stall plays 64 ticks, then the other 36, without a warning", 0, 10, all_bots, fail_from(20),
         [](int u, FakeClock& c) {
             if (u == 3) c.t += 10s;
         },
         [](const Outcome& o) {
             EXPECT_EQ(o.net.ticks_in(3), 64);
             EXPECT_EQ(o.net.ticks_in(4), 36);
             EXPECT_EQ(o.net.ticks_in(5), 0);
             EXPECT_TRUE(with(o.logs, "the match is falling behind real time, skipping ahead").empty());
         }},
        {"speed 0 plays at the lowest speed: one tick per 10 s at 10 ticks per second", 0, 10,
         HostSettings{0s, 0s, 0s, std::nullopt, 0.0f}, fail_from(2600), {},
         [](const Outcome& o) {
             // The first tick at once, the next 10 s later: after 2500 pumps of
             // 4 ms and a last short rest.
             EXPECT_EQ(o.net.ticks_in(1), 1);
             int ticks = 0;
             for (int u = 1; u <= 2500; ++u) ticks += o.net.ticks_in(u);
             EXPECT_EQ(ticks, 1);
             EXPECT_EQ(o.net.ticks_in(2501) + o.net.ticks_in(2502), 1);
         }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logging::Capture logs;
        FakeClock clock;
        FakeNet net(clock);
        net.fails = c.fails;
        net.on_update = c.on_update;
        auto session = make_session(c.humans, c.tick_hz);
        auto result = host(net, std::move(session), c.settings, clock);
        c.check(Outcome{std::move(result), logs, net, clock});
    }
}

// An owner that must go (the client closing over its in-process match)
// asks the host to stop: whatever phase it is in, it disconnects everyone
// and returns at the next pass instead of waiting out its timeouts.
TEST(Host, AStopRequestEndsEveryPhaseAtTheNextPass) {
    struct Row {
        const char* name;
        int humans;
        int stop_at;  // the update after which the owner asks
    };
    const Row rows[] = {
        {"waiting for a client that never comes", 1, 5},
        {"playing an all-bot match", 0, 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        logging::Capture logs;
        FakeClock clock;
        FakeNet net(clock);
        bool asked = false;
        net.on_update = [&](int u, FakeClock&) { asked = asked || u >= row.stop_at; };
        HostSettings settings{30s, 10s, 3s, std::nullopt, 1.0f};
        settings.stop = [&] { return asked; };
        auto result = host(net, make_session(row.humans, 0), settings, clock);
        ASSERT_TRUE(result.has_value()) << result.error().message();
        EXPECT_FALSE(result->has_value());
        EXPECT_EQ(net.shutdowns, 1);
        // No timeout was waited out: one pass past the request, not 30 s.
        EXPECT_LE(net.updates, row.stop_at + 2);
        EXPECT_LT(clock.t, 2s);
        EXPECT_EQ(with(logs, "asked to stop, ending the match").size(), 1u);
        EXPECT_EQ(with(logs, "match finished").size(), 1u);
    }
}

TEST(Host, TickLengthsAndDurationsSaturate) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Nanos slowest = from_seconds(1.0 / (double(0.01f) * 10.0));
    struct Row {
        float speed;
        std::uint32_t rate;
        Nanos want;
    } rows[] = {
        {1.0f, 20, 50ms}, {2.0f, 10, 50ms}, {1.0f, 0, 1s},
        // The speed is clamped in single precision, so the lowest is
        // float(0.01), a little below 0.01.
        {0.0f, 10, slowest}, {-3.0f, 10, slowest}, {nan, 10, slowest},
    };
    for (const auto& r : rows) EXPECT_EQ(tick_length(r.speed, r.rate), r.want) << r.speed << " " << r.rate;

    EXPECT_EQ(from_seconds(1.5), 1500ms);
    EXPECT_EQ(from_seconds(1e300), Nanos::max());
    EXPECT_EQ(from_seconds(std::numeric_limits<double>::infinity()), Nanos::max());
    EXPECT_EQ(from_seconds(-1), Nanos::zero());
    EXPECT_EQ(from_seconds(std::nan("")), Nanos::zero());
    EXPECT_EQ(sat_add(Nanos::max(), 1s), Nanos::max());
}

TEST(Host, DedicatedServerErrorTexts) {
    using control::ControlError;
    using serve::ServeError;
    EXPECT_EQ(ControlError{ControlError::Connection{"refused"}}.message(), "matchmaker connection: refused");
    EXPECT_EQ(ControlError{ControlError::BadMessage{"eof"}}.message(), "matchmaker message: eof");
    EXPECT_EQ(ControlError{ControlError::Closed{}}.message(), "the matchmaker closed the connection");
    EXPECT_EQ(ControlError{ControlError::TokenHeader{}}.message(), "the server token cannot be sent as a header");
    EXPECT_EQ(ServeError{ServeError::Net{net::NetError{net::NetError::Network{"x"}}}}.message(), "network: x");
    EXPECT_EQ(ServeError{ServeError::Control{ControlError{ControlError::Closed{}}}}.message(),
              "the matchmaker closed the connection");
    EXPECT_EQ(ServeError{ServeError::Session{session::SessionError{session::SessionError::MissingHero{2}}}}.message(),
              "seat 2 has no hero");
    EXPECT_EQ(ServeError{ServeError::Fingerprint{"f"}}.message(), "could not fingerprint the game data: f");
    EXPECT_EQ(ServeError{ServeError::Refused{"full"}}.message(), "the matchmaker refused this server: full");
    EXPECT_EQ(ServeError{ServeError::Thread{"panic"}}.message(), "the match thread failed: panic");
}

}  // namespace
}  // namespace server::host
