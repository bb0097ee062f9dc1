// Messages to bytes and back, with the size limit of the receiving end and
// one error type for both directions.
//
//   auto bytes = codec::encode(game::ClientMessage{game::ClientMessage::Ack{300}});  // 01 AC 02
//   auto msg = codec::decode<game::ClientMessage>(bytes, game::client_message_limit);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/bin.h"
#include "core/result.h"
#include "protocol/delta.h"
#include "protocol/game.h"

namespace protocol::codec {

struct CodecError {
    // The value held a text that is not valid UTF-8: the receiver could not
    // read it, so it is never sent.
    struct Encode {
        std::string what;
        bool operator==(const Encode&) const = default;
    };
    struct Decode {
        core::bin::DecodeError error;
        bool operator==(const Decode&) const = default;
    };
    struct TooLarge {
        std::uint64_t length = 0;
        std::uint64_t limit = 0;
        bool operator==(const TooLarge&) const = default;
    };

    std::variant<Encode, Decode, TooLarge> value;

    // "could not encode message: {}", "could not decode message: {}",
    // "message of {} bytes is over the {} byte limit".
    std::string message() const;
    bool operator==(const CodecError&) const = default;
};

template <class T>
using Coded = core::Result<T, CodecError>;

Coded<std::string> encode(const game::ClientMessage& m);
Coded<std::string> encode(const game::ServerMessage& m);
Coded<std::string> encode(const delta::Snapshot& s);

// Reads one value from the front of `bytes`; bytes after it are ignored. A
// slice longer than `limit` is refused before anything is read.
template <class T>
Coded<T> decode(std::string_view bytes, std::size_t limit);

template <>
Coded<game::ClientMessage> decode<game::ClientMessage>(std::string_view bytes, std::size_t limit);
template <>
Coded<game::ServerMessage> decode<game::ServerMessage>(std::string_view bytes, std::size_t limit);
template <>
Coded<delta::Snapshot> decode<delta::Snapshot>(std::string_view bytes, std::size_t limit);

}  // namespace protocol::codec
