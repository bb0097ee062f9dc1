/*
 * Packs a match id and a seat into a connect token's user data and back, converts whole tokens to
 * and from Base64 text, and creates the token for one seat. Failures of packing and conversion
 * travel as a `TicketError` that records the step; `seat_token` flattens them to plain text, as
 * its own result carries a string.
 */
#include "protocol/ticket.h"

#include <algorithm>
#include <chrono>

#include "protocol/base64.h"
#include "protocol/game.h"

namespace protocol::ticket {

// The visitor needs an overload for each alternative, so a new kind of error does not compile
// until it has a text here.
std::string TicketError::message() const {
    struct Text {
        std::string operator()(const Encode& e) const { return "ticket does not fit the token user data: " + e.what; }
        std::string operator()(const Decode& e) const {
            return "token user data is not a ticket: " + std::string(core::bin::message(e.error));
        }
        std::string operator()(const Base64& e) const { return "connect token text is not base64: " + e.what; }
        std::string operator()(const Malformed& e) const { return "connect token is malformed: " + e.what; }
    };
    return std::visit(Text{}, value);
}

Ticketed<netcode::token::UserData> Ticket::to_user_data(std::uint64_t match_id, std::uint8_t seat) {
    core::bin::Writer w;
    w.u64(match_id);
    w.u8(seat);
    // Zeroed first, so the bytes behind the ticket are zeros and equal tickets give equal user
    // data.
    netcode::token::UserData out{};
    // At most eleven bytes: a varint of 64 bits and the seat always fit.
    if (w.size() > out.size()) return core::unexpected(TicketError{TicketError::Encode{"the ticket is too long"}});
    std::copy(w.bytes().begin(), w.bytes().end(), out.begin());
    return out;
}

Ticketed<Ticket> Ticket::from_user_data(const netcode::token::UserData& data) {
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    core::bin::Reader r(bytes);
    // Must be read in the order it was written: the id has a variable length, so the seat's place
    // is known only once the id is decoded. An id of 5 takes one byte and puts the seat at byte 1.
    auto match = r.u64();
    if (!match) return core::unexpected(TicketError{TicketError::Decode{match.error()}});
    auto seat = r.u8();
    if (!seat) return core::unexpected(TicketError{TicketError::Decode{seat.error()}});
    return Ticket{*match, *seat};
}

Ticketed<std::string> token_to_text(const netcode::token::ConnectToken& token) {
    auto binary = netcode::token::write_binary(token);
    if (!binary) return core::unexpected(TicketError{TicketError::Malformed{binary.error()}});
    return base64::encode(std::string_view(reinterpret_cast<const char*>(binary->data()), binary->size()));
}

Ticketed<netcode::token::ConnectToken> token_from_text(std::string_view text) {
    auto bytes = base64::decode(text);
    if (!bytes) return core::unexpected(TicketError{TicketError::Base64{bytes.error()}});
    // Points into `bytes`, which has to stay alive until `read_binary` is done.
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    auto token = netcode::token::read_binary(netcode::bytes::View(data, bytes->size()));
    if (!token) return core::unexpected(TicketError{TicketError::Malformed{token.error()}});
    return std::move(*token);
}

core::Result<netcode::token::ConnectToken, std::string> seat_token(const SeatToken& seat,
                                                                   const netcode::crypto::Key& token_key) {
    auto user = Ticket::to_user_data(seat.match_id, seat.seat);
    if (!user) return core::unexpected(user.error().message());
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    // Checked before the cast below, where a negative count would wrap to a huge unsigned time.
    if (since_epoch.count() < 0) return core::unexpected(std::string("system clock is before 1970"));
    netcode::token::Params p;
    p.create_time = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
    // Both times are whole seconds since 1970, the fraction being cut off: created at 1000 with an
    // expiry of 60, the token runs out at 1060.
    p.expire_time = p.create_time + seat.expiry_s;
    p.protocol_id = game::protocol_id;
    p.timeout_s = seat.timeout_s;
    p.client_id = seat.client_id;
    p.addresses = {seat.server};
    p.user_data = *user;
    return netcode::token::generate(p, token_key);
}

}  // namespace protocol::ticket
