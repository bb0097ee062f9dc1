// The game client over a scripted message layer: what it returns, what it
// acknowledges and what it logs for each kind of arrival.
#include "netclient/game/game_client.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

#include "logging/logging.h"
#include "protocol/delta.h"

namespace netclient::game {
namespace {

using protocol::game::ClientMessage;
using protocol::game::ServerMessage;

// Channels of queued arrivals, and what the client sent.
struct FakeLayer final : Connection {
    netcode::Status update(double) override { return netcode::Ok{}; }
    netcode::message::ClientState state() const override { return netcode::message::ClientState::Connected; }
    std::optional<netcode::bytes::Bytes> receive(std::uint8_t channel) override {
        // Indexing creates an empty queue for a channel not used yet, so such a channel simply has
        // nothing to receive.
        auto& q = inbox[channel];
        if (q.empty()) return std::nullopt;
        auto b = std::move(q.front());
        q.pop_front();
        return b;
    }
    netcode::Status send(std::uint8_t channel, netcode::bytes::View data) override {
        // Copies the bytes, so the record does not depend on the caller's buffer after the call.
        sent.emplace_back(channel, std::string(data.begin(), data.end()));
        return netcode::Ok{};
    }
    netcode::Status flush() override {
        ++flushes;
        return netcode::Ok{};
    }
    void disconnect() override {}

    std::map<std::uint8_t, std::deque<netcode::bytes::Bytes>> inbox;
    std::vector<std::pair<std::uint8_t, std::string>> sent;
    int flushes = 0;
};

struct GameClientTest : ::testing::Test {
    GameClientTest() {
        auto owned = std::make_unique<FakeLayer>();
        // The client takes ownership in the next line, which leaves owned null. This plain pointer
        // is how tests script arrivals and read what was sent, and it is valid as long as the
        // client keeps the layer.
        layer = owned.get();
        client = std::make_unique<GameClient>(std::move(owned));
    }

    void arrive(std::uint8_t channel, const std::string& bytes) {
        layer->inbox[channel].emplace_back(bytes.begin(), bytes.end());
    }
    // Queues a snapshot of a frame that has nothing set but its tick. With a base it is encoded
    // against a frame of that tick, so the client needs to have kept that one; without a base it
    // stands alone.
    void snapshot(std::uint64_t tick, std::optional<std::uint64_t> base = std::nullopt) {
        protocol::frame::Frame f;
        f.tick = tick;
        std::optional<protocol::frame::Frame> b;
        if (base) {
            b.emplace();
            b->tick = *base;
        }
        arrive(0, *protocol::codec::encode(protocol::delta::snapshot(f, b ? &*b : nullptr, 0)));
    }
    void message(const ServerMessage& m) { arrive(1, *protocol::codec::encode(m)); }

    // One client update. A failure is recorded with its text and gives an empty list, so the test
    // goes on to its own checks.
    std::vector<Incoming> update() {
        auto r = client->update(0.016);
        EXPECT_TRUE(r.has_value()) << r.error().message();
        return r ? *r : std::vector<Incoming>{};
    }
    // Decodes what was sent and collects the acknowledged ticks in sending order, passing over
    // other messages. It also checks that acknowledgements travel on channel 0.
    std::vector<std::uint64_t> acks() const {
        std::vector<std::uint64_t> out;
        for (const auto& [channel, bytes] : layer->sent) {
            auto m = protocol::codec::decode<ClientMessage>(bytes, 4096);
            if (auto* a = m ? std::get_if<ClientMessage::Ack>(&m->value) : nullptr) {
                EXPECT_EQ(channel, 0);
                out.push_back(a->tick);
            }
        }
        return out;
    }
    static std::vector<std::uint64_t> frame_ticks(const std::vector<Incoming>& items) {
        std::vector<std::uint64_t> out;
        for (const auto& i : items) {
            if (const auto* f = std::get_if<Incoming::Frame>(&i.value)) out.push_back(f->frame->tick);
        }
        return out;
    }

    FakeLayer* layer = nullptr;
    std::unique_ptr<GameClient> client;
    // Built before the constructor body runs, so it is already capturing when the client is
    // created there.
    logging::Capture logs;
};

TEST_F(GameClientTest, ThreeSnapshotsGiveThreeFramesAndOneAckForTheLast) {
    snapshot(10);
    snapshot(11, 10);
    snapshot(12, 11);
    auto items = update();
    EXPECT_EQ(frame_ticks(items), (std::vector<std::uint64_t>{10, 11, 12}));
    // All three arrived in a single update, so the newest tick is acknowledged once on behalf of
    // the earlier ones.
    EXPECT_EQ(acks(), (std::vector<std::uint64_t>{12}));
    // The returned frame is the kept baseline itself, not a copy.
    EXPECT_EQ(std::get<Incoming::Frame>(items.back().value).frame.get(), client->baselines().back().get());
    EXPECT_EQ(layer->flushes, 1);
}

TEST_F(GameClientTest, AStaleSnapshotIsDroppedSilentlyAndNotAcknowledged) {
    snapshot(10);
    update();
    // Forgets the acknowledgement of the first snapshot, so that acks() below speaks for the
    // second update alone.
    layer->sent.clear();
    // A repeat of the newest tick counts as stale, just as the older 9 does.
    snapshot(10);
    snapshot(9);
    EXPECT_TRUE(frame_ticks(update()).empty());
    EXPECT_TRUE(acks().empty());
    EXPECT_TRUE(logs.at(logging::Level::warn).empty());
}

TEST_F(GameClientTest, ABaseNoLongerKeptSkipsTheSnapshot) {
    // Tick 1 stands alone and each later one builds on the tick before it, so a frame must serve
    // as a base within the same update that delivered it.
    for (std::uint64_t t = 1; t <= 65; ++t) snapshot(t, t > 1 ? std::optional<std::uint64_t>(t - 1) : std::nullopt);
    EXPECT_EQ(frame_ticks(update()).size(), 65u);
    ASSERT_EQ(client->baselines().size(), 64u);
    EXPECT_EQ(client->baselines().front()->tick, 2u);  // the 65th pushed the first out
    // Ticks 2 to 65 are kept, so a base of 1 misses by one. The snapshot is newer than all of them
    // and cannot be dropped as stale instead.
    snapshot(70, 1);
    EXPECT_TRUE(frame_ticks(update()).empty());
    auto warns = logs.at(logging::Level::warn, "netclient::game");
    ASSERT_EQ(warns.size(), 1u);
    EXPECT_EQ(warns[0].message, "skipping a snapshot: snapshot 70 needs baseline 1, which is not available");
}

TEST_F(GameClientTest, AnOversizedReliableMessageIsSkippedWithAWarning) {
    // 9,000,000 bytes exceed the limit of 8,388,608. The valid message queued behind it must still
    // be delivered, so one bad message does not end the reading of the channel.
    arrive(1, std::string(9'000'000, '\x03'));
    message(ServerMessage{ServerMessage::Kicked{"bye"}});
    auto items = update();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(std::get<Incoming::Kicked>(items[0].value).reason, "bye");
    auto warns = logs.at(logging::Level::warn, "netclient::game");
    ASSERT_EQ(warns.size(), 1u);
    EXPECT_EQ(warns[0].message, "bad message from the server: message of 9000000 bytes is over the 8388608 byte limit");
}

TEST_F(GameClientTest, ReliableItemsComeBeforeFrames) {
    // Queued first on purpose, yet expected last: the result follows the kind of item and not the
    // order of arrival.
    snapshot(5);
    message(ServerMessage{ServerMessage::Events{5, {}}});
    message(ServerMessage{ServerMessage::Loading{{{0, 100}, {1, 40}}}});
    auto items = update();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<Incoming::Events>(items[0].value));
    EXPECT_TRUE(std::holds_alternative<Incoming::Loading>(items[1].value));
    EXPECT_TRUE(std::holds_alternative<Incoming::Frame>(items[2].value));
}

TEST_F(GameClientTest, SequenceNumbersCountSentCommandsOnly) {
    using sim::command::Command;
    EXPECT_EQ(*client->send(Command{Command::LevelUp{}}), 1u);
    EXPECT_EQ(*client->send(Command{Command::LevelUp{}}), 2u);
    // This command fails to encode, so nothing is sent and number 3 stays free for the next one.
    auto bad = client->send(Command{Command::CastPower{"\xff", {}}});
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().message().rfind("could not encode message: ", 0), 0u);
    EXPECT_FALSE(bad.error().cause().has_value());
    EXPECT_EQ(*client->send(Command{Command::LevelUp{}}), 3u);
    ASSERT_TRUE(client->report_loading(100).has_value());
    // Three commands and the loading report; the failed command left nothing behind.
    ASSERT_EQ(layer->sent.size(), 4u);
    for (const auto& [channel, bytes] : layer->sent) EXPECT_EQ(channel, 1);
    // Index 2 is the third command that went out, ahead of the loading report at index 3.
    auto last = protocol::codec::decode<ClientMessage>(layer->sent[2].second, 4096);
    EXPECT_EQ(std::get<ClientMessage::Command>(last->value).seq, 3u);
}

TEST_F(GameClientTest, RandomBytesOnBothChannelsOnlyWarn) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        for (std::uint8_t channel : {0, 1}) {
            // Lengths run from 0 to 63, which includes empty messages.
            std::string bytes(rng() % 64, '\0');
            for (auto& c : bytes) c = static_cast<char>(rng());
            arrive(channel, bytes);
        }
        // Calls the client directly instead of the fixture's update(), so the first error ends the
        // test with its text.
        auto r = client->update(0.016);
        ASSERT_TRUE(r.has_value()) << r.error().message();
    }
}

TEST(GameError, TextsAndCauses) {
    struct Row {
        GameError error;
        std::string text;
        std::optional<std::string> cause;
    } rows[] = {
        {{GameError::Codec{{protocol::codec::CodecError::TooLarge{9, 8}}}},
         "message of 9 bytes is over the 8 byte limit",
         std::nullopt},
        {{GameError::Network{"refused"}}, "network: refused", "refused"},
        {{GameError::Clock{"2 s"}}, "system clock is before 1970: 2 s", "2 s"},
        {{GameError::Netcode{"bad token"}}, "netcode: bad token", "bad token"},
        {{GameError::Transport{"timed out", true}}, "transport: timed out", "timed out"},
    };
    // The message puts a prefix before the detail, as in "network: refused", and the cause is the
    // detail alone. The codec error has no separate cause, since its message already says
    // everything.
    for (const auto& r : rows) {
        EXPECT_EQ(r.error.message(), r.text);
        EXPECT_EQ(r.error.cause(), r.cause);
    }
}

}  // namespace
}  // namespace netclient::game
