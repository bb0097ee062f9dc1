/*
 * Plays a match without a person: the loop in play_match polls the client, passes each frame to
 * plan, sends the orders it returns and keeps a tally until the match is decided, something fails
 * or the time runs out. plan keeps no state of its own; the loop hands it the Pacing and must
 * store the one it gets back, or the throttles would never hold. The loop takes its time only from
 * Clock, and its failures leave as a ScriptError, whose text and cause are built here.
 */
#include "netclient/scripted/scripted.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/num.h"
#include "core/numtext.h"

namespace netclient::scripted {

namespace {

// Joins several lambdas into one callable for std::visit. A variant alternative that no lambda
// accepts fails to compile, so message() cannot miss a newly added error.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// Orders carry at most this many units.
constexpr std::size_t max_units = 256;

class SteadyClock final : public Clock {
public:
    // steady_clock never goes backwards, so the time steps handed to the client cannot be
    // negative. Its zero point is arbitrary; only differences mean anything.
    double now_s() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void sleep_s(double s) override {
        if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
    }
};

// get_if gives null for an avatar that is not standing, which counts as not at the centre.
bool at_centre(const sim::state::AvatarState& avatar) {
    const auto* standing = std::get_if<sim::state::AvatarState::Standing>(&avatar.value);
    return standing && std::holds_alternative<sim::map::island::Spot::Centre>(standing->spot.at);
}

}  // namespace

std::string ScriptError::message() const {
    return std::visit(Overload{
                          [](const LobbyFailed& e) { return e.error.message(); },
                          [](const GameFailed& e) { return e.error.message(); },
                          [](const TicketFailed& e) { return e.error.message(); },
                          [](const Fingerprint& e) { return "could not fingerprint the game data: " + e.what; },
                          [](const Refused& e) { return "the lobby refused us: " + e.reason; },
                          [](const Dropped&) { return std::string("dropped from the queue"); },
                          [](const Unexpected& e) { return "unexpected lobby message: " + e.what; },
                          [](const Kicked& e) { return "kicked by the server: " + e.reason; },
                          [](const Lost&) { return std::string("lost the connection to the game server"); },
                          [](const Timeout& e) {
                              std::string out = "the match did not finish within ";
                              core::numtext::append_plain_f64(out, e.limit_s);
                              return out + "s";
                          },
                          [](const Thread& e) { return "the match thread failed: " + e.what; },
                      },
                      value);
}

std::optional<std::string> ScriptError::cause() const {
    if (const auto* l = std::get_if<LobbyFailed>(&value)) return l->error.cause();
    if (const auto* g = std::get_if<GameFailed>(&value)) return g->error.cause();
    if (const auto* t = std::get_if<Thread>(&value)) return t->what;
    return std::nullopt;
}

// Decides from this frame and the pacing alone. A throttle moves on only when its order is issued,
// so an order that was not possible this time can still go out on the next frame.
Plan plan(const data::model::GameData& data, const protocol::frame::Frame& frame, Pacing pacing) {
    using sim::command::Command;
    Plan out{pacing, {}};
    const auto& own = frame.own;
    const std::uint64_t t = frame.tick;
    // The world's tick rate: a rate of 0 in the data must not switch the
    // throttles off and send orders on every frame.
    const std::uint64_t r = std::max<std::uint32_t>(data.rules.simulation.tick_hz, 1);
    // k is in seconds: at tick 100 with a rate of 20, after(3) is tick 160.
    const auto after = [&](std::uint64_t k) { return core::num::tick_add(t, core::num::tick_mul(k, r)); };

    // Option 0: the light path's card.
    if (own.pending) out.commands.push_back(Command{Command::ChooseCard{0}});

    // Frames may still show the avatar at the centre after the order went out; the three seconds
    // keep it from being repeated on each of them.
    if (at_centre(own.avatar) && t >= pacing.next_walk) {
        out.commands.push_back(Command{Command::WalkAvatar{own.level, 0}});
        out.pacing.next_walk = after(3);
    }

    // The entry for the next level holds the xp it needs. At the top level there is no such entry,
    // and no order is made.
    const auto next = data.levels.find(own.level + 1);
    if (next != data.levels.end() && own.xp >= static_cast<float>(next->second.xp_required) &&
        t >= pacing.next_level_up) {
        out.commands.push_back(Command{Command::LevelUp{}});
        out.pacing.next_level_up = after(2);
    }

    sim::command::Units units;
    for (const auto& [id, unit] : frame.units) {
        // Own units beyond the first 256 in the frame's order are left out of the attack.
        if (units.size() == max_units) break;
        if (unit.owner.seat == own.seat) units.push_back(id);
    }
    if (std::holds_alternative<sim::state::Phase::Battle>(frame.phase.value) && !units.empty() &&
        t >= pacing.next_attack) {
        const float half = data.map.size_m / 2;
        out.commands.push_back(Command{Command::AttackMove{std::move(units), {half, half}}});
        out.pacing.next_attack = after(20);
    }
    return out;
}

core::Result<MatchOutcome, ScriptError> play_match(const netcode::token::ConnectToken& token,
                                                   const data::model::GameData& data, double limit_s) {
    auto client = game::GameClient::connect(token);
    if (!client) return core::unexpected(ScriptError{ScriptError::GameFailed{client.error()}});
    SteadyClock clock;
    return play_match(**client, data, limit_s, clock);
}

// Each pass checks the limit, updates the client, works through the items and then tests for an
// end. The limit is looked at once per pass, so the call can overrun it by about the length of
// one.
core::Result<MatchOutcome, ScriptError> play_match(game::GameClient& client, const data::model::GameData& data,
                                                   double limit_s, Clock& clock) {
    const double start = clock.now_s();
    double previous = start;
    MatchOutcome outcome;
    Pacing pacing;
    bool decided = false;
    while (true) {
        const double now = clock.now_s();
        if (now - start > limit_s) {
            client.disconnect();
            return core::unexpected(ScriptError{ScriptError::Timeout{limit_s}});
        }
        // The client gets the time since the previous pass, not since the start.
        auto items = client.update(now - previous);
        previous = now;
        if (!items) {
            if (items.error().connection_ended()) return core::unexpected(ScriptError{ScriptError::Lost{}});
            return core::unexpected(ScriptError{ScriptError::GameFailed{items.error()}});
        }
        for (auto& item : *items) {
            if (auto* w = std::get_if<game::Incoming::Welcome>(&item.value)) {
                outcome.welcome = w->welcome;
                if (auto r = client.report_loading(100); !r) {
                    return core::unexpected(ScriptError{ScriptError::GameFailed{r.error()}});
                }
            } else if (auto* f = std::get_if<game::Incoming::Frame>(&item.value)) {
                ++outcome.frames;
                outcome.last_tick = f->frame->tick;
                auto p = plan(data, *f->frame, pacing);
                pacing = p.pacing;
                for (const auto& c : p.commands) {
                    auto sent = client.send(c);
                    if (!sent) return core::unexpected(ScriptError{ScriptError::GameFailed{sent.error()}});
                    ++outcome.commands;
                }
            } else if (auto* e = std::get_if<game::Incoming::Events>(&item.value)) {
                // Counts the whole batch, including events after the deciding one.
                outcome.events += e->events.size();
                for (const auto& ev : e->events) {
                    // The first MatchFinished settles the winner; later ones are ignored.
                    if (decided) break;
                    if (const auto* done = std::get_if<sim::event::Event::MatchFinished>(&ev.value)) {
                        decided = true;
                        outcome.winner = done->winner;
                    }
                }
            } else if (auto* k = std::get_if<game::Incoming::Kicked>(&item.value)) {
                return core::unexpected(ScriptError{ScriptError::Kicked{k->reason}});
            }
        }
        // Tested after the whole batch, so its remaining items still count, and before the state
        // check, so a match decided in the same update that ended the connection returns its
        // outcome instead of Lost.
        if (decided) {
            client.disconnect();
            return outcome;
        }
        if (client.state() == netcode::message::ClientState::Ended) return core::unexpected(ScriptError{ScriptError::Lost{}});
        // Without the pause the loop would spin; five milliseconds allow at most about 200 passes
        // a second.
        clock.sleep_s(0.005);
    }
}

}  // namespace netclient::scripted
