#include "netcode/message/channel.h"

#include <algorithm>
#include <cstring>

namespace netcode::message {

namespace {

wire::Entry piece_of(std::uint8_t channel, std::uint64_t id, const bytes::Bytes& data, std::uint32_t piece) {
    wire::Entry e;
    e.channel = channel;
    e.id = id;
    if (data.size() <= wire::fragment_bytes) {
        e.data = bytes::View(data);
        return e;
    }
    e.fragment = true;
    e.total = static_cast<std::uint32_t>(data.size());
    e.index = piece;
    e.data = bytes::View(data).subspan(std::size_t{piece} * wire::fragment_bytes, wire::fragment_size(e.total, piece));
    return e;
}

// A buffer for a message of `total` bytes and a flag per piece; the caller
// has checked the total against the limit before this allocates.
template <class P>
void start(P& p, std::uint32_t total) {
    p.total = total;
    p.data.assign(total, 0);
    p.missing = wire::fragment_count(total);
    p.got.assign(p.missing, false);
}

// Copies a piece in; false when its place was already filled.
template <class P>
bool fill(P& p, const wire::Entry& e) {
    if (p.got[e.index]) return false;
    p.got[e.index] = true;
    --p.missing;
    if (!e.data.empty())
        std::memcpy(p.data.data() + std::size_t{e.index} * wire::fragment_bytes, e.data.data(), e.data.size());
    return true;
}

std::size_t announced(const wire::Entry& e) { return e.fragment ? e.total : e.data.size(); }

}  // namespace

// --- reliable, sending -------------------------------------------------------

bool ReliableSender::push(bytes::View data) {
    if (held_ > config_.buffer_limit || data.size() > config_.buffer_limit - held_) return false;
    Message m;
    m.id = next_id_++;
    m.offset = next_offset_;
    next_offset_ += data.size();
    m.data.assign(data.begin(), data.end());
    m.pieces.resize(wire::fragment_count(data.size()));
    m.unacked = static_cast<std::uint32_t>(m.pieces.size());
    held_ += data.size();
    messages_.push_back(std::move(m));
    return true;
}

std::optional<Cursor> ReliableSender::next_due(Cursor from, double now) const {
    if (messages_.empty()) return std::nullopt;
    const Message& oldest = messages_.front();
    for (std::size_t i = from.message; i < messages_.size(); ++i) {
        const Message& m = messages_[i];
        // Nothing goes out past the window of ids, nor past the limit in
        // bytes from the start of the oldest message not wholly
        // acknowledged. The receiver makes room for a message at its first
        // piece, and everything it holds lies within that span, so the
        // message it must deliver next always finds room once the
        // application has read what was delivered.
        if (m.id - oldest.id >= reliable_window) return std::nullopt;
        if (m.unacked == 0) continue;
        if (m.offset + m.data.size() - oldest.offset > config_.buffer_limit) return std::nullopt;
        for (std::uint32_t p = (i == from.message ? from.piece : 0); p < m.pieces.size(); ++p) {
            const Piece& piece = m.pieces[p];
            if (piece.acked) continue;
            if (piece.last_sent < 0 || now - piece.last_sent >= config_.resend_s) return Cursor{i, p};
        }
    }
    return std::nullopt;
}

wire::Entry ReliableSender::entry(Cursor c) const {
    const Message& m = messages_[c.message];
    return piece_of(config_.id, m.id, m.data, c.piece);
}

void ReliableSender::sent(Cursor c, double now, ChannelStats& stats) {
    Piece& p = messages_[c.message].pieces[c.piece];
    if (p.last_sent >= 0) ++stats.resent;
    ++stats.pieces_sent;
    p.last_sent = now;
}

void ReliableSender::acknowledged(std::uint64_t id, std::uint32_t piece) {
    if (messages_.empty() || id < messages_.front().id) return;
    const std::uint64_t at = id - messages_.front().id;
    if (at >= messages_.size()) return;
    Message& m = messages_[static_cast<std::size_t>(at)];
    if (piece >= m.pieces.size() || m.pieces[piece].acked) return;
    m.pieces[piece].acked = true;
    if (--m.unacked == 0) {
        held_ -= m.data.size();
        bytes::Bytes().swap(m.data);
        std::vector<Piece>().swap(m.pieces);
    }
    while (!messages_.empty() && messages_.front().unacked == 0) messages_.pop_front();
}

// --- unreliable, sending -----------------------------------------------------

bool UnreliableSender::push(bytes::View data) {
    if (held_ > config_.buffer_limit || data.size() > config_.buffer_limit - held_) return false;
    queue_.push_back({next_id_++, bytes::Bytes(data.begin(), data.end()), 0});
    held_ += data.size();
    return true;
}

wire::Entry UnreliableSender::front() const {
    const Message& m = queue_.front();
    return piece_of(config_.id, m.id, m.data, m.next_piece);
}

void UnreliableSender::front_sent(ChannelStats& stats) {
    Message& m = queue_.front();
    ++stats.pieces_sent;
    if (++m.next_piece < wire::fragment_count(m.data.size())) return;
    held_ -= m.data.size();
    queue_.pop_front();
}

// --- reliable, receiving -----------------------------------------------------

Taken ReliableReceiver::take(const wire::Entry& e, ChannelStats& stats) {
    if (announced(e) > config_.buffer_limit) return Taken::TooLarge;
    if (e.id < next_) return Taken::Accepted;  // delivered already: acknowledge again
    if (e.id - next_ >= reliable_window) {
        ++stats.refused;
        return Taken::Refused;
    }
    auto it = pending_.find(e.id);
    if (it == pending_.end()) {
        const std::size_t size = announced(e);
        if (size > config_.buffer_limit - held_ || pending_.size() + ready_.size() >= max_held_messages) {
            ++stats.refused;
            return Taken::Refused;  // no room until the application reads: the sender tries again
        }
        Pending p;
        if (e.fragment) {
            start(p, e.total);
        } else {
            p.total = static_cast<std::uint32_t>(e.data.size());
            p.data.assign(e.data.begin(), e.data.end());
        }
        held_ += size;
        it = pending_.emplace(e.id, std::move(p)).first;
        if (e.fragment) fill(it->second, e);
    } else {
        Pending& p = it->second;
        if (p.missing == 0) return Taken::Accepted;  // a whole copy again
        if (!e.fragment || e.total != p.total) return Taken::Malformed;
        fill(p, e);
    }
    deliver_ready(stats);
    return Taken::Accepted;
}

void ReliableReceiver::deliver_ready(ChannelStats& stats) {
    for (auto it = pending_.begin(); it != pending_.end() && it->first == next_ && it->second.missing == 0;
         it = pending_.erase(it)) {
        ready_.push_back(std::move(it->second.data));
        ++next_;
        ++stats.delivered;
    }
}

std::optional<bytes::Bytes> ReliableReceiver::receive() {
    if (ready_.empty()) return std::nullopt;
    auto out = std::move(ready_.front());
    ready_.pop_front();
    held_ -= out.size();
    return out;
}

// --- unreliable, receiving ---------------------------------------------------

Taken UnreliableReceiver::take(const wire::Entry& e, double now, ChannelStats& stats) {
    if (announced(e) > config_.buffer_limit) {
        ++stats.refused;
        return Taken::TooLarge;
    }
    if (seen_.already_received(e.id)) return Taken::Ignored;
    if (!e.fragment) {
        if (e.data.size() > config_.buffer_limit - held_ || pending_.size() + ready_.size() >= max_held_messages) {
            ++stats.refused;
            return Taken::Ignored;
        }
        held_ += e.data.size();
        complete(e.id, bytes::Bytes(e.data.begin(), e.data.end()), stats);
        return Taken::Accepted;
    }
    // Pieces of a message older than one already complete are not worth
    // holding: the newer one has taken its place.
    if (newest_complete_ && e.id < *newest_complete_) return Taken::Ignored;
    auto it = pending_.find(e.id);
    if (it == pending_.end()) {
        // Room is made by giving up older incomplete messages: a newer one
        // is worth more on a channel that may lose messages anyway.
        auto no_room = [&] {
            return e.total > config_.buffer_limit - held_ || pending_.size() + ready_.size() >= max_held_messages;
        };
        while (no_room() && !pending_.empty() && pending_.begin()->first < e.id) {
            held_ -= pending_.begin()->second.total;
            ++stats.given_up;
            pending_.erase(pending_.begin());
        }
        if (no_room()) {
            ++stats.refused;
            return Taken::Ignored;
        }
        Pending p;
        start(p, e.total);
        p.started = now;
        held_ += e.total;
        it = pending_.emplace(e.id, std::move(p)).first;
    } else if (it->second.total != e.total) {
        return Taken::Malformed;
    }
    fill(it->second, e);
    if (it->second.missing > 0) return Taken::Accepted;
    auto data = std::move(it->second.data);
    pending_.erase(it);
    complete(e.id, std::move(data), stats);
    return Taken::Accepted;
}

void UnreliableReceiver::complete(std::uint64_t id, bytes::Bytes data, ChannelStats& stats) {
    seen_.advance(id);
    if (!newest_complete_ || id > *newest_complete_) newest_complete_ = id;
    // Incomplete messages older than this one will never be wanted.
    for (auto it = pending_.begin(); it != pending_.end() && it->first < *newest_complete_;) {
        held_ -= it->second.total;
        ++stats.given_up;
        it = pending_.erase(it);
    }
    ready_.push_back(std::move(data));
    ++stats.delivered;
}

void UnreliableReceiver::expire(double now, ChannelStats& stats) {
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (now - it->second.started < reassembly_timeout_s) {
            ++it;
            continue;
        }
        held_ -= it->second.total;
        ++stats.given_up;
        it = pending_.erase(it);
    }
}

std::optional<bytes::Bytes> UnreliableReceiver::receive() {
    if (ready_.empty()) return std::nullopt;
    auto out = std::move(ready_.front());
    ready_.pop_front();
    held_ -= out.size();
    return out;
}

}  // namespace netcode::message
