// A client's link: the command budget, the sight check of aimed orders,
// acknowledgements, baselines and strikes, with what they log.
#include "server/link.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logging/logging.h"
#include "protocol/delta.h"

namespace {

using protocol::frame::Frame;
using server::link::FramePtr;
using server::link::Link;
using sim::command::Command;
using sim::command::Waypoint;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::Target;

// Passed to command and strike calls and expected back as client=7 in the log texts below, so the
// two must change together.
constexpr std::uint64_t client = 7;

// Fills in ids only and leaves each entry's value at its default, because these tests ask whether
// an id is present, not what is known about it.
FramePtr frame_at(std::uint64_t tick, std::vector<std::uint32_t> units = {}, std::vector<std::uint32_t> structures = {}) {
    auto f = std::make_shared<Frame>();
    f->tick = tick;
    for (auto u : units) f->units.push_back(UnitId{u}, {});
    for (auto s : structures) f->structures.push_back(StructureId{s}, {});
    return f;
}

Command move() { return Command::Move{{UnitId{1}}, {10, 10}}; }

// Keeps only warnings from server::link and renders each as its full text, so the level, the
// message, the fields and their order are all compared.
std::vector<std::string> warnings(const logging::Capture& cap) {
    std::vector<std::string> out;
    for (const auto& r : cap.at(logging::Level::warn, "server::link")) out.push_back(r.text());
    return out;
}

// Spends the budget without recording a frame in between, since tokens come in only through
// record(). The 41st command finds none left: it is dropped with a strike, but its sequence number
// still counts.
TEST(Link, TheBudgetAllowsFortyAtOnceAndRefillsToFortyAtMost) {
    logging::Capture cap;
    Link link(2);
    for (std::uint32_t i = 1; i <= 40; ++i) EXPECT_FALSE(link.command(client, i, move()));
    EXPECT_EQ(link.queued().size(), 40u);
    EXPECT_EQ(link.strikes(), 0u);
    // A command over the limit returns no refusal text, just like an accepted one; only the queue,
    // the strike count and the log tell them apart.
    EXPECT_FALSE(link.command(client, 41, move()));
    EXPECT_EQ(link.queued().size(), 40u);
    EXPECT_EQ(link.strikes(), 1u);
    EXPECT_EQ(link.last_sequence(), 41u);
    EXPECT_EQ(warnings(cap), std::vector<std::string>{"warn server::link: command over the rate limit client=7 strikes=1"});

    // The next tick brings 40 / 20 tokens: two more commands.
    link.record(frame_at(1), 40.0f / 20);
    // Recording a frame empties the queue as well as adding tokens. The balance is 0 + 2, so the
    // refused 41st command did not push it below zero.
    EXPECT_TRUE(link.queued().empty());
    EXPECT_FLOAT_EQ(link.tokens(), 2.0f);
    EXPECT_FALSE(link.command(client, 42, move()));
    EXPECT_FALSE(link.command(client, 43, move()));
    EXPECT_FALSE(link.command(client, 44, move()));
    EXPECT_EQ(link.queued().size(), 2u);
    // Commands 42 and 43 spend the two tokens, and 44 finds none and is the second strike.
    EXPECT_EQ(link.strikes(), 2u);

    // Fifty refills of 3 would add 150 tokens, so the balance has to stop at the cap of 40; the
    // single refill of 1000 below tests the same cap in one jump.
    for (int i = 0; i < 50; ++i) link.record(frame_at(2 + i), 3.0f);
    EXPECT_EQ(link.tokens(), 40.0f);
    link.record(frame_at(60), 1000.0f);
    EXPECT_EQ(link.tokens(), 40.0f);
}

// Runs every order twice, with a frame that holds units 1 and 5 and structure 9, and with no frame
// at all. Aimed orders must pass only when the target's id is in the newest frame; orders at a
// point must pass both times.
TEST(Link, AimedOrdersNeedTheirTargetInTheNewestFrame) {
    struct Case {
        const char* name;
        Command command;
        bool checked;  // aimed at a unit or structure
        bool target_in_frame;
    };
    // Units and structures are looked up separately: id 5 is in the frame as a unit, so the attack
    // on structure 5 must still be refused.
    const Case cases[] = {
        {"attack on a seen unit", Command::Attack{{UnitId{1}}, Target::unit(UnitId{5})}, true, true},
        {"attack on an unseen unit", Command::Attack{{UnitId{1}}, Target::unit(UnitId{6})}, true, false},
        {"attack on a seen structure", Command::Attack{{UnitId{1}}, Target::structure(StructureId{9})}, true, true},
        {"attack on an unseen structure", Command::Attack{{UnitId{1}}, Target::structure(StructureId{5})}, true,
         false},
        {"queued attack on an unseen unit",
         Command::Enqueue{{UnitId{1}}, Waypoint{Waypoint::Attack{Target::unit(UnitId{6})}}}, true, false},
        {"power on an unseen unit", Command::CastPowerOn{"heal", UnitId{6}}, true, false},
        {"power on a seen unit", Command::CastPowerOn{"heal", UnitId{5}}, true, true},
        {"move", Command::Move{{UnitId{1}}, {3, 4}}, false, false},
        {"attack-move", Command::AttackMove{{UnitId{1}}, {3, 4}}, false, false},
        {"rush", Command::Rush{{UnitId{1}}, {3, 4}}, false, false},
        {"power at a point", Command::CastPower{"fire", {3, 4}}, false, false},
        {"queued move", Command::Enqueue{{UnitId{1}}, Waypoint{Waypoint::Move{{3, 4}}}}, false, false},
    };
    for (const Case& c : cases) {
        for (const bool empty_history : {false, true}) {
            logging::Capture cap;
            Link link(0);
            if (!empty_history) link.record(frame_at(3, {1, 5}, {9}), 0);
            const auto refused = link.command(client, 12, c.command);
            // Without a recorded frame nothing counts as seen, so even the targets marked as
            // present are refused.
            const bool expect_refused = c.checked && (empty_history || !c.target_in_frame);
            EXPECT_EQ(refused.has_value(), expect_refused) << c.name << empty_history;
            if (refused) {
                EXPECT_EQ(*refused, "you cannot see that target") << c.name;
            }
            EXPECT_EQ(link.queued().size(), expect_refused ? 0u : 1u) << c.name << empty_history;
            // A refusal for sight is free: it takes no token, adds no strike and logs nothing, as
            // an honest client may aim at something that has just gone out of view. An accepted
            // order leaves 40 - 1 = 39.
            EXPECT_EQ(link.tokens(), expect_refused ? 40.0f : 39.0f) << c.name << empty_history;
            EXPECT_EQ(link.strikes(), 0u) << c.name;
            EXPECT_EQ(link.last_sequence(), 12u) << c.name;
            EXPECT_TRUE(cap.records().empty()) << c.name;
        }
    }
}

TEST(Link, MalformedCommandsAreStruckAndStillRaiseTheSequence) {
    logging::Capture cap;
    Link link(0);
    link.command(client, 9, move());
    // One unit over the limit of 256 named in the warning below.
    Command big = Command::Move{std::vector<UnitId>(257, UnitId{1}), {1, 1}};
    EXPECT_FALSE(link.command(client, 5, big));  // an older sequence number
    EXPECT_FALSE(link.command(client, 30, big));
    EXPECT_EQ(link.last_sequence(), 30u);
    EXPECT_EQ(link.queued().size(), 1u);
    EXPECT_EQ(link.strikes(), 2u);
    // Only the valid move paid a token; the two malformed commands cost a strike each instead.
    EXPECT_EQ(link.tokens(), 39.0f);
    ASSERT_EQ(warnings(cap).size(), 2u);
    EXPECT_EQ(warnings(cap)[1],
              "warn server::link: malformed command: an order may name at most 256 units, got 257 client=7 strikes=2");
}

TEST(Link, AcknowledgementsOnlyMoveForwardToKeptFrames) {
    Link link(0);
    EXPECT_FALSE(link.baseline());
    link.ack(0);  // nothing recorded yet
    EXPECT_FALSE(link.acked());
    for (std::uint64_t t = 1; t <= 40; ++t) link.record(frame_at(t), 0);
    ASSERT_EQ(link.history().size(), 32u);
    // The history keeps the newest 32 frames, so after ticks 1 to 40 the oldest one left is 40 -
    // 32 + 1 = 9.
    EXPECT_EQ(link.history().front()->tick, 9u);

    link.ack(60);  // never sent
    EXPECT_FALSE(link.acked());
    link.ack(5);  // left the history
    EXPECT_FALSE(link.acked());
    link.ack(35);
    EXPECT_EQ(link.acked(), 35u);
    link.ack(30);
    EXPECT_EQ(link.acked(), 35u);
    link.ack(35);
    EXPECT_EQ(link.acked(), 35u);
    ASSERT_TRUE(link.baseline());
    EXPECT_EQ(link.baseline()->tick, 35u);
    // The history starts at tick 9, so index 26 holds tick 9 + 26 = 35.
    EXPECT_EQ(link.baseline().get(), link.history()[26].get());  // shared, not copied

    // Once frame 35 leaves the history there is no baseline and the next
    // snapshot is complete.
    for (std::uint64_t t = 41; t <= 67; ++t) link.record(frame_at(t), 0);
    // Recording up to tick 67 leaves 36 to 67 in the history, so 35 has only just dropped out. The
    // acknowledged number stays, but no frame stands behind it any more.
    EXPECT_EQ(link.acked(), 35u);
    EXPECT_FALSE(link.baseline());
    const auto s = protocol::delta::snapshot(*frame_at(68, {1, 2}), link.baseline().get(), link.last_sequence());
    EXPECT_FALSE(s.baseline);
    // With a null baseline both units of the frame are sent as changed.
    EXPECT_EQ(s.units.changed.size(), 2u);
}

TEST(Link, StrikesAreLoggedAtFirstAndThenAtPowersOfTwo) {
    logging::Capture cap;
    Link link(1);
    std::vector<std::string> logged;
    for (int i = 0; i < 17; ++i) link.strike(client, "bad client message: x");
    for (const auto& r : cap.at(logging::Level::warn, "server::link")) {
        EXPECT_EQ(r.message, "bad client message: x");
        EXPECT_EQ(r.field("client"), "7");
        logged.push_back(r.field("strikes"));
    }
    // The first four strikes are each logged, then only 8 and 16; the seventeenth is counted but
    // adds no record.
    EXPECT_EQ(logged, (std::vector<std::string>{"1", "2", "3", "4", "8", "16"}));
    EXPECT_EQ(link.strikes(), 17u);
}

}  // namespace
