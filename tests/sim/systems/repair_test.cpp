/*
 * Runs the repair rules against a small invented world: check answers an order with a refusal text
 * or with nothing, advance plays one tick, and skill and damaged are the lookups tested last. The
 * world comes from repair_data and holds the rules, while field gives the starting state and
 * repairer and add place units in it. The advance tests edit that state, pass it in and compare
 * the returned state with it, so the input has to stay as it was. Hit points, the repairing flag,
 * the order and the goal are checked apart, because they can change independently within one tick.
 */
#include "sim/systems/repair.h"
#include "builders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace pm = data::model::progression;
using data::model::GameData;
using sim::Vec2;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::Buff;
using sim::state::BuffEffect;
using sim::state::Order;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;
namespace repair = sim::systems::repair;

// Eight ticks a second, so a tick is exactly 0.125 s and every amount below
// is exact: a smith puts 16 * 0.125 = 2 hit points into a building per tick.
GameData repair_data(pm::Repair trait) {
    GameData data;
    data.rules.simulation.tick_hz = 8;
    pm::Faction dwarves;
    // Of the two factions only the dwarves get the trait. The elves are still listed, so an archer
    // fails for want of the trait and not because its faction is unknown.
    dwarves.repair = trait;
    data.factions["dwarves"] = dwarves;
    data.factions["elves"] = pm::Faction{};

    data::model::unit::UnitDef smith;
    smith.faction = "dwarves";
    smith.stats.hp = 50;
    smith.stats.radius_m = 0.5f;
    data.units["smith"] = smith;
    // A copy of the smith with nothing but the faction changed, so any difference in how the two
    // are treated comes from the trait.
    auto archer = smith;
    archer.faction = "elves";
    data.units["archer"] = archer;

    // These maxima leave the gate and the tower of field 100 points short each. At 2 points per
    // smith and tick that is far from full, so the cap matters only where a test raises the hit
    // points itself.
    data.structures.gate.stats.hp = 1000;
    data.structures.gate.radius_m = 2;
    data.structures.tower.stats.hp = 500;
    data.structures.tower.radius_m = 1.5f;

    pm::Card forge;
    forge.power = "forge";
    forge.buffs = {pm::CardBuff{.stat = pm::CardStat::RepairSpeed, .amount = 0.5f}};
    pm::Card rust;
    rust.power = "rust";
    // Large enough to push the sum of card amounts below zero: with forge it gives 1 + 0.5 - 3 =
    // -1.5, which the card test needs to reach the lower bound.
    rust.buffs = {pm::CardBuff{.stat = pm::CardStat::RepairSpeed, .amount = -3}};
    pm::Hero thane;
    thane.cards = {forge, rust};
    data.heroes["thane"] = thane;
    return data;
}

constexpr pm::Repair standard{.hp_per_second = 16, .max_repairers = 3, .pause_after_hit_s = 3};

// The second argument stays empty, so all behaviour under test follows from repair_data. A test
// that needs another speed or pause passes its own trait.
World world_with(pm::Repair trait = standard) { return World(repair_data(trait), {}); }

constexpr StructureId gate_id{1};
constexpr StructureId tower_id{2};
constexpr StructureId enemy_gate_id{3};

// Seat 0 has a damaged gate at the origin and a damaged tower at (20, 0);
// seat 1 has a damaged gate at (40, 0). The tick is 100.
State field() {
    State s;
    s.tick = 100;
    s.players.resize(4);
    for (std::uint8_t i = 0; i < 4; ++i) s.players[i].seat = i;
    // The hero only makes its cards known. No card is listed for the player here, so repairs run
    // at the plain speed until a test fills the list.
    s.players[0].hero = "thane";
    // Neither standing nor the time of the last hit is set, so the defaults apply: the building
    // stands and no pause is running. The map key and the id inside the structure must agree,
    // which is why both come from one argument.
    const auto put = [&](StructureId id, StructureKind kind, std::uint8_t seat, Vec2 at, float hp) {
        Structure st;
        st.id = id;
        st.kind = kind;
        st.seat = seat;
        st.position = at;
        st.hp = hp;
        s.structures[id] = st;
    };
    put(gate_id, StructureKind::Gate, 0, {0, 0}, 900);
    put(tower_id, StructureKind::Tower, 0, {20, 0}, 400);
    put(enemy_gate_id, StructureKind::Gate, 1, {40, 0}, 900);
    return s;
}

// A unit of seat 0 ordered to repair `target`, standing `gap` metres from the
// edge of a gate at the origin (or of whatever stands there).
Unit repairer(std::uint32_t id, StructureId target, Vec2 at, std::string kind = "smith",
              Owner owner = Owner::of_seat(0)) {
    // The last argument is the unit's hit points. Repairers have 0 here and are still expected to
    // work, so these tests hold only as long as repair does not look at a unit's own health.
    Unit u = sim_test::unit(id, std::move(kind), owner, at, 0);
    u.order = Order{Order::Repair{target}};
    return u;
}

// Stores a copy under the unit's own id and replaces a unit already there. Changing the local unit
// afterwards has no effect on the state, so later edits go through s.units.
void add(State& s, const Unit& u) { s.units[u.id] = u; }

// Looks at the order alone. An idle unit may still carry a goal or the repairing flag, so the
// tests check those separately.
bool idle(const Unit& u) { return std::holds_alternative<Order::Idle>(u.order.value); }

// The refusals are tested in a fixed order: ownership, trait, building, damage. Cases that break
// two rules at once pin that order, such as units 11 and 13 together, where the missing trait of
// 11 must give way to the foreign owner of 13.
TEST(RepairCheck, RefusalsInTheirOrder) {
    const World w = world_with();
    State s = field();
    add(s, repairer(10, gate_id, {3, 0}));
    add(s, repairer(11, gate_id, {3, 0}, "archer"));
    add(s, repairer(12, gate_id, {3, 0}, "ghost"));
    add(s, repairer(13, gate_id, {3, 0}, "smith", Owner::of_seat(1)));
    add(s, repairer(14, gate_id, {3, 0}, "smith", Owner::neutral()));
    s.structures[tower_id].hp = 500;  // whole
    // Copied from the damaged gate of seat 0, so being down is the one thing that can get it
    // refused.
    Structure fallen = s.structures[gate_id];
    fallen.id = StructureId{4};
    fallen.standing = false;
    s.structures[fallen.id] = fallen;

    // The texts are compared word for word, so a change of wording in the rules has to be repeated
    // here.
    const std::string own_units = "orders can only be given to your own units";
    const std::string dwarves = "only dwarves can repair buildings";
    const std::string own_building = "only your own standing buildings can be repaired";
    const std::string whole = "that building is not damaged";
    struct Case {
        const char* what;
        std::vector<std::uint32_t> units;
        StructureId structure;
        // Empty means that the order is accepted.
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {"a smith at its own damaged gate", {10}, gate_id, std::nullopt},
        {"no units at all", {}, gate_id, std::nullopt},
        {"no units still need a damaged building", {}, tower_id, whole},
        {"a unit id not in the state", {10, 99}, gate_id, own_units},
        {"another seat's unit", {13}, gate_id, own_units},
        {"a neutral unit", {14}, gate_id, own_units},
        {"ownership is tested before the trait", {11, 13}, gate_id, own_units},
        {"a unit of a faction without the trait", {10, 11}, gate_id, dwarves},
        {"a unit of a kind missing from the data", {12}, gate_id, dwarves},
        {"the trait is tested before the building", {11}, enemy_gate_id, dwarves},
        {"an enemy gate", {10}, enemy_gate_id, own_building},
        {"a fallen building", {10}, StructureId{4}, own_building},
        {"a building that does not exist", {10}, StructureId{77}, own_building},
        {"a building at full health", {10}, tower_id, whole},
    };
    for (const Case& c : cases) {
        std::vector<UnitId> ids;
        for (std::uint32_t id : c.units) ids.push_back(UnitId{id});
        // Seat 0 gives the order in each case; what varies is the units and the building.
        EXPECT_EQ(repair::check(w, s, 0, ids, c.structure), c.refusal) << c.what;
    }
}

// Three places at 2 points each take the gate from 900 to 906, and the lone smith takes the tower
// from 400 to 402. A limit shared by all buildings would leave the tower untouched, since the
// gate's smiths have the smaller ids.
TEST(RepairAdvance, AtMostMaxRepairersPerBuildingInIdOrder) {
    const World w = world_with();
    State s = field();
    // Five smiths touching the gate, listed out of id order, and one at the
    // tower: the count is per building.
    for (std::uint32_t id : {14u, 12u, 10u, 13u, 11u}) add(s, repairer(id, gate_id, {2.5f, 0}));
    add(s, repairer(15, tower_id, {22, 0}));
    const State out = repair::advance(w, s);

    EXPECT_EQ(out.structures.at(gate_id).hp, 906.0f);
    EXPECT_EQ(out.structures.at(tower_id).hp, 402.0f);
    for (std::uint32_t id = 10; id <= 15; ++id) {
        const Unit& u = out.units.at(UnitId{id});
        EXPECT_EQ(u.repairing, id <= 12 || id == 15) << id;
        // Those standing by keep their orders.
        EXPECT_EQ(u.order, s.units.at(UnitId{id}).order) << id;
        // The two left without a place at the gate are not sent walking either: they are already
        // within working distance and simply wait.
        EXPECT_EQ(u.goal, std::nullopt) << id;
    }
}

TEST(RepairAdvance, UnitsThatCannotWorkDoNotTakeAPlace) {
    const World w = world_with();
    State s = field();
    for (std::uint32_t id = 10; id <= 14; ++id) add(s, repairer(id, gate_id, {2.5f, 0}));
    // 10 is stunned, 11 lies where a throw put it; a stun that has run out
    // and a toss already stood up do not stop 12 and 13.
    s.units[UnitId{10}].buffs = {Buff{BuffEffect{BuffEffect::Stun{}}, 101}};
    // A stun or a toss holds a unit while its end lies after the current tick. At tick 100 the
    // ends 101 and 150 still hold, whereas an end of exactly 100 is over.
    s.units[UnitId{11}].toss = sim::state::Toss{.stands = 150};
    s.units[UnitId{12}].buffs = {Buff{BuffEffect{BuffEffect::Stun{}}, 100}};
    s.units[UnitId{13}].toss = sim::state::Toss{.stands = 100};
    const State out = repair::advance(w, s);

    // Units 12, 13 and 14 add 2 points each. If 10 and 11 used up places, 12 alone would work and
    // the gate would stop at 902.
    EXPECT_EQ(out.structures.at(gate_id).hp, 906.0f);
    const bool expected[] = {false, false, true, true, true};
    for (std::uint32_t id = 10; id <= 14; ++id) {
        EXPECT_EQ(out.units.at(UnitId{id}).repairing, expected[id - 10]) << id;
        // Being unable to work for a while does not cancel the order, so the unit can take it up
        // again later.
        EXPECT_FALSE(idle(out.units.at(UnitId{id}))) << id;
    }
}

// Work resumes once the hit tick plus 24 is no longer after the current tick: 77 + 24 = 101 still
// blocks at tick 100, 76 + 24 = 100 does not. For the hit near the top of the range a plain 64-bit
// sum would wrap round to 22 and wrongly end the pause.
TEST(RepairAdvance, ARecentHitPausesTheWork) {
    const World w = world_with();
    struct Case {
        std::optional<std::uint64_t> hit_at;
        bool works;
    };
    // Three seconds are 24 ticks at the tick 100.
    const Case cases[] = {
        {92, false},   // hit 1 s ago
        {77, false},   // the last paused tick
        {76, true},    // the pause is over
        {std::nullopt, true},
        // A pause that would run past the end of time saturates.
        {std::numeric_limits<std::uint64_t>::max() - 1, false},
    };
    for (const Case& c : cases) {
        State s = field();
        s.structures[gate_id].last_hit = c.hit_at;
        add(s, repairer(10, gate_id, {2.5f, 0}));
        const State out = repair::advance(w, s);
        const Unit& u = out.units.at(UnitId{10});
        EXPECT_EQ(out.structures.at(gate_id).hp, c.works ? 902.0f : 900.0f) << c.hit_at.value_or(0);
        EXPECT_EQ(u.repairing, c.works);
        EXPECT_EQ(u.order, (Order{Order::Repair{gate_id}}));
    }
}

// Two smiths offer 20 points while the tower lacks 2, so the result must be cut at 500. Once it is
// whole, units that were at the building lose their order in the same tick, even the stunned one
// that did no work.
TEST(RepairAdvance, TheLastBitStopsAtTheMaximumAndEveryRepairerGoesIdle) {
    // Ten points of repair this tick from one smith.
    const World w = world_with({.hp_per_second = 80, .max_repairers = 3, .pause_after_hit_s = 0});
    State s = field();
    s.structures[tower_id].hp = 498;
    add(s, repairer(10, tower_id, {22, 0}));
    add(s, repairer(11, tower_id, {18, 0}));
    // Stands against the tower, since 2 - 1.5 - 0.5 leaves no gap. Being stunned is the only thing
    // that keeps it from working.
    auto stunned = repairer(12, tower_id, {20, 2});
    stunned.buffs = {Buff{BuffEffect{BuffEffect::Stun{}}, 200}};
    add(s, stunned);
    auto far = repairer(13, tower_id, {40, 0});
    add(s, far);
    const State out = repair::advance(w, s);

    EXPECT_EQ(out.structures.at(tower_id).hp, 500.0f);
    for (std::uint32_t id : {10u, 11u, 12u}) {
        const Unit& u = out.units.at(UnitId{id});
        EXPECT_TRUE(idle(u)) << id;
        EXPECT_EQ(u.goal, std::nullopt) << id;
        // The flag tells who worked this tick, not who still has work. Units 10 and 11 therefore
        // carry it although they are already idle, and the following tick clears it.
        EXPECT_EQ(u.repairing, id != 12) << id;
    }
    // The walker was judged before the repair: it still heads there, and
    // drops the order next tick.
    EXPECT_EQ(out.units.at(UnitId{13}).goal, (Vec2{20, 0}));
    const State next = repair::advance(w, out);
    EXPECT_TRUE(idle(next.units.at(UnitId{13})));
    EXPECT_EQ(next.units.at(UnitId{13}).goal, std::nullopt);
    EXPECT_FALSE(next.units.at(UnitId{10}).repairing);
}

// The gap is the distance between centres less both radii: 3.5 - 2 - 0.5 = 1.0 m is still allowed,
// the limit included.
TEST(RepairAdvance, WithinOneMetreOfTheEdgeItWorksBeyondItWalks) {
    const World w = world_with();
    struct Case {
        Vec2 at;
        bool works;
    };
    // Gate radius 2 m, smith radius 0.5 m.
    const Case cases[] = {
        {{3.5f, 0}, true},     // gap 1.0 m
        {{0, -3.5f}, true},
        {{3.51f, 0}, false},   // gap 1.01 m
        {{30, 40}, false},
    };
    for (const Case& c : cases) {
        State s = field();
        add(s, repairer(10, gate_id, c.at));
        // A goal that neither outcome may keep: working clears it, and walking replaces it with
        // the building's position. Without it a goal left untouched could pass for a cleared one.
        s.units[UnitId{10}].goal = Vec2{7, 7};
        const State out = repair::advance(w, s);
        const Unit& u = out.units.at(UnitId{10});
        EXPECT_EQ(u.repairing, c.works) << c.at.x << " " << c.at.y;
        EXPECT_EQ(out.structures.at(gate_id).hp, c.works ? 902.0f : 900.0f);
        EXPECT_EQ(u.goal, c.works ? std::nullopt : std::optional(Vec2{0, 0}));
        EXPECT_EQ(u.order, (Order{Order::Repair{gate_id}}));
    }
}

TEST(RepairAdvance, UnfitOrdersAreDropped) {
    const World w = world_with();
    struct Case {
        const char* what;
        // Receives the state and the unit before the unit is added, so changes to either reach the
        // tick. The lambdas capture nothing, which lets them convert to a plain function pointer.
        void (*edit)(State&, Unit&);
    };
    const Case cases[] = {
        {"a neutral unit", [](State&, Unit& u) { u.owner = Owner::neutral(); }},
        {"another seat's building", [](State&, Unit& u) { u.order = Order{Order::Repair{enemy_gate_id}}; }},
        {"a building that is gone", [](State&, Unit& u) { u.order = Order{Order::Repair{StructureId{50}}}; }},
        {"a fallen building", [](State& s, Unit&) { s.structures[gate_id].standing = false; }},
        {"a whole building", [](State& s, Unit&) { s.structures[gate_id].hp = 1000; }},
        {"a unit without the trait", [](State&, Unit& u) { u.kind = "archer"; }},
        {"a unit of a kind missing from the data", [](State&, Unit& u) { u.kind = "ghost"; }},
    };
    for (const Case& c : cases) {
        State s = field();
        Unit u = repairer(10, gate_id, {2.5f, 0});
        // Goal and flag are set beforehand so that the checks below prove they are cleared, and
        // not merely that they were empty from the start.
        u.goal = Vec2{1, 1};
        u.repairing = true;
        c.edit(s, u);
        add(s, u);
        const State out = repair::advance(w, s);
        const Unit& after = out.units.at(UnitId{10});
        EXPECT_TRUE(idle(after)) << c.what;
        EXPECT_EQ(after.goal, std::nullopt) << c.what;
        EXPECT_FALSE(after.repairing) << c.what;
        // Compared with the state after the edit. A dropped order must not add hit points, so the
        // other seat's gate, for one, stays at 900.
        EXPECT_EQ(out.structures, s.structures) << c.what;
    }
}

TEST(RepairAdvance, OtherUnitsOnlyLoseTheirRepairingFlag) {
    const World w = world_with();
    State s = field();
    // Built by hand because repairer would give it a repair order, and this test needs a unit busy
    // with something else.
    Unit walker;
    walker.id = UnitId{10};
    walker.kind = "smith";
    walker.owner = Owner::of_seat(0);
    walker.order = Order{Order::Move{{5, 5}}};
    walker.goal = Vec2{5, 5};
    add(s, walker);
    // Nothing to do and nobody flagged: the state comes back as it was.
    EXPECT_EQ(repair::advance(w, s), s);

    s.units[walker.id].repairing = true;
    const State out = repair::advance(w, s);
    // Comparing the whole unit shows that the move order and its goal survive while the flag is
    // cleared.
    Unit expected = s.units[walker.id];
    expected.repairing = false;
    EXPECT_EQ(out.units.at(walker.id), expected);
    EXPECT_EQ(out.structures, s.structures);
}

// Card amounts are added to a base of 1 before they scale the 2 points per tick. Without the lower
// bound forge and rust would give -1.5 * 2 = -3, and the smith would pull the gate down to 897.
TEST(RepairAdvance, HeroCardsScaleTheAmountButNeverBelowNothing) {
    const World w = world_with();
    struct Case {
        std::vector<std::string> cards;
        float hp;
        // Stays true even when the cards reduce the amount to nothing: the smith counts as working
        // whatever it achieves.
        bool repairing;
    };
    const Case cases[] = {
        {{}, 902, true},
        {{"forge"}, 903, true},           // (1 + 0.5) * 16 * 0.125
        {{"forge", "rust"}, 900, true},   // 1 + 0.5 - 3 is held at 0
    };
    for (const Case& c : cases) {
        State s = field();
        s.players[0].cards = c.cards;
        add(s, repairer(10, gate_id, {2.5f, 0}));
        const State out = repair::advance(w, s);
        EXPECT_EQ(out.structures.at(gate_id).hp, c.hp) << c.cards.size();
        EXPECT_EQ(out.units.at(UnitId{10}).repairing, c.repairing) << c.cards.size();
    }
}

TEST(RepairHelpers, SkillAndDamage) {
    const World w = world_with();
    State s = field();
    // The lookup goes from the unit's kind to its faction and that faction's trait. The unit is in
    // no state here, so the answer rests on the world's data, and a null pointer covers both a
    // faction without the trait and an unknown kind.
    EXPECT_NE(repair::skill(w, repairer(1, gate_id, {}, "smith")), nullptr);
    EXPECT_EQ(repair::skill(w, repairer(1, gate_id, {}, "smith"))->max_repairers, 3u);
    EXPECT_EQ(repair::skill(w, repairer(1, gate_id, {}, "archer")), nullptr);
    EXPECT_EQ(repair::skill(w, repairer(1, gate_id, {}, "ghost")), nullptr);

    const repair::Health h = repair::damaged(w, s, s.structures.at(gate_id));
    EXPECT_TRUE(h.damaged);
    EXPECT_EQ(h.max_hp, 1000.0f);
    // Hit points equal to the maximum count as whole, so damaged means strictly below it.
    s.structures[gate_id].hp = 1000;
    EXPECT_FALSE(repair::damaged(w, s, s.structures.at(gate_id)).damaged);
}

}  // namespace
