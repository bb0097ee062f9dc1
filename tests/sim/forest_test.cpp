// Hiding in the woods: who is hidden from whom, shooting from deep woods, the
// reveal after an attack and the ambush.
#include "sim/forest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "data/load.h"
#include "sim/fog.h"
#include "sim/map/map.h"
#include "default_content.h"
#include "builders.h"

namespace {

namespace pm = data::model::progression;
using data::model::GameData;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::SlowHit;
using sim::state::State;
using sim::state::Target;
using sim::state::Unit;
using sim::world::World;
namespace forest = sim::forest;
namespace grid = sim::map::grid;

// The saturation case starts five below this value. Adding 25 ticks there without a clamp would
// wrap round to 19, a reveal that ended long ago.
constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

// Ten ticks a second. "ranger" belongs to a woods faction, "footman" to one
// without the trait, "ghost" is not in the data. The queen's cards each carry
// one woods bonus, so a case picks its bonuses by picking cards.
GameData woods_data() {
    GameData data;
    // At this rate the lengths below come out as whole ticks: 2.5 s is 25 and 3 s is 30, so the
    // expected values can be worked out by hand.
    data.rules.simulation.tick_hz = 10;
    pm::Faction elves;
    // The trait holds the lengths of the ambush window and of the slow, but neither takes effect
    // until a card turns it on. A card's amount is not added to these seconds: "trap" has amount 1
    // and still gives 30 ticks, not 40.
    elves.forest = pm::Forest{.speed = 1,
                              .detect_radius_m = 7,
                              .reveal_after_attack_s = 2.5f,
                              .edge_band_m = 3,
                              .ambush_s = 3,
                              .ambush_slow_s = 2.5f};
    data.factions["elves"] = elves;
    data.factions["men"] = pm::Faction{};
    data::model::unit::UnitDef ranger;
    ranger.faction = "elves";
    ranger.stats.los_m = 10;
    data.units["ranger"] = ranger;
    // Copied from the ranger and given another faction, so where the two kinds behave differently
    // the faction trait is the cause.
    auto footman = ranger;
    footman.faction = "men";
    data.units["footman"] = footman;

    // The power string doubles as the card's name: it is what a case lists in `cards` to choose
    // the card. The buff goes to the group All, so no case has to match a unit's group.
    const auto card = [](std::string power, pm::CardStat stat, float amount) {
        pm::Card c;
        c.power = std::move(power);
        pm::CardBuff b;
        b.group = pm::UnitGroup::All;
        b.stat = stat;
        b.amount = amount;
        c.buffs = {b};
        return c;
    };
    pm::Hero queen;
    queen.faction = "elves";
    // The amounts are picked to reach the limits. "vanish" takes a reveal of 2.5 s to -2.5 s, and
    // "root" slows by more than the whole speed, so both need clamping at zero.
    queen.cards = {
        card("linger", pm::CardStat::RevealAfterAttack, 1),
        card("vanish", pm::CardStat::RevealAfterAttack, -5),
        card("trap", pm::CardStat::Ambush, 1),
        card("snare", pm::CardStat::AmbushSlow, 0.25f),
        card("root", pm::CardStat::AmbushSlow, 1.5f),
    };
    data.heroes["queen"] = queen;
    return data;
}

// Ten by ten cells of 1 m: columns 0 and 1 open, the rest woods.
sim::map::MapGeometry woods_map() {
    // The column loop is the inner one, so cells are stored row by row and the open strip runs
    // along low x. With the loops swapped it would lie along low y, and the edge band cases, which
    // vary x, would measure the wrong distance.
    std::vector<grid::Terrain> cells;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column)
            cells.push_back({column < 2 ? grid::Kind::Open : grid::Kind::Woods, 0});
    sim::map::MapGeometry map;
    map.grid = *grid::Grid::from_cells(std::move(cells), 10, 1.0f);
    return map;
}

// Built on the first call and shared by the tests after that. It is const, so no test can leave a
// change behind for another.
const World& woods_world() {
    static const World world(woods_data(), woods_map());
    return world;
}

// Seats 0 and 1 both play the queen; seat 0 has chosen `cards`.
State state_at(std::uint64_t tick, std::vector<std::string> cards = {}) {
    State state;
    state.tick = tick;
    // Players are pushed in seat order, so the index in `players` equals the seat number.
    for (std::uint8_t seat = 0; seat < 2; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        p.hero = "queen";
        state.players.push_back(p);
    }
    // Seat 1 gets no cards, so the cases that depend on a card give the acting unit to seat 0.
    state.players[0].cards = std::move(cards);
    return state;
}

// The default unit stands on the centre of a woods cell, 4 m from the nearest open centre at x =
// 1.5.
Unit unit_of(Owner owner, std::string kind = "ranger") {
    Unit u = sim_test::unit(5, std::move(kind), owner, {5.5f, 5.5f}, 0);
    // Set by hand, because no system runs here that would work it out. The functions under test go
    // by this flag and not by the position, so a case may place a unit among the trees and still
    // clear it.
    u.in_woods = true;
    return u;
}

// Seats 0 and 1 have a player entry in state_at. Seat 2 has none and serves as a viewer, which
// works because hiding is judged from the unit's own fields.
const Owner seat0 = Owner::of_seat(0);
const Owner seat1 = Owner::of_seat(1);
const Owner seat2 = Owner::of_seat(2);
const Owner wild = Owner::neutral();

// A unit is hidden when it is in the woods, its reveal is over, the viewer is not its owner, and
// the viewer's bit is missing from its detection mask. Each row changes one or two of these
// conditions.
TEST(Woods, WhoIsHiddenFromWhom) {
    struct Case {
        const char* name;
        Owner owner;
        bool in_woods;
        // The end is exclusive: the unit is revealed while the tick is below this value. At tick
        // 10 a value of 10 no longer reveals it, but 11 does.
        std::uint64_t revealed_until;
        // Bit n stands for seat n and 0x80 for the neutral side. So 0b10 is seat 1, 0b100 is seat
        // 2, and 0b1111 covers four seats without the neutral side.
        std::uint8_t detected_by;
        Owner viewer;
        bool hidden;
    };
    // The tick is 10 throughout.
    const Case cases[] = {
        {"undetected enemy in the woods", seat0, true, 0, 0, seat1, true},
        {"outside the woods", seat0, false, 0, 0, seat1, false},
        {"reveal ends this tick", seat0, true, 10, 0, seat1, true},
        {"reveal lasts one more tick", seat0, true, 11, 0, seat1, false},
        {"viewer's seat detected it", seat0, true, 0, 0b10, seat1, false},
        {"another seat detected it", seat0, true, 0, 0b100, seat1, true},
        {"own seat", seat0, true, 0, 0, seat0, false},
        {"two neutrals", wild, true, 0, 0, wild, false},
        {"neutral from a seat", wild, true, 0, 0, seat2, true},
        {"neutral detected by that seat", wild, true, 0, 0b100, seat2, false},
        {"neutral bit does not help a seat", wild, true, 0, 0x80, seat2, true},
        {"seat unit from the neutral side", seat0, true, 0, 0b1111, wild, true},
        {"seat unit detected by the neutral side", seat0, true, 0, 0x80, wild, false},
    };
    for (const Case& c : cases) {
        State state = state_at(10);
        Unit u = unit_of(c.owner);
        u.in_woods = c.in_woods;
        u.revealed_until = c.revealed_until;
        u.detected_by = c.detected_by;
        // veiled finds the unit through the state by its id, while hidden takes it directly. It
        // has to be stored before the two can be compared.
        state.units[u.id] = u;
        EXPECT_EQ(forest::hidden(state, u, c.viewer), c.hidden) << c.name;
        EXPECT_EQ(forest::veiled(state, Target::unit(u.id), c.viewer), c.hidden) << c.name;
    }
}

TEST(Woods, OnlyUnitsInTheStateCanBeVeiled) {
    State state = state_at(10);
    Unit u = unit_of(seat0);
    // Unit and structure ids are separate types, so a unit 7 and a structure 7 can both be named
    // below.
    u.id = UnitId{7};
    state.units[u.id] = u;
    // Checked first, because the two false results below mean something only if the unit really is
    // hidden from seat 1.
    ASSERT_TRUE(forest::veiled(state, Target::unit(UnitId{7}), seat1));
    // A structure sharing the hidden unit's number is still no unit.
    EXPECT_FALSE(forest::veiled(state, Target::structure(StructureId{7}), seat1));
    // An id that is not in the state gives a plain false, so a target that has gone does not count
    // as veiled.
    EXPECT_FALSE(forest::veiled(state, Target::unit(UnitId{8}), seat1));
}

// These bits are what detected_by is tested against, so two parties must not share one. Seat 3
// gives 1 shifted by 3, which is 0b1000.
TEST(Woods, PartyBits) {
    EXPECT_EQ(forest::party_bit(seat0), 0b1);
    EXPECT_EQ(forest::party_bit(Owner::of_seat(3)), 0b1000);
    EXPECT_EQ(forest::party_bit(wild), 0x80);
    // Seat numbers past the mask neither alias the neutral bit nor overflow.
    EXPECT_EQ(forest::party_bit(Owner::of_seat(7)), 0);
    // A plain shift by 200 would be undefined in C++. The answer 0 matches no bit in a mask, so
    // such a seat is treated as having detected nothing.
    EXPECT_EQ(forest::party_bit(Owner::of_seat(200)), 0);
}

// The limit applies to units that have the trait and are flagged as in the woods; other units may
// shoot from any depth. The rim itself counts as inside the band.
TEST(Woods, ShootingNeedsOpenGroundWithinTheEdgeBand) {
    struct Case {
        const char* name;
        std::string kind;
        float x;
        bool in_woods;
        bool can_shoot;
    };
    // Open columns end at x = 2; cell centres are measured, so the last open
    // centre (1.5) lies exactly 3 m, the edge band, from the centre 4.5.
    const Case cases[] = {
        {"open centre on the band's rim", "ranger", 4.5f, true, true},
        {"one cell deeper", "ranger", 5.5f, true, false},
        {"deep but out of the woods flag", "ranger", 8.5f, false, true},
        {"faction without the trait on woods", "footman", 8.5f, true, true},
        {"kind missing from the data", "ghost", 8.5f, true, true},
    };
    for (const Case& c : cases) {
        Unit u = unit_of(seat0, c.kind);
        // The y value stays on a row's centre, so the nearest open centre lies straight along x.
        // From 5.5 that is 5.5 - 1.5 = 4 m, past the band of 3 m.
        u.position = {c.x, 5.5f};
        u.in_woods = c.in_woods;
        EXPECT_EQ(forest::can_shoot(woods_world(), u), c.can_shoot) << c.name;
    }
}

// The result is the later of the unit's present reveal and the tick plus the reveal length. The
// length includes the owner's cards and does not go below zero.
TEST(Woods, AttackingRevealsForAWhileAndNeverShortensTheReveal) {
    struct Case {
        const char* name;
        std::string kind;
        std::vector<std::string> cards;
        std::uint64_t tick;
        // The unit's value before the attack. It is returned unchanged if it lies later than the
        // new end, or if the kind has no trait.
        std::uint64_t revealed_until;
        std::uint64_t expected;
    };
    // With "linger" the sum is 100 + (2.5 + 1) * 10 = 135. With "vanish" the length is 0, so the
    // end is tick 100 itself, which still beats the earlier 40.
    const Case cases[] = {
        {"2.5 s at 10 ticks a second", "ranger", {}, 100, 0, 125},
        {"card adds a second", "ranger", {"linger"}, 100, 0, 135},
        {"a later reveal is kept", "ranger", {"linger"}, 100, 200, 200},
        {"negative total reveals for 0 ticks", "ranger", {"vanish"}, 100, 40, 100},
        {"saturates at the end of time", "ranger", {}, u64_max - 5, 0, u64_max},
        {"no trait: never hides, nothing changes", "footman", {"linger"}, 100, 7, 7},
        {"missing kind: nothing changes", "ghost", {}, 100, 7, 7},
    };
    for (const Case& c : cases) {
        const State state = state_at(c.tick, c.cards);
        Unit u = unit_of(seat0, c.kind);
        u.revealed_until = c.revealed_until;
        // The function returns the new end and leaves storing it to the caller, since both the
        // state and the unit may be const.
        EXPECT_EQ(forest::revealed_after_attack(woods_world(), state, u), c.expected) << c.name;
    }
}

TEST(Woods, RevealSecondsAddTheCardAndStopAtZero) {
    // The lookup gives a pointer, which is set here because the ranger's faction has the trait.
    const pm::Forest& trait = *woods_world().forest("ranger");
    const Unit u = unit_of(seat0);
    // Exact comparison is sound here: 2.5, 3.5 and 0 have exact float values.
    EXPECT_EQ(forest::reveal_s(woods_world(), state_at(0), u, trait), 2.5f);
    EXPECT_EQ(forest::reveal_s(woods_world(), state_at(0, {"linger"}), u, trait), 3.5f);
    EXPECT_EQ(forest::reveal_s(woods_world(), state_at(0, {"vanish"}), u, trait), 0.0f);

    // With no reveal left the attacker is hidden again in the very tick.
    State state = state_at(100, {"vanish"});
    Unit hider = u;
    // The attack gives an end of 100 at tick 100. As the end is exclusive, the reveal covers no
    // tick at all.
    hider.revealed_until = forest::revealed_after_attack(woods_world(), state, hider);
    state.units[hider.id] = hider;
    EXPECT_TRUE(forest::veiled(state, Target::unit(hider.id), seat1));
}

// The value is the tick at which the window ends: 100 plus 3 s at 10 ticks a second is 130.
TEST(Woods, AmbushWindowNeedsTheTraitAndTheCard) {
    // The trait alone has a window length of 3 s and still yields nothing, which shows that the
    // card is the switch.
    const State none = state_at(100);
    const State trap = state_at(100, {"trap"});
    EXPECT_EQ(forest::ambush_after(woods_world(), none, unit_of(seat0)), std::nullopt);
    EXPECT_EQ(forest::ambush_after(woods_world(), trap, unit_of(seat0)), 130u);
    EXPECT_EQ(forest::ambush_after(woods_world(), trap, unit_of(seat0, "footman")), std::nullopt);
    EXPECT_EQ(forest::ambush_after(woods_world(), trap, unit_of(seat0, "ghost")), std::nullopt);
}

// An ambush is judged at the moment of attack and against the victim: the attacker must be hidden
// from the victim's own party. What another party has detected makes no difference.
TEST(Woods, AmbushFromHiding) {
    struct Case {
        const char* name;
        std::string kind;
        std::vector<std::string> cards;
        bool in_woods;
        std::uint8_t detected_by;
        Owner victim;
        // No value means the attack did not come from hiding. An empty Ambush means it did, but
        // the owner has no card that adds an effect. Callers can tell the two apart.
        std::optional<forest::Ambush> expected;
    };
    // Tick 100: the window lasts 30 ticks, the slow 25.
    const Case cases[] = {
        {"hidden, no cards: an empty ambush", "ranger", {}, true, 0, seat1, forest::Ambush{}},
        {"window", "ranger", {"trap"}, true, 0, seat1, forest::Ambush{130, std::nullopt}},
        {"slow of a quarter", "ranger", {"snare"}, true, 0, seat1, forest::Ambush{std::nullopt, SlowHit{25, 0.75f}}},
        {"slow beyond 1 stops the victim", "ranger", {"root"}, true, 0, seat1,
         forest::Ambush{std::nullopt, SlowHit{25, 0.0f}}},
        {"both", "ranger", {"trap", "snare"}, true, 0, seat1, forest::Ambush{130, SlowHit{25, 0.75f}}},
        {"victim's seat sees it", "ranger", {"trap", "snare"}, true, 0b10, seat1, std::nullopt},
        {"another seat sees it", "ranger", {"trap"}, true, 0b100, seat1, forest::Ambush{130, std::nullopt}},
        {"neutral victim sees it", "ranger", {"trap"}, true, 0x80, wild, std::nullopt},
        {"neutral victim does not", "ranger", {"trap"}, true, 0b10, wild, forest::Ambush{130, std::nullopt}},
        {"not in the woods", "ranger", {"trap", "snare"}, false, 0, seat1, std::nullopt},
        {"no trait", "footman", {"trap", "snare"}, true, 0, seat1, std::nullopt},
        {"missing kind", "ghost", {"trap"}, true, 0, seat1, std::nullopt},
    };
    for (const Case& c : cases) {
        // The window is given as an end tick, 100 + 30 = 130, but the slow as a length of 25
        // ticks. The slow's second value is the share of speed left: 1 - 0.25 = 0.75 for "snare",
        // while "root" gives 1 - 1.5, held at 0.
        const State state = state_at(100, c.cards);
        Unit u = unit_of(seat0, c.kind);
        u.in_woods = c.in_woods;
        u.detected_by = c.detected_by;
        EXPECT_EQ(forest::ambush(woods_world(), state, u, c.victim), c.expected) << c.name;
    }
}

TEST(Woods, AnAmbushNeedsTheAttackerHiddenNow) {
    // A reveal still running from an earlier attack spoils the ambush.
    State state = state_at(100, {"trap"});
    Unit u = unit_of(seat0);
    // One tick past the present, the smallest value that still reveals the unit at tick 100.
    u.revealed_until = 101;
    EXPECT_EQ(forest::ambush(woods_world(), state, u, seat1), std::nullopt);
    // With the end at the present tick the reveal is over, so the same unit can ambush again
    // without any other change.
    u.revealed_until = 100;
    EXPECT_EQ(forest::ambush(woods_world(), state, u, seat1), (forest::Ambush{130, std::nullopt}));
}

// On the shipped map: an elf on a woods cell is hidden from another seat that
// can see the place, shows itself when it attacks, and hides again when the
// reveal runs out.
const World& default_world() { return sim_test::default_world(); }

TEST(WoodsOnTheDefaultMap, HiddenUntilItAttacksThenOnlyWhileRevealed) {
    const World& world = default_world();
    const auto& g = world.map().grid;
    const std::string elf = "el_sylvan_archer";
    const pm::Forest* trait = world.forest(elf);
    ASSERT_NE(trait, nullptr);

    // A woods cell with another woods cell 10 m further along the row, where
    // the watcher stands: close enough to see, too far to detect.
    std::optional<Vec2> spot;
    // The search stops at the first match. The bound on column + 10 keeps the watcher's cell
    // inside the grid.
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(g.side()) && !spot; ++row)
        for (std::int32_t column = 0; column + 10 < static_cast<std::int32_t>(g.side()) && !spot; ++column)
            if (g.terrain_at(column, row).kind == grid::Kind::Woods &&
                g.terrain_at(column + 10, row).kind == grid::Kind::Woods)
                spot = g.centre_of({column, row});
    // Stops the test before the empty optional is read if the map has no such pair of cells.
    ASSERT_TRUE(spot);
    // The distance is counted in cells and scaled by the cell size, so the watcher stands on a
    // cell centre whatever that size is.
    const Vec2 watch_at = *spot + Vec2{10.0f * g.cell_m(), 0};
    std::string watcher_kind;
    // Takes the first kind that is not neutral and sees further than the gap, so the test does not
    // depend on a second unit name in the data.
    for (const auto& [kind, def] : world.data().units)
        if (!def.neutral && def.stats.los_m > 10.0f * g.cell_m() && watcher_kind.empty()) watcher_kind = kind;
    ASSERT_FALSE(watcher_kind.empty());
    // Keeps the setup honest: within the detection radius the watcher would be near enough to find
    // the elf, and an undetected elf would be a false picture.
    ASSERT_GT(10.0f * g.cell_m(), trait->detect_radius_m);

    // The state has no players and so no cards, which is why the reveal below must equal the
    // trait's plain length.
    State state;
    state.tick = 1000;
    Unit hider;
    hider.id = UnitId{100};
    hider.kind = elf;
    hider.owner = seat0;
    hider.position = *spot;
    // What the woods system would set: on a woods cell, nobody near enough.
    hider.in_woods = g.terrain(hider.position).kind == grid::Kind::Woods;
    ASSERT_TRUE(hider.in_woods);
    Unit watcher;
    watcher.id = UnitId{101};
    watcher.kind = watcher_kind;
    watcher.owner = seat1;
    watcher.position = watch_at;
    // The map stores copies. Later changes have to go through state.units, and the local hider is
    // used just for its id.
    state.units[hider.id] = hider;
    state.units[watcher.id] = watcher;

    // Also checks that the watcher can see the place itself. A false result then comes from hiding
    // and not from lack of sight.
    const auto seen_by_seat1 = [&](const State& s) {
        const auto eyes = sim::fog::Observers::of(world, s, 1);
        EXPECT_TRUE(eyes.sees(s.units.at(hider.id).position));
        return eyes.spots(s, s.units.at(hider.id), 1);
    };
    EXPECT_FALSE(seen_by_seat1(state));
    EXPECT_TRUE(forest::veiled(state, Target::unit(hider.id), seat1));
    EXPECT_FALSE(sim::fog::sight(world, state, 1).units.contains(hider.id));
    // The owner's own view still contains the unit, so hiding removes it from the enemy's view
    // alone.
    EXPECT_TRUE(sim::fog::sight(world, state, 0).units.contains(hider.id));

    // It attacks at tick 1000.
    const std::uint64_t until = forest::revealed_after_attack(world, state, state.units.at(hider.id));
    EXPECT_EQ(until, 1000 + world.ticks(trait->reveal_after_attack_s));
    // Storing the value is the step that reveals the unit; the call above just worked it out.
    state.units.at(hider.id).revealed_until = until;
    // The first and the last tick of the reveal.
    for (std::uint64_t tick : {std::uint64_t{1000}, until - 1}) {
        state.tick = tick;
        EXPECT_TRUE(seen_by_seat1(state)) << tick;
        EXPECT_FALSE(forest::veiled(state, Target::unit(hider.id), seat1)) << tick;
        EXPECT_TRUE(sim::fog::sight(world, state, 1).units.contains(hider.id)) << tick;
    }
    // Nothing but the tick moves on. The unit hides again without any step that clears its reveal.
    state.tick = until;
    EXPECT_FALSE(seen_by_seat1(state));
    EXPECT_TRUE(forest::veiled(state, Target::unit(hider.id), seat1));
    EXPECT_FALSE(sim::fog::sight(world, state, 1).units.contains(hider.id));
}

}  // namespace
