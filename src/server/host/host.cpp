/*
 * Drives one match from the first connection to the last flush on a single thread. The host
 * function runs the phases in order: wait for seats, wait for loading, play, linger, shut down.
 * Each phase repeats short passes that pump the network into the session, send the answers and
 * rest briefly. One Pump serves all phases, so its count of consecutive failures carries over from
 * one to the next. Time comes only from the Clock passed in, and a stop request is asked for
 * between passes.
 */
#include "server/host/host.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "core/num.h"
#include "logging/logging.h"

namespace server::host {

namespace {

constexpr std::string_view target = "server::host";

double seconds(Nanos d) { return std::chrono::duration<double>(d).count(); }

bool finished(const session::Session& s) {
    return std::holds_alternative<sim::state::Phase::Finished>(s.match().state().phase.value);
}

std::optional<std::uint8_t> winner_of(const session::Session& s) {
    if (const auto* f = std::get_if<sim::state::Phase::Finished>(&s.match().state().phase.value)) return f->winner;
    return std::nullopt;
}

std::string ticket_text(const std::optional<protocol::ticket::Ticket>& t) {
    if (!t) return "none";
    return "match " + std::to_string(t->match_id) + " seat " + std::to_string(t->seat);
}

// One pass of a waiting phase: pump, send, rest.
net::NetResult<std::monostate> waiting_pass(net::Transport& net, Pump& pump, session::Session& session, Clock& clock,
                                            Nanos& previous) {
    const Nanos now = clock.now();
    auto r = pump.run(net, session, seconds(now - previous));
    // Moved forward before the result is checked, so the next pass measures only its own time.
    previous = now;
    if (!r) return r;
    net.flush();
    clock.sleep_for(idle_pump_interval);
    return std::monostate{};
}

}  // namespace

Nanos from_seconds(double s) {
    // The fmax turns NaN and negatives into 0, and the saturating cast caps huge values. For
    // example 0.5 gives 500,000,000 ns.
    return Nanos(core::num::sat_cast<std::int64_t>(core::num::fmax(s, 0.0) * 1e9));
}

Nanos sat_add(Nanos a, Nanos b) {
    std::int64_t out = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of b tells which
    // end of the range was passed.
    if (__builtin_add_overflow(a.count(), b.count(), &out)) {
        return b.count() > 0 ? Nanos::max() : Nanos::min();
    }
    return Nanos(out);
}

Nanos SteadyClock::now() {
    return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyClock::sleep_for(Nanos d) {
    if (d > Nanos::zero()) std::this_thread::sleep_for(d);
}

Nanos tick_length(float speed, std::uint32_t tick_rate) {
    // fmax ignores a NaN speed, which then counts as the minimum.
    const double s = core::num::fmax(speed, min_speed);
    // At speed 2 and 20 ticks a second this is 1 / 40 s, or 25 ms. A rate of 0 counts as 1, which
    // keeps the divisor above zero.
    return from_seconds(1.0 / (s * static_cast<double>(std::max<std::uint32_t>(tick_rate, 1))));
}

net::NetResult<std::monostate> Pump::run(net::Transport& net, session::Session& session, double elapsed_s) {
    std::vector<net::NetEvent> events;
    if (auto r = net.update(elapsed_s); !r) {
        // With the limit at 250, that many failures in a row are logged and tolerated, and the
        // next one is returned. A single good update starts the count again.
        if (failures_ >= max_failures) return core::unexpected(r.error());
        ++failures_;
        logging::warn(target, "network trouble: " + r.error().message(), {{"failures", failures_}});
    } else {
        failures_ = 0;
        events = std::move(*r);
    }

    // Answers of all events are gathered in arrival order and sent together, after the session has
    // seen the whole batch. After a tolerated failure there are no events, so the list is empty.
    std::vector<session::Outgoing> out;
    auto append = [&](std::vector<session::Outgoing> more) {
        out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    for (auto& e : events) {
        if (auto* c = std::get_if<net::NetEvent::Connected>(&e.value)) {
            logging::info(target, "client joined", {{"client", c->client}, {"ticket", ticket_text(c->ticket)}});
            append(session.join(c->client, c->ticket));
        } else if (auto* d = std::get_if<net::NetEvent::Disconnected>(&e.value)) {
            session.leave(d->client);
        } else if (auto* m = std::get_if<net::NetEvent::Message>(&e.value)) {
            append(session.receive(m->client, m->bytes));
        }
    }
    net.send(out);
    return std::monostate{};
}

net::NetResult<std::monostate> play(net::Transport& net, Pump& pump, session::Session& session, Clock& clock,
                                    float speed, std::optional<Nanos> empty_grace,
                                    const std::function<bool()>& stop) {
    const Nanos tick = tick_length(speed, session.match().world().tick_rate());
    // The first tick is due at once.
    Nanos due = clock.now();
    if (finished(session)) return std::monostate{};

    Nanos previous = due;
    std::optional<Nanos> empty_since;
    while (!finished(session)) {
        if (stop && stop()) {
            logging::info(target, "asked to stop, ending the match", {{"tick", session.match().state().tick}});
            return std::monostate{};
        }
        // A match without human seats does not count as abandoned, however long it runs.
        const bool abandoned = session.humans() > 0 && session.vacant_seats() == session.humans();
        if (abandoned) {
            // Counts from the time of the last pump, the one that handed the departures to the
            // session. Someone coming back clears it, so the grace starts afresh the next time all
            // seats are empty.
            if (!empty_since) empty_since = previous;
            if (empty_grace && clock.now() - *empty_since >= *empty_grace) {
                logging::info(target, "every player left, ending the match",
                              {{"tick", session.match().state().tick}});
                return std::monostate{};
            }
        } else {
            empty_since.reset();
        }

        const Nanos pumped = clock.now();
        // Pumping comes before ticking, so that commands which have just arrived are in the
        // session when the next step runs.
        if (auto r = pump.run(net, session, seconds(pumped - previous)); !r) return r;
        previous = pumped;

        // Read again after the pump, so time spent on the network does not use up the ticking
        // allowance.
        const Nanos pass_start = clock.now();
        int ticks = 0;
        Nanos now = pass_start;
        // Catches up on overdue ticks, but stops after 64 of them or 100 ms so the network is
        // still served. The time is checked between steps, so one slow step can overrun it.
        while (now >= due && ticks < max_ticks_per_pass && now - pass_start < max_ticking_per_pass &&
               !finished(session)) {
            net.send(session.step());
            // Advances from the due time and not from now, so a late pass does not shift the
            // schedule. With 50 ms ticks, a pass 120 ms late plays three ticks.
            due = sat_add(due, tick);
            ++ticks;
            now = clock.now();
        }
        // Lagging by this much means the machine cannot keep up: the missed
        // ticks are given up rather than played in a burst.
        const double lag_ticks = seconds(now - due) / seconds(tick);
        if (lag_ticks >= skip_ahead_ticks) {
            logging::warn(target, "the match is falling behind real time, skipping ahead");
            due = now;
        }
        net.flush();
        // Sleeps until the next tick but at most 4 ms, so messages are picked up between ticks
        // too. When still behind, it goes on without rest.
        if (due > now) clock.sleep_for(std::min(due - now, idle_pump_interval));
    }
    return std::monostate{};
}

net::NetResult<std::optional<std::uint8_t>> host(net::Transport& net, session::Session session,
                                                 const HostSettings& settings, Clock& clock) {
    Pump pump;
    const auto stopping = [&] { return settings.stop && settings.stop(); };
    const Nanos start = clock.now();
    Nanos previous = start;
    // Ends early once no seat is vacant. Running out of time is no error: the match goes on with
    // the seats it has.
    while (session.vacant_seats() > 0 && clock.now() - start < settings.connect_wait && !stopping()) {
        if (auto r = waiting_pass(net, pump, session, clock, previous); !r) return core::unexpected(r.error());
    }

    const Nanos load_start = clock.now();
    previous = load_start;
    while (!session.all_loaded() && clock.now() - load_start < settings.load_wait && !stopping()) {
        if (auto r = waiting_pass(net, pump, session, clock, previous); !r) return core::unexpected(r.error());
    }

    if (!session.all_loaded()) logging::warn(target, "starting before every player finished loading");
    logging::info(target, "starting the match", {{"missing", session.vacant_seats()}});

    if (auto r = play(net, pump, session, clock, settings.speed, settings.empty_grace, settings.stop); !r) {
        return core::unexpected(r.error());
    }

    const auto winner = winner_of(session);
    logging::info(target, "match finished",
                  {{"winner", winner ? std::to_string(*winner) : std::string("none")},
                   {"tick", session.match().state().tick}});

    // Serving goes on after the end, with the pump still answering clients but no more ticks
    // played.
    const Nanos linger_start = clock.now();
    previous = linger_start;
    while (clock.now() - linger_start < settings.linger && !stopping()) {
        if (auto r = waiting_pass(net, pump, session, clock, previous); !r) return core::unexpected(r.error());
    }
    // Disconnects first, then flushes what that leaves to be sent.
    net.shutdown();
    net.flush();
    return winner;
}

}  // namespace server::host
