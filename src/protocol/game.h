// The messages of a match connection, client to server and back, the seat
// record of the line-up, and the fixed settings both ends share. Snapshots
// (protocol/delta.h) travel as messages of their own on channel 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/fields.h"
#include "netcode/message/config.h"
#include "sim/command.h"
#include "sim/event.h"

namespace protocol::game {

// The game protocol's version; the lobby's greeting carries it too.
inline constexpr std::uint32_t protocol_version = 13;

// The connection layer's protocol id: the letters "VARN" in the high 32 bits,
// the first letter most significant, and the version in the low 32 bits.
inline constexpr std::uint64_t protocol_id = (std::uint64_t{'V'} << 56) | (std::uint64_t{'A'} << 48) |
                                             (std::uint64_t{'R'} << 40) | (std::uint64_t{'N'} << 32) |
                                             protocol_version;

// Channels, the same numbers in both directions. Channel 0 is unreliable:
// snapshots down, acknowledgements up. Channel 1 is reliable and ordered:
// server messages down, commands and loading reports up.
inline constexpr std::uint8_t unreliable_channel = 0;
inline constexpr std::uint8_t reliable_channel = 1;
// A reliable message without acknowledgement is sent again after this long.
inline constexpr std::uint32_t resend_ms = 200;
// The most memory the message layer may hold for each channel.
inline constexpr std::size_t server_unreliable_limit = 2 * 1024 * 1024;
inline constexpr std::size_t server_reliable_limit = 8 * 1024 * 1024;
inline constexpr std::size_t client_unreliable_limit = 64 * 1024;
inline constexpr std::size_t client_reliable_limit = 256 * 1024;
// The most bytes a connection sends in one update of the message layer.
inline constexpr std::size_t bytes_per_update = 60000;

// The largest message each end accepts; a message of exactly the limit is read.
inline constexpr std::size_t client_message_limit = 4096;
inline constexpr std::size_t server_message_limit = 8 * 1024 * 1024;

// The message layer's settings of a match connection, built from the values
// above; the server and the client hand the same value to their ends.
netcode::message::ConnectionConfig connection_config();

// One seat of a match's line-up.
struct SeatInfo {
    std::uint8_t seat = 0;
    std::string name;
    std::optional<std::string> hero;  // absent until one is chosen
    bool bot = false;

    VH_FIELDS(SeatInfo, seat, name, hero, bot)
    bool operator==(const SeatInfo&) const = default;
};

struct Welcome {
    std::uint32_t protocol = protocol_version;
    std::uint64_t fingerprint = 0;  // the server's game-data fingerprint
    std::uint64_t match_id = 0;
    std::uint8_t seat = 0;
    std::uint32_t tick_rate = 0;
    std::vector<SeatInfo> seats;  // in seat order

    VH_FIELDS(Welcome, protocol, fingerprint, match_id, seat, tick_rate, seats)
    bool operator==(const Welcome&) const = default;
};

struct ClientMessage {
    // One player order; `seq` counts the orders of a connection from 1.
    struct Command {
        std::uint32_t seq = 0;
        sim::command::Command command;
        VH_FIELDS(Command, seq, command)
        bool operator==(const Command&) const = default;
    };
    // The tick of the newest frame the client has rebuilt.
    struct Ack {
        std::uint64_t tick = 0;
        VH_FIELDS(Ack, tick)
        bool operator==(const Ack&) const = default;
    };
    // How far the client's loading has got, 0 to 100.
    struct Loading {
        std::uint8_t percent = 0;
        VH_FIELDS(Loading, percent)
        bool operator==(const Loading&) const = default;
    };

    std::variant<Command, Ack, Loading> value = Ack{};

    VH_FIELDS(ClientMessage, value)
    bool operator==(const ClientMessage&) const = default;
};

struct ServerMessage {
    struct Welcome {
        game::Welcome welcome;
        VH_FIELDS(Welcome, welcome)
        bool operator==(const Welcome&) const = default;
    };
    // The events of one tick the seat may know of, in the tick's order.
    struct Events {
        std::uint64_t tick = 0;
        std::vector<sim::event::Event> events;
        VH_FIELDS(Events, tick, events)
        bool operator==(const Events&) const = default;
    };
    // The server is closing this connection.
    struct Kicked {
        std::string reason;
        VH_FIELDS(Kicked, reason)
        bool operator==(const Kicked&) const = default;
    };
    // The loading progress of every seat, seats ascending.
    struct Loading {
        std::vector<std::pair<std::uint8_t, std::uint8_t>> seats;
        VH_FIELDS(Loading, seats)
        bool operator==(const Loading&) const = default;
    };

    std::variant<Welcome, Events, Kicked, Loading> value = Kicked{};

    VH_FIELDS(ServerMessage, value)
    bool operator==(const ServerMessage&) const = default;
};

}  // namespace protocol::game
