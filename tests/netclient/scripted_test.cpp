// The scripted client's match loop over a scripted message layer and a fake
// clock, and its errors (its orders per frame: scripted_plan_test.cpp).
#include "netclient/scripted/scripted.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>

#include "protocol/codec.h"
#include "protocol/delta.h"
#include "scene.h"
#include "scripted_frames.h"

namespace netclient::scripted {
namespace {

using protocol::game::ClientMessage;
using protocol::game::ServerMessage;
using sim::command::Command;

using test::data_at;
using test::frame_at;
using test::seat;

// Arrivals handed out one round per update; an update past the rounds
// fails as an ended connection.
struct FakeLayer final : game::Connection {
    netcode::Status update(double) override {
        ++updates;
        if (updates > rounds.size()) {
            ended = true;
            return core::unexpected(std::string("connection timed out"));
        }
        for (auto& [c, b] : rounds[updates - 1]) inbox[c].emplace_back(b.begin(), b.end());
        return netcode::Ok{};
    }
    netcode::message::ClientState state() const override {
        return ended ? netcode::message::ClientState::Ended : netcode::message::ClientState::Connected;
    }
    std::optional<netcode::bytes::Bytes> receive(std::uint8_t channel) override {
        auto& q = inbox[channel];
        if (q.empty()) return std::nullopt;
        auto b = std::move(q.front());
        q.pop_front();
        return b;
    }
    netcode::Status send(std::uint8_t channel, netcode::bytes::View data) override {
        if (channel == 1) {
            auto m = protocol::codec::decode<ClientMessage>(std::string(data.begin(), data.end()), 4096);
            sent.push_back(m && std::holds_alternative<ClientMessage::Loading>(m->value) ? "loading" : "command");
        }
        return netcode::Ok{};
    }
    netcode::Status flush() override { return netcode::Ok{}; }
    void disconnect() override { ++disconnects; }

    std::vector<std::vector<std::pair<std::uint8_t, std::string>>> rounds;
    std::map<std::uint8_t, std::deque<netcode::bytes::Bytes>> inbox;
    std::size_t updates = 0;
    bool ended = false;
    std::vector<std::string> sent;
    int disconnects = 0;
};

struct FakeClock final : Clock {
    double t = 0;
    double step = 0;  // added on every reading
    double now_s() override { return t += step; }
    void sleep_s(double s) override { t += s; }
};

std::pair<std::uint8_t, std::string> msg(const ServerMessage& m) { return {1, *protocol::codec::encode(m)}; }
std::pair<std::uint8_t, std::string> snap(protocol::frame::Frame f) {
    return {0, *protocol::codec::encode(protocol::delta::snapshot(f, nullptr, 0))};
}
ServerMessage finished(std::optional<std::uint8_t> winner) {
    return ServerMessage{ServerMessage::Events{9, {sim::event::Event{sim::event::Event::MatchFinished{winner}}}}};
}

TEST(PlayMatch, Table) {
    const auto ten = data_at(10);
    auto pending = frame_at(3);
    pending.own.pending = 2;
    struct Row {
        const char* name;
        std::vector<std::vector<std::pair<std::uint8_t, std::string>>> rounds;
        double clock_step;
        double limit_s;
        std::function<void(const core::Result<MatchOutcome, ScriptError>&, const FakeLayer&)> check;
    };
    const Row rows[] = {
        {"a welcome and a frame in one update: loading is reported before the frame's orders",
         {{msg(ServerMessage{ServerMessage::Welcome{{13, 1, 2, seat, 10, {}}}}), snap(pending)},
          {msg(finished(2))}},
         0, 60,
         [](const auto& r, const FakeLayer& l) {
             ASSERT_TRUE(r.has_value()) << r.error().message();
             EXPECT_EQ(l.sent, (std::vector<std::string>{"loading", "command"}));
             EXPECT_EQ(r->welcome->match_id, 2u);
             EXPECT_EQ(r->frames, 1u);
             EXPECT_EQ(r->last_tick, 3u);
             EXPECT_EQ(r->commands, 1u);
             EXPECT_EQ(r->events, 1u);
             EXPECT_EQ(r->winner, 2);
             EXPECT_EQ(l.disconnects, 1);
         }},
        {"only the first match-finished event decides",
         {{msg(finished(1)), msg(finished(3))}},
         0, 60,
         [](const auto& r, const FakeLayer&) {
             ASSERT_TRUE(r.has_value());
             EXPECT_EQ(r->winner, 1);
             EXPECT_EQ(r->events, 2u);
         }},
        {"a limit already passed: a timeout without an update",
         {{msg(finished(1))}},
         1.0, 0.5,
         [](const auto& r, const FakeLayer& l) {
             ASSERT_FALSE(r.has_value());
             EXPECT_EQ(r.error().message(), "the match did not finish within 0.5s");
             EXPECT_EQ(l.updates, 0u);
             EXPECT_EQ(l.disconnects, 1);
         }},
        {"a server that never decides: a timeout with the limit in seconds",
         std::vector<std::vector<std::pair<std::uint8_t, std::string>>>(200000),
         0, 600,
         [](const auto& r, const FakeLayer&) {
             ASSERT_FALSE(r.has_value());
             EXPECT_EQ(r.error().message(), "the match did not finish within 600s");
         }},
        {"a kick ends the run with the server's reason",
         {{msg(ServerMessage{ServerMessage::Kicked{"too many invalid messages"}})}},
         0, 60,
         [](const auto& r, const FakeLayer&) {
             ASSERT_FALSE(r.has_value());
             EXPECT_EQ(r.error().message(), "kicked by the server: too many invalid messages");
         }},
        {"an ended connection is lost",
         {{}, {}},
         0, 60,
         [](const auto& r, const FakeLayer& l) {
             ASSERT_FALSE(r.has_value());
             EXPECT_EQ(r.error().message(), "lost the connection to the game server");
             EXPECT_EQ(l.updates, 3u);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto owned = std::make_unique<FakeLayer>();
        owned->rounds = row.rounds;
        const FakeLayer& layer = *owned;
        game::GameClient client(std::move(owned));
        FakeClock clock;
        clock.step = row.clock_step;
        auto r = play_match(client, ten, row.limit_s, clock);
        row.check(r, layer);
    }
}

TEST(ScriptError, TextsAndCauses) {
    using E = ScriptError;
    struct Row {
        ScriptError error;
        std::string text;
        std::optional<std::string> cause;
    } rows[] = {
        {{E::LobbyFailed{{lobby::LobbyError::Connection{"refused"}}}}, "lobby connection: refused", "refused"},
        {{E::LobbyFailed{{lobby::LobbyError::Message{"eof"}}}}, "lobby message: eof", "eof"},
        {{E::LobbyFailed{{lobby::LobbyError::Closed{}}}}, "the lobby closed the connection", std::nullopt},
        {{E::GameFailed{{game::GameError::Network{"down"}}}}, "network: down", "down"},
        {{E::Fingerprint{"bad"}}, "could not fingerprint the game data: bad", std::nullopt},
        {{E::Refused{"full"}}, "the lobby refused us: full", std::nullopt},
        {{E::Dropped{}}, "dropped from the queue", std::nullopt},
        {{E::Unexpected{"welcome"}}, "unexpected lobby message: welcome", std::nullopt},
        {{E::Kicked{"bye"}}, "kicked by the server: bye", std::nullopt},
        {{E::Lost{}}, "lost the connection to the game server", std::nullopt},
        {{E::Timeout{1.5}}, "the match did not finish within 1.5s", std::nullopt},
        {{E::Thread{"panic"}}, "the match thread failed: panic", "panic"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.error.message(), r.text);
        EXPECT_EQ(r.error.cause(), r.cause);
    }
}

}  // namespace
}  // namespace netclient::scripted
