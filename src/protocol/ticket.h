// The ticket a connect token carries in its private user data (which match,
// which seat), and the text form in which tokens are handed to clients.
//
// Secrets: a token's public part holds both packet keys in the clear and
// whoever has its text can take the seat. Nothing here logs, and no error
// text quotes a token.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/bin.h"
#include "core/result.h"
#include "netcode/crypto.h"
#include "netcode/token.h"

namespace protocol::ticket {

struct TicketError {
    struct Encode {
        std::string what;
        bool operator==(const Encode&) const = default;
    };
    struct Decode {
        core::bin::DecodeError error;
        bool operator==(const Decode&) const = default;
    };
    struct Base64 {
        std::string what;
        bool operator==(const Base64&) const = default;
    };
    struct Malformed {
        std::string what;
        bool operator==(const Malformed&) const = default;
    };

    std::variant<Encode, Decode, Base64, Malformed> value;

    // "ticket does not fit the token user data: {}", "token user data is not
    // a ticket: {}", "connect token text is not base64: {}", "connect token
    // is malformed: {}".
    std::string message() const;
    bool operator==(const TicketError&) const = default;
};

template <class T>
using Ticketed = core::Result<T, TicketError>;

struct Ticket {
    std::uint64_t match_id = 0;
    std::uint8_t seat = 0;

    // The match id as a varint from byte 0, the seat byte, then zeros.
    static Ticketed<netcode::token::UserData> to_user_data(std::uint64_t match_id, std::uint8_t seat);
    // Reads the match id and the seat; the bytes after the seat are not read.
    static Ticketed<Ticket> from_user_data(const netcode::token::UserData& data);

    bool operator==(const Ticket&) const = default;
};

// One seat of a match on the game server at `server`, as a connect token
// sealed with the server's token key: valid from now for `expiry_s` seconds,
// and a client silent for `timeout_s` seconds is dropped.
struct SeatToken {
    netcode::Address server;
    std::uint64_t match_id = 0;
    std::uint8_t seat = 0;
    std::uint64_t client_id = 0;
    std::uint64_t expiry_s = 60;
    std::int32_t timeout_s = 10;
};

// Fails with a description when the ticket does not fit, the system clock is
// before 1970 or the token cannot be sealed.
core::Result<netcode::token::ConnectToken, std::string> seat_token(const SeatToken& seat,
                                                                   const netcode::crypto::Key& token_key);

// The token's binary form as padded standard Base64 on one line.
Ticketed<std::string> token_to_text(const netcode::token::ConnectToken& token);
// The strict inverse: neither the protocol id nor the times are checked here.
Ticketed<netcode::token::ConnectToken> token_from_text(std::string_view text);

}  // namespace protocol::ticket
