/*
 * Carries encoded messages between a session and its in-memory clients. Client messages go in
 * through send, which passes the session's replies straight to take; the output of join and step
 * ends in take as well. There the Client records are updated, and a problem is added to failures_
 * instead of being thrown. Each tick lets the brains order, steps the session, takes its output,
 * refills budgets and then sends the acknowledgements that take queued in acks_. An id must have
 * been through connect before command or disconnect, because clients_.at throws for an unknown
 * one.
 */
#include "clients.h"

#include <algorithm>
#include <chrono>

#include "protocol/codec.h"
#include "protocol/command.h"
#include "sim/bot/think.h"

namespace server_test {

namespace {

// Frames a client keeps as possible baselines; the lowest ticks go first. With a snapshot every
// tick, an acknowledgement delay of 64 or more would acknowledge frames already dropped.
constexpr std::size_t kept_frames = 64;

// A client sends no order naming more units than the server takes: a bigger
// one goes as several.
std::vector<sim::command::Command> within_limit(const sim::command::Command& c) {
    // Finds the unit list of whichever command this is, or null for kinds without one. The pointer
    // refers into c, so it is valid only as long as c is.
    const sim::command::Units* units = std::visit(
        [](const auto& v) -> const sim::command::Units* {
            if constexpr (requires { v.units; })
                return &v.units;
            else
                return nullptr;
        },
        c.value);
    if (!units || units->size() <= protocol::command::max_units) return {c};
    std::vector<sim::command::Command> out;
    // Cuts consecutive slices, the last one possibly shorter: with a limit of 100, 250 units would
    // become 0-99, 100-199 and 200-249. Each slice costs its own token and sequence number.
    for (std::size_t i = 0; i < units->size(); i += protocol::command::max_units) {
        const std::size_t end = std::min(units->size(), i + protocol::command::max_units);
        out.push_back(c.with_units({units->begin() + static_cast<std::ptrdiff_t>(i),
                                    units->begin() + static_cast<std::ptrdiff_t>(end)}));
    }
    return out;
}

}  // namespace

void Table::connect(ClientId id, std::uint8_t seat, bool thinks, std::uint64_t match_id, std::uint64_t seed) {
    Client c;
    c.id = id;
    c.seat = seat;
    if (thinks) c.brain = sim::bot::Brain::create(session_.match().world(), seat, seed);
    // The record must exist before join, because take ignores output for unknown ids. Connecting
    // an id again replaces its record, so sequence, budget and kept frames start over.
    clients_.insert_or_assign(id, std::move(c));
    for (const auto& out : session_.join(id, protocol::ticket::Ticket{match_id, seat})) take(out);
    // The join may have been answered with a Disconnect, which take has already recorded by now.
    if (clients_.at(id).connected)
        send(clients_.at(id), protocol::game::ClientMessage{protocol::game::ClientMessage::Loading{100}});
}

void Table::disconnect(ClientId id) {
    session_.leave(id);
    // The record stays, so its events remain readable and acknowledgements still queued for it can
    // be looked up and skipped.
    clients_.at(id).connected = false;
}

void Table::command(ClientId id, const sim::command::Command& command) {
    Client& c = clients_.at(id);
    for (const auto& part : within_limit(command)) {
        // Checked for each part, since the reply to the previous one may have disconnected the
        // client. Parts beyond the budget are dropped, not queued: with 2.5 tokens, four parts
        // send two and leave 0.5.
        if (!c.connected || c.tokens < 1.0f) return;
        c.tokens -= 1.0f;
        send(c, protocol::game::ClientMessage{protocol::game::ClientMessage::Command{++c.sequence, part}});
    }
}

void Table::send(Client& c, const protocol::game::ClientMessage& m) {
    auto bytes = protocol::codec::encode(m);
    if (!bytes) {
        failures_.push_back("client " + std::to_string(c.id) + " could not encode: " + bytes.error().message());
        return;
    }
    for (const auto& out : session_.receive(c.id, *bytes)) take(out);
}

void Table::tick() {
    const auto& world = session_.match().world();
    // Restores 40 tokens per second of match time: at 20 ticks per second, 2 per tick. The max
    // avoids dividing by a zero rate.
    const float refill = 40.0f / static_cast<float>(std::max<std::uint32_t>(world.tick_rate(), 1));
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    think_ms = 0;
    for (auto& [id, c] : clients_) {
        if (!c.connected || !c.brain) continue;
        const auto t0 = Clock::now();
        auto thought = sim::bot::think(world, session_.match().state(), *c.brain);
        c.brain = thought.brain;
        think_ms += ms(t0, Clock::now());
        // The client keeps within the server's budget, as a real one does.
        for (const auto& order : thought.orders)
            for (const auto& part : within_limit(order.command)) {
                if (c.tokens < 1.0f) break;
                c.tokens -= 1.0f;
                send(c, protocol::game::ClientMessage{protocol::game::ClientMessage::Command{++c.sequence, part}});
            }
    }
    const auto s0 = Clock::now();
    const auto outgoing = session_.step();
    step_ms = ms(s0, Clock::now());
    for (const auto& out : outgoing) take(out);
    const std::uint64_t now = session_.match().state().tick;
    for (auto& [id, c] : clients_) c.tokens = std::min(c.tokens + refill, 40.0f);

    std::vector<std::tuple<std::uint64_t, ClientId, std::uint64_t>> later;
    for (const auto& [due, id, tick] : acks_) {
        // With a delay of 3, a snapshot of tick 10 is due at 13 and is carried over at 10, 11 and
        // 12.
        if (due > now) {
            later.emplace_back(due, id, tick);
            continue;
        }
        Client& c = clients_.at(id);
        if (c.connected) send(c, protocol::game::ClientMessage{protocol::game::ClientMessage::Ack{tick}});
    }
    acks_ = std::move(later);
}

bool Table::finished() const {
    bool any = false;
    for (const auto& [id, c] : clients_) {
        if (!c.connected) continue;
        any = true;
        const bool told = std::any_of(c.events.begin(), c.events.end(), [](const sim::event::Event& e) {
            return std::holds_alternative<sim::event::Event::MatchFinished>(e.value);
        });
        if (!told) return false;
    }
    // False when nobody is connected, so a loop waiting for the finish doesn't end merely because
    // everyone left.
    return any;
}

void Table::take(const server::session::Outgoing& out) {
    using server::session::Outgoing;
    if (const auto* d = std::get_if<Outgoing::Disconnect>(&out.value)) {
        if (auto it = clients_.find(d->client); it != clients_.end()) it->second.connected = false;
        return;
    }
    if (const auto* r = std::get_if<Outgoing::Reliable>(&out.value)) {
        auto it = clients_.find(r->client);
        if (it == clients_.end()) return;
        auto m = protocol::codec::decode<protocol::game::ServerMessage>(r->bytes, protocol::game::server_message_limit);
        if (!m) {
            failures_.push_back("a reliable message did not decode: " + m.error().message());
            return;
        }
        using protocol::game::ServerMessage;
        if (const auto* e = std::get_if<ServerMessage::Events>(&m->value))
            for (const auto& ev : e->events) it->second.events.push_back(ev);
        if (const auto* k = std::get_if<ServerMessage::Kicked>(&m->value)) it->second.kicks.push_back(k->reason);
        return;
    }
    const auto& u = std::get<Outgoing::Unreliable>(out.value);
    auto it = clients_.find(u.client);
    if (it == clients_.end()) return;
    Client& c = it->second;
    auto snap = protocol::codec::decode<protocol::delta::Snapshot>(u.bytes, protocol::game::server_message_limit);
    if (!snap) {
        failures_.push_back("a snapshot did not decode: " + snap.error().message());
        return;
    }
    // Rebuilding consumes the decoded snapshot, while its tick and baseline are still needed below
    // and by on_snapshot.
    const protocol::delta::Snapshot copy = *snap;
    const protocol::frame::Frame* base = nullptr;
    if (snap->baseline) {
        const auto b = c.kept.find(*snap->baseline);
        if (b != c.kept.end()) base = &b->second;
    }
    // The base is null both for a complete snapshot and for a baseline no longer kept. A failed
    // rebuild returns before the queue below, so it is never acknowledged.
    auto rebuilt = std::move(*snap).frame(base);
    if (!rebuilt) {
        failures_.push_back("client " + std::to_string(c.id) + ": " + rebuilt.error().message());
        return;
    }
    ++c.snapshots;
    c.snapshot_ticks.push_back(copy.tick);
    if (!copy.baseline) ++c.complete_snapshots;
    if (!c.first_snapshot) c.first_snapshot = copy.tick;
    const auto* link = session_.link(c.id);
    // The comparison works only while the session's newest recorded frame is the one just sent, so
    // output has to be taken before the next step.
    if (!link || !link->newest() || link->newest()->tick != rebuilt->tick) {
        failures_.push_back("client " + std::to_string(c.id) + " has no recorded frame for tick " +
                            std::to_string(rebuilt->tick));
    } else {
        ++compared_;
        if (!(*link->newest() == *rebuilt))
            failures_.push_back("client " + std::to_string(c.id) + " rebuilt a different frame at tick " +
                                std::to_string(rebuilt->tick));
    }
    // Must run before the frame is moved into kept. Received holds references, two of them to
    // locals of this call, so a callback has to copy what it wants to keep.
    if (on_snapshot) on_snapshot(Received{c, copy, *rebuilt, u.bytes.size()});
    const std::uint64_t tick = rebuilt->tick;
    c.kept.insert_or_assign(tick, *std::move(rebuilt));
    while (c.kept.size() > kept_frames) c.kept.erase(c.kept.begin());
    acks_.emplace_back(tick + ack_delay_, c.id, tick);
}

}  // namespace server_test
