// The client end of one match connection. It has no thread: its owner calls
// update() once per frame with the time that has passed, and gets back what
// arrived: the server's reliable messages first, then the frames rebuilt
// from its snapshots. Frames are shared values; the baselines kept for the
// next deltas and the returned items point at the same frame.
//
//   auto game = GameClient::connect(token);
//   auto items = (*game)->update(dt);
//   (*game)->send(sim::command::Command{sim::command::Command::LevelUp{}});
//
// The connect token holds the packet keys: nothing here logs it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/result.h"
#include "netclient/game/connection.h"
#include "netclient/game/shared_frame.h"
#include "netcode/token.h"
#include "protocol/codec.h"
#include "protocol/game.h"
#include "sim/command.h"
#include "sim/event.h"

namespace netclient::game {

struct Incoming {
    struct Welcome {
        protocol::game::Welcome welcome;
    };
    struct Frame {
        SharedFrame frame;
    };
    struct Events {
        std::uint64_t tick = 0;
        std::vector<sim::event::Event> events;
    };
    struct Kicked {
        std::string reason;
    };
    struct Loading {
        std::vector<std::pair<std::uint8_t, std::uint8_t>> seats;  // seat, percent
    };

    std::variant<Welcome, Frame, Events, Kicked, Loading> value;
};

struct GameError {
    struct Codec {
        protocol::codec::CodecError error;
    };
    struct Network {
        std::string what;
    };
    struct Clock {
        std::string what;
    };
    struct Netcode {
        std::string what;
    };
    // `ended`: the connection has ended (timed out, refused, closed by the
    // server), as opposed to a socket or packet failure.
    struct Transport {
        std::string what;
        bool ended = false;
    };

    std::variant<Codec, Network, Clock, Netcode, Transport> value;

    // The codec error's own text, "network: {}", "system clock is before
    // 1970: {}", "netcode: {}", "transport: {}".
    std::string message() const;
    // The carried error's text; none for Codec.
    std::optional<std::string> cause() const;
    // The connection has ended: the netcode layer's disconnection.
    bool connection_ended() const;
};

template <class T>
using GameResult = core::Result<T, GameError>;

class GameClient {
public:
    // Deltas may refer to any of this many of the newest rebuilt frames.
    static constexpr std::size_t max_baselines = 64;

    // Opens a UDP socket of the family of the token's first server, reads
    // the wall clock and starts the handshake.
    static GameResult<std::unique_ptr<GameClient>> connect(const netcode::token::ConnectToken& token);
    // Over any connection (tests).
    explicit GameClient(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

    GameResult<std::vector<Incoming>> update(double elapsed_s);
    // Queues one command on the reliable channel; returns its sequence number.
    GameResult<std::uint32_t> send(const sim::command::Command& command);
    GameResult<std::monostate> report_loading(std::uint8_t percent);
    // Tells the server, unless the connection has already ended.
    void disconnect() { connection_->disconnect(); }

    netcode::message::ClientState state() const { return connection_->state(); }
    const std::deque<SharedFrame>& baselines() const { return baselines_; }
    std::uint32_t next_sequence() const { return next_sequence_; }

private:
    void read_frames(std::vector<Incoming>& frames, std::optional<std::uint64_t>& ack);

    std::unique_ptr<Connection> connection_;
    std::deque<SharedFrame> baselines_;
    std::uint32_t next_sequence_ = 1;
};

}  // namespace netclient::game
