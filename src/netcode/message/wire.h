// The message layer's packet, carried as the payload of one connection-layer
// payload packet (at most 1200 bytes). Fields use the compact encoding of
// core::bin:
//
//   sequence   u64    this packet's number, counting up from 0 per direction
//   acks       tag, then newest u64 and mask u32: the newest packet number
//              received and, in bit i, whether newest - 1 - i was received
//   entries    until the end of the packet, each:
//     channel  u8
//     id       u64    the message's number on its channel
//     fragment bool   1 when the message is split; then
//       total  u32    the whole message's size, above fragment_bytes
//       index  u32    this piece's place, below ceil(total / fragment_bytes)
//     data     count, then the bytes: a whole message of at most
//              fragment_bytes, or exactly the piece's share of the total
//
// The bytes come from a peer that holds valid keys but need not be honest:
// read() checks every count against the bytes that are there and every
// fragment field against the others, and allocates only the entry list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "netcode/bytes.h"
#include "netcode/crypto.h"
#include "netcode/packet.h"

namespace netcode::message::wire {

inline constexpr std::size_t fragment_bytes = 1024;
inline constexpr std::size_t max_packet_bytes = packet::max_payload_bytes;
// What the connection layer adds to each payload at most: the prefix byte,
// eight sequence bytes and the authentication tag.
inline constexpr std::size_t packet_overhead_bytes = 1 + 8 + crypto::tag_bytes;
// The ack mask's width: packets older than this behind the newest are
// acknowledged by later packets' masks or not at all.
inline constexpr int ack_mask_bits = 32;

struct Acks {
    std::uint64_t newest = 0;
    std::uint32_t mask = 0;
    friend bool operator==(const Acks&, const Acks&) = default;
};

struct Entry {
    std::uint8_t channel = 0;
    std::uint64_t id = 0;
    bool fragment = false;
    std::uint32_t total = 0;  // fragments only
    std::uint32_t index = 0;  // fragments only
    bytes::View data;
};

struct Packet {
    std::uint64_t sequence = 0;
    std::optional<Acks> acks;
    std::vector<Entry> entries;  // views into the bytes given to read()
};

// The number of pieces of a message of `total` bytes, at least one.
std::uint32_t fragment_count(std::uint64_t total);
// The size of piece `index` of a message of `total` bytes.
std::size_t fragment_size(std::uint32_t total, std::uint32_t index);

// Reads a whole packet; any fault rejects all of it, with a lower-case reason.
core::Result<Packet, std::string> read(bytes::View payload);

// Lays out one packet within a capacity, entry by entry.
class PacketWriter {
public:
    PacketWriter(std::size_t capacity, std::uint64_t sequence, const std::optional<Acks>& acks);

    // The encoded size of an entry.
    static std::size_t entry_size(const Entry& e);
    // Appends the entry when it fits; false (and nothing written) otherwise.
    bool add(const Entry& e);
    bool fits(const Entry& e) const { return entry_size(e) <= remaining(); }

    std::size_t remaining() const { return out_.size() < capacity_ ? capacity_ - out_.size() : 0; }
    std::size_t size() const { return out_.size(); }
    std::size_t entries() const { return entries_; }
    bytes::View bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(out_.data()), out_.size()};
    }

private:
    std::size_t capacity_;
    std::string out_;
    std::size_t entries_ = 0;
};

}  // namespace netcode::message::wire
