/*
 * Pins the wire format of the simulation state and the small rules its records carry. The wire
 * tests go through `encoded` and `decoded`: literal bytes fix the layout, round trips cover richer
 * values, and cut or altered bytes must be refused. The remaining tests build records directly and
 * check the ticks at which effects end, the housing count, toss flight, status bits, names and
 * state equality. Changing the order or width of an encoded field breaks the literal bytes and
 * also shifts the offsets used for malformed input.
 */
#include "sim/state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace sim::state;
using core::bin::DecodeError;
using core::bin::Reader;
using core::bin::Writer;
using sim::Vec2;
using sim::ids::Owner;
using sim::map::island::Spot;

// Takes ints so that values above 0x7F, such as 0xC8, can be listed without a narrowing error; the
// cast then keeps the low eight bits.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s.push_back(static_cast<char>(b));
    return s;
}

template <class T>
std::string encoded(const T& v) {
    Writer w;
    encode(w, v);
    return std::move(w).take();
}

// Decodes a whole value and insists that nothing is left over.
template <class T>
core::bin::Decoded<T> decoded(const std::string& b) {
    Reader r(b);
    auto v = decode<T>(r);
    // Leftover bytes are checked only after a successful decode, since a failed one may stop
    // anywhere. The check is non-fatal, so the caller still gets the value.
    if (v) {
        EXPECT_TRUE(r.at_end());
    }
    return v;
}

// Gives the fields in the wire layout values that differ from a fresh state, so that one dropped
// or swapped in encoding shows up in the round trip. The truncation test uses it as well, for its
// long varints and filled containers.
PlayerState busy_player() {
    auto p = PlayerState::fresh(3, "Saga", "bolt", 250);
    p.in_match = false;
    p.level = 4;
    p.xp = 1234.5f;
    p.xp_rate = -0.25f;
    p.gold = 17.75f;
    p.avatar = AvatarState{AvatarState::Walking{Spot{Spot::Pedestal{2, 9}}, Spot{Spot::Centre{3}}, 77777,
                                                Vec2{1.5f, -2.0f}}};
    p.spawn_budget = 4500;
    p.waves = 12;
    // Needs 41 bits, hence a six-byte varint; a cursor cut to 32 bits would come back as 0.
    p.pad_cursor = 1ULL << 40;
    // Three entries where a fresh state has two, with a gap in the middle, so both the count and
    // the position of an absent rally have to survive.
    p.pillar_rallies = {Vec2{3, 4}, std::nullopt, Vec2{-1, 0}};
    p.cards = {"ember", "frost_nova"};
    p.pending = 5;
    p.choice_deadline = 9000;
    p.powers = {{"bolt", 0}, {"ember", 123456789012ULL}};
    p.upgrades = {{"armory.blades", 2}, {"workshop.axles", 1}};
    p.research = {{"armory.shields", Research{Shop::Armory, "shields", 1, 100, 700}},
                  {"workshop.wheels", Research{Shop::Workshop, "wheels", 3, 5, 6}}};
    p.stroll_point = Vec2{0.5f, 0.25f};
    p.blessings = Blessings{1, 200, 30000, 4000000000ULL};
    p.centre_sight_until = 640;
    return p;
}

TEST(PlayerStateWire, FreshStateIsByteExact) {
    auto p = PlayerState::fresh(2, "ab", "zap", 100);
    // 600 does not fit in seven bits: the low seven, 0x58, go first with the continuation bit as
    // 0xD8, then 600 >> 7 = 0x04.
    p.avatar = AvatarState{AvatarState::Held{1, 600}};
    const std::string expected = bytes({
        0x02,                    // seat
        0x02, 'a', 'b',          // hero
        0x01,                    // in_match
        0x01,                    // level
        0x00, 0x00, 0x00, 0x00,  // xp
        0x00, 0x00, 0x00, 0x00,  // xp_rate
        0x00, 0x00, 0xC8, 0x42,  // gold 100.0
        0x02, 0x01, 0xD8, 0x04,  // avatar Held on level 1 until 600
        0x00,                    // spawn_budget
        0x00,                    // waves
        0x00,                    // pad_cursor
        0x02, 0x00, 0x00,        // two absent pillar rallies
        0x00,                    // cards
        0x00,                    // pending
        0x00,                    // choice_deadline
        0x01, 0x03, 'z', 'a', 'p', 0x00,  // powers: the starter, castable from 0
        0x00,                    // upgrades
        0x00,                    // research
        0x00,                    // stroll_point
        0x00, 0x00, 0x00, 0x00,  // blessings
        0x00,                    // centre_sight_until
    });
    // Checked in both directions against the literal, because an encoder and decoder that share
    // the same mistake would still pass a round trip.
    EXPECT_EQ(encoded(p), expected);
    auto back = decoded<PlayerState>(expected);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
}

TEST(PlayerStateWire, SmallRecordsAreByteExact) {
    struct Case {
        const char* what;
        std::string got;
        std::string want;
    };
    // Variants and enums begin with their index, and an optional adds a tag of 0 or 1 before its
    // value. Unit 300 is therefore index 0x00 followed by the varint 0xAC 0x02, as 0x2C + 2 * 128
    // = 300.
    const Case cases[] = {
        {"battle", encoded(Phase{Phase::Battle{}}), bytes({0x01})},
        {"finished without winner", encoded(Phase{Phase::Finished{}}), bytes({0x02, 0x00})},
        {"finished with winner", encoded(Phase{Phase::Finished{3}}), bytes({0x02, 0x01, 0x03})},
        {"opening", encoded(Phase{Phase::Opening{600}}), bytes({0x00, 0xD8, 0x04})},
        {"target structure", encoded(Target::structure(StructureId{7})), bytes({0x01, 0x07})},
        {"target unit", encoded(Target::unit(UnitId{300})), bytes({0x00, 0xAC, 0x02})},
        {"fresh blessings", encoded(Blessings{}), bytes({0x00, 0x00, 0x00, 0x00})},
        {"stance hold", encoded(Stance::Hold), bytes({0x02})},
        {"gate tower", encoded(StructureKind::GateTower), bytes({0x04})},
        {"spread", encoded(Formation::Spread), bytes({0x02})},
        {"standing", encoded(AvatarState{AvatarState::Standing{Spot{Spot::Pedestal{2, 5}}}}),
         bytes({0x00, 0x01, 0x02, 0x05})},
        {"research", encoded(Research{Shop::Workshop, "x", 2, 3, 200}),
         bytes({0x01, 0x01, 'x', 0x02, 0x03, 0xC8, 0x01})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(PlayerStateWire, RecordsRoundTrip) {
    auto p = busy_player();
    auto back = decoded<PlayerState>(encoded(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);

    // Covers what the busy player leaves out: the other avatar forms, a walk without its optional
    // point, and a tick of 1 << 63, which fills a ten-byte varint.
    for (const auto& a : {AvatarState{AvatarState::Standing{Spot{Spot::Centre{4}}}},
                          AvatarState{AvatarState::Walking{Spot{Spot::Centre{1}}, Spot{Spot::Pedestal{1, 2}}, 9,
                                                           std::nullopt}},
                          AvatarState{AvatarState::Held{7, 1ULL << 63}}}) {
        auto b = decoded<AvatarState>(encoded(a));
        ASSERT_TRUE(b);
        EXPECT_EQ(*b, a);
    }
    // A win by seat 0 must stay distinct from no winner; the option tag keeps them apart, as 02 01
    // 00 against 02 00.
    for (const auto& ph : {Phase{Phase::Opening{0}}, Phase{Phase::Battle{}}, Phase{Phase::Finished{0}}}) {
        auto b = decoded<Phase>(encoded(ph));
        ASSERT_TRUE(b);
        EXPECT_EQ(*b, ph);
    }
    // These lists are kept by hand, so a new enumerator is not covered until it is added here.
    for (auto k : {StructureKind::Tower, StructureKind::Gate, StructureKind::Wonder, StructureKind::Pillar,
                   StructureKind::GateTower}) {
        auto b = decoded<StructureKind>(encoded(k));
        ASSERT_TRUE(b);
        EXPECT_EQ(*b, k);
    }
    for (auto s : {Stance::Aggressive, Stance::Defensive, Stance::Hold}) {
        auto b = decoded<Stance>(encoded(s));
        ASSERT_TRUE(b);
        EXPECT_EQ(*b, s);
    }
    for (auto f : {Formation::Line, Formation::Box, Formation::Spread}) {
        auto b = decoded<Formation>(encoded(f));
        ASSERT_TRUE(b);
        EXPECT_EQ(*b, f);
    }
    auto t = decoded<Target>(encoded(Target::unit(UnitId{0xFFFFFFFFu})));
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, Target::unit(UnitId{0xFFFFFFFFu}));
}

// Every proper prefix must fail, from the empty one to the one lacking a single byte. The last
// field, 640, takes two bytes, so that longest prefix ends inside a varint.
TEST(PlayerStateWire, EveryTruncationFails) {
    const std::string full = encoded(busy_player());
    for (std::size_t n = 0; n < full.size(); ++n) {
        Reader r(std::string_view(full).substr(0, n));
        auto v = decode<PlayerState>(r);
        ASSERT_FALSE(v) << "prefix of " << n << " bytes";
    }
}

TEST(PlayerStateWire, MalformedInputFails) {
    // A fresh state's bytes with one byte replaced; offsets follow the byte
    // layout in FreshStateIsByteExact.
    auto p = PlayerState::fresh(0, "ab", "z", 0);
    // An end tick of 0 takes one byte, not the two that 600 needs, which puts the rally count at
    // offset 24 and the first rally tag at 25.
    p.avatar = AvatarState{AvatarState::Held{1, 0}};
    const std::string good = encoded(p);
    // Patches a copy, so `good` stays intact for the other cases and the final check. The offset
    // is not range-checked and must lie inside the encoding.
    auto with = [&](std::size_t at, int byte) {
        std::string b = good;
        b[at] = static_cast<char>(byte);
        return b;
    };
    struct Case {
        const char* what;
        std::function<core::bin::Decoded<bool>()> run;
        DecodeError want;
    };
    // Wraps decoders of different result types as Decoded<bool> so that one table can hold them
    // all. An unexpected success becomes true and is caught by the ASSERT_FALSE below. The
    // parameter hides the function template `decoded` inside this lambda.
    auto fails = [](auto decoded) { return [decoded]() -> core::bin::Decoded<bool> {
        auto v = decoded();
        if (v) return true;
        return core::unexpected(v.error());
    }; };
    // The bad indices are one past the last valid one, so appending an enumerator or alternative
    // makes its case here decode. The last case spends six bytes on the level, more than a 32-bit
    // varint can need.
    const Case cases[] = {
        {"in_match 2", fails([&] { return decoded<PlayerState>(with(4, 2)); }), DecodeError::BadBool},
        {"hero not utf-8", fails([&] { return decoded<PlayerState>(with(2, 0xFF)); }), DecodeError::BadUtf8},
        {"avatar index 3", fails([&] { return decoded<PlayerState>(with(18, 3)); }), DecodeError::BadEnumIndex},
        {"rally tag 2", fails([&] { return decoded<PlayerState>(with(25, 2)); }), DecodeError::BadOptionTag},
        {"phase 3", fails([] { return decoded<Phase>(bytes({0x03})); }), DecodeError::BadEnumIndex},
        {"winner tag 2", fails([] { return decoded<Phase>(bytes({0x02, 0x02, 0x00})); }),
         DecodeError::BadOptionTag},
        {"stance 3", fails([] { return decoded<Stance>(bytes({0x03})); }), DecodeError::BadEnumIndex},
        {"target 2", fails([] { return decoded<Target>(bytes({0x02, 0x01})); }), DecodeError::BadEnumIndex},
        {"structure kind 5", fails([] { return decoded<StructureKind>(bytes({0x05})); }),
         DecodeError::BadEnumIndex},
        {"level varint too long",
         fails([] { return decoded<AvatarState>(bytes({0x02, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0x00})); }),
         DecodeError::VarintTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = c.run();
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.want);
    }
    // The unpatched bytes decode, so the failures of the patched states come from the replaced
    // byte alone.
    EXPECT_TRUE(decoded<PlayerState>(good));
}

TEST(PlayerState, FreshHoldsStarterAndStartingGold) {
    auto p = PlayerState::fresh(1, "Saga", "bolt", 150);
    EXPECT_EQ(p.seat, 1);
    EXPECT_EQ(p.hero, "Saga");
    EXPECT_EQ(p.gold, 150.0f);
    EXPECT_EQ(p.powers, (std::map<std::string, std::uint64_t>{{"bolt", 0}}));
    EXPECT_EQ(p.pillar_rallies.size(), 2u);
}

// A blessing's end tick is exclusive: at tick 50 an end of 50 is already over and 51 still counts.
// One running blessing is enough, whether in the first slot or the last.
TEST(Blessings, AnyIsStrictlyAfterTick) {
    const std::uint64_t t = 50;
    EXPECT_FALSE((Blessings{t, t, t, t}.any(t)));
    EXPECT_TRUE((Blessings{t, t, t, t + 1}.any(t)));
    EXPECT_TRUE((Blessings{t + 1, t, t, t}.any(t)));
}

// A grant raises a slot to the given end tick and never lowers it: 700 outlasts 500 and stays,
// while 100 becomes 500. Naming Fire twice does not add up, and slots that are not named keep
// their value.
TEST(Blessings, GrantedOnlyExtends) {
    using data::model::rules::Blessing;
    const std::vector<Blessing> fire_twice{Blessing::Fire, Blessing::Fire};
    EXPECT_EQ((Blessings{700, 1, 2, 3}.granted(fire_twice, 500)), (Blessings{700, 1, 2, 3}));
    EXPECT_EQ((Blessings{100, 1, 2, 3}.granted(fire_twice, 500)), (Blessings{500, 1, 2, 3}));
    EXPECT_EQ((Blessings{0, 900, 0, 0}.granted({Blessing::Shadow, Blessing::Frost, Blessing::Storm}, 800)),
              (Blessings{0, 900, 800, 800}));
}

TEST(PlayerState, PopulationCountsOwnLastingUnits) {
    // Both kinds are flagged neutral in the data, yet soldiers owned by the seat still count:
    // ownership is judged by the unit's owner, not by this flag. The wisp differs in being
    // summoned, which keeps its housing of 1 out of the sum.
    data::model::GameData data;
    data.units["soldier"].stats.housing = 2;
    data.units["soldier"].neutral = true;
    data.units["wisp"].stats.housing = 1;
    data.units["wisp"].neutral = true;
    data.units["wisp"].summoned = true;

    auto p = PlayerState::fresh(1, "Saga", "bolt", 0);
    std::uint32_t next = 1;
    std::map<UnitId, Unit> units;
    // Each unit takes a new id, because emplace would silently drop one whose id is already in the
    // map.
    auto add = [&](const char* kind, Owner owner) {
        Unit u;
        u.id = UnitId{next++};
        u.kind = kind;
        u.owner = owner;
        units.emplace(u.id, u);
    };
    add("wisp", Owner::of_seat(1));
    add("wisp", Owner::of_seat(1));
    EXPECT_EQ(p.population(units, data), 0.0f);

    add("ghost", Owner::of_seat(1));        // kind missing from the data
    add("soldier", Owner::neutral());
    add("soldier", Owner::of_seat(0));
    EXPECT_EQ(p.population(units, data), 0.0f);

    // Two soldiers at housing 2 make 4; the wisps, the unknown kind, the neutral soldier and the
    // one of seat 0 still add nothing.
    add("soldier", Owner::of_seat(1));
    add("soldier", Owner::of_seat(1));
    EXPECT_EQ(p.population(units, data), 4.0f);
}

TEST(Toss, FlightFollowsLineAndParabola) {
    Toss t;
    t.from = Vec2{0, 0};
    t.to = Vec2{10, -4};
    t.started = 100;
    t.lands = 110;
    t.height = 2;
    // Tick 105 is halfway from 100 to 110, so the position is the midpoint of the line and the
    // height is at its peak of 2. Ticks outside the flight clamp to its end points.
    EXPECT_EQ(t.position_at(105), (Vec2{5, -2}));
    EXPECT_FLOAT_EQ(t.height_at(105), 2.0f);
    EXPECT_EQ(t.height_at(100), 0.0f);
    EXPECT_EQ(t.height_at(110), 0.0f);
    EXPECT_EQ(t.position_at(200), t.to);
    EXPECT_EQ(t.position_at(50), t.from);
}

// With start and landing on the same tick the elapsed fraction would be 0 / 0, so this case must
// count as landed: at the target, on the ground.
TEST(Toss, FlightOfNoLengthHasLanded) {
    Toss t;
    t.from = Vec2{1, 1};
    t.to = Vec2{3, 3};
    t.started = t.lands = 40;
    t.height = 5;
    EXPECT_EQ(t.position_at(40), t.to);
    EXPECT_EQ(t.height_at(40), 0.0f);
}

TEST(Reveal, ActiveBelowUntil) {
    Reveal r;
    r.until = 300;
    EXPECT_TRUE(r.active(299));
    EXPECT_FALSE(r.active(300));
}

TEST(BuffEffect, StatusBits) {
    using B = BuffEffect;
    struct Case {
        B effect;
        std::uint32_t bit;
    };
    // The sign of the change picks the bit: an attack factor of 0.5 gives 512, while a neutral 1.0
    // counts as a raise and gives 1; armor points split the same way at 0. Lifetime has no bit.
    const Case cases[] = {
        {B{B::AttackFactor{0.5f}}, 512}, {B{B::AttackFactor{1.0f}}, 1}, {B{B::ArmorPoints{-1}}, 1024},
        {B{B::ArmorPoints{0}}, 2},       {B{B::SpeedFactor{0.9f}}, 8},  {B{B::SpeedFactor{1.5f}}, 4},
        {B{B::Burn{Owner::neutral(), 3}}, 16}, {B{B::Stun{}}, 32},     {B{B::Undying{}}, 64},
        {B{B::Lifesteal{0.2f}}, 128},    {B{B::Heal{0.1f}}, 256},       {B{B::Lifetime{}}, 0},
    };
    for (const auto& c : cases) {
        // The trace shows the index of the variant alternative, so two cases of the same effect
        // print the same number; the expected bit tells them apart.
        SCOPED_TRACE(c.effect.value.index());
        EXPECT_EQ(c.effect.status_bit(), c.bit);
    }
}

TEST(StructureKind, NamesAndPhrases) {
    struct Case {
        StructureKind kind;
        const char* name;
        const char* phrase;
    };
    const Case cases[] = {
        {StructureKind::Tower, "Tower", "a tower"},
        {StructureKind::Gate, "Gate", "the gate"},
        {StructureKind::Wonder, "Wonder", "the wonder"},
        {StructureKind::Pillar, "Pillar", "a spawn pillar"},
        {StructureKind::GateTower, "GateTower", "a gate tower"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(name(c.kind), c.name);
        EXPECT_EQ(phrase(c.kind), c.phrase);
    }
}

TEST(State, CopiesCompareEqualAndDifferencesShow) {
    State a;
    a.players.push_back(PlayerState::fresh(0, "Saga", "bolt", 0));
    Unit u;
    u.id = UnitId{41};
    a.units.emplace(u.id, u);
    a.structures.emplace(StructureId{1}, Structure{});
    State b = a;
    EXPECT_EQ(a, b);
    // Drawing a number advances only b's generator, so equality has to include the generator's
    // state, and the copy must not share it with a.
    b.rng.next_u32();
    EXPECT_NE(a, b);
}

}  // namespace
