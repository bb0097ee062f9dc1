// The conversation with the lobby service: the client's requests, the
// lobby's updates, and the two message types of the link between the lobby
// and a dedicated game server. Every message is one JSON object tagged by the
// key "type".
//
//   std::string text = lobby::write_request({lobby::ClientRequest::Queue{30.0f}});
//   // {"type":"queue","bots_after_s":30.0}
//   auto update = lobby::read_update(R"({"type":"picked","seat":2,"hero":"Ilsa"})");
//
// Secrets: a "connect" update carries a connect token whose text holds both
// packet keys; these types have no printed form, and nothing here quotes a
// token in an error text. Names, heroes and reasons are the lobby's text:
// they are only parsed here, and their users resolve them through the data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "protocol/game.h"
#include "data/json/value.h"

namespace protocol::lobby {

// Client to lobby.
struct ClientRequest {
    // Opens the conversation.
    struct Hello {
        std::string name;
        std::optional<std::string> player;  // the id the profile keeps, if any
        std::uint32_t protocol = game::protocol_version;
        std::uint64_t data = 0;  // the client's game-data fingerprint
        bool operator==(const Hello&) const = default;
    };
    // Asks for a match; empty seats may be filled with bots after this long.
    struct Queue {
        std::optional<float> bots_after_s;
        bool operator==(const Queue&) const = default;
    };
    struct Leave {
        bool operator==(const Leave&) const = default;
    };
    struct Accept {
        bool operator==(const Accept&) const = default;
    };
    struct Decline {
        bool operator==(const Decline&) const = default;
    };
    // Locks in a hero, named as the game data names it.
    struct Pick {
        std::string hero;
        bool operator==(const Pick&) const = default;
    };

    std::variant<Hello, Queue, Leave, Accept, Decline, Pick> value = Leave{};
    bool operator==(const ClientRequest&) const = default;
};

// Lobby to client.
struct ClientUpdate {
    struct Welcome {
        std::vector<std::string> heroes;  // the heroes the player may pick
        std::string player;               // the player's id, for the profile
        bool operator==(const Welcome&) const = default;
    };
    struct Refused {
        std::string reason;
        bool operator==(const Refused&) const = default;
    };
    struct Queued {
        bool operator==(const Queued&) const = default;
    };
    struct Left {
        bool operator==(const Left&) const = default;
    };
    struct Found {
        float seconds = 0;  // the time left to accept
        std::uint32_t humans = 0;
        bool operator==(const Found&) const = default;
    };
    struct Accepted {
        std::uint32_t accepted = 0;
        std::uint32_t humans = 0;
        bool operator==(const Accepted&) const = default;
    };
    struct Requeued {
        bool operator==(const Requeued&) const = default;
    };
    struct Dropped {
        bool operator==(const Dropped&) const = default;
    };
    struct HeroSelect {
        float seconds = 0;  // the time left to pick
        std::uint8_t seat = 0;
        std::vector<game::SeatInfo> lineup;
        bool operator==(const HeroSelect&) const = default;
    };
    struct Picked {
        std::uint8_t seat = 0;
        std::string hero;
        bool operator==(const Picked&) const = default;
    };
    struct WaitingForServer {
        bool operator==(const WaitingForServer&) const = default;
    };
    // The match is ready; the token carries the server's address itself, so
    // `server` is only informative.
    struct Connect {
        std::uint64_t match_id = 0;
        std::uint8_t seat = 0;
        std::string server;
        std::string token;  // secret: see the file comment
        std::vector<game::SeatInfo> lineup;
        bool operator==(const Connect&) const = default;
    };
    struct Ended {
        std::uint64_t match_id = 0;
        std::optional<std::uint8_t> winner;
        bool operator==(const Ended&) const = default;
    };

    std::variant<Welcome, Refused, Queued, Left, Found, Accepted, Requeued, Dropped, HeroSelect, Picked,
                 WaitingForServer, Connect, Ended>
        value = Queued{};
    bool operator==(const ClientUpdate&) const = default;
};

// The kinds of the link between the lobby and a dedicated game server, which
// the client neither sends nor reads. Only the kinds and their directions
// are settled; their fields and JSON form belong to that server and lobby.
struct ServerReport {  // game server to lobby
    struct Register {
        bool operator==(const Register&) const = default;
    };
    struct Started {
        bool operator==(const Started&) const = default;
    };
    struct Finished {
        bool operator==(const Finished&) const = default;
    };
    std::variant<Register, Started, Finished> value = Register{};
    bool operator==(const ServerReport&) const = default;
};

struct ServerOrder {  // lobby to game server
    struct Assign {
        bool operator==(const Assign&) const = default;
    };
    struct Refused {
        bool operator==(const Refused&) const = default;
    };
    std::variant<Assign, Refused> value = Assign{};
    bool operator==(const ServerOrder&) const = default;
};

// The "type" strings, in the kinds' declared order.
std::string_view request_type(const ClientRequest& r);
std::string_view update_type(const ClientUpdate& u);

// One compact JSON text: "type" first, the fields in their declared order,
// no white space. Never fails: a text that is not valid UTF-8 is written
// with U+FFFD in place of each bad byte.
std::string write_request(const ClientRequest& r);

// The strict readers: the text is exactly one JSON object (white space may
// surround it), "type" may stand anywhere and must match a kind exactly,
// unknown keys are ignored, "type" or a known key given twice is an error,
// and every value must have its field's type and range.
data::json::Read<ClientRequest> read_request(std::string_view text);
data::json::Read<ClientUpdate> read_update(std::string_view text);

}  // namespace protocol::lobby
