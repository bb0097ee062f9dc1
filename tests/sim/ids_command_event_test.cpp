/*
 * Pins down the byte format of commands, events and identifiers by encoding sample values,
 * comparing them with hand-written bytes and decoding them back. The two helper templates encoded
 * and decoded choose the codec from the value's type, so one round-trip check serves commands and
 * events alike. Two sample lists hold one value per variant in index order; they feed the
 * round-trip tests and the seeds of the mutation test, and the command list also drives the
 * with_units test. A new variant needs a sample at its index, or the size and order assertions
 * stop the round-trip test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/bin.h"
#include "sim/command.h"
#include "sim/event.h"
#include "sim/ids.h"
#include "sim/map/island.h"
#include "sim/vec2.h"

namespace {

using core::bin::DecodeError;
using core::bin::Reader;
using core::bin::Writer;
using sim::Vec2;
using sim::command::Command;
using sim::command::Commanded;
using sim::command::Shop;
using sim::command::Waypoint;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::map::island::Spot;
using sim::state::Formation;
using sim::state::Stance;
using sim::state::StructureKind;
using sim::state::Target;

// Takes ints so that values above 0x7F can stand in braces without a narrowing error where char is
// signed. Appending one by one keeps zero bytes, at which construction from a C string would stop.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}

std::string hex(const std::string& s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The loop variable must be unsigned: as a signed char, 0xAC would be negative and c >> 4
    // would index before the digits. As it is, 0xAC gives 10 and 12, printed as AC.
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Any type not named in the first two branches goes to the identifier codec, so a new message type
// has to be listed here and in decoded alike.
template <class T>
std::string encoded(const T& v) {
    Writer w;
    if constexpr (std::is_same_v<T, Command> || std::is_same_v<T, Commanded> || std::is_same_v<T, Waypoint>)
        sim::command::encode(w, v);
    else if constexpr (std::is_same_v<T, Event>)
        sim::event::encode(w, v);
    else
        sim::ids::encode(w, v);
    return std::move(w).take();
}

// T appears only in the return type, so callers must spell it out. The reader comes in by
// reference, which lets the caller check afterwards how many bytes were used.
template <class T>
core::bin::Decoded<T> decoded(Reader& r) {
    if constexpr (std::is_same_v<T, Command> || std::is_same_v<T, Commanded> || std::is_same_v<T, Waypoint>)
        return sim::command::decode<T>(r);
    else if constexpr (std::is_same_v<T, Event>)
        return sim::event::decode<T>(r);
    else
        return sim::ids::decode<T>(r);
}

// 1.0f and 2.0f as little-endian f32.
const std::string one = bytes({0x00, 0x00, 0x80, 0x3F});
const std::string two = bytes({0x00, 0x00, 0x00, 0x40});
// On the wire this point is the bytes of one followed by those of two, which is why the exact-byte
// cases below append one + two.
const Vec2 p12{1.0f, 2.0f};

std::vector<UnitId> ids(std::initializer_list<std::uint32_t> v) {
    std::vector<UnitId> out;
    for (auto x : v) out.push_back(UnitId{x});
    return out;
}

// One value of every command variant, in declared order.
std::vector<Command> every_command() {
    // The values are varied on purpose: 300 and 70000 need two and three varint bytes, 1ull << 40
    // does not fit 32 bits, Rush has no units and SetPadRally has no point. No unit list here may
    // be {42, 43}, because the with_units test expects that list to change each command that
    // carries units.
    return {
        Command::WalkAvatar{2, 1ull << 40},
        Command::SetRally{p12},
        Command::SetPadRally{1, std::nullopt},
        Command::Move{ids({5, 300}), p12},
        Command::AttackMove{ids({7}), Vec2{-3.5f, 0.25f}},
        Command::Rush{ids({}), p12},
        Command::Enqueue{ids({1, 2}), Waypoint{Waypoint::Attack{Target::structure(StructureId{9})}}},
        Command::SetFormation{ids({4}), Formation::Spread},
        Command::SetStance{ids({4, 5}), Stance::Hold},
        Command::Stop{ids({5, 300})},
        Command::Attack{ids({8}), Target::unit(UnitId{70000})},
        Command::LevelUp{},
        Command::ChooseCard{1},
        Command::CastPower{"meteor", p12},
        Command::CastPowerOn{"heal", UnitId{12}},
        Command::BuyUpgrade{Shop::Workshop, "blades"},
        Command::Stroll{3, Vec2{0.5f, -0.5f}},
        Command::CrownTower{StructureId{4}, "fire crown"},
        Command::Repair{ids({20, 21}), StructureId{3}},
    };
}

// One value of every event variant, in declared order.
std::vector<Event> every_event() {
    // Both states of an optional field occur: PowerCast ends with a present unit and UnitCast with
    // an absent one. Owners likewise appear both as seats and as neutral.
    return {
        Event::BattleStarted{},
        Event::AvatarArrived{1, Spot{Spot::Pedestal{2, 3}}},
        Event::UnitSpawned{UnitId{40}, 2, "spearman"},
        Event::Rejected{3, "you are out of the match"},
        Event::UnitDied{UnitId{41}, Owner::of_seat(1), Owner::neutral(), 12.5f},
        Event::StructureDestroyed{StructureId{6}, StructureKind::GateTower, 0, Owner::of_seat(2)},
        Event::PillarRestored{1, StructureId{11}},
        Event::GateRebuilt{2},
        Event::PlayerEliminated{3},
        Event::MatchFinished{2},
        Event::LevelReached{0, 4},
        Event::CardChosen{1, 3, "frost nova"},
        Event::PowerCast{2, "meteor", p12, UnitId{99}},
        Event::UnitCast{Owner::neutral(), UnitId{50}, "war cry", p12, std::nullopt},
        Event::Slam{Owner::of_seat(0), UnitId{51}, p12},
        Event::ResearchStarted{1, Shop::Armory, "plates", 2},
        Event::UpgradeBought{1, Shop::Workshop, "blades", 3},
        Event::GuardsSpawned{16},
        Event::BossAppeared{0},
        Event::BossSlain{3, 1},
        Event::CrownStarted{0, StructureId{2}, "storm crown"},
        Event::CrownReady{0, StructureId{2}, "storm crown"},
        Event::CampCleared{4, 1, 150, "wolves"},
        Event::DisasterWarning{"quake", 10.0f},
        Event::DisasterStruck{"quake", 1},
        Event::Spoils{0, 3, 200},
        Event::Raised{UnitId{77}, 2, p12},
    };
}

// Decodes the full encoding, then each shorter prefix of it, which must fail. A prefix that
// decoded would mean the decoder had not noticed a missing field. For the five bytes of Stop with
// units 5 and 300, the loop tries lengths 0 to 4.
template <class T>
void expect_round_trip_and_truncation(const T& v, const std::string& what) {
    const std::string wire = encoded(v);
    Reader r(wire);
    auto back = decoded<T>(r);
    // A failed ASSERT returns from this helper only, so the calling test still goes on to its next
    // variant. It also guards the dereference below, and error() is evaluated only when decoding
    // failed.
    ASSERT_TRUE(back) << what << ": " << core::bin::message(back.error());
    EXPECT_EQ(*back, v) << what;
    // Equality alone would miss a decoder that returns the right value but stops early or runs on
    // into the bytes that follow.
    EXPECT_EQ(r.position(), wire.size()) << what << " consumes exactly its bytes";
    for (std::size_t n = 0; n < wire.size(); ++n) {
        // Cutting a view instead of the string makes no temporary copy that would have to outlive
        // the reader.
        Reader cut(std::string_view(wire).substr(0, n));
        auto part = decoded<T>(cut);
        EXPECT_FALSE(part) << what << " cut to " << n << " bytes";
    }
}

TEST(SimWire, EveryCommandVariantRoundTripsAndFailsWhenCut) {
    const auto all = every_command();
    // A variant added without a sample is caught here, before the loop could pass without having
    // tried it.
    ASSERT_EQ(all.size(), Command::variant_count);
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(all[i].value.index(), i) << "sample list out of declared order";
        // The index is written as a varint, so it equals the first byte only while it is below
        // 128. The cast avoids a negative value where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(encoded(all[i])[0]), i);
        expect_round_trip_and_truncation(all[i], "command " + std::to_string(i));
        // Wrapping the same command in Commanded checks that the nested encoding survives,
        // including cuts that fall inside the inner command.
        expect_round_trip_and_truncation(Commanded{3, all[i]}, "commanded " + std::to_string(i));
    }
}

TEST(SimWire, EveryEventVariantRoundTripsAndFailsWhenCut) {
    const auto all = every_event();
    ASSERT_EQ(all.size(), Event::variant_count);
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(all[i].value.index(), i) << "sample list out of declared order";
        EXPECT_EQ(static_cast<unsigned char>(encoded(all[i])[0]), i);
        expect_round_trip_and_truncation(all[i], "event " + std::to_string(i));
    }
}

// One command with its expected encoding, used in both directions: the command must encode to
// wire, and wire must decode to the command.
struct CommandBytes {
    const char* name;
    Command command;
    std::string wire;
};

// A round trip cannot notice a format change made in the encoder and the decoder together; fixed
// bytes can.
TEST(SimWire, CommandBytesAreExact) {
    // In the first case 09 is the variant index, 02 the unit count, 05 the first unit, and AC 02
    // the varint for 300: 0x2C + (2 << 7) = 44 + 256. In the attack waypoint case, after the unit
    // list 01 04, 02 selects the waypoint variant, 00 a unit target and 06 the unit.
    const std::vector<CommandBytes> cases = {
        {"stop 5 and 300", Command::Stop{ids({5, 300})}, bytes({0x09, 0x02, 0x05, 0xAC, 0x02})},
        {"level up", Command::LevelUp{}, bytes({0x0B})},
        {"rally cleared", Command::SetRally{}, bytes({0x01, 0x00})},
        {"rally set", Command::SetRally{p12}, bytes({0x01, 0x01}) + one + two},
        {"move no units", Command::Move{{}, p12}, bytes({0x03, 0x00}) + one + two},
        {"walk avatar", Command::WalkAvatar{1, 300}, bytes({0x00, 0x01, 0xAC, 0x02})},
        {"pad rally", Command::SetPadRally{1, p12}, bytes({0x02, 0x01, 0x01}) + one + two},
        {"enqueue move", Command::Enqueue{ids({4}), Waypoint{Waypoint::Move{p12}}},
         bytes({0x06, 0x01, 0x04, 0x00}) + one + two},
        {"enqueue attack", Command::Enqueue{ids({4}), Waypoint{Waypoint::Attack{Target::unit(UnitId{6})}}},
         bytes({0x06, 0x01, 0x04, 0x02, 0x00, 0x06})},
        {"formation box", Command::SetFormation{ids({1}), Formation::Box}, bytes({0x07, 0x01, 0x01, 0x01})},
        {"stance hold", Command::SetStance{ids({1}), Stance::Hold}, bytes({0x08, 0x01, 0x01, 0x02})},
        {"attack structure 7", Command::Attack{ids({1}), Target::structure(StructureId{7})},
         bytes({0x0A, 0x01, 0x01, 0x01, 0x07})},
        {"choose dark card", Command::ChooseCard{1}, bytes({0x0C, 0x01})},
        {"cast on unit", Command::CastPowerOn{"ab", UnitId{3}}, bytes({0x0E, 0x02, 'a', 'b', 0x03})},
        {"buy armory", Command::BuyUpgrade{Shop::Armory, "x"}, bytes({0x0F, 0x00, 0x01, 'x'})},
        {"stroll", Command::Stroll{2, p12}, bytes({0x10, 0x02}) + one + two},
        {"crown", Command::CrownTower{StructureId{4}, "c"}, bytes({0x11, 0x04, 0x01, 'c'})},
        {"repair", Command::Repair{ids({2}), StructureId{1}}, bytes({0x12, 0x01, 0x02, 0x01})},
    };
    for (const auto& c : cases) {
        // Compared as hex because the raw strings hold zero and unprintable bytes that would make
        // a failure hard to read.
        EXPECT_EQ(hex(encoded(c.command)), hex(c.wire)) << c.name;
        // Reads the hand-written bytes, not the encoder's output, so the decoder is checked on its
        // own.
        Reader r(c.wire);
        auto back = sim::command::decode<Command>(r);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(*back, c.command) << c.name;
    }
}

// The event counterpart of CommandBytes, again checked in both directions.
struct EventBytes {
    const char* name;
    Event event;
    std::string wire;
};

TEST(SimWire, EventBytesAreExact) {
    // An absent optional is the single byte 00, a present one is 01 followed by its value. The
    // expired unit thus reads as index 04, unit 05, owner 00 03 for seat 3, 00 for no killer, then
    // four bytes of 0.0f. Text is a length followed by its bytes, and 200 becomes C8 01, since
    // 0x48 + (1 << 7) = 72 + 128.
    const std::vector<EventBytes> cases = {
        {"battle started", Event::BattleStarted{}, bytes({0x00})},
        {"finished without winner", Event::MatchFinished{}, bytes({0x09, 0x00})},
        {"finished with winner 2", Event::MatchFinished{2}, bytes({0x09, 0x01, 0x02})},
        {"expired unit", Event::UnitDied{UnitId{5}, Owner::of_seat(3), std::nullopt, 0.0f},
         bytes({0x04, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00})},
        {"killed by neutral", Event::UnitDied{UnitId{5}, Owner::neutral(), Owner::neutral(), 1.0f},
         bytes({0x04, 0x05, 0x01, 0x01, 0x01}) + one},
        {"avatar at centre", Event::AvatarArrived{1, Spot{Spot::Centre{2}}}, bytes({0x01, 0x01, 0x00, 0x02})},
        {"avatar at pedestal", Event::AvatarArrived{1, Spot{Spot::Pedestal{2, 300}}},
         bytes({0x01, 0x01, 0x01, 0x02, 0xAC, 0x02})},
        {"gate tower fell", Event::StructureDestroyed{StructureId{6}, StructureKind::GateTower, 1, std::nullopt},
         bytes({0x05, 0x06, 0x04, 0x01, 0x00})},
        {"research", Event::ResearchStarted{2, Shop::Workshop, "a", 300},
         bytes({0x0F, 0x02, 0x01, 0x01, 'a', 0xAC, 0x02})},
        {"camp cleared", Event::CampCleared{1, 2, 300, "w"}, bytes({0x16, 0x01, 0x02, 0xAC, 0x02, 0x01, 'w'})},
        {"spoils", Event::Spoils{0, 3, 200}, bytes({0x19, 0x00, 0x03, 0xC8, 0x01})},
        {"power cast on unit", Event::PowerCast{1, "p", p12, UnitId{9}},
         bytes({0x0C, 0x01, 0x01, 'p'}) + one + two + bytes({0x01, 0x09})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(encoded(c.event)), hex(c.wire)) << c.name;
        Reader r(c.wire);
        auto back = sim::event::decode<Event>(r);
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(*back, c.event) << c.name;
    }
}

TEST(SimWire, OwnerAndIdentifierBytes) {
    EXPECT_EQ(encoded(Owner::of_seat(3)), bytes({0x00, 0x03}));
    EXPECT_EQ(encoded(Owner::neutral()), bytes({0x01}));
    EXPECT_EQ(encoded(UnitId{300}), bytes({0xAC, 0x02}));
    EXPECT_EQ(sim::ids::to_string(UnitId{5}), "UnitId(5)");
    EXPECT_EQ(sim::ids::to_string(StructureId{12}), "StructureId(12)");
    // Four FF bytes fill the low 28 bits, and 0x10 in the fifth adds 16 << 28, which is 2^32, so
    // the value just leaves the 32-bit range; 0x0F there would still fit. The strings are named so
    // that they outlive the readers built on them.
    const std::string two_index = bytes({0x02}), too_large = bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x10});
    Reader bad(two_index);
    EXPECT_EQ(sim::ids::decode<Owner>(bad).error(), DecodeError::BadEnumIndex);
    Reader id_too_large(too_large);
    EXPECT_EQ(sim::ids::decode<UnitId>(id_too_large).error(), DecodeError::VarintTooLarge);
}

TEST(SimWire, ShopDisplay) {
    EXPECT_EQ(sim::command::name(Shop::Armory), "armory");
    EXPECT_EQ(sim::command::name(Shop::Workshop), "workshop");
}

// Holds only bytes and the expected error, no command, so the malformed event cases use it as
// well.
struct BadCommand {
    const char* name;
    std::string wire;
    DecodeError error;
};

TEST(SimWire, MalformedCommandsFail) {
    // Each bad index, tag or text follows valid fields, so the decoder reaches the spot under
    // test. Index 200 takes two bytes and shows that the whole varint is judged. A count of 5 with
    // one byte left is refused as a count, not as truncation, since five units need at least five
    // bytes.
    const std::vector<BadCommand> cases = {
        {"index 19", bytes({0x13}), DecodeError::BadEnumIndex},
        {"index 200", bytes({0xC8, 0x01}), DecodeError::BadEnumIndex},
        {"rally tag 2", bytes({0x01, 0x02}), DecodeError::BadOptionTag},
        {"shop 2", bytes({0x0F, 0x02, 0x00}), DecodeError::BadEnumIndex},
        {"stance 3", bytes({0x08, 0x00, 0x03}), DecodeError::BadEnumIndex},
        {"formation 3", bytes({0x07, 0x00, 0x03}), DecodeError::BadEnumIndex},
        {"waypoint 3", bytes({0x06, 0x00, 0x03}), DecodeError::BadEnumIndex},
        {"target 2", bytes({0x0A, 0x00, 0x02, 0x01}), DecodeError::BadEnumIndex},
        {"power not utf-8", bytes({0x0D, 0x01, 0xFF}) + one + two, DecodeError::BadUtf8},
        {"unit count past input", bytes({0x09, 0x05, 0x01}), DecodeError::CountTooLarge},
        {"level u32 too large", bytes({0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}), DecodeError::VarintTooLarge},
        {"empty", "", DecodeError::Truncated},
    };
    for (const auto& c : cases) {
        Reader r(c.wire);
        auto v = sim::command::decode<Command>(r);
        // Stops before error() is read from a result that holds a value. Being in the test body,
        // it also ends the test, so later cases do not run after a failure here.
        ASSERT_FALSE(v) << c.name;
        EXPECT_EQ(v.error(), c.error) << c.name;
    }
}

TEST(SimWire, MalformedEventsFail) {
    // Index 27 is one past the last event, whose index is 26. In the text case the length is
    // right, but C3 opens a two-byte sequence that 28 cannot continue. The bounty case supplies
    // two of the float's four bytes.
    const std::vector<BadCommand> cases = {
        {"index 27", bytes({0x1B}), DecodeError::BadEnumIndex},
        {"winner tag 2", bytes({0x09, 0x02, 0x01}), DecodeError::BadOptionTag},
        {"killer owner 2", bytes({0x04, 0x05, 0x01, 0x01, 0x02}) + one, DecodeError::BadEnumIndex},
        {"structure kind 5", bytes({0x05, 0x06, 0x05, 0x01, 0x00}), DecodeError::BadEnumIndex},
        {"spot 2", bytes({0x01, 0x01, 0x02, 0x00}), DecodeError::BadEnumIndex},
        {"reason not utf-8", bytes({0x03, 0x01, 0x02, 0xC3, 0x28}), DecodeError::BadUtf8},
        {"bounty cut", bytes({0x04, 0x05, 0x01, 0x00, 0x00, 0x00}), DecodeError::Truncated},
    };
    for (const auto& c : cases) {
        Reader r(c.wire);
        auto v = sim::event::decode<Event>(r);
        ASSERT_FALSE(v) << c.name;
        EXPECT_EQ(v.error(), c.error) << c.name;
    }
}

TEST(SimWire, OverlongIndexStillDecodes) {
    // 0x89 carries 9 with the continuation bit set, and the next 00 adds nothing, so the index is
    // still 9, Stop. The last 00 is its unit count. Two byte strings can therefore mean the same
    // command.
    const std::string overlong = bytes({0x89, 0x00, 0x00});
    Reader r(overlong);
    auto v = sim::command::decode<Command>(r);
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, Command(Command::Stop{}));
}

// The card option is a u64: values other than 0 and 1 must arrive intact so
// that the command systems can refuse them, not be misread as a bool.
TEST(SimWire, CardOptionIsAnIntegerNotABool) {
    // These take one, one, one, two and ten varint bytes, so the truncation check also cuts inside
    // the longest possible u64.
    for (std::uint64_t option : {0ull, 1ull, 2ull, 300ull, ~0ull}) {
        expect_round_trip_and_truncation(Command(Command::ChooseCard{option}), std::to_string(option));
    }
    const std::string option_two = bytes({0x0C, 0x02});
    Reader r(option_two);
    EXPECT_EQ(*sim::command::decode<Command>(r), Command(Command::ChooseCard{2}));
}

TEST(SimCommand, WithUnitsReplacesOnlyTheUnitList) {
    const auto fresh = ids({42, 43});
    for (const auto& c : every_command()) {
        const Command aimed = c.with_units(fresh);
        ASSERT_EQ(aimed.value.index(), c.value.index());
        const auto i = c.value.index();
        // Indices 3 to 10 run from Move to Attack, and 18 is Repair. A new command with units must
        // be added here, or the equality check for commands without units fails on it.
        const bool carries = (i >= 3 && i <= 10) || i == 18;
        if (!carries) {
            EXPECT_EQ(aimed, c) << "variant " << i;
            continue;
        }
        // Putting the original list back must restore the command exactly:
        // every other field (point, waypoint, formation, stance, target,
        // structure) was kept.
        const auto* original = std::visit(
            [](const auto& v) -> const sim::command::Units* {
                if constexpr (requires { v.units; }) {
                    // The pointer leads into c, an element of the list that the range-based loop
                    // keeps alive, so it stays valid for this whole pass.
                    return &v.units;
                } else {
                    return nullptr;
                }
            },
            c.value);
        // Fails if an index counted as carrying units belongs to a type without a units member.
        ASSERT_NE(original, nullptr);
        EXPECT_NE(aimed, c) << "variant " << i;
        EXPECT_EQ(aimed.with_units(*original), c) << "variant " << i;
        std::visit(
            [&](const auto& v) {
                if constexpr (requires { v.units; }) {
                    EXPECT_EQ(v.units, fresh);
                }
            },
            aimed.value);
    }
}

// Bytes from other machines: mutated commands and events decode to a value
// or an error, never crash; a decoded value re-encodes to bytes that decode
// to the same bytes again.
TEST(SimWireRandomised, MutatedMessagesDecodeToValueOrError) {
    // The fixed seed yields the same inputs on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<std::string> seeds;
    for (const auto& c : every_command()) seeds.push_back(encoded(c));
    // Marks where commands end and events begin in seeds; the loop compares pick with it to choose
    // the matching decoder.
    const std::size_t commands = seeds.size();
    for (const auto& e : every_event()) seeds.push_back(encoded(e));

    for (int iter = 0; iter < 20000; ++iter) {
        const std::size_t pick = rng() % seeds.size();
        std::string in = seeds[pick];
        // Overwrites one to three bytes, possibly the same one twice. This has to precede the cut,
        // which may leave an empty string and so a modulo by zero; a fresh seed has at least its
        // index byte.
        for (int k = 0, n = 1 + rng() % 3; k < n; ++k) in[rng() % in.size()] = static_cast<char>(rng());
        // About one input in four is shortened to a length from 0 up to its full size.
        if (rng() % 4 == 0) in.resize(rng() % (in.size() + 1));
        Reader r(in);
        if (pick < commands) {
            auto v = sim::command::decode<Command>(r);
            if (v) {
                // The input itself is no yardstick, because an overlong varint is re-encoded
                // shorter. Bytes are compared instead of values since a mutated float may be a
                // NaN, which is unequal to itself.
                const auto again = encoded(*v);
                Reader r2(again);
                auto w = sim::command::decode<Command>(r2);
                ASSERT_TRUE(w);
                EXPECT_EQ(encoded(*w), again);
            }
        } else {
            auto v = sim::event::decode<Event>(r);
            if (v) {
                const auto again = encoded(*v);
                Reader r2(again);
                auto w = sim::event::decode<Event>(r2);
                ASSERT_TRUE(w);
                EXPECT_EQ(encoded(*w), again);
            }
        }
        // Holds after success and failure alike: the reader must not move past the end of its
        // input.
        EXPECT_LE(r.position(), in.size());
    }
}

}  // namespace
