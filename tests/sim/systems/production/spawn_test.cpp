// Unit production: who produces, the budget and its income, wave sizes, the
// spread of a wave over the working pads, the placement of new units and
// the ids and events of a tick, on a small open field and on the default
// map.
#include "sim/systems/production/spawn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/load.h"
#include "sim/map/map.h"
#include "sim/systems/production/muster.h"
#include "builders.h"
#include "default_content.h"

namespace {

namespace pm = data::model::progression;
namespace spawn = sim::systems::production::spawn;
namespace muster = sim::systems::production::muster;
using data::model::GameData;
using sim::Vec2;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::map::island::Spot;
using sim::map::Base;
using sim::map::grid::Kind;
using sim::map::grid::Terrain;
using sim::state::AvatarState;
using sim::state::Order;
using sim::state::Phase;
using sim::state::PlayerState;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;

// The field has 40 cells along an edge at 1 m a cell, so the cell count and the size in metres
// both come from this number.
constexpr std::uint32_t side = 40;
constexpr std::uint32_t u32_max = std::numeric_limits<std::uint32_t>::max();

float dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// 10 ticks a second; 0.3 housing a tick of income; a wave every 10 ticks
// of at most 6 units after warm-up waves of 2 and 4.
GameData field_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data.rules.match.population_cap = 20;
    // Budgets are whole thousandths of housing. At 10 ticks a second this gives 3 x 1000 / 10 =
    // 300 a tick, against 1000 for a soldier and 6000 for a full wave.
    data.rules.spawning.housing_per_second = 3.0f;
    data.rules.spawning.wave_interval_s = 1.0f;
    data.rules.spawning.wave_size = 6;
    data.rules.spawning.warmup_waves = {2, 4};
    data.rules.escalation.start_s = 100.0f;
    data.rules.escalation.step_s = 10.0f;
    data.rules.escalation.spawn_bonus = 0.5f;
    data.rules.escalation.spawn_bonus_cap = 1.0f;
    data.map.island.pedestals_per_island = 2;

    data::model::unit::UnitDef soldier;
    soldier.neutral = true;  // no faction flavour
    soldier.stats.hp = 50.0f;
    soldier.stats.housing = 1.0f;
    soldier.stats.radius_m = 0.5f;
    data.units["soldier"] = soldier;
    // Differs from the soldier in its housing alone. With a price of 0, neither the budget nor the
    // room under the cap can set a number of units, so this kind covers that edge.
    auto homeless = soldier;
    homeless.stats.housing = 0.0f;
    data.units["homeless"] = homeless;
    // One of these fills 19.5 of the population cap of 20. No pedestal offers it; the tests put it
    // on the field themselves to leave half a place free.
    auto heavy = soldier;
    heavy.stats.housing = 19.5f;
    data.units["heavy"] = heavy;

    // The place in this list is the pedestal index: on level 1 pedestal 0 gives soldiers and
    // pedestal 1 the kind without housing, while index 2 has no unit. Level 2 offers soldiers
    // alone.
    pm::Level one;
    one.islands = {{"any", {"soldier", "homeless"}}};
    data.levels[1] = one;
    pm::Level two;
    two.islands = {{"any", {"soldier"}}};
    data.levels[2] = two;

    pm::Hero hero;
    pm::Card card;
    card.power = "rally_cry";
    card.stronghold.effect = pm::Muster{0.5f};
    hero.cards.push_back(card);
    // A second card whose effect is not a muster share. Holding it next to the first must leave
    // income and wave size as the first card alone sets them.
    pm::Card other;
    other.power = "stone_skin";
    other.stronghold.effect = pm::Spikes{3.0f};
    hero.cards.push_back(other);
    data.heroes["warden"] = hero;
    return data;
}

// The spawn points are copies of the pads in the same order, so an index means the same place in
// both lists.
Base base_for(std::uint8_t seat, std::vector<Vec2> pads, Vec2 gate) {
    Base b;
    b.seat = seat;
    b.spawn_pads = std::move(pads);
    for (Vec2 p : b.spawn_pads) b.spawn_points.push_back(p);
    b.gate = gate;
    b.spawn_ring_m = 2.0f;
    return b;
}

// A 40 m square of open ground; seat 0 has pads at (10, 10) and (30, 10),
// seat 1 one pad at (20, 30).
World field(GameData data = field_data()) {
    std::vector<Terrain> cells(side * side, Terrain{Kind::Open, 0});
    sim::map::MapGeometry map;
    map.grid = *sim::map::grid::Grid::from_cells(std::move(cells), side, 1.0f);
    map.bases = {base_for(0, {{10, 10}, {30, 10}}, {20, 20}), base_for(1, {{20, 30}}, {20, 20})};
    map.centre = {20, 20};
    map.size_m = static_cast<float>(side);
    return World(std::move(data), std::move(map));
}

// Stands on the soldier pedestal unless told otherwise. The rally list needs one entry per pad,
// since it is indexed by pad; an empty entry means that pad has no rally.
PlayerState producer(std::uint8_t seat, std::size_t pads, Spot spot = Spot{Spot::Pedestal{1, 0}}) {
    PlayerState p;
    p.seat = seat;
    p.hero = "warden";
    p.avatar.value = AvatarState::Standing{spot};
    p.pillar_rallies.assign(pads, std::nullopt);
    return p;
}

// Battle at tick 10 (a wave tick), a pillar on every pad, ids from 100.
State battle(const World& world) {
    // Tick 10 is a multiple of the 10-tick interval, so a wave is due. Tests that want income
    // without a wave must move the tick.
    State s;
    s.tick = 10;
    s.phase.value = Phase::Battle{};
    // Pillar ids follow base and pad order: 1 and 2 stand on seat 0's pads, 3 on the pad of seat
    // 1. The lists of fallen pillars in the tests rely on these numbers.
    std::uint32_t id = 1;
    for (const Base& b : world.map().bases) {
        for (Vec2 pad : b.spawn_pads) {
            Structure pillar;
            pillar.id = StructureId{id++};
            pillar.kind = StructureKind::Pillar;
            pillar.seat = b.seat;
            pillar.position = pad;
            s.structures[pillar.id] = pillar;
        }
        s.players.push_back(producer(b.seat, b.spawn_pads.size()));
    }
    s.next_id = 100;
    return s;
}

// The pillar stays in the state and is just marked as fallen. Erasing it would not close the pad,
// because a pad without a pillar counts as working. An unknown id throws.
void fell(State& s, std::uint32_t id) { s.structures.at(StructureId{id}).standing = false; }

// A wave is due and the budget of 1500 would buy a soldier, so a seat that wrongly produced would
// show. The whole player is compared, which also catches income, a wrapped cursor or a counted
// wave.
TEST(SpawnFor, SeatsThatAreNotProducingComeBackUnchanged) {
    const World world = field();
    struct Case {
        const char* name;
        void (*change)(PlayerState&);
    };
    const Case cases[] = {
        {"strolled to a free point", [](PlayerState& p) { p.stroll_point = Vec2{1, 1}; }},
        {"walking",
         [](PlayerState& p) {
             p.avatar.value = AvatarState::Walking{Spot{Spot::Centre{1}}, Spot{Spot::Pedestal{1, 0}}, 50, {}};
         }},
        {"held after a level-up", [](PlayerState& p) { p.avatar.value = AvatarState::Held{1, 50}; }},
        {"at the island centre", [](PlayerState& p) { p.avatar.value = AvatarState::Standing{Spot{Spot::Centre{1}}}; }},
        {"pedestal above the seat's level",
         [](PlayerState& p) { p.avatar.value = AvatarState::Standing{Spot{Spot::Pedestal{2, 0}}}; }},
        {"pedestal without a unit",
         [](PlayerState& p) { p.avatar.value = AvatarState::Standing{Spot{Spot::Pedestal{1, 2}}}; }},
        {"level missing from the data",
         [](PlayerState& p) {
             // The seat's level is set above the pedestal's, so the level check lets it pass and
             // the refusal has to come from level 7 having no entry in the data.
             p.level = 9;
             p.avatar.value = AvatarState::Standing{Spot{Spot::Pedestal{7, 0}}};
         }},
        {"out of the match", [](PlayerState& p) { p.in_match = false; }},
    };
    const State state = battle(world);
    for (const Case& c : cases) {
        PlayerState p = producer(0, 2);
        p.spawn_budget = 1500;
        p.pad_cursor = 7;
        c.change(p);
        const auto out = spawn::spawn_for(world, state, p, 100, 1.0f);
        EXPECT_EQ(out.player, p) << c.name;
        EXPECT_TRUE(out.units.empty()) << c.name;
    }
    // A pedestal of the seat's own level produces.
    PlayerState up = producer(0, 2, Spot{Spot::Pedestal{2, 0}});
    // Level 2 has a soldier on pedestal 0. The budget becomes 1500 + 300 = 1800, below the 2000 of
    // the first warm-up wave, and buys one soldier.
    up.level = 2;
    up.spawn_budget = 1500;
    EXPECT_EQ(spawn::spawn_for(world, state, up, 100, 1.0f).units.size(), 1u);
}

// Income is added first and the sum is then cut to the housing of the wave that is due: 5800 + 300
// = 6100 becomes 6000. Income shrinks with the share of working pads, so one of two gives 150.
// With no working pad the budget is left alone, whereas a kind without housing has a ceiling of 0
// and loses what was saved.
TEST(SpawnFor, BudgetFillsByTheIncomeUpToOneWave) {
    const World world = field();
    struct Case {
        const char* name;
        // 11 lies between waves and shows the income alone. 10 is a wave tick, used for the seats
        // that must not produce even then.
        std::uint64_t tick;
        // Waves already made, which picks the ceiling: 0 means the warm-up wave of 2 and so 2000,
        // while 2 is past the warm-up and means 6 units or 6000.
        std::uint32_t waves;
        std::uint32_t budget;
        Spot spot;
        float escalation;
        std::vector<std::string> cards;
        std::vector<std::uint32_t> fallen;
        std::uint32_t want;
    };
    const Spot soldier{Spot::Pedestal{1, 0}};
    const Spot homeless{Spot::Pedestal{1, 1}};
    const Case cases[] = {
        {"one tick of income", 11, 2, 0, soldier, 1.0f, {}, {}, 300},
        {"income adds up", 11, 2, 5400, soldier, 1.0f, {}, {}, 5700},
        {"stops at one wave", 11, 2, 5800, soldier, 1.0f, {}, {}, 6000},
        {"a full budget stays full", 11, 2, 6000, soldier, 1.0f, {}, {}, 6000},
        {"an overfull budget drops to one wave", 11, 2, 9000, soldier, 1.0f, {}, {}, 6000},
        {"the warm-up wave is the ceiling", 11, 0, 1900, soldier, 1.0f, {}, {}, 2000},
        {"escalation doubles the income", 11, 2, 0, soldier, 2.0f, {}, {}, 600},
        // 1.5 x 3 x 1000 / 10 = 450; the wave grows to 9 units.
        {"muster share", 11, 2, 8800, soldier, 1.0f, {"rally_cry", "stone_skin"}, {}, 9000},
        {"muster share income", 11, 2, 0, soldier, 1.0f, {"rally_cry"}, {}, 450},
        {"half the pads: half the income", 11, 2, 0, soldier, 1.0f, {}, {1}, 150},
        {"no pads: no income", 11, 2, 700, soldier, 1.0f, {}, {1, 2}, 700},
        {"a kind without housing empties it", 11, 2, 700, homeless, 1.0f, {}, {}, 0},
        {"a kind without housing makes no wave", 10, 2, 700, homeless, 1.0f, {}, {}, 0},
        {"no pads on a wave tick", 10, 2, 700, soldier, 1.0f, {}, {1, 2}, 700},
    };
    for (const Case& c : cases) {
        State state = battle(world);
        state.tick = c.tick;
        for (std::uint32_t id : c.fallen) fell(state, id);
        PlayerState p = producer(0, 2, c.spot);
        p.waves = c.waves;
        p.spawn_budget = c.budget;
        p.cards = c.cards;
        p.pad_cursor = 1;
        const auto out = spawn::spawn_for(world, state, p, 100, c.escalation);
        EXPECT_TRUE(out.units.empty()) << c.name;
        // The budget is the one field allowed to differ. Even on the two wave ticks in the table,
        // the cursor and the wave count must stay as they were.
        PlayerState want = p;
        want.spawn_budget = c.want;
        EXPECT_EQ(out.player, want) << c.name;
    }
}

// A wave is the smallest of three numbers: its planned size, what the budget buys after this
// tick's income, and the room under the cap. With 2500 saved, 2500 + 300 = 2800 buys two soldiers
// and leaves 800. If no unit comes out, the wave is not counted, so a warm-up size is not used up
// by a failed attempt.
TEST(SpawnFor, WaveSizeFollowsWarmUpBudgetRoomAndMuster) {
    const World world = field();
    struct Case {
        const char* name;
        std::uint32_t waves;
        std::uint32_t budget;
        std::vector<std::string> cards;
        std::vector<Unit> present;  // seat 0's units already on the field
        std::size_t made;
        std::uint32_t budget_after;
        std::uint32_t waves_after;
        // The cursor 3 is first wrapped to 1. A wave that made units moves it on to (1 + 1) mod 2
        // = 0; one that made none still stores the wrapped 1.
        std::uint64_t cursor_after;
    };
    // Owned by seat 0, so its 19.5 housing counts against that seat's cap. It stands far from both
    // pads and does not take up ground there. The room of 0.5 is rounded up to one soldier; with a
    // soldier added, 20.5 is in use and nothing fits.
    const auto heavy = [](std::uint32_t id) {
        Unit u;
        u.id = UnitId{id};
        u.kind = "heavy";
        u.owner = Owner::of_seat(0);
        u.position = {5, 35};
        return u;
    };
    const auto soldier = [&](std::uint32_t id) {
        Unit u = heavy(id);
        u.kind = "soldier";
        return u;
    };
    const Case cases[] = {
        // The budget is first capped at one wave's housing.
        {"first warm-up wave", 0, 6000, {}, {}, 2, 0, 1, 0},
        {"second warm-up wave", 1, 6000, {}, {}, 4, 0, 2, 0},
        {"after the warm-up", 2, 6000, {}, {}, 6, 0, 3, 0},
        {"long after the warm-up", 40, 6000, {}, {}, 6, 0, 41, 0},
        // ceil(2 x 1.5) = 3 in the first wave, ceil(6 x 1.5) = 9 later.
        {"muster grows the warm-up", 0, 9000, {"rally_cry"}, {}, 3, 0, 1, 0},
        {"muster grows the wave", 2, 9000, {"rally_cry"}, {}, 9, 0, 3, 0},
        {"what the budget affords", 2, 2500, {}, {}, 2, 800, 3, 0},
        // 19.5 of 20 in use: the room is taken upward.
        {"one unit past the cap", 2, 6000, {}, {heavy(1)}, 1, 5000, 3, 0},
        {"at the cap", 2, 6000, {}, {heavy(1), soldier(2)}, 0, 6000, 2, 1},
        {"nothing affordable", 2, 500, {}, {}, 0, 800, 2, 1},
    };
    for (const Case& c : cases) {
        State state = battle(world);
        for (const Unit& u : c.present) state.units[u.id] = u;
        PlayerState p = producer(0, 2);
        p.waves = c.waves;
        p.spawn_budget = c.budget;
        p.cards = c.cards;
        p.pad_cursor = 3;  // 3 mod 2 = 1: waves start at the second pad
        const auto out = spawn::spawn_for(world, state, p, 100, 1.0f);
        EXPECT_EQ(out.units.size(), c.made) << c.name;
        EXPECT_EQ(out.player.spawn_budget, c.budget_after) << c.name;
        EXPECT_EQ(out.player.waves, c.waves_after) << c.name;
        EXPECT_EQ(out.player.pad_cursor, c.cursor_after) << c.name;
        // Ids run on without a gap from the first free id passed in, in the order the units are
        // returned.
        for (std::size_t j = 0; j < out.units.size(); ++j)
            EXPECT_EQ(out.units[j].id, (UnitId{static_cast<std::uint32_t>(100 + j)})) << c.name;
    }
}

// Which pad (0 = (10, 10), 1 = (30, 10)) each unit of a wave stood up at.
std::vector<int> pads_used(const std::vector<Unit>& units) {
    // The pads are 20 m apart and new units stand close to theirs, so the nearer pad is the one a
    // unit came from. This holds for seat 0's two pads alone.
    std::vector<int> out;
    for (const Unit& u : units) out.push_back(dist(u.position, {10, 10}) < dist(u.position, {30, 10}) ? 0 : 1);
    return out;
}

// A wave goes out in blocks, not in turns: 4 units over two pads give 0, 0, 1, 1. The cursor wraps
// over all pads of the base, fallen ones included: starting at 1 with the second pillar fallen, it
// ends at (1 + 1) mod 2 = 0 though a single pad works. The largest 64-bit value is odd and
// therefore starts at the second pad.
TEST(SpawnFor, AWaveIsSpreadOverTheWorkingPadsFromTheCursor) {
    const World world = field();
    struct Case {
        const char* name;
        std::uint64_t cursor;
        std::vector<std::uint32_t> fallen;
        std::vector<int> pads;
        std::uint64_t cursor_after;
    };
    const Case cases[] = {
        {"both pads from the first", 0, {}, {0, 0, 1, 1}, 1},
        {"both pads from the second", 1, {}, {1, 1, 0, 0}, 0},
        {"a huge cursor wraps", std::numeric_limits<std::uint64_t>::max(), {}, {1, 1, 0, 0}, 0},
        {"first pillar fallen", 0, {1}, {1, 1, 1, 1}, 1},
        {"second pillar fallen", 1, {2}, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        State state = battle(world);
        for (std::uint32_t id : c.fallen) fell(state, id);
        PlayerState p = producer(0, 2);
        p.waves = 1;  // a wave of 4
        // Exactly the price of the 4 units. Income, halved or not, is cut back to this ceiling, so
        // the budget ends at 0 in all five cases.
        p.spawn_budget = 4000;
        p.pad_cursor = c.cursor;
        const auto out = spawn::spawn_for(world, state, p, 100, 1.0f);
        EXPECT_EQ(pads_used(out.units), c.pads) << c.name;
        EXPECT_EQ(out.player.pad_cursor, c.cursor_after) << c.name;
        EXPECT_EQ(out.player.spawn_budget, 0u) << c.name;
    }
}

TEST(SpawnFor, NewUnitsStandOnFreeGroundAndGatherAtTheirPadRally) {
    const World world = field();
    const State state = battle(world);
    PlayerState p = producer(0, 2);
    // Past the two warm-up waves, so the wave has 6 units: the first three belong to pad 0 and the
    // last three to pad 1.
    p.waves = 2;
    p.spawn_budget = 6000;
    const Vec2 rally{30, 25};
    p.pillar_rallies[1] = rally;  // pad 0 has none
    const auto out = spawn::spawn_for(world, state, p, 100, 1.0f);
    // The code below indexes units 0 to 5 and copies the first three, so a shorter wave has to end
    // the test here.
    ASSERT_EQ(out.units.size(), 6u);
    // Holds the units already checked. Each spot is searched with the earlier units of the same
    // wave in place; without them the expected spots would ignore ground that is already taken.
    std::vector<Unit> before;
    for (const Unit& u : out.units) {
        SCOPED_TRACE(u.id.value);
        EXPECT_EQ(u.kind, "soldier");
        EXPECT_EQ(u.owner, Owner::of_seat(0));
        EXPECT_EQ(u.hp, 50.0f);
        EXPECT_TRUE(muster::standable(world, u.position));
        EXPECT_EQ(u.position, muster::free_spot_near(world, {state, before}, {"soldier", Owner::of_seat(0),
                                                                               before.size() < 3 ? Vec2{10, 10}
                                                                                                 : Vec2{30, 10}}));
        // Two soldiers of radius 0.5 m just touch at a distance of 1 m, so new units must not
        // overlap.
        for (const Unit& b : before) EXPECT_GE(dist(b.position, u.position), 1.0f);
        EXPECT_FALSE(u.target);
        EXPECT_FALSE(u.march);
        EXPECT_FALSE(u.pace);
        EXPECT_TRUE(u.buffs.empty());
        EXPECT_EQ(u.stuck_ticks, 0u);
        before.push_back(u);
    }
    // Pad 0 without a rally: idle, tied to where they stand.
    for (std::size_t j = 0; j < 3; ++j) {
        const Unit& u = out.units[j];
        EXPECT_EQ(u.order, Order{});
        EXPECT_EQ(u.post, u.position);
        EXPECT_FALSE(u.march_goal);
        EXPECT_FALSE(u.in_formation);
    }
    // Pad 1 with a rally: each walks to its own place in the plan.
    const auto plan = muster::muster(world, 0, {{30, 10}, rally});
    // Starts with the three units of pad 0 and grows after each check, because the slot a unit
    // gets depends on the units made before it, at the other pad too.
    std::vector<Unit> earlier(out.units.begin(), out.units.begin() + 3);
    for (std::size_t j = 3; j < 6; ++j) {
        const Unit& u = out.units[j];
        const auto slot = muster::grid_slot(world, {state, earlier}, {"soldier", Owner::of_seat(0), {30, 10}}, plan);
        ASSERT_TRUE(slot);
        EXPECT_EQ(u.order, (Order{Order::Move{slot->point}}));
        // The goal is the rally point itself, shared by the three, while the order leads to the
        // unit's own slot. The slot's offset is kept on the unit as well.
        EXPECT_EQ(u.march_goal, rally);
        EXPECT_TRUE(u.in_formation);
        EXPECT_EQ(u.slot, slot->offset);
        EXPECT_FALSE(u.post);
        earlier.push_back(u);
    }
}

TEST(SpawnAdvance, OutsideTheBattleNothingHappens) {
    const World world = field();
    State state = battle(world);
    // With a wave tick and the price of a soldier in hand, the phase is the one thing that holds
    // production back.
    for (auto& p : state.players) p.spawn_budget = 1000;
    for (const Phase phase : {Phase{Phase::Opening{50}}, Phase{Phase::Finished{1}}}) {
        state.phase = phase;
        const auto out = spawn::advance(world, state);
        EXPECT_EQ(out.state, state);
        EXPECT_TRUE(out.events.empty());
    }
}

// Each seat goes from 2000 + 300 back to the ceiling of 2000 and buys its first warm-up wave of
// two. The second seat must take its ids from where the first one stopped, so 100 and 101 go to
// seat 0, 102 and 103 to seat 1.
TEST(SpawnAdvance, SeatsProduceInOrderWithConsecutiveIds) {
    const World world = field();
    State state = battle(world);
    state.players[0].spawn_budget = 2000;
    state.players[1].spawn_budget = 2000;
    const auto out = spawn::advance(world, state);
    const std::vector<Event> want = {
        Event::UnitSpawned{UnitId{100}, 0, "soldier"},
        Event::UnitSpawned{UnitId{101}, 0, "soldier"},
        Event::UnitSpawned{UnitId{102}, 1, "soldier"},
        Event::UnitSpawned{UnitId{103}, 1, "soldier"},
    };
    EXPECT_EQ(out.events, want);
    EXPECT_EQ(out.state.next_id, 104u);
    ASSERT_EQ(out.state.units.size(), 4u);
    for (std::uint32_t id = 100; id < 104; ++id) {
        const Unit& u = out.state.units.at(UnitId{id});
        EXPECT_EQ(u.id, UnitId{id});
        EXPECT_EQ(u.owner, Owner::of_seat(id < 102 ? 0 : 1));
    }
    // Seat 0 spreads its two over both pads; seat 1 has one pad.
    const Vec2 pads[] = {{10, 10}, {30, 10}, {20, 30}, {20, 30}};
    // The closest two pads on the field are 20 m apart, so being within 5 m ties a unit to its
    // pad. The ring alone already puts units some metres away from it.
    for (std::uint32_t k = 0; k < 4; ++k)
        EXPECT_LT(dist(out.state.units.at(UnitId{100 + k}).position, pads[k]), 5.0f) << k;
    EXPECT_EQ(out.state.players[0].waves, 1u);
    EXPECT_EQ(out.state.players[1].waves, 1u);
    EXPECT_EQ(out.state.players[0].spawn_budget, 0u);
    EXPECT_EQ(out.state.players[0].pad_cursor, 1u);
    // With a single pad the cursor always wraps back to 0, here as (0 + 1) mod 1.
    EXPECT_EQ(out.state.players[1].pad_cursor, 0u);
    // Nothing else moves.
    State rest = out.state;
    // Puts back the three parts that production may change. Whatever still differs after that,
    // such as the tick, the phase or a structure, was changed by mistake.
    rest.units = state.units;
    rest.next_id = state.next_id;
    rest.players = state.players;
    EXPECT_EQ(rest, state);
}

// None of these ticks is a multiple of 10, so no wave spends the income and the budget shows
// exactly one tick of it. Full steps count, not the start itself: 1099 is still at 300, 1101 has
// one step and gives 300 x 1.5 = 450, 1201 has two and gives 600, where the cap holds it.
TEST(SpawnAdvance, EscalationRaisesTheIncomeFromItsStart) {
    const World world = field();
    struct Case {
        std::uint64_t tick;
        std::uint32_t income;
    };
    // Start at tick 1000, a step every 100 ticks, 0.5 a step, at most 1.
    const Case cases[] = {{999, 300}, {1001, 300}, {1099, 300}, {1101, 450}, {1201, 600}, {9001, 600}};
    for (const Case& c : cases) {
        State state = battle(world);
        state.tick = c.tick;
        const auto out = spawn::advance(world, state);
        EXPECT_EQ(out.state.players[0].spawn_budget, c.income) << c.tick;
        EXPECT_TRUE(out.events.empty()) << c.tick;
    }
}

TEST(SpawnAdvance, IdsStopShortOfWrapping) {
    const World world = field();
    State state = battle(world);
    state.players[0].spawn_budget = 2000;
    state.players[1].spawn_budget = 2000;
    // One id is left to hand out. The largest value is never given to a unit: it stays in next_id
    // as the mark that the ids have run out, so the counter cannot wrap to 0 and reuse ids.
    state.next_id = u32_max - 1;
    const auto out = spawn::advance(world, state);
    ASSERT_EQ(out.events.size(), 1u);
    EXPECT_EQ(out.events[0], (Event{Event::UnitSpawned{UnitId{u32_max - 1}, 0, "soldier"}}));
    EXPECT_EQ(out.state.next_id, u32_max);
    // The second seat makes nothing and keeps its budget for later.
    EXPECT_EQ(out.state.players[1].spawn_budget, 2000u);
    // The wave does not count as made, so the seat's warm-up has not moved on either.
    EXPECT_EQ(out.state.players[1].waves, 0u);
}

// ---- the default game data and map ----

const World& default_world() { return sim_test::default_world(); }

// The structures a match starts with, four seats on their level-1 centre,
// the battle under way from tick 1.
State default_start(const World& world) {
    State state = sim_test::starting_structures(world);
    for (const Base& b : world.map().bases) {
        PlayerState p = PlayerState::fresh(b.seat, world.data().heroes.begin()->first, "", 0);
        // An avatar on the island centre does not produce. A test has to move a seat to a pedestal
        // before it earns or makes anything.
        p.avatar.value = AvatarState::Standing{Spot{Spot::Centre{1}}};
        p.pillar_rallies.assign(b.spawn_pads.size(), std::nullopt);
        state.players.push_back(p);
    }
    state.phase.value = Phase::Battle{};
    return state;
}

TEST(SpawnDefaultMap, TwoSeatsOnPedestalsRaiseTheirWarmUpWavesRoundTheirPillars) {
    const World& world = default_world();
    State state = default_start(world);
    const std::string kind = *sim::map::island::unit_at(world.data(), 1, 0);
    state.players[0].avatar.value = AvatarState::Standing{Spot{Spot::Pedestal{1, 0}}};
    state.players[2].avatar.value = AvatarState::Standing{Spot{Spot::Pedestal{1, 0}}};
    // The loop moves the state into each call and replaces it, so this copy is what remains for
    // comparing ids, structures and idle players afterwards.
    const State start = state;

    const auto& spawning = world.data().rules.spawning;
    const std::uint64_t interval = world.ticks(spawning.wave_interval_s);
    // Both warm-up sizes are read below by index, and the housing has to be above 0 for waves to
    // be made at all.
    ASSERT_GE(spawning.warmup_waves.size(), 2u);
    const std::uint32_t h = world.housing_millis(kind);
    ASSERT_GT(h, 0u);
    // The income of one interval buys the second warm-up wave.
    ASSERT_GE(interval * 1000 * spawning.housing_per_second / world.tick_rate(), spawning.warmup_waves[1] * h);

    std::vector<Event> events;
    // Covers two full intervals, with waves due at the last tick of each. The tick is set by hand
    // because production does not advance it.
    for (std::uint64_t t = 1; t <= 2 * interval; ++t) {
        state.tick = t;
        auto out = spawn::advance(world, std::move(state));
        state = std::move(out.state);
        events.insert(events.end(), out.events.begin(), out.events.end());
    }

    const std::uint32_t first = spawning.warmup_waves[0];
    const std::uint32_t second = spawning.warmup_waves[1];
    std::vector<Event> want;
    // The expected order is wave by wave, then seat by seat within a wave, with one run of ids
    // across all of it.
    std::uint32_t id = start.next_id;
    for (std::uint32_t wave : {first, second})
        for (std::uint8_t seat : {0, 2})
            for (std::uint32_t j = 0; j < wave; ++j) want.push_back(Event::UnitSpawned{UnitId{id++}, seat, kind});
    EXPECT_EQ(events, want);
    EXPECT_EQ(state.next_id, id);
    ASSERT_EQ(state.units.size(), 2u * (first + second));

    const float r = world.unit_radius(kind);
    for (const auto& [uid, u] : state.units) {
        SCOPED_TRACE(uid.value);
        const std::uint8_t seat = *u.owner.seat;
        const Base& base = world.map().bases[seat];
        EXPECT_EQ(base.seat, seat);
        EXPECT_TRUE(muster::standable(world, u.position));
        EXPECT_FALSE(muster::built_over(world, start, kind, u.position));
        // A unit does not record which pad it came from, so its distance is measured to the
        // nearest pad of its own base.
        float nearest = std::numeric_limits<float>::infinity();
        for (Vec2 pad : base.spawn_pads) nearest = std::fmin(nearest, dist(pad, u.position));
        EXPECT_GE(nearest, base.spawn_ring_m - 1e-3f);
        // The bound grows with the unit's size: a radius of 0.5 m and a ring of 2 m would allow 2
        // + 5 x 1.5 = 9.5 m. The extra millimetre here and above absorbs float rounding.
        EXPECT_LE(nearest, base.spawn_ring_m + 5.0f * (2.0f * r + 0.5f) + 1e-3f);
        EXPECT_EQ(u.hp, *world.base_hp(kind));
        EXPECT_EQ(u.order, Order{});
        EXPECT_EQ(u.post, u.position);
        // Comparing with lower ids alone visits each pair once and keeps a unit from being
        // measured against itself.
        for (const auto& [oid, o] : state.units)
            if (oid < uid && o.owner == u.owner) {
                EXPECT_GE(dist(o.position, u.position), 2.0f * r);
            }
    }
    for (std::uint8_t seat : {0, 2}) {
        const PlayerState& p = state.players[seat];
        EXPECT_EQ(p.waves, 2u);
        // Two waves were made, so the cursor moved on twice and wrapped at the number of pads of
        // that base.
        EXPECT_EQ(p.pad_cursor, 2u % world.map().bases[seat].spawn_pads.size());
    }
    // Seats on the island centre earn and make nothing.
    EXPECT_EQ(state.players[1], start.players[1]);
    EXPECT_EQ(state.players[3], start.players[3]);
}

}  // namespace
