// One match on the match server: the running match, its line-up, a computer
// player per seat, a link per connected client, and which human seats are
// held, how far each seat has loaded and what every client was sent. It
// knows nothing of sockets: the transport turns what arrives into `join`,
// `leave` and `receive`, the host calls `step` once per tick, and every call
// answers with the messages to send, in the order they must leave.
//
//   auto session = Session::create(std::move(data), lineup, 1);
//   for (auto& out : session->join(client, ticket)) transport.send(out);
//   for (auto& out : session->step()) transport.send(out);
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"
#include "data/model/game_data.h"
#include "protocol/game.h"
#include "protocol/kinds.h"
#include "protocol/ticket.h"
#include "server/link.h"
#include "sim/bot/brain.h"
#include "sim/game_match.h"

namespace server::session {

using ClientId = std::uint64_t;

struct Lineup {
    std::vector<protocol::game::SeatInfo> seats;  // seat i at index i
    std::uint64_t match_id = 0;
    std::uint64_t seed = 0;
};

// One item for the transport.
struct Outgoing {
    // On the reliable, ordered channel.
    struct Reliable {
        ClientId client = 0;
        std::string bytes;
        bool operator==(const Reliable&) const = default;
    };
    // On the unreliable channel.
    struct Unreliable {
        ClientId client = 0;
        std::string bytes;
        bool operator==(const Unreliable&) const = default;
    };
    // Close the connection once its pending messages have had time to leave.
    struct Disconnect {
        ClientId client = 0;
        bool operator==(const Disconnect&) const = default;
    };

    std::variant<Reliable, Unreliable, Disconnect> value;
    bool operator==(const Outgoing&) const = default;
};

struct SessionError {
    struct Setup {
        sim::game_match::SetupError error;
    };
    struct MissingHero {
        std::uint8_t seat = 0;
    };
    struct BadLineup {};
    struct Fingerprint {
        std::string what;
    };

    std::variant<Setup, MissingHero, BadLineup, Fingerprint> value;

    // The set-up error's own text, "seat {} has no hero", "lineup seats must
    // be 0, 1, 2, ... in order", "could not fingerprint the game data: {}".
    std::string message() const;
};

// The message encoded for the reliable channel; on an encoding failure the
// error is logged and nothing is sent.
std::optional<Outgoing> reliable(ClientId client, const protocol::game::ServerMessage& message);

class Session {
public:
    // Checks the line-up, then the heroes, fingerprints the data, builds the
    // kind table, sets up the match and one brain per seat. A stride of 0
    // counts as 1.
    static core::Result<Session, SessionError> create(data::model::GameData data, const Lineup& lineup,
                                                      std::uint64_t frame_stride);

    // A client connected with the ticket of its connect token (absent when
    // it carried none or one that could not be read).
    std::vector<Outgoing> join(ClientId client, const std::optional<protocol::ticket::Ticket>& ticket);
    // A client disconnected; its seat is vacant from now.
    void leave(ClientId client);
    // One message from a client.
    std::vector<Outgoing> receive(ClientId client, std::string_view bytes);
    // One tick: bots think, the match advances, every client is sent what it
    // may know.
    std::vector<Outgoing> step();

    // Every connected client's seat has loaded fully (true with none).
    bool all_loaded() const;
    // Seats that are not bots.
    std::size_t humans() const;
    // The computer plays this seat in this tick.
    bool bot_controls(std::uint8_t seat) const;
    std::optional<std::uint8_t> seat_of(ClientId client) const;
    // Human seats no client holds.
    std::size_t vacant_seats() const { return vacant_.size(); }

    // Every seat sees the whole match; set before the session is first used.
    void set_reveal_all(bool on) { reveal_all_ = on; }

    const sim::game_match::Match& match() const { return match_; }
    // For tools and tests that edit the match between ticks.
    sim::game_match::Match& match() { return match_; }
    const std::vector<protocol::game::SeatInfo>& seats() const { return seats_; }
    const protocol::kinds::Kinds& kinds() const { return kinds_; }
    std::uint64_t fingerprint() const { return fingerprint_; }
    std::uint64_t takeover_ticks() const { return takeover_ticks_; }
    std::uint64_t frame_stride() const { return frame_stride_; }
    const std::map<std::uint8_t, std::uint8_t>& loading() const { return loading_; }
    const std::map<std::uint8_t, std::uint64_t>& vacant() const { return vacant_; }
    const link::Link* link(ClientId client) const;
    const std::vector<sim::bot::Brain>& brains() const { return brains_; }

private:
    Session(sim::game_match::Match match, const Lineup& lineup, protocol::kinds::Kinds kinds,
            std::uint64_t fingerprint);

    std::vector<Outgoing> deliver(ClientId client, link::Link& link, const std::vector<sim::event::Event>& events,
                                  bool send_frame, float refill);
    protocol::game::ServerMessage loading_message() const;

    sim::game_match::Match match_;
    std::vector<sim::bot::Brain> brains_;
    std::vector<protocol::game::SeatInfo> seats_;
    std::vector<std::string> names_;  // the line-up's names by seat, for the frames
    // Seats whose name in the line-up was not valid UTF-8: their clients are
    // refused, and everyone else is sent the name with U+FFFD for the bad
    // bytes, since no message holding the name as given could be encoded.
    std::vector<bool> unreadable_name_;
    protocol::kinds::Kinds kinds_;
    std::uint64_t match_id_ = 0;
    std::uint64_t fingerprint_ = 0;
    std::map<ClientId, link::Link> links_;
    std::map<std::uint8_t, std::uint64_t> vacant_;
    std::uint64_t takeover_ticks_ = 0;
    std::uint64_t frame_stride_ = 1;
    std::map<std::uint8_t, std::uint8_t> loading_;
    bool reveal_all_ = false;
};

}  // namespace server::session
