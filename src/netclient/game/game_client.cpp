/*
 * Turns the raw bytes of one match connection into typed items and back. connect() checks the
 * token, opens the transport and wraps it; after that update() advances the connection, drains the
 * reliable channel, rebuilds frames from the unreliable one, acknowledges the newest and flushes.
 * Rebuilt frames stay in baselines_ because later snapshots may be coded against them. Undecodable
 * input from the server is logged and skipped, while connection and encoding failures come back as
 * GameError.
 */
#include "netclient/game/game_client.h"

#include <chrono>

#include "logging/logging.h"

namespace netclient::game {

namespace {

constexpr std::string_view target = "netclient::game";

// Merges several lambdas into one visitor for std::visit. Without a catch-all lambda, a new
// variant alternative fails to compile until it is handled.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// Borrows the string's memory, so the string must outlive the view.
netcode::bytes::View view(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

std::string_view text(const netcode::bytes::Bytes& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Takes the message by value so that the lambdas can move its contents out. Incoming::Frame has no
// case here: those items are built in read_frames().
Incoming to_incoming(protocol::game::ServerMessage m) {
    using SM = protocol::game::ServerMessage;
    return std::visit(Overload{
                          [](SM::Welcome& w) { return Incoming{Incoming::Welcome{std::move(w.welcome)}}; },
                          [](SM::Events& e) { return Incoming{Incoming::Events{e.tick, std::move(e.events)}}; },
                          [](SM::Kicked& k) { return Incoming{Incoming::Kicked{std::move(k.reason)}}; },
                          [](SM::Loading& l) { return Incoming{Incoming::Loading{std::move(l.seats)}}; },
                      },
                      m.value);
}

}  // namespace

std::string GameError::message() const {
    return std::visit(Overload{
                          [](const Codec& e) { return e.error.message(); },
                          [](const Network& e) { return "network: " + e.what; },
                          [](const Clock& e) { return "system clock is before 1970: " + e.what; },
                          [](const Netcode& e) { return "netcode: " + e.what; },
                          [](const Transport& e) { return "transport: " + e.what; },
                      },
                      value);
}

std::optional<std::string> GameError::cause() const {
    // The exact Codec overload beats the generic lambda, which needs a member named what that
    // Codec lacks.
    return std::visit(Overload{
                          [](const Codec&) { return std::optional<std::string>(); },
                          [](const auto& e) { return std::optional<std::string>(e.what); },
                      },
                      value);
}

bool GameError::connection_ended() const {
    const auto* t = std::get_if<Transport>(&value);
    return t && t->ended;
}

GameResult<std::unique_ptr<GameClient>> GameClient::connect(const netcode::token::ConnectToken& token) {
    // The token is checked before any socket is opened, so a bad one is
    // named as such rather than as a connection that never starts.
    if (auto s = netcode::check_token(token); !s) return core::unexpected(GameError{GameError::Netcode{s.error()}});
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    if (since_epoch.count() < 0) {
        return core::unexpected(GameError{GameError::Clock{
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(-since_epoch).count()) +
            " s before the epoch"}});
    }
    const double unix_time = std::chrono::duration<double>(since_epoch).count();
    // The transport binds the wildcard address of the family of the first
    // server it tries, so a token that names only IPv6 servers connects too.
    static netcode::UdpNetwork network;
    auto transport = netcode::Client::create_at(token, network, unix_time);
    if (!transport) return core::unexpected(GameError{GameError::Network{transport.error()}});
    auto client = netcode::message::Client::create(std::move(*transport), protocol::game::connection_config());
    if (!client) return core::unexpected(GameError{GameError::Netcode{client.error()}});
    return std::make_unique<GameClient>(std::make_unique<MessageConnection>(std::move(*client)));
}

GameResult<std::vector<Incoming>> GameClient::update(double elapsed_s) {
    if (auto s = connection_->update(elapsed_s); !s) {
        // Read after the failure, so the caller can tell an ended connection from an error that
        // leaves it open.
        const bool ended = connection_->state() == netcode::message::ClientState::Ended;
        return core::unexpected(GameError{GameError::Transport{s.error(), ended}});
    }
    std::vector<Incoming> out;
    if (connection_->state() != netcode::message::ClientState::Ended) {
        while (auto bytes = connection_->receive(protocol::game::reliable_channel)) {
            auto m = protocol::codec::decode<protocol::game::ServerMessage>(text(*bytes),
                                                                           protocol::game::server_message_limit);
            // A message that doesn't decode costs only itself; the loop goes on with the next one.
            if (!m) {
                logging::warn(target, "bad message from the server: " + m.error().message());
                continue;
            }
            out.push_back(to_incoming(std::move(*m)));
        }
        // One acknowledgement covers the whole batch: if frames 10, 11 and 12 are rebuilt in this
        // call, only 12 is acknowledged.
        std::optional<std::uint64_t> ack;
        read_frames(out, ack);
        if (ack) {
            auto bytes = protocol::codec::encode(protocol::game::ClientMessage{protocol::game::ClientMessage::Ack{*ack}});
            if (!bytes) return core::unexpected(GameError{GameError::Codec{bytes.error()}});
            // A refused acknowledgement is as good as a lost one: the server
            // keeps coding against an older frame.
            (void)connection_->send(protocol::game::unreliable_channel, view(*bytes));
        }
    }
    // Comes last so that the acknowledgement, and whatever send() queued since the previous
    // update, is flushed now rather than a frame later.
    if (auto s = connection_->flush(); !s) {
        const bool ended = connection_->state() == netcode::message::ClientState::Ended;
        return core::unexpected(GameError{GameError::Transport{s.error(), ended}});
    }
    return out;
}

// Keeps baselines_ in strictly rising tick order, which lets back() stand for the newest frame.
// ack is overwritten by each rebuilt frame and stays empty when there was none.
void GameClient::read_frames(std::vector<Incoming>& out, std::optional<std::uint64_t>& ack) {
    while (auto bytes = connection_->receive(protocol::game::unreliable_channel)) {
        auto snapshot =
            protocol::codec::decode<protocol::delta::Snapshot>(text(*bytes), protocol::game::server_message_limit);
        if (!snapshot) {
            logging::warn(target, "bad snapshot from the server: " + snapshot.error().message());
            continue;
        }
        // Late, duplicated or reordered: a newer frame is already here.
        if (!baselines_.empty() && baselines_.back()->tick >= snapshot->tick) continue;
        const protocol::frame::Frame* base = nullptr;
        // base stays null both for a snapshot without a baseline and for one whose baseline is not
        // held; frame() is given that null, and an error from it skips the snapshot.
        if (snapshot->baseline) {
            for (const auto& b : baselines_) {
                if (b->tick == *snapshot->baseline) {
                    base = b.get();
                    break;
                }
            }
        }
        auto frame = std::move(*snapshot).frame(base);
        // A snapshot that fails here is neither stored nor acknowledged, so the server isn't told
        // of a frame the client doesn't have.
        if (!frame) {
            logging::warn(target, "skipping a snapshot: " + frame.error().message());
            continue;
        }
        auto shared = std::make_shared<const protocol::frame::Frame>(std::move(*frame));
        ack = shared->tick;
        baselines_.push_back(shared);
        // The 65th frame pushes out the oldest. Only this reference goes; a caller still holding
        // the frame keeps it alive.
        if (baselines_.size() > max_baselines) baselines_.pop_front();
        out.push_back(Incoming{Incoming::Frame{std::move(shared)}});
    }
}

// Advances the sequence number only after encoding succeeds, so a failed command leaves no gap: if
// command 1 goes out and the next fails to encode, the one after that still gets 2.
GameResult<std::uint32_t> GameClient::send(const sim::command::Command& command) {
    const std::uint32_t seq = next_sequence_;
    auto bytes = protocol::codec::encode(protocol::game::ClientMessage{protocol::game::ClientMessage::Command{seq, command}});
    if (!bytes) return core::unexpected(GameError{GameError::Codec{bytes.error()}});
    // A send the layer refuses has still been handed over; a connection
    // that failed shows at the next update.
    (void)connection_->send(protocol::game::reliable_channel, view(*bytes));
    ++next_sequence_;
    return seq;
}

// Shares the reliable channel with commands but takes no sequence number, so progress reports
// leave next_sequence_ untouched.
GameResult<std::monostate> GameClient::report_loading(std::uint8_t percent) {
    auto bytes = protocol::codec::encode(protocol::game::ClientMessage{protocol::game::ClientMessage::Loading{percent}});
    if (!bytes) return core::unexpected(GameError{GameError::Codec{bytes.error()}});
    (void)connection_->send(protocol::game::reliable_channel, view(*bytes));
    return std::monostate{};
}

}  // namespace netclient::game
