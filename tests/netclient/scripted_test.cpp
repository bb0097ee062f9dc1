// The scripted client's orders per frame, and its match loop over a
// scripted message layer and a fake clock.
#include "netclient/scripted/scripted.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>

#include "protocol/codec.h"
#include "protocol/delta.h"
#include "scene.h"

namespace netclient::scripted {
namespace {

using protocol::game::ClientMessage;
using protocol::game::ServerMessage;
using sim::command::Command;

// Tests three things: the orders plan() gives per frame, the match loop play_match() runs, and the
// texts of ScriptError. The match loop talks to a fake connection that hands out prepared messages
// one round per update, and reads a fake clock that moves only when it is read or slept on, so
// long matches take no real waiting. What the client sends is recorded by the fake connection and
// compared after the loop returns. Both tables of frames and rounds start from the same plain
// frame.
constexpr std::uint8_t seat = 1;

// Only the tick rate differs from the default data, so the thresholds and the map size are the
// same at each rate.
data::model::GameData data_at(std::uint32_t tick_hz) {
    auto d = server_test::default_data();
    d.rules.simulation.tick_hz = tick_hz;
    return d;
}

// Unedited, this frame calls for no orders: the pending-card row expects an empty plan from it at
// tick 7. An order in another step therefore comes from that step's edit.
protocol::frame::Frame frame_at(std::uint64_t tick) {
    protocol::frame::Frame f;
    f.tick = tick;
    f.own.seat = seat;
    f.own.level = 1;
    f.own.xp = 0;
    f.own.avatar.value = sim::state::AvatarState::Walking{};
    f.phase.value = sim::state::Phase::Battle{};
    return f;
}

// Ids run upward from first, all with one owner: units(1, 300, seat) gives ids 1 to 300. A count
// of 0 gives an empty map.
protocol::frame::UnitMap units(std::uint32_t first, std::uint32_t count, std::uint8_t owner) {
    std::vector<protocol::frame::UnitMap::Entry> e;
    for (std::uint32_t i = 0; i < count; ++i) {
        protocol::frame::UnitView v;
        v.owner = sim::ids::Owner::of_seat(owner);
        e.push_back({sim::ids::UnitId{first + i}, v});
    }
    return protocol::frame::UnitMap::from_entries(std::move(e));
}

// The wanted strings must keep the trailing space of each word, since the comparison is exact.
std::string kinds(const std::vector<Command>& commands) {
    std::string out;
    for (const auto& c : commands) {
        out += std::visit(
            [](const auto& v) -> std::string {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, Command::ChooseCard>) return "card ";
                if constexpr (std::is_same_v<T, Command::WalkAvatar>) return "walk ";
                if constexpr (std::is_same_v<T, Command::LevelUp>) return "level ";
                if constexpr (std::is_same_v<T, Command::AttackMove>) return "attack ";
                return "other ";
            },
            c.value);
    }
    return out;
}

TEST(Plan, Table) {
    const auto ten = data_at(10);
    // The frames are at level 1, so the requirement of level 2 is the one that counts; one point
    // less must give no order.
    const float xp_for_2 = static_cast<float>(ten.levels.at(2).xp_required);
    struct Step {
        protocol::frame::Frame frame;
        std::string want;  // kinds of the orders, in order
    };
    struct Row {
        const char* name;
        const data::model::GameData& data;
        std::vector<Step> steps;
        std::function<void(const Plan&)> check_last;
    };
    auto with = [](protocol::frame::Frame f, auto edit) {
        edit(f);
        return f;
    };
    const auto zero = data_at(0);
    // A pause ends on the tick it names, not after it: a level-up at 100 sets 120, tick 119 is
    // silent, and tick 120 orders again and sets 140. Near the top of the range the sum stays at
    // the largest value instead of wrapping to a small tick, which would let the order repeat at
    // once.
    const Row rows[] = {
        {"a pending card is answered in every frame, with option 0",
         ten,
         {{with(frame_at(5), [](auto& f) { f.own.pending = 2; }), "card "},
          {with(frame_at(6), [](auto& f) { f.own.pending = 2; }), "card "},
          {frame_at(7), ""}},
         [](const Plan& p) { EXPECT_EQ(p.pacing, Pacing{}); }},
        {"a level-up is not repeated for 20 ticks at 10 Hz",
         ten,
         {{with(frame_at(100), [&](auto& f) { f.own.xp = xp_for_2; }), "level "},
          {with(frame_at(119), [&](auto& f) { f.own.xp = xp_for_2; }), ""},
          {with(frame_at(120), [&](auto& f) { f.own.xp = xp_for_2; }), "level "}},
         [](const Plan& p) { EXPECT_EQ(p.pacing.next_level_up, 140u); }},
        {"not enough experience: no level-up",
         ten,
         {{with(frame_at(100), [&](auto& f) { f.own.xp = xp_for_2 - 1; }), ""}},
         [](const Plan& p) { EXPECT_EQ(p.pacing.next_level_up, 0u); }},
        {"standing at a level's centre: a walk to pedestal 0, every 3 s",
         ten,
         {{with(frame_at(50),
                [](auto& f) {
                    // The avatar has to stand for this case, as the walking one from frame_at()
                    // gets no walk order.
                    f.own.avatar.value = sim::state::AvatarState::Standing{{sim::map::island::Spot::Centre{1}}};
                }),
           "walk "},
          {with(frame_at(79),
                [](auto& f) {
                    f.own.avatar.value = sim::state::AvatarState::Standing{{sim::map::island::Spot::Centre{1}}};
                }),
           ""}},
         [](const Plan& p) { EXPECT_EQ(p.pacing.next_walk, 80u); }},
        {"no attack-move without own units or outside the battle phase",
         ten,
         {{with(frame_at(10), [](auto& f) { f.units = units(1, 5, seat + 1); }), ""},
          {with(frame_at(11),
                [](auto& f) {
                    f.units = units(1, 5, seat);
                    // Phase and owner are tested in separate steps, so that each condition is
                    // shown to block the attack alone.
                    f.phase.value = sim::state::Phase::Opening{100};
                }),
           ""}},
         [](const Plan& p) { EXPECT_EQ(p.pacing.next_attack, 0u); }},
        {"300 own units: the attack-move carries the 256 smallest ids, to the map centre",
         ten,
         {{with(frame_at(10), [](auto& f) { f.units = units(1, 300, seat); }), "attack "}},
         [&](const Plan& p) {
             // A failed comparison of the kinds doesn't end the test, so this can run on an
             // unexpected plan; at() and get() then throw rather than read something else.
             const auto& a = std::get<Command::AttackMove>(p.commands.at(0).value);
             ASSERT_EQ(a.units.size(), 256u);
             EXPECT_EQ(a.units.front().value, 1u);
             // Ids 1 to 300 go in and the last one kept is 256, so the cut drops the largest ids.
             EXPECT_EQ(a.units.back().value, 256u);
             EXPECT_FLOAT_EQ(a.to.x, ten.map.size_m / 2);
             EXPECT_FLOAT_EQ(a.to.y, ten.map.size_m / 2);
             EXPECT_EQ(p.pacing.next_attack, 210u);
         }},
        {"a tick rate of 0 paces at 1 tick per second, not on every frame",
         zero,
         {{with(frame_at(10), [&](auto& f) { f.own.xp = xp_for_2; }), "level "},
          {with(frame_at(11), [&](auto& f) { f.own.xp = xp_for_2; }), ""}},
         [](const Plan& p) { EXPECT_EQ(p.pacing.next_level_up, 12u); }},
        {"pacing near the end of time saturates",
         ten,
         {{with(frame_at(std::numeric_limits<std::uint64_t>::max() - 1), [](auto& f) { f.units = units(1, 1, seat); }),
           "attack "}},
         [](const Plan& p) { EXPECT_EQ(p.pacing.next_attack, std::numeric_limits<std::uint64_t>::max()); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Pacing pacing;
        Plan last;
        for (const auto& s : r.steps) {
            last = plan(r.data, s.frame, pacing);
            EXPECT_EQ(kinds(last.commands), s.want) << "tick " << s.frame.tick;
            // The next step must see the pauses this plan has set, including those left unchanged
            // by it.
            pacing = last.pacing;
        }
        r.check_last(last);
    }
}

// Arrivals handed out one round per update; an update past the rounds
// fails as an ended connection.
struct FakeLayer final : game::Connection {
    // Moves the next round into the inbox. The call is counted first, so the first update reads
    // round 0, and a failing update counts too: two rounds and a loss make 3. Once the rounds are
    // used up, state() reports Ended from then on.
    netcode::Status update(double) override {
        ++updates;
        if (updates > rounds.size()) {
            ended = true;
            return core::unexpected(std::string("connection timed out"));
        }
        // Messages keep their order within a channel, but not across channels: which of two
        // channels is read first is up to the client.
        for (auto& [c, b] : rounds[updates - 1]) inbox[c].emplace_back(b.begin(), b.end());
        return netcode::Ok{};
    }
    netcode::message::ClientState state() const override {
        return ended ? netcode::message::ClientState::Ended : netcode::message::ClientState::Connected;
    }
    // Takes the oldest message of the channel, or nothing when its queue is empty; asking for a
    // channel that never had a message creates an empty queue.
    std::optional<netcode::bytes::Bytes> receive(std::uint8_t channel) override {
        auto& q = inbox[channel];
        if (q.empty()) return std::nullopt;
        auto b = std::move(q.front());
        q.pop_front();
        return b;
    }
    // Records what goes out on channel 1 as a word: "loading" for a Loading message, "command" for
    // anything else. Sends on other channels succeed without leaving a trace.
    netcode::Status send(std::uint8_t channel, netcode::bytes::View data) override {
        if (channel == 1) {
            auto m = protocol::codec::decode<ClientMessage>(std::string(data.begin(), data.end()), 4096);
            sent.push_back(m && std::holds_alternative<ClientMessage::Loading>(m->value) ? "loading" : "command");
        }
        return netcode::Ok{};
    }
    netcode::Status flush() override { return netcode::Ok{}; }
    void disconnect() override { ++disconnects; }

    // One entry per update, each a list of channel and encoded message; an empty entry is an
    // update in which nothing arrives.
    std::vector<std::vector<std::pair<std::uint8_t, std::string>>> rounds;
    // Unread messages stay here from one update to the next.
    std::map<std::uint8_t, std::deque<netcode::bytes::Bytes>> inbox;
    std::size_t updates = 0;
    bool ended = false;
    std::vector<std::string> sent;
    // Counted rather than flagged, so that a row can require exactly one disconnect.
    int disconnects = 0;
};

// With step 0, time passes only through sleep_s(), so the loop has to sleep to reach its limit.
// With step 1.0, two readings in a row give 1.0 and 2.0, which already exceeds a limit of 0.5 s.
struct FakeClock final : Clock {
    double t = 0;
    double step = 0;  // added on every reading
    double now_s() override { return t += step; }
    void sleep_s(double s) override { t += s; }
};

// Server messages travel on channel 1 and snapshots on channel 0, so the two land in separate
// inbox queues.
std::pair<std::uint8_t, std::string> msg(const ServerMessage& m) { return {1, *protocol::codec::encode(m)}; }
std::pair<std::uint8_t, std::string> snap(protocol::frame::Frame f) {
    return {0, *protocol::codec::encode(protocol::delta::snapshot(f, nullptr, 0))};
}
// Each call makes one message with one event, so the number of finished() messages in a row is the
// event count it adds. The winner may be empty.
ServerMessage finished(std::optional<std::uint8_t> winner) {
    return ServerMessage{ServerMessage::Events{9, {sim::event::Event{sim::event::Event::MatchFinished{winner}}}}};
}

TEST(PlayMatch, Table) {
    const auto ten = data_at(10);
    // The pending card makes plan() give exactly one order for this frame, which the first row
    // then finds as one command.
    auto pending = frame_at(3);
    pending.own.pending = 2;
    struct Row {
        const char* name;
        std::vector<std::vector<std::pair<std::uint8_t, std::string>>> rounds;
        double clock_step;
        double limit_s;
        std::function<void(const core::Result<MatchOutcome, ScriptError>&, const FakeLayer&)> check;
    };
    // The timeout row with 200000 empty rounds needs the time limit to come before the rounds run
    // out: 600 s / 200000 is 3 ms, so the loop must sleep longer than that per update on average.
    // Otherwise the row would end as a lost connection.
    const Row rows[] = {
        {"a welcome and a frame in one update: loading is reported before the frame's orders",
         {{msg(ServerMessage{ServerMessage::Welcome{{13, 1, 2, seat, 10, {}}}}), snap(pending)},
          {msg(finished(2))}},
         0, 60,
         [](const auto& r, const FakeLayer& l) {
             ASSERT_TRUE(r.has_value()) << r.error().message();
             // The welcome and the frame arrive together on different channels, so this order
             // shows that the welcome is handled first.
             EXPECT_EQ(l.sent, (std::vector<std::string>{"loading", "command"}));
             EXPECT_EQ(r->welcome->match_id, 2u);
             EXPECT_EQ(r->frames, 1u);
             EXPECT_EQ(r->last_tick, 3u);
             EXPECT_EQ(r->commands, 1u);
             EXPECT_EQ(r->events, 1u);
             EXPECT_EQ(r->winner, 2);
             // The loop closes the connection once after a decided match, as it does after a
             // timeout.
             EXPECT_EQ(l.disconnects, 1);
         }},
        {"only the first match-finished event decides",
         {{msg(finished(1)), msg(finished(3))}},
         0, 60,
         [](const auto& r, const FakeLayer&) {
             ASSERT_TRUE(r.has_value());
             // Both events arrive in the same update: the second is still counted, but winner 1
             // stays.
             EXPECT_EQ(r->winner, 1);
             EXPECT_EQ(r->events, 2u);
         }},
        {"a limit already passed: a timeout without an update",
         {{msg(finished(1))}},
         1.0, 0.5,
         [](const auto& r, const FakeLayer& l) {
             ASSERT_FALSE(r.has_value());
             EXPECT_EQ(r.error().message(), "the match did not finish within 0.5s");
             // The limit is checked before the first update, so the finish waiting in round 0 is
             // never delivered.
             EXPECT_EQ(l.updates, 0u);
             EXPECT_EQ(l.disconnects, 1);
         }},
        {"a server that never decides: a timeout with the limit in seconds",
         std::vector<std::vector<std::pair<std::uint8_t, std::string>>>(200000),
         0, 600,
         [](const auto& r, const FakeLayer&) {
             ASSERT_FALSE(r.has_value());
             // Whole seconds print without a decimal part, while 0.5 keeps its own.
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
             // Both empty rounds succeed and the third update fails; the loop reports its own
             // text, not the layer's "connection timed out".
             EXPECT_EQ(l.updates, 3u);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto owned = std::make_unique<FakeLayer>();
        owned->rounds = row.rounds;
        // The reference is taken before the pointer moves into the client, which owns the layer
        // from then on. It stays valid for the check because the client lives to the end of the
        // pass.
        const FakeLayer& layer = *owned;
        game::GameClient client(std::move(owned));
        FakeClock clock;
        clock.step = row.clock_step;
        // Client, layer and clock are new for each row, so counters and time start at zero.
        auto r = play_match(client, ten, row.limit_s, clock);
        row.check(r, layer);
    }
}

// The cause is the bare inner text without the prefix of the message: "lobby connection: refused"
// has the cause "refused". Only errors wrapping a lobby, network or thread failure have one; a
// fingerprint, refusal or kick carries its reason in the text alone, and a closed lobby has none.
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
