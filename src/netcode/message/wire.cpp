/*
 * Turns message packets into bytes and back. PacketWriter writes the header and then appends
 * entries while they fit; read() takes the header apart and calls read_entry() until no bytes are
 * left, as the packet holds no entry count. Decoded entries are views into the payload, which must
 * outlive the Packet.
 */
#include "netcode/message/wire.h"

#include <string_view>

#include "core/bin.h"

namespace netcode::message::wire {

namespace {

// Seven bits go into each byte, so 127 takes one byte and 128 takes two. It must agree with the
// encoding add() writes, or fits() would misjudge the space.
std::size_t varint_size(std::uint64_t v) {
    std::size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

std::string reason(std::string_view what, core::bin::DecodeError e) {
    return std::string(what) + ": " + std::string(core::bin::message(e));
}

// Reads one entry from the front of `rest` and moves `rest` past it.
core::Result<Entry, std::string> read_entry(std::string_view& rest) {
    core::bin::Reader r(rest);
    Entry e;
    auto channel = r.u8();
    if (!channel) return core::unexpected(reason("entry channel", channel.error()));
    e.channel = *channel;
    auto id = r.u64();
    if (!id) return core::unexpected(reason("entry id", id.error()));
    e.id = *id;
    auto fragment = r.boolean();
    if (!fragment) return core::unexpected(reason("entry fragment flag", fragment.error()));
    e.fragment = *fragment;
    if (e.fragment) {
        auto total = r.u32();
        if (!total) return core::unexpected(reason("fragment total", total.error()));
        auto index = r.u32();
        if (!index) return core::unexpected(reason("fragment index", index.error()));
        e.total = *total;
        e.index = *index;
        // Gives each message size one valid form: 1024 bytes must come whole, 1025 must come as
        // two pieces.
        if (e.total <= fragment_bytes)
            return core::unexpected("a message of " + std::to_string(e.total) + " bytes is sent whole, not in pieces");
        if (e.index >= fragment_count(e.total))
            return core::unexpected("fragment " + std::to_string(e.index) + " is past the end of a message of " +
                                    std::to_string(e.total) + " bytes");
    }
    auto n = r.count();
    if (!n) return core::unexpected(reason("entry data", n.error()));
    // A piece must have its exact share: of 2500 bytes, pieces 0 and 1 hold 1024 and piece 2 holds
    // 452. A whole message may be shorter than the limit, or empty.
    if (e.fragment ? *n != fragment_size(e.total, e.index) : *n > fragment_bytes)
        return core::unexpected("entry data of " + std::to_string(*n) + " bytes does not fit its header");
    const std::size_t start = r.position();
    e.data = bytes::View(reinterpret_cast<const std::uint8_t*>(rest.data()) + start, *n);
    rest.remove_prefix(start + *n);
    return e;
}

}  // namespace

std::uint32_t fragment_count(std::uint64_t total) {
    if (total == 0) return 1;
    // Rounds up, so 2500 bytes make 3 pieces.
    return static_cast<std::uint32_t>((total + fragment_bytes - 1) / fragment_bytes);
}

std::size_t fragment_size(std::uint32_t total, std::uint32_t index) {
    // Multiplied in 64 bits: index 4194304 times 1024 is 2^32, which would wrap to 0 in 32 bits
    // and look like the first piece.
    const std::uint64_t start = std::uint64_t{index} * fragment_bytes;
    if (start >= total) return 0;
    const std::uint64_t left = total - start;
    return static_cast<std::size_t>(left < fragment_bytes ? left : fragment_bytes);
}

core::Result<Packet, std::string> read(bytes::View payload) {
    if (payload.size() > max_packet_bytes)
        return core::unexpected("a packet of " + std::to_string(payload.size()) + " bytes is over the " +
                                std::to_string(max_packet_bytes) + " byte limit");
    std::string_view rest(reinterpret_cast<const char*>(payload.data()), payload.size());
    Packet p;
    {
        core::bin::Reader r(rest);
        auto seq = r.u64();
        if (!seq) return core::unexpected(reason("packet sequence", seq.error()));
        p.sequence = *seq;
        auto has_acks = r.tag();
        if (!has_acks) return core::unexpected(reason("packet acks", has_acks.error()));
        // Without acks the optional stays empty, because a newest of 0 would name a real packet.
        if (*has_acks) {
            auto newest = r.u64();
            if (!newest) return core::unexpected(reason("newest ack", newest.error()));
            auto mask = r.u32();
            if (!mask) return core::unexpected(reason("ack mask", mask.error()));
            p.acks = Acks{*newest, *mask};
        }
        rest.remove_prefix(r.position());
    }
    // Each entry read takes bytes off the front, so the loop ends. One bad entry rejects the whole
    // packet.
    while (!rest.empty()) {
        auto e = read_entry(rest);
        if (!e) return core::unexpected(std::move(e).error());
        p.entries.push_back(*e);
    }
    return p;
}

PacketWriter::PacketWriter(std::size_t capacity, std::uint64_t sequence, const std::optional<Acks>& acks)
    : capacity_(capacity) {
    core::bin::Writer w;
    w.u64(sequence);
    w.tag(acks.has_value());
    if (acks) {
        w.u64(acks->newest);
        w.u32(acks->mask);
    }
    out_ = std::move(w).take();
    // The header is written whatever the capacity; if it already fills it, remaining() is 0 and
    // add() refuses every entry.
    out_.reserve(capacity);
}

std::size_t PacketWriter::entry_size(const Entry& e) {
    // The two ones are the channel and the fragment flag. A whole 100-byte message with id 5 takes
    // 1 + 1 + 1 + 1 + 100 = 104 bytes. Any change to the fields in add() must be made here too.
    std::size_t n = 1 + varint_size(e.id) + 1;
    if (e.fragment) n += varint_size(e.total) + varint_size(e.index);
    return n + varint_size(e.data.size()) + e.data.size();
}

bool PacketWriter::add(const Entry& e) {
    if (!fits(e)) return false;
    // The buffer moves into the writer and back, so the fields land behind the earlier entries
    // without copying the packet.
    core::bin::Writer w(std::move(out_));
    w.u8(e.channel);
    w.u64(e.id);
    w.boolean(e.fragment);
    if (e.fragment) {
        w.u32(e.total);
        w.u32(e.index);
    }
    w.count(e.data.size());
    out_ = std::move(w).take();
    out_.append(reinterpret_cast<const char*>(e.data.data()), e.data.size());
    ++entries_;
    return true;
}

}  // namespace netcode::message::wire
