/*
 * Keeps the per-client state between ticks. Commands pass through a row of checks into a queue,
 * and recording the tick's frame empties that queue and refills the budget. The recorded frames
 * serve twice: the newest decides which targets a command may name, and the acknowledged one is
 * the baseline.
 */
#include "server/link.h"

#include <algorithm>
#include <bit>
#include <variant>

#include "core/num.h"
#include "logging/logging.h"
#include "protocol/command.h"
#include "server/view.h"

namespace server::link {

namespace {

// The target an order names that the seat must be able to see; none for
// orders aimed at a point or at nothing.
std::optional<sim::state::Target> aimed_at(const sim::command::Command& c) {
    using sim::command::Command;
    if (const auto* a = std::get_if<Command::Attack>(&c.value)) return a->target;
    if (const auto* e = std::get_if<Command::Enqueue>(&c.value))
        if (const auto* w = std::get_if<sim::command::Waypoint::Attack>(&e->waypoint.value)) return w->target;
    if (const auto* p = std::get_if<Command::CastPowerOn>(&c.value)) return sim::state::Target::unit(p->target);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> Link::command(std::uint64_t client, std::uint32_t sequence,
                                         const sim::command::Command& command) {
    // Taking the larger value keeps a late, lower number from moving it back.
    last_sequence_ = std::max(last_sequence_, sequence);
    if (const auto bad = protocol::command::check_command(command)) {
        strike(client, "malformed command: " + bad->message());
        return std::nullopt;
    }
    // Comes after the format check, so a malformed command costs a strike but no token. A fraction
    // such as 0.9 does not pay for a command.
    if (tokens_ < 1.0f) {
        strike(client, "command over the rate limit");
        return std::nullopt;
    }
    if (const auto target = aimed_at(command)) {
        const FramePtr seen = newest();
        // Before the first record there is no frame, so a command that names a target is refused.
        if (!seen || !view::target_seen(*seen, *target)) return std::string(unseen_target);
    }
    queued_.push_back(command);
    tokens_ -= 1.0f;
    return std::nullopt;
}

void Link::ack(std::uint64_t tick) {
    // Older or repeated acknowledgements change nothing.
    if (acked_ && *acked_ >= tick) return;
    const bool kept = std::any_of(history_.begin(), history_.end(), [tick](const FramePtr& f) { return f->tick == tick; });
    if (kept) acked_ = tick;
}

FramePtr Link::baseline() const {
    if (!acked_) return nullptr;
    // The acknowledged tick outlives its frame: once 32 newer ones have pushed it out, the result
    // is null until a later tick is acknowledged.
    for (const FramePtr& f : history_)
        if (f->tick == *acked_) return f;
    return nullptr;
}

void Link::record(FramePtr frame, float refill) {
    history_.push_back(std::move(frame));
    while (history_.size() > history_length) history_.pop_front();
    // Unused budget does not pile up: 39 tokens and a refill of 2 give 40.
    tokens_ = core::num::fmin(tokens_ + refill, token_capacity);
    queued_.clear();
}

void Link::strike(std::uint64_t client, std::string_view reason) {
    ++strikes_;
    // A client that keeps misbehaving would flood the log: after the first
    // few, only every doubling is written.
    if (strikes_ < 4 || std::has_single_bit(strikes_))
        logging::warn("server::link", std::string(reason), {{"client", client}, {"strikes", strikes_}});
}

}  // namespace server::link
