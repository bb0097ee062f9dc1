// The session in memory, driven by made-up client ids and encoded client
// messages; every output is decoded and written as one line, so the tests
// check the order of what leaves as well as its contents.
#include "server/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "logging/logging.h"
#include "protocol/codec.h"
#include "scene.h"
#include "sim/bot/think.h"
#include "sim/digest.h"

namespace {

using protocol::game::ClientMessage;
using protocol::game::SeatInfo;
using protocol::game::ServerMessage;
using protocol::ticket::Ticket;
using server::session::Lineup;
using server::session::Outgoing;
using server::session::Session;

// Also written out as "match 7" in the expected log fields of the refused tickets.
constexpr std::uint64_t match_id = 7;

// Seats 0 and 1 are people, 2 and 3 bots.
Lineup lineup() {
    const auto& h = server_test::heroes();
    return {{{0, "Ann", h[0], false}, {1, "Bob", h[1], false}, {2, "Cy", h[2], true}, {3, "Di", h[3], true}},
            match_id,
            3};
}

// The default stride of 1 sends a snapshot every tick. A refused line-up throws, so a test never
// runs on without a session.
Session session(std::uint64_t stride = 1, Lineup l = lineup()) {
    auto s = Session::create(server_test::default_data(), l, stride);
    if (!s) throw std::runtime_error(s.error().message());
    return *std::move(s);
}

// The encoded result is dereferenced unchecked, so callers must pass a message that can be
// encoded.
std::string bytes_of(const ClientMessage& m) { return *protocol::codec::encode(m); }
std::string ack(std::uint64_t tick) { return bytes_of(ClientMessage{ClientMessage::Ack{tick}}); }
std::string loading(std::uint8_t p) { return bytes_of(ClientMessage{ClientMessage::Loading{p}}); }
std::string command(std::uint32_t seq, sim::command::Command c) {
    return bytes_of(ClientMessage{ClientMessage::Command{seq, std::move(c)}});
}

// "reliable 4 welcome seat 0", "reliable 4 loading 0:50 1:0 2:100 3:100",
// "reliable 4 events 12 rejected", "reliable 4 kicked too many invalid
// messages", "unreliable 4 snapshot 12", "disconnect 4".
std::string line(const Outgoing& o) {
    // Holds one overload for each kind of output. Bytes that do not decode become the word
    // "undecodable", so a bad message shows up as a differing line in the comparison.
    struct Text {
        std::string operator()(const Outgoing::Disconnect& d) const { return "disconnect " + std::to_string(d.client); }
        std::string operator()(const Outgoing::Unreliable& u) const {
            // Unreliable bytes are a bare Snapshot, while reliable bytes are a ServerMessage that
            // wraps one of several kinds.
            auto s = protocol::codec::decode<protocol::delta::Snapshot>(u.bytes, protocol::game::server_message_limit);
            if (!s) return "unreliable " + std::to_string(u.client) + " undecodable";
            return "unreliable " + std::to_string(u.client) + " snapshot " + std::to_string(s->tick);
        }
        std::string operator()(const Outgoing::Reliable& r) const {
            auto m = protocol::codec::decode<ServerMessage>(r.bytes, protocol::game::server_message_limit);
            std::string out = "reliable " + std::to_string(r.client) + " ";
            if (!m) return out + "undecodable";
            if (auto* w = std::get_if<ServerMessage::Welcome>(&m->value))
                return out + "welcome seat " + std::to_string(w->welcome.seat);
            if (auto* k = std::get_if<ServerMessage::Kicked>(&m->value)) return out + "kicked " + k->reason;
            if (auto* l = std::get_if<ServerMessage::Loading>(&m->value)) {
                out += "loading";
                for (auto [seat, p] : l->seats) out += " " + std::to_string(seat) + ":" + std::to_string(p);
                return out;
            }
            // Whatever is left must be Events; std::get throws for another kind, so a new kind of
            // server message needs its own branch above.
            const auto& e = std::get<ServerMessage::Events>(m->value);
            out += "events " + std::to_string(e.tick);
            // Only rejections are spelled out. Other events leave just the tick in the line, so
            // tests need not know what else happened in the match.
            for (const auto& ev : e.events)
                if (auto* r = std::get_if<sim::event::Event::Rejected>(&ev.value))
                    out += " rejected " + std::to_string(r->seat) + " " + r->reason;
            return out;
        }
    };
    return std::visit(Text{}, o.value);
}

std::vector<std::string> lines(const std::vector<Outgoing>& out) {
    std::vector<std::string> v;
    for (const auto& o : out) v.push_back(line(o));
    return v;
}

using Lines = std::vector<std::string>;

TEST(SessionCreate, ChecksTheLineupThenTheHeroesThenTheMatch) {
    struct Case {
        const char* name;
        Lineup lineup;
        std::string error;
    };
    Lineup out_of_order = lineup();
    out_of_order.seats[1].seat = 2;
    out_of_order.seats[0].hero.reset();  // not looked at: the line-up fails first
    // Seats 1 and 3 both lack a hero, and the error must name the lower one.
    Lineup no_hero = lineup();
    no_hero.seats[1].hero.reset();
    no_hero.seats[3].hero.reset();
    Lineup unknown = lineup();
    unknown.seats[2].hero = "nobody";
    // Seats 0 to 2 are in order and have known heroes, so this line-up gets past the session's own
    // checks and is refused when the match is set up. Only the kind of error is compared, not its
    // text.
    Lineup three = lineup();
    three.seats.pop_back();
    const Case cases[] = {
        {"seats out of order", out_of_order, "lineup seats must be 0, 1, 2, ... in order"},
        {"a seat without a hero", no_hero, "seat 1 has no hero"},
        {"an unknown hero", unknown, "unknown hero nobody"},
    };
    for (const Case& c : cases) {
        auto s = Session::create(server_test::default_data(), c.lineup, 1);
        ASSERT_FALSE(s) << c.name;
        EXPECT_EQ(s.error().message(), c.error) << c.name;
    }
    auto short_lineup = Session::create(server_test::default_data(), three, 1);
    ASSERT_FALSE(short_lineup);
    EXPECT_TRUE(std::holds_alternative<server::session::SessionError::Setup>(short_lineup.error().value));
}

TEST(SessionCreate, StartsWithHumanSeatsVacantAndBotsLoaded) {
    // A stride of 0 is raised to 1.
    Session s = session(0);
    EXPECT_EQ(s.frame_stride(), 1u);
    EXPECT_EQ(s.takeover_ticks(), s.match().world().ticks(server_test::default_data().matchmaking.bot_takeover_after_s));
    EXPECT_EQ(s.takeover_ticks(), 900u);  // 45 s at 20 ticks a second
    // Maps each vacant human seat to the tick since which it has been empty; bot seats are never
    // listed here.
    EXPECT_EQ(s.vacant(), (std::map<std::uint8_t, std::uint64_t>{{0, 0}, {1, 0}}));
    EXPECT_EQ(s.loading(), (std::map<std::uint8_t, std::uint8_t>{{0, 0}, {1, 0}, {2, 100}, {3, 100}}));
    EXPECT_EQ(s.humans(), 2u);
    // Seats 0 and 1 still stand at 0, but a seat without a client does not hold the others up.
    EXPECT_TRUE(s.all_loaded());  // nobody connected
    EXPECT_FALSE(s.bot_controls(0));
    EXPECT_TRUE(s.bot_controls(2));
    // A seat number past the line-up also reads as played by a bot.
    EXPECT_TRUE(s.bot_controls(9));
    ASSERT_EQ(s.brains().size(), 4u);
    // Human seats have a brain too, ready for a takeover, and the index equals the seat; the
    // takeover test relies on that when it reads brains()[0].
    for (std::uint8_t i = 0; i < 4; ++i) EXPECT_EQ(s.brains()[i].seat, i);
}

// A ticket has to name this match and a human seat in its line-up. Anything else gets the reason
// first and the disconnect after it, and leaves one warning that shows what the ticket said.
TEST(SessionJoin, RefusesTicketsNotForAHumanSeatOfThisMatch) {
    struct Case {
        const char* name;
        std::optional<Ticket> ticket;
        std::string logged;
    };
    const Case cases[] = {
        {"no ticket", std::nullopt, "none"},
        {"another match", Ticket{8, 0}, "match 8 seat 0"},
        {"a seat past the line-up", Ticket{match_id, 4}, "match 7 seat 4"},
        {"a bot seat", Ticket{match_id, 2}, "match 7 seat 2"},
    };
    for (const Case& c : cases) {
        logging::Capture cap;
        Session s = session();
        EXPECT_EQ(lines(s.join(5, c.ticket)),
                  (Lines{"reliable 5 kicked this connect token is not for this match", "disconnect 5"}))
            << c.name;
        EXPECT_FALSE(s.link(5)) << c.name;
        // A refused client takes no seat, so both human seats stay vacant.
        EXPECT_EQ(s.vacant_seats(), 2u) << c.name;
        const auto warned = cap.at(logging::Level::warn, "server::session");
        ASSERT_EQ(warned.size(), 1u) << c.name;
        EXPECT_EQ(warned[0].message, "refusing a client without a ticket for this match");
        EXPECT_EQ(warned[0].field("client"), "5");
        EXPECT_EQ(warned[0].field("ticket"), c.logged) << c.name;
    }
}

// A name that is not text cannot be sent in any message: its seat's client
// is refused once, with one log line, and everyone else is sent the name
// with U+FFFD for the bad bytes, so that their welcome and frames still go.
TEST(SessionJoin, ASeatWhoseNameIsNotTextIsRefusedAndTheOthersStillServed) {
    Lineup l = lineup();
    // The byte 0xFF never occurs in valid UTF-8.
    l.seats[0].name = "Ann\xff";
    logging::Capture cap;
    Session s = session(1, l);
    EXPECT_EQ(lines(s.join(5, Ticket{match_id, 0})),
              (Lines{"reliable 5 kicked the player name is not valid UTF-8 text", "disconnect 5"}));
    EXPECT_FALSE(s.link(5));
    EXPECT_TRUE(s.vacant().contains(0));
    // Counts records of every level, and the same count is checked again at the end: replacing the
    // name for client 6 must not log anything further.
    ASSERT_EQ(cap.records().size(), 1u);
    EXPECT_EQ(cap.records()[0].level, logging::Level::warn);
    EXPECT_EQ(cap.records()[0].message, "refusing a client whose player name is not valid UTF-8");
    EXPECT_EQ(cap.records()[0].field("seat"), "0");

    const auto joined = s.join(6, Ticket{match_id, 1});
    ASSERT_EQ(lines(joined), (Lines{"reliable 6 welcome seat 1", "reliable 6 loading 0:0 1:0 2:100 3:100"}));
    const auto welcome = protocol::codec::decode<ServerMessage>(std::get<Outgoing::Reliable>(joined[0].value).bytes,
                                                                protocol::game::server_message_limit);
    // EF BF BD is U+FFFD in UTF-8, and it stands in for the one bad byte.
    EXPECT_EQ(std::get<ServerMessage::Welcome>(welcome->value).welcome.seats[0].name, "Ann\xEF\xBF\xBD");
    for (int i = 1; i <= 3; ++i) {
        // With a stride of 1, step i must bring snapshot i. Searching for it lets the step carry
        // other messages too.
        const auto sent = lines(s.step());
        EXPECT_NE(std::find(sent.begin(), sent.end(), "unreliable 6 snapshot " + std::to_string(i)), sent.end());
    }
    EXPECT_EQ(cap.records().size(), 1u);
}

TEST(SessionJoin, WelcomesWithTheLineupAndTheNewestClientWinsTheSeat) {
    Session s = session();
    const auto first = s.join(9, Ticket{match_id, 0});
    EXPECT_EQ(lines(first), (Lines{"reliable 9 welcome seat 0", "reliable 9 loading 0:0 1:0 2:100 3:100"}));
    const auto welcome = protocol::codec::decode<ServerMessage>(std::get<Outgoing::Reliable>(first[0].value).bytes,
                                                                protocol::game::server_message_limit);
    const auto& w = std::get<ServerMessage::Welcome>(welcome->value).welcome;
    // Written as a plain number, so a change of protocol version has to be repeated here.
    EXPECT_EQ(w.protocol, 13u);
    EXPECT_EQ(w.fingerprint, s.fingerprint());
    EXPECT_EQ(w.match_id, match_id);
    EXPECT_EQ(w.tick_rate, 20u);
    EXPECT_EQ(w.seats, lineup().seats);
    EXPECT_EQ(s.vacant_seats(), 1u);
    // Seat 0 now has a client that has loaded nothing, so the session no longer counts as loaded.
    EXPECT_FALSE(s.all_loaded());

    // Another client on the same seat displaces the first; the seat is never
    // vacant in between.
    EXPECT_EQ(lines(s.join(4, Ticket{match_id, 0})),
              (Lines{"disconnect 9", "reliable 4 welcome seat 0", "reliable 4 loading 0:0 1:0 2:100 3:100"}));
    EXPECT_FALSE(s.link(9));
    EXPECT_EQ(s.seat_of(4), 0);
    EXPECT_FALSE(s.vacant().contains(0));
    EXPECT_TRUE(s.receive(9, ack(0)).empty());  // the displaced client is not heard

    // The same client moving to another seat leaves its first seat vacant.
    for (int i = 0; i < 3; ++i) s.step();
    s.join(4, Ticket{match_id, 1});
    EXPECT_EQ(s.seat_of(4), 1);
    // Seat 0 is vacant since tick 3, when the client moved, and not since tick 0, which is why the
    // match was stepped first. Seat 1 has left the list.
    EXPECT_EQ(s.vacant(), (std::map<std::uint8_t, std::uint64_t>{{0, 3}}));
}

TEST(SessionJoin, AnEmptySeatIsPlayedByItsBrainAfterTheTakeoverTime) {
    Session s = session();
    const auto brain0 = s.brains()[0];
    // Covers ticks 0 to 899: the bot must stay out for all of them and be in control at exactly
    // 900.
    while (s.match().state().tick < s.takeover_ticks()) {
        EXPECT_FALSE(s.bot_controls(0));
        s.step();
    }
    EXPECT_EQ(s.brains()[0], brain0);  // never thought
    EXPECT_TRUE(s.bot_controls(0));
    for (int i = 0; i < 40; ++i) s.step();
    // Asks only that the brain has begun to play within 40 ticks, not on which tick.
    EXPECT_TRUE(s.brains()[0].started);

    // A client takes the seat back at once; when it leaves, the clock starts
    // again from the tick it left.
    s.join(4, Ticket{match_id, 0});
    EXPECT_FALSE(s.bot_controls(0));
    for (int i = 0; i < 5; ++i) s.step();
    const std::uint64_t left = s.match().state().tick;
    s.leave(4);
    s.leave(4);  // twice changes nothing
    // The seat is vacant since tick 900 + 40 + 5 = 945, so the earlier absence no longer counts
    // towards a takeover.
    EXPECT_EQ(s.vacant().at(0), left);
    EXPECT_FALSE(s.bot_controls(0));
    EXPECT_TRUE(s.bot_controls(2));
}

// Follows the loading values of two clients. A rise is told to every client, the sender included,
// in ascending client id and not in the order they joined; a value that is equal or lower is
// dropped in silence.
TEST(SessionReceive, LoadingOnlyRisesAndEachRiseIsToldToEveryClient) {
    Session s = session();
    s.join(9, Ticket{match_id, 1});
    s.join(4, Ticket{match_id, 0});
    EXPECT_EQ(lines(s.receive(9, loading(50))),
              (Lines{"reliable 4 loading 0:0 1:50 2:100 3:100", "reliable 9 loading 0:0 1:50 2:100 3:100"}));
    EXPECT_TRUE(s.receive(9, loading(30)).empty());
    EXPECT_EQ(s.loading().at(1), 50);
    EXPECT_EQ(lines(s.receive(9, loading(80))),
              (Lines{"reliable 4 loading 0:0 1:80 2:100 3:100", "reliable 9 loading 0:0 1:80 2:100 3:100"}));
    EXPECT_TRUE(s.receive(4, loading(0)).empty());
    // A value of 250 is cut to 100, which is why the 100 sent next is no rise and gets no answer.
    EXPECT_EQ(lines(s.receive(4, loading(250))),
              (Lines{"reliable 4 loading 0:100 1:80 2:100 3:100", "reliable 9 loading 0:100 1:80 2:100 3:100"}));
    EXPECT_TRUE(s.receive(4, loading(100)).empty());
    // Seat 1 is still at 80.
    EXPECT_FALSE(s.all_loaded());
    s.receive(9, loading(100));
    EXPECT_TRUE(s.all_loaded());
    // Lower, repeated and oversized loading values are tolerated; none of them cost client 4 a
    // strike.
    EXPECT_EQ(s.link(4)->strikes(), 0u);
    EXPECT_TRUE(s.receive(77, loading(100)).empty());  // never joined
}

TEST(SessionReceive, BadMessagesAreStruckAndTheHundredthStrikeKicks) {
    logging::Capture cap;
    Session s = session();
    s.join(4, Ticket{match_id, 0});
    s.step();
    std::string padded = ack(1);
    // Exactly 4096 bytes is still within the limit, so the acknowledgement at the front is read
    // and takes effect.
    padded.resize(4096, '\0');  // bytes after the message are not read
    EXPECT_TRUE(s.receive(4, padded).empty());
    EXPECT_EQ(s.link(4)->strikes(), 0u);
    EXPECT_EQ(s.link(4)->acked(), 1u);
    // One byte more makes 4097. The content would still decode, so it is the length alone that
    // earns this strike.
    padded.push_back('\0');
    EXPECT_TRUE(s.receive(4, padded).empty());
    EXPECT_EQ(s.link(4)->strikes(), 1u);
    EXPECT_TRUE(s.receive(4, std::string("\x07", 1)).empty());
    const auto warned = cap.at(logging::Level::warn, "server::link");
    ASSERT_EQ(warned.size(), 2u);
    EXPECT_EQ(warned[0].message, "bad client message: message of 4097 bytes is over the 4096 byte limit");
    EXPECT_EQ(warned[1].message.rfind("bad client message: could not decode message: ", 0), 0u) << warned[1].message;

    // Two strikes are already counted, so these 97 messages bring the total to 99, and none of
    // them may be answered.
    for (int i = 3; i < 100; ++i) ASSERT_TRUE(s.receive(4, "\x07").empty()) << i;
    // Moves the match from tick 1 to tick 5, so that the vacancy noted at the kick can be told
    // from one noted at the start or at the join.
    for (int i = 0; i < 4; ++i) s.step();
    EXPECT_EQ(lines(s.receive(4, "\x07")), (Lines{"reliable 4 kicked too many invalid messages", "disconnect 4"}));
    EXPECT_FALSE(s.link(4));
    EXPECT_EQ(s.vacant().at(0), 5u);
    // The client is gone after the kick, so further bytes are ignored and no second kick is sent.
    EXPECT_TRUE(s.receive(4, "\x07").empty());
}

// The refusal comes straight back from receive() as an event with the match's current tick, 0
// before the first step and 1 after it, and does not wait for the next step.
TEST(SessionReceive, AnOrderAtAnUnseenTargetIsAnsweredWithARejection) {
    Session s = session();
    s.join(4, Ticket{match_id, 0});
    const auto far = server_test::place(s.match(), 2, "dw_axeman", s.match().world().map().centre);
    const sim::command::Command attack = sim::command::Command::Attack{{}, sim::state::Target::unit(far)};
    // Before any frame was recorded, and again once one was.
    EXPECT_EQ(lines(s.receive(4, command(1, attack))),
              (Lines{"reliable 4 events 0 rejected 0 you cannot see that target"}));
    s.step();
    // Guards the case itself: if seat 0 could see the unit, the attack would be accepted and the
    // check below would mean nothing.
    ASSERT_FALSE(s.link(4)->newest()->units.contains(far));
    EXPECT_EQ(lines(s.receive(4, command(2, attack))),
              (Lines{"reliable 4 events 1 rejected 0 you cannot see that target"}));
    // Both refusals are free of strikes, yet their sequence numbers count as handled.
    EXPECT_EQ(s.link(4)->strikes(), 0u);
    EXPECT_EQ(s.link(4)->last_sequence(), 2u);
    // An order at a point is queued and goes into the next tick.
    EXPECT_TRUE(s.receive(4, command(3, sim::command::Command::Move{{}, {10, 10}})).empty());
    EXPECT_EQ(s.link(4)->queued().size(), 1u);
    s.step();
    EXPECT_TRUE(s.link(4)->queued().empty());
}

// Joins client 9 before client 4 and steps with a stride of 2. Snapshots may leave on even ticks
// only, while events leave on any tick, and the output is grouped by client in ascending id.
TEST(SessionStep, SnapshotsFollowTheStrideEventsEveryTickAndEachLinkItsOwnOrder) {
    Session s = session(2);
    s.join(9, Ticket{match_id, 1});
    s.join(4, Ticket{match_id, 0});
    for (std::uint64_t t = 1; t <= 6; ++t) {
        // An order the match refuses: its refusal is an event of the tick.
        if (t == 2 || t == 3)
            s.receive(4, command(static_cast<std::uint32_t>(t),
                                 sim::command::Command::BuyUpgrade{sim::state::Shop::Armory, "no_such_line"}));
        const Lines out = lines(s.step());
        if (t == 2 || t == 3) {
            ASSERT_FALSE(out.empty()) << t;
            // Compares only the start of the line, since the match's own wording of the refusal
            // follows. Tick 3 shows that events also leave when no snapshot is due.
            EXPECT_EQ(out[0].rfind("reliable 4 events " + std::to_string(t) + " rejected 0 ", 0), 0u) << out[0];
            if (t == 2) {
                // On a snapshot tick the same client's snapshot comes directly after its events.
                EXPECT_EQ(out[1], "unreliable 4 snapshot 2");
            }
        }
        Lines snapshots;
        for (const auto& l : out)
            if (l.rfind("unreliable", 0) == 0) snapshots.push_back(l);
        if (t % 2 == 0) {
            EXPECT_EQ(snapshots, (Lines{"unreliable 4 snapshot " + std::to_string(t),
                                        "unreliable 9 snapshot " + std::to_string(t)}));
        } else {
            EXPECT_TRUE(snapshots.empty()) << t;
        }
        // Per client, its events come before its snapshot; client 4 first.
        bool seen9 = false;
        // The spaces on both sides pick out the client id: "unreliable 9 snapshot 4" does not
        // match " 4 " because nothing follows its tick.
        for (const auto& l : out) {
            if (l.find(" 9 ") != std::string::npos) seen9 = true;
            if (l.find(" 4 ") != std::string::npos) {
                EXPECT_FALSE(seen9) << l;
            }
        }
        // A frame is recorded on every tick, including those that send no snapshot, so the history
        // grows by one each step.
        EXPECT_EQ(s.link(4)->history().size(), t);
        EXPECT_EQ(s.link(4)->newest()->tick, t);
    }
    // Acknowledged frames become baselines: the next snapshot is a delta.
    s.receive(4, ack(6));
    // This is tick 7, which sends no snapshot with a stride of 2; the next step reaches tick 8,
    // which does.
    s.step();
    const auto out = s.step();
    for (const auto& o : out)
        if (const auto* u = std::get_if<Outgoing::Unreliable>(&o.value)) {
            const auto snap = protocol::codec::decode<protocol::delta::Snapshot>(u->bytes, protocol::game::server_message_limit);
            ASSERT_TRUE(snap);
            // Client 4 acknowledged tick 6 and gets a delta against it. Client 9 never
            // acknowledged anything, so its snapshot stays complete.
            EXPECT_EQ(snap->baseline, u->client == 4 ? std::optional<std::uint64_t>(6) : std::nullopt);
        }
}

TEST(SessionStep, RevealAllShowsEverySeatTheWholeMatch) {
    Session s = session();
    // Set before the step, because the step records the frame that is checked.
    s.set_reveal_all(true);
    s.join(4, Ticket{match_id, 0});
    s.step();
    EXPECT_EQ(s.link(4)->newest()->structures.size(), s.match().state().structures.size());
    EXPECT_EQ(s.link(4)->newest()->units.size(), s.match().state().units.size());
}

}  // namespace

namespace {

// Bytes from anywhere: random lengths and contents, and valid messages with
// a few bytes changed. Nothing crashes, every bad message costs one strike,
// and the client is kicked exactly at the hundredth.
TEST(SessionReceive, RandomBytesAreStruckOrReadNeverTrusted) {
    logging::Capture quiet;  // thousands of strikes
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937_64 rng(20261219);
    const std::vector<std::string> valid = {ack(3), loading(40), command(1, sim::command::Command::Move{{}, {1, 1}}),
                                            command(2, sim::command::Command::Attack{{}, sim::state::Target{}})};
    for (int round = 0; round < 20; ++round) {
        Session s = session();
        s.join(4, Ticket{match_id, 0});
        s.step();
        // A round ends at the kick or after 400 messages, whichever comes first.
        for (int i = 0; i < 400 && s.link(4); ++i) {
            std::string bytes;
            if (rng() % 2) {
                // The first round draws lengths up to 4999 and so goes past the 4096 byte limit.
                // Later rounds stay below 64, where the decoder itself does the refusing. A length
                // of 0 can occur in either.
                bytes.resize(rng() % (round == 0 ? 5000 : 64));
                for (char& b : bytes) b = static_cast<char>(rng());
            } else {
                bytes = valid[rng() % valid.size()];
                // The three writes may hit the same byte or put back the value it had, so a
                // changed message can still be valid.
                for (int k = 0; k < 3; ++k)
                    if (!bytes.empty()) bytes[rng() % bytes.size()] = static_cast<char>(rng());
            }
            const std::uint32_t before = s.link(4)->strikes();
            const auto out = s.receive(4, bytes);
            // Decodes the bytes a second time, under the same limit, to learn independently of the
            // session whether they count as bad.
            const bool bad = !protocol::codec::decode<ClientMessage>(bytes, protocol::game::client_message_limit);
            if (!s.link(4)) {
                // The link has just gone, so this message must have been the hundredth strike,
                // with 99 before it.
                EXPECT_EQ(before + 1, 100u);
                EXPECT_EQ(lines(out), (Lines{"reliable 4 kicked too many invalid messages", "disconnect 4"}));
                break;
            }
            // Nothing is claimed about readable messages, since they can be struck too: the match
            // does not step inside this loop, so the command budget is not refilled and further
            // valid orders run over it.
            if (bad) {
                EXPECT_EQ(s.link(4)->strikes(), before + 1);
            }
            for (const auto& l : lines(out)) EXPECT_NE(l.find("reliable"), std::string::npos) << l;
        }
    }
}

}  // namespace

namespace {

// One tick's command list is the bots' orders first, in seat order, then each
// link's queue by ascending client id, whatever order the clients' messages
// came in. Commands are applied one after the other and each group order takes
// the next march number, so the order shows in the state: the tick must end
// exactly as a copy of the match advanced with the list in that order.
TEST(SessionStep, BotsOrdersComeFirstThenEachLinksQueueByClientId) {
    Session s = session();
    // The higher client id sits in the lower seat and joins first, so ordering by client id gives
    // a different result from ordering by seat or by arrival.
    s.join(9, Ticket{match_id, 0});
    s.join(4, Ticket{match_id, 1});

    // Run until the bots give a group order, so that they draw march numbers
    // in the same tick as the clients.
    const auto is_group_order = [](const sim::command::Commanded& c) {
        return std::holds_alternative<sim::command::Command::Move>(c.command.value) ||
               std::holds_alternative<sim::command::Command::AttackMove>(c.command.value) ||
               std::holds_alternative<sim::command::Command::Rush>(c.command.value);
    };
    // Works out what the bots will order in the next tick by asking each controlling brain about
    // the present state. The results are only collected, so the session itself does not move on.
    // Both clients hold their seats, which leaves seats 2 and 3.
    const auto bots_orders = [&] {
        std::vector<sim::command::Commanded> orders;
        for (const auto& brain : s.brains())
            if (s.bot_controls(brain.seat))
                for (auto& c : sim::bot::think(s.match().world(), s.match().state(), brain).orders) orders.push_back(c);
        return orders;
    };
    // The limit turns bots that never give a group order into a failed assertion below instead of
    // an endless loop. The loop stops before the step, so the tick with that order is still to
    // come.
    for (int i = 0; i < 2000; ++i) {
        const auto orders = bots_orders();
        if (std::any_of(orders.begin(), orders.end(), is_group_order)) break;
        s.step();
    }
    const sim::Vec2 centre = s.match().world().map().centre;
    const auto ann = server_test::place(s.match(), 0, "dw_axeman", centre + sim::Vec2{-20, 0});
    const auto bob = server_test::place(s.match(), 1, "dw_axeman", centre + sim::Vec2{20, 0});
    // Asked again because the two units placed above changed the state the brains look at; the
    // assertion below makes sure a group order is still among the results.
    const std::vector<sim::command::Commanded> bots = bots_orders();
    ASSERT_TRUE(std::any_of(bots.begin(), bots.end(), is_group_order)) << "the bots never gave a group order";
    // The expected list takes the bots' orders as they stand, so they have to be in seat order
    // already.
    for (std::size_t i = 1; i < bots.size(); ++i) ASSERT_LE(bots[i - 1].seat, bots[i].seat);

    // Client 9 speaks first; client 4 still goes first in the tick.
    const sim::command::Command ann_moves = sim::command::Command::Move{{ann}, centre + sim::Vec2{-20, 30}};
    const sim::command::Command bob_moves = sim::command::Command::Move{{bob}, centre + sim::Vec2{20, 30}};
    // Empty answers show that neither move was refused.
    ASSERT_TRUE(s.receive(9, command(1, ann_moves)).empty());
    ASSERT_TRUE(s.receive(4, command(1, bob_moves)).empty());

    // Advances a copy of the match with the two lists joined and returns the digest of the
    // resulting state, so several orders can be tried from the same starting point while the
    // session stays on its tick.
    const auto advanced = [&](std::vector<sim::command::Commanded> first,
                              const std::vector<sim::command::Commanded>& then) {
        first.insert(first.end(), then.begin(), then.end());
        return sim::digest::of(sim::game_match::Match(s.match()).advance(first).first.state());
    };
    // Each entry starts with the seat, not the client id: seat 1 belongs to client 4 and therefore
    // comes first.
    const sim::command::Commanded bob_first[] = {{1, bob_moves}, {0, ann_moves}};
    const std::vector<sim::command::Commanded> clients(std::begin(bob_first), std::end(bob_first));
    const std::vector<sim::command::Commanded> reversed(std::rbegin(bob_first), std::rend(bob_first));
    const std::uint64_t expected = advanced(bots, clients);
    // Each other order ends elsewhere, so the comparison below tells them apart.
    EXPECT_NE(advanced(bots, reversed), expected);
    EXPECT_NE(advanced(clients, bots), expected);

    // Read before the step, which hands out numbers from here on.
    const std::uint32_t next_march = s.match().state().next_march;
    s.step();
    EXPECT_EQ(sim::digest::of(s.match().state()), expected);
    const auto& units = s.match().state().units;
    const auto bots_marches = static_cast<std::uint32_t>(std::count_if(bots.begin(), bots.end(), is_group_order));
    // The bots' group orders draw first, then client 4, then client 9. With next_march at 10 and
    // two group orders from bots, those take 10 and 11, bob's unit gets 12 and ann's 13.
    EXPECT_EQ(units.at(bob).march, next_march + bots_marches);
    EXPECT_EQ(units.at(ann).march, next_march + bots_marches + 1);
}

}  // namespace
