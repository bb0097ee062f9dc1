/*
 * Moves messages between the channel ends and packets. read() settles the peer's acknowledgements,
 * hands each entry to its receiver and notes the packet's sequence in unacknowledged_; write()
 * names those sequences in outgoing packets and records in sent_ which reliable pieces each one
 * carried, so that on_ack() can release them later. advance() has to run once per update, since it
 * alone moves time_ and refills the budget write() spends. After fail(), send() returns the
 * reason, while read() and write() do nothing.
 */
#include "netcode/message/connection.h"

#include <algorithm>
#include <limits>

namespace netcode::message {

namespace {

// Marks an empty slot in received_. Zero would not do, because 0 is a real sequence and
// was_received(0) would be true before any packet came.
constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();
// Below this a packet holds too little to be worth sending.
constexpr std::size_t smallest_packet = 32;

}  // namespace

Connection::Connection(const std::vector<ChannelConfig>& sending, const std::vector<ChannelConfig>& receiving,
                       std::size_t bytes_per_update)
    : bytes_per_update_(bytes_per_update), budget_left_(bytes_per_update), sent_(history) {
    // The order of this list is the order write() scans, so earlier channels get room in a packet
    // first.
    for (const auto& c : sending) {
        if (c.kind == ChannelKind::ReliableOrdered) sending_.push_back({c, ReliableSender(c), {}});
        else sending_.push_back({c, UnreliableSender(c), {}});
    }
    for (const auto& c : receiving) {
        if (c.kind == ChannelKind::ReliableOrdered) receiving_.push_back({c, ReliableReceiver(c), {}});
        else receiving_.push_back({c, UnreliableReceiver(c), {}});
    }
    received_.fill(never);
}

void Connection::advance(double elapsed_s) {
    // Zero, negative or NaN steps leave the clock alone, so time_ does not run backwards. The
    // budget is reset rather than added to: what one update leaves unspent is not carried over.
    if (elapsed_s > 0) time_ += elapsed_s;
    budget_left_ = bytes_per_update_;
    stats_.sent_this_update = 0;
    for (auto& r : receiving_)
        if (auto* u = std::get_if<UnreliableReceiver>(&r.end)) u->expire(time_, r.stats);
}

Status Connection::send(std::uint8_t channel, bytes::View data) {
    if (failed()) return core::unexpected(failure());
    Sending* s = sending(channel);
    if (!s) return core::unexpected("there is no channel " + std::to_string(channel) + " to send on");
    if (data.size() > std::numeric_limits<std::uint32_t>::max())
        return core::unexpected("a message of " + std::to_string(data.size()) + " bytes is too large to send");
    ++s->stats.queued;
    // A reliable channel cannot skip a message and still deliver all of them in order, so a full
    // one ends the connection. A full unreliable channel drops the message and the caller still
    // gets Ok; only the dropped count shows it.
    if (auto* r = std::get_if<ReliableSender>(&s->end)) {
        if (!r->push(data)) {
            fail("reliable channel " + std::to_string(channel) + " is over its buffer limit of " +
                 std::to_string(s->config.buffer_limit) + " bytes");
            return core::unexpected(failure());
        }
    } else if (!std::get<UnreliableSender>(s->end).push(data)) {
        ++s->stats.dropped;
    }
    s->stats.held_sending = std::visit([](const auto& e) { return e.held(); }, s->end);
    return Ok{};
}

// Works after a failure too. Reading frees room in the channel, so the held count is refreshed
// afterwards.
std::optional<bytes::Bytes> Connection::receive(std::uint8_t channel) {
    Receiving* r = receiving(channel);
    if (!r) return std::nullopt;
    auto out = std::visit([](auto& e) { return e.receive(); }, r->end);
    r->stats.held_receiving = std::visit([](const auto& e) { return e.held(); }, r->end);
    return out;
}

void Connection::read(bytes::View payload) {
    if (failed()) return;
    auto p = wire::read(payload);
    if (!p) {
        bad(std::move(p).error());
        return;
    }
    ++stats_.packets_received;
    // Every entry must name a channel of ours before any is taken.
    for (const auto& e : p->entries)
        if (!receiving(e.channel)) {
            bad("a packet names channel " + std::to_string(e.channel) + ", which does not exist");
            return;
        }
    if (p->acks) {
        on_ack(p->acks->newest);
        // Bit i stands for the sequence newest - 1 - i. With newest 10 and mask 5 (bits 0 and 2),
        // packets 10, 9 and 7 are acknowledged. The comparison with i stops the unsigned
        // subtraction from wrapping: newest 2 reaches back to 1 and 0 and no further.
        for (int i = 0; i < wire::ack_mask_bits; ++i)
            if ((p->acks->mask >> i) & 1u && p->acks->newest > static_cast<std::uint64_t>(i))
                on_ack(p->acks->newest - 1 - static_cast<std::uint64_t>(i));
    }
    // One refused or malformed piece holds back the acknowledgement of the whole packet. The loop
    // still goes on to the other entries, and when their reliable pieces come again, the receiver
    // reports them as Accepted because it already has them.
    bool acknowledge = true;
    for (const auto& e : p->entries) {
        Receiving& r = *receiving(e.channel);
        Taken t;
        if (auto* rel = std::get_if<ReliableReceiver>(&r.end)) t = rel->take(e, r.stats);
        else t = std::get<UnreliableReceiver>(r.end).take(e, time_, r.stats);
        r.stats.held_receiving = std::visit([](const auto& x) { return x.held(); }, r.end);
        switch (t) {
            case Taken::Accepted:
            case Taken::Ignored: break;
            case Taken::Refused: acknowledge = false; break;
            case Taken::Malformed:
                acknowledge = false;
                bad("a piece of message " + std::to_string(e.id) + " on channel " + std::to_string(e.channel) +
                    " contradicts the pieces before it");
                break;
            // On a reliable channel the message could never be delivered, nor anything after it,
            // so the connection ends. On an unreliable one the piece is skipped and the packet may
            // still be acknowledged.
            case Taken::TooLarge:
                if (r.config.kind == ChannelKind::ReliableOrdered) {
                    fail("the peer announced a message of " + std::to_string(e.fragment ? e.total : e.data.size()) +
                         " bytes on reliable channel " + std::to_string(e.channel) + ", over its buffer limit of " +
                         std::to_string(r.config.buffer_limit) + " bytes");
                    return;
                }
                break;
        }
    }
    // Packets that carried nothing are not acknowledged, so that two idle
    // ends do not trade acknowledgements forever.
    if (acknowledge && !p->entries.empty()) remember_received(p->sequence);
}

Status Connection::write(const std::function<Status(bytes::View)>& emit) {
    if (failed()) return Ok{};
    // The channel index and cursor live across the packets of one call, so the next packet resumes
    // at the piece that did not fit the last one.
    std::size_t reliable = 0;  // the sending channel being scanned for reliable pieces
    Cursor cursor;
    bool reliable_done = false;
    std::vector<Ref> refs;
    for (;;) {
        // Also keeps the unsigned subtraction in the next line from wrapping.
        if (budget_left_ < wire::packet_overhead_bytes + smallest_packet) break;
        const std::size_t capacity = std::min(wire::max_packet_bytes, budget_left_ - wire::packet_overhead_bytes);
        // Read before next_acks(), which removes what it names from unacknowledged_. Every packet
        // repeats the newest acknowledgements once something was received, but they justify a
        // packet of their own only while this is true.
        const bool ack_due = !unacknowledged_.empty();
        std::optional<wire::Acks> acks;
        if (newest_received_) {
            // Peek; the acknowledgements are taken only if this packet goes.
            const auto saved = unacknowledged_;
            acks = next_acks();
            unacknowledged_ = saved;
        }
        wire::PacketWriter w(capacity, next_sequence_, acks);
        refs.clear();
        bool blocked = false;  // a piece did not fit: this packet is done
        while (!reliable_done && !blocked) {
            if (reliable >= sending_.size()) {
                reliable_done = true;
                break;
            }
            auto* r = std::get_if<ReliableSender>(&sending_[reliable].end);
            auto due = r ? r->next_due(cursor, time_) : std::nullopt;
            if (!due) {
                ++reliable;
                cursor = {};
                continue;
            }
            if (!w.add(r->entry(*due))) {
                blocked = true;
                break;
            }
            // Marked as sent only after the writer took the piece; otherwise a piece that did not
            // fit would wait a whole resend time.
            r->sent(*due, time_, sending_[reliable].stats);
            // Stores the index into sending_, not the channel id. It fits 8 bits because
            // check_channels() requires distinct 8-bit ids, so there are at most 256 channels.
            refs.push_back({static_cast<std::uint8_t>(reliable), r->entry(*due).id, due->piece});
            cursor = ReliableSender::after(*due);
        }
        // Unreliable pieces get in only once no reliable piece is due. They are not put in refs,
        // as nothing is resent for them.
        if (reliable_done) {
            for (auto& s : sending_) {
                auto* u = std::get_if<UnreliableSender>(&s.end);
                while (u && !u->empty() && !blocked) {
                    if (!w.add(u->front())) {
                        blocked = true;
                        break;
                    }
                    u->front_sent(s.stats);
                    s.stats.held_sending = u->held();
                }
                if (blocked) break;
            }
        }
        if (w.entries() == 0 && !ack_due) break;
        // Gives the same value the writer already holds, since nothing was received in between;
        // the call matters for clearing unacknowledged_.
        if (acks) acks = next_acks();  // now take them
        const auto payload = w.bytes();
        auto status = emit(payload);
        const std::size_t cost = payload.size() + wire::packet_overhead_bytes;
        budget_left_ -= std::min(budget_left_, cost);
        stats_.sent_this_update += cost;
        ++stats_.packets_sent;
        // The slot is reused after 1024 packets: packet 1030 overwrites packet 6. A late
        // acknowledgement of 6 then finds no match, and its unacknowledged pieces are sent again.
        SentPacket& record = sent_[next_sequence_ % history];
        record.sequence = next_sequence_;
        // Must be set before the swap, which leaves the slot's old references in refs until the
        // next round clears them.
        record.live = !refs.empty();
        record.refs.swap(refs);
        ++next_sequence_;
        // The packet is recorded and charged to the budget even when emit fails, so its sequence
        // is not reused. Its reliable pieces go again after the resend time; its unreliable ones
        // are gone.
        if (!status) return status;
        // A piece that does not fit even an empty packet waits for the next
        // update's budget, and so does everything after it.
        if (w.entries() == 0 && blocked) break;
        // Goes round again while older packets still wait to be named.
        if (w.entries() == 0 && unacknowledged_.empty()) break;
    }
    for (auto& s : sending_) s.stats.held_sending = std::visit([](const auto& e) { return e.held(); }, s.end);
    return Ok{};
}

const ChannelStats* Connection::sending_stats(std::uint8_t channel) const {
    for (const auto& s : sending_)
        if (s.config.id == channel) return &s.stats;
    return nullptr;
}

const ChannelStats* Connection::receiving_stats(std::uint8_t channel) const {
    for (const auto& r : receiving_)
        if (r.config.id == channel) return &r.stats;
    return nullptr;
}

bool Connection::idle() const {
    for (const auto& s : sending_)
        if (std::visit([](const auto& e) { return e.held(); }, s.end) > 0) return false;
    // held() counts bytes, so an empty reliable message may not show there; waiting() counts
    // messages.
    for (const auto& s : sending_)
        if (auto* r = std::get_if<ReliableSender>(&s.end); r && r->waiting() > 0) return false;
    return true;
}

Connection::Sending* Connection::sending(std::uint8_t id) {
    for (auto& s : sending_)
        if (s.config.id == id) return &s;
    return nullptr;
}

Connection::Receiving* Connection::receiving(std::uint8_t id) {
    for (auto& r : receiving_)
        if (r.config.id == id) return &r;
    return nullptr;
}

void Connection::fail(std::string reason) {
    // The first reason stays; later failures do not replace it.
    if (!failure_) failure_ = std::move(reason);
}

void Connection::bad(std::string reason) {
    ++stats_.bad_packets;
    stats_.last_bad = std::move(reason);
}

void Connection::on_ack(std::uint64_t sequence) {
    SentPacket& p = sent_[sequence % history];
    // Overlapping masks name the same packet many times; live lets only the first one through. The
    // sequence test turns away numbers whose slot now belongs to another packet.
    if (!p.live || p.sequence != sequence) return;
    for (const Ref& r : p.refs)
        if (auto* s = std::get_if<ReliableSender>(&sending_[r.channel].end)) s->acknowledged(r.id, r.piece);
    p.live = false;
    p.refs.clear();
}

void Connection::remember_received(std::uint64_t sequence) {
    if (was_received(sequence)) return;
    received_[sequence % history] = sequence;
    if (!newest_received_ || sequence > *newest_received_) newest_received_ = sequence;
    // Held to the history: the oldest are named by masks or not at all, and
    // then the sender resends.
    if (unacknowledged_.size() >= history) unacknowledged_.erase(unacknowledged_.begin());
    unacknowledged_.push_back(sequence);
}

bool Connection::was_received(std::uint64_t sequence) const { return received_[sequence % history] == sequence; }

// Names the highest waiting sequence and the 32 before it, then forgets those. If 0 to 99 all
// wait, successive calls cover 67-99, 34-66, 1-33 and 0, which takes four packets. With none
// waiting it names the newest received again, which helps when an earlier acknowledgement was
// lost.
std::optional<wire::Acks> Connection::next_acks() {
    if (!newest_received_) return std::nullopt;
    std::uint64_t base = *newest_received_;
    if (!unacknowledged_.empty()) base = *std::max_element(unacknowledged_.begin(), unacknowledged_.end());
    wire::Acks a{base, 0};
    for (int i = 0; i < wire::ack_mask_bits; ++i) {
        const auto back = static_cast<std::uint64_t>(i) + 1;
        if (base >= back && was_received(base - back)) a.mask |= 1u << i;
    }
    const std::uint64_t oldest = base >= wire::ack_mask_bits ? base - wire::ack_mask_bits : 0;
    std::erase_if(unacknowledged_, [&](std::uint64_t s) { return s >= oldest && s <= base; });
    return a;
}

}  // namespace netcode::message
