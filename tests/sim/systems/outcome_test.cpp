// What the fall of structures means for the seats: breach blessings, the
// rise of fallen gates and pillars, eliminations with their spoils, and the
// end of the match.
#include "sim/systems/outcome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/rules/modifiers.h"
#include "builders.h"

namespace {

namespace pm = data::model::progression;
using data::model::GameData;
using data::model::rules::Blessing;
using sim::Vec2;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::Blessings;
using sim::state::Phase;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;
namespace outcome = sim::systems::outcome;

// Blessings are stored as the tick at which they end, so the breach blessing reads 1200 and the
// conqueror's shadow 1100.
constexpr std::uint64_t now = 1000;

// 20 ticks a second: the breach blessing (fire and storm) lasts 200 ticks,
// the conqueror's shadow 100; a quarter of a fallen seat's gold goes to its
// conqueror. Gates are 2 m in radius. Seat 1 plays a hero whose chosen card
// strengthens its gate and gate towers by half.
const World& world() {
    // A lambda called on the spot fills the data step by step while the World itself stays const
    // and is built once.
    static const World w = [] {
        GameData data;
        data.rules.simulation.tick_hz = 20;
        data.rules.breach.blessings = {Blessing::Fire, Blessing::Storm};
        data.rules.breach.blessing_s = 10;
        data.rules.elimination.gold_share = 0.25f;
        data.rules.elimination.blessing_s = 5;
        data.structures.gate.radius_m = 2;
        data.structures.gate.stats.hp = 3000;
        data.structures.pillar.stats.hp = 800;
        data.structures.gate_tower.stats.hp = 1500;
        data.structures.wonder.stats.hp = 5000;
        data.structures.tower.stats.hp = 1000;
        pm::Card rampart;
        rampart.power = "rampart";
        // Half is added to the base: 3000 becomes 4500 for a gate and 1500 becomes 2250 for a gate
        // tower.
        rampart.stronghold.effect = pm::GateHp{0.5f};
        pm::Hero jarl;
        jarl.cards = {rampart};
        data.heroes["jarl"] = jarl;
        return World(std::move(data), {});
    }();
    return w;
}

Structure structure(std::uint32_t id, StructureKind kind, std::uint8_t seat, Vec2 at = {}) {
    Structure s;
    s.id = StructureId{id};
    s.kind = kind;
    s.seat = seat;
    s.position = at;
    // Below every maximum set in world(), so a structure wrongly refilled to full would show.
    s.hp = 100;
    return s;
}

// An empty `rebuild_at` means no rising is scheduled. A gate then stays down, while a gate tower
// can still rise with its gate.
Structure fallen(std::uint32_t id, StructureKind kind, std::uint8_t seat, std::optional<std::uint64_t> rebuild_at,
                 Vec2 at = {}) {
    Structure s = structure(id, kind, seat, at);
    s.standing = false;
    s.hp = 0;
    s.rebuild_at = rebuild_at;
    return s;
}

// world() defines no units at all, so what matters about these is their owner, id and place.
Unit unit(std::uint32_t id, Owner owner, Vec2 at = {}) { return sim_test::unit(id, "spear", owner, at, 0); }

// Four seats in battle, each with a standing wonder (ids 1 to 4) and 100 gold
// times (seat + 1); seat s's wonder stands at (100 s, 0).
State battle() {
    State s;
    s.tick = now;
    s.phase.value = Phase::Battle{};
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        sim::state::PlayerState p;
        p.seat = seat;
        // Different purses give different quarters: 25, 50, 75 and 100. An amount in a test
        // therefore shows whose gold it came from.
        p.gold = 100.0f * static_cast<float>(seat + 1);
        s.players.push_back(p);
        // Wonder ids are 1 + seat; knock_down_wonder and the tests that erase a wonder count on
        // this.
        s.structures[StructureId{1u + seat}] = structure(1u + seat, StructureKind::Wonder, seat,
                                                         {100.0f * seat, 0});
    }
    // Hero and chosen card are both set for seat 1, whose gates and gate towers are strengthened;
    // the other seats rebuild to the plain values.
    s.players[1].hero = "jarl";
    s.players[1].cards = {"rampart"};
    s.next_id = 100;
    return s;
}

// Stores under the object's own id, so key and id agree; a second object with the same id replaces
// the first.
void add(State& s, Structure st) { s.structures[st.id] = st; }
void add(State& s, Unit u) { s.units[u.id] = u; }

// The tick's destruction of seat `seat`'s wonder (or other structure).
Event destroyed(std::uint32_t id, StructureKind kind, std::uint8_t seat, std::optional<Owner> by) {
    // Builds the event alone and leaves the state as it is. An elimination needs
    // knock_down_wonder, since it is judged from the fallen wonder, while this event tells who
    // gets the spoils. Tests use one without the other to tell the two apart.
    return Event{Event::StructureDestroyed{StructureId{id}, kind, seat, by}};
}

// The fallen wonder stays in the map, because that is what marks its seat for elimination. The
// seat's wonder must still exist: `at` throws once it has been erased.
void knock_down_wonder(State& s, std::uint8_t seat) {
    Structure& w = s.structures.at(StructureId{1u + seat});
    w.standing = false;
    w.hp = 0;
}

// The gates named here, ids 9 and 10, are not in the state, so the blessing must come from the
// event alone: its kind, the losing seat and the breaker.
TEST(Outcome, GateBreachBlessesTheBreakerOnly) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        Blessings before;  // seat 0's
        Blessings after;   // seat 0's
    };
    const Owner s0 = Owner::of_seat(0);
    const Blessings none{};
    // Fields not named stay at their default, so a blessing of a kind outside the data's list
    // would break the comparison.
    const Blessings breach{.fire = now + 200, .storm = now + 200};
    // A blessing can be lengthened but not cut short: fire running to 6000 stays, although the
    // breach would give 1200. Frost is not in the breach list and keeps its 7, while storm is new
    // and gets 1200. A second gate in the same tick adds no further time.
    const Case cases[] = {
        {"enemy gate", {destroyed(9, StructureKind::Gate, 1, s0)}, none, breach},
        {"two gates bless once",
         {destroyed(9, StructureKind::Gate, 1, s0), destroyed(10, StructureKind::Gate, 2, s0)},
         none,
         breach},
        {"a later blessing stays",
         {destroyed(9, StructureKind::Gate, 1, s0)},
         {.fire = now + 5000, .frost = 7},
         {.fire = now + 5000, .frost = 7, .storm = now + 200}},
        {"own gate", {destroyed(9, StructureKind::Gate, 0, s0)}, none, none},
        {"neutral breaker", {destroyed(9, StructureKind::Gate, 1, Owner::neutral())}, none, none},
        {"no breaker", {destroyed(9, StructureKind::Gate, 1, std::nullopt)}, none, none},
        {"a gate tower is no gate", {destroyed(9, StructureKind::GateTower, 1, s0)}, none, none},
        {"other events", {Event{Event::GateRebuilt{1}}, Event{Event::BattleStarted{}}}, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s = battle();
        s.players[0].blessings = c.before;
        const auto [after, events] = outcome::advance(world(), s, c.events);
        EXPECT_EQ(after.players[0].blessings, c.after);
        // The seats that lost a gate gain nothing, nor do the bystanders.
        for (std::size_t p = 1; p < 4; ++p) EXPECT_EQ(after.players[p].blessings, Blessings{});
        // Blessings are granted without any event of their own.
        EXPECT_TRUE(events.empty());
    }
}

// Reach is inclusive: a foe at (53, 50) is exactly 3 m from the centre and blocks the gate, one at
// (53.01, 50) does not. Neutrals block like enemies, while the seat's own units do not, even at
// the very centre.
TEST(Outcome, FallenGateRisesOnlyWhenNoOtherSideStandsWithinReach) {
    struct Case {
        const char* name;
        std::optional<Unit> unit;
        // The gate is due once the tick has reached this value, so a time already past still
        // counts.
        std::optional<std::uint64_t> rebuild_at;
        bool rises;
    };
    // The gate stands at (50, 50); its reach is 2 + 1 = 3 m.
    const Case cases[] = {
        {"clear", std::nullopt, now, true},
        {"due earlier", std::nullopt, now - 500, true},
        {"not due yet", std::nullopt, now + 1, false},
        {"never scheduled", std::nullopt, std::nullopt, false},
        {"enemy exactly at the reach", unit(200, Owner::of_seat(2), {53, 50}), now, false},
        {"enemy just beyond the reach", unit(200, Owner::of_seat(2), {53.01f, 50}), now, true},
        {"neutral on the gate", unit(200, Owner::neutral(), {50, 51}), now, false},
        {"own unit on the gate", unit(200, Owner::of_seat(1), {50, 50}), now, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s = battle();
        add(s, fallen(20, StructureKind::Gate, 1, c.rebuild_at, {50, 50}));
        if (c.unit) add(s, *c.unit);
        const State before = s;
        const auto [after, events] = outcome::advance(world(), s, {});
        const Structure& gate = after.structures.at(StructureId{20});
        if (!c.rises) {
            // A blocked gate keeps its rebuild time. It stays overdue and can rise on a later
            // tick, as the "due earlier" case shows, once the ground is clear.
            EXPECT_EQ(after, before);
            EXPECT_TRUE(events.empty());
            continue;
        }
        EXPECT_TRUE(gate.standing);
        // Cleared on rising, so no stale time is left on a standing gate.
        EXPECT_EQ(gate.rebuild_at, std::nullopt);
        // Seat 1's card adds half the gate's hit points.
        EXPECT_EQ(gate.hp, 4500.0f);
        EXPECT_EQ(events, std::vector<Event>{Event{Event::GateRebuilt{1}}});
    }
}

// Unlike a gate, a pillar needs no clear ground: an enemy and a neutral stand on this very spot
// and it rises all the same.
TEST(Outcome, PillarsRiseOnTimeEvenUnderEnemies) {
    State s = battle();
    add(s, fallen(30, StructureKind::Pillar, 2, now, {10, 10}));
    // Due one tick later, so it must come through untouched.
    add(s, fallen(31, StructureKind::Pillar, 2, now + 1, {20, 10}));
    add(s, unit(200, Owner::of_seat(3), {10, 10}));
    add(s, unit(201, Owner::neutral(), {10, 10}));
    const auto [after, events] = outcome::advance(world(), s, {});
    const Structure& up = after.structures.at(StructureId{30});
    EXPECT_TRUE(up.standing);
    // Seat 2 has no card, so this is the plain value from the data.
    EXPECT_EQ(up.hp, 800.0f);
    EXPECT_EQ(up.rebuild_at, std::nullopt);
    EXPECT_EQ(after.structures.at(StructureId{31}), s.structures.at(StructureId{31}));
    EXPECT_EQ(events, (std::vector<Event>{Event{Event::PillarRestored{2, StructureId{30}}}}));
}

TEST(Outcome, GateTowersRiseWithTheirGateSilently) {
    State s = battle();
    // Seat 1's gate, its two fallen gate towers (one with no rebuild time,
    // one not yet due), seat 1's fallen pillar with a lower id, and seat 2's
    // fallen gate tower, which has no gate of its own rising.
    add(s, fallen(21, StructureKind::Gate, 1, now, {50, 50}));
    add(s, fallen(22, StructureKind::GateTower, 1, std::nullopt, {45, 50}));
    // Its own time is 900 ticks away, yet it rises now: a gate tower follows its gate, not its own
    // clock.
    add(s, fallen(23, StructureKind::GateTower, 1, now + 900, {55, 50}));
    // The reverse of tower 23: its own time has come, but without a rising gate of seat 2 it must
    // stay down.
    add(s, fallen(24, StructureKind::GateTower, 2, now, {300, 50}));
    add(s, fallen(19, StructureKind::Pillar, 1, now, {60, 60}));
    Structure standing_tower = structure(25, StructureKind::GateTower, 1);
    // The rising gate lifts fallen towers and does not mend standing ones, so these 10 hit points
    // must survive.
    standing_tower.hp = 10;
    add(s, standing_tower);
    // A standing structure with a stale rebuild time is left alone.
    Structure standing_pillar = structure(26, StructureKind::Pillar, 1);
    // The `standing` flag is looked at as well as the time; going by the time alone would report
    // this pillar as restored though it never fell.
    standing_pillar.rebuild_at = now - 1;
    add(s, standing_pillar);

    const auto [after, events] = outcome::advance(world(), s, {});
    for (std::uint32_t id : {19u, 21u, 22u, 23u}) {
        SCOPED_TRACE(id);
        const Structure& st = after.structures.at(StructureId{id});
        EXPECT_TRUE(st.standing);
        EXPECT_EQ(st.rebuild_at, std::nullopt);
        // The maximum is worked out from the state before the call, through the same rules the
        // game uses. The fixed 2250 below guards against both sides being wrong together.
        EXPECT_EQ(st.hp, sim::rules::modifiers::structure_max_hp(world(), s, s.structures.at(StructureId{id})));
    }
    EXPECT_EQ(after.structures.at(StructureId{22}).hp, 2250.0f);
    EXPECT_FALSE(after.structures.at(StructureId{24}).standing);
    EXPECT_EQ(after.structures.at(StructureId{25}), standing_tower);
    EXPECT_EQ(after.structures.at(StructureId{26}), standing_pillar);
    // Towers 22 and 23 add no event. The pillar, with the lower id, is reported before the gate.
    const std::vector<Event> expected = {Event{Event::PillarRestored{1, StructureId{19}}},
                                         Event{Event::GateRebuilt{1}}};
    EXPECT_EQ(events, expected);
}

TEST(Outcome, TwoOfThreeFallTogetherAndTheThirdWins) {
    State s = battle();
    // Seat 3 is already out, with its wonder gone, so three seats contend and it must not be
    // eliminated a second time.
    s.players[3].in_match = false;
    s.structures.erase(StructureId{4});
    // The losers' leftovers, a tower, a gate and units, are there to check that a seat's whole
    // property leaves with it.
    add(s, structure(10, StructureKind::Tower, 1));
    add(s, structure(11, StructureKind::Gate, 2));
    add(s, unit(100, Owner::of_seat(0)));
    add(s, unit(101, Owner::of_seat(1)));
    add(s, unit(102, Owner::of_seat(2)));
    add(s, unit(103, Owner::neutral()));
    knock_down_wonder(s, 1);
    knock_down_wonder(s, 2);
    // Seat 2's wonder is listed before seat 1's, yet the results below come in seat order. The
    // death of a unit among the events has no effect.
    const std::vector<Event> tick = {
        Event{Event::UnitDied{UnitId{50}, Owner::of_seat(2), Owner::of_seat(0), 3.0f}},
        destroyed(3, StructureKind::Wonder, 2, Owner::of_seat(0)),
        destroyed(2, StructureKind::Wonder, 1, Owner::of_seat(0)),
    };
    const auto [after, events] = outcome::advance(world(), s, tick);

    // Seat 1 had 200 gold and seat 2 300: a quarter of each.
    const std::vector<Event> expected = {
        Event{Event::PlayerEliminated{1}},     Event{Event::PlayerEliminated{2}},
        Event{Event::Spoils{0, 1, 50}},        Event{Event::Spoils{0, 2, 75}},
        Event{Event::MatchFinished{std::uint8_t{0}}},
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(after.phase, Phase{Phase::Finished{0}});
    // Its own 100 plus 50 plus 75.
    EXPECT_EQ(after.players[0].gold, 225.0f);
    // Two conquests in one tick give one span of 100 ticks, not two added up.
    EXPECT_EQ(after.players[0].blessings.shadow, now + 100);
    // The share is added to the conqueror and not taken from the loser, whose purse keeps its full
    // 200.
    EXPECT_EQ(after.players[1].gold, 200.0f);
    EXPECT_EQ(after.players[2].gold, 300.0f);
    EXPECT_TRUE(after.players[0].in_match);
    EXPECT_FALSE(after.players[1].in_match);
    EXPECT_FALSE(after.players[2].in_match);
    EXPECT_EQ(after.players[3], s.players[3]);
    // The neutral unit outlives the eliminations. The comparison expects the ids in ascending
    // order, as the map yields them.
    std::vector<UnitId> units;
    for (const auto& [id, u] : after.units) units.push_back(id);
    EXPECT_EQ(units, (std::vector<UnitId>{UnitId{100}, UnitId{103}}));
    std::vector<StructureId> structures;
    for (const auto& [id, st] : after.structures) structures.push_back(id);
    // Tower, gate and both fallen wonders are gone; the winner's wonder is what remains.
    EXPECT_EQ(structures, std::vector<StructureId>{StructureId{1}});
}

// Seat 1's wonder is down in every case, so it is eliminated each time; what varies is whether the
// events name someone who may take the spoils.
TEST(Outcome, SpoilsAndTheirAbsence) {
    struct Case {
        const char* name;
        float loser_gold;  // seat 1's
        std::vector<Event> tick;
        std::vector<Event> events;  // besides PlayerEliminated{1}
        float conqueror_gold;       // seat 0's, from 100
        std::uint64_t shadow;       // seat 0's
    };
    const Owner s0 = Owner::of_seat(0);
    // A quarter of 10 is 2.5: the purse gets exactly that, 102.5, and only the event rounds, to 3.
    // A blow by the loser itself is passed over, and the first blow by another seat counts. The
    // event about seat 2's wonder does not eliminate seat 2, whose wonder still stands in the
    // state. Seat 9 has no player, so its blow pays nobody.
    const Case cases[] = {
        {"halves are reported rounded up", 10, {destroyed(2, StructureKind::Wonder, 1, s0)},
         {Event{Event::Spoils{0, 1, 3}}}, 102.5f, now + 100},
        {"a neutral cause gives nothing", 200, {destroyed(2, StructureKind::Wonder, 1, Owner::neutral())}, {}, 100,
         0},
        {"no cause gives nothing", 200, {destroyed(2, StructureKind::Wonder, 1, std::nullopt)}, {}, 100, 0},
        {"a wonder lost earlier gives nothing", 200, {}, {}, 100, 0},
        {"own blow, then an enemy's: the enemy's counts", 200,
         {destroyed(2, StructureKind::Wonder, 1, Owner::of_seat(1)), destroyed(2, StructureKind::Wonder, 1, s0)},
         {Event{Event::Spoils{0, 1, 50}}}, 150, now + 100},
        {"the first enemy blow counts", 200,
         {destroyed(2, StructureKind::Wonder, 1, s0), destroyed(2, StructureKind::Wonder, 1, Owner::of_seat(2))},
         {Event{Event::Spoils{0, 1, 50}}}, 150, now + 100},
        {"another seat's wonder event is not seat 1's", 200, {destroyed(3, StructureKind::Wonder, 2, s0)}, {}, 100,
         0},
        {"a seat with no player takes nothing", 200, {destroyed(2, StructureKind::Wonder, 1, Owner::of_seat(9))},
         {}, 100, 0},
        {"debt gives no gold", -40, {destroyed(2, StructureKind::Wonder, 1, s0)}, {Event{Event::Spoils{0, 1, 0}}},
         90, now + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State s = battle();
        s.players[1].gold = c.loser_gold;
        knock_down_wonder(s, 1);
        const auto [after, events] = outcome::advance(world(), s, c.tick);
        // The elimination comes first in every case; the case's own events follow it.
        std::vector<Event> expected = {Event{Event::PlayerEliminated{1}}};
        expected.insert(expected.end(), c.events.begin(), c.events.end());
        EXPECT_EQ(events, expected);
        EXPECT_EQ(after.players[0].gold, c.conqueror_gold);
        EXPECT_EQ(after.players[0].blessings.shadow, c.shadow);
        EXPECT_EQ(after.players[1].gold, c.loser_gold);
        EXPECT_FALSE(after.players[1].in_match);
        // Three seats are still in play, so the battle goes on.
        EXPECT_EQ(after.phase, Phase{Phase::Battle{}});
    }
}

TEST(Outcome, ConquerorsFallingTogetherStillTakeTheirSpoils) {
    State s = battle();
    s.players[3].in_match = false;
    s.structures.erase(StructureId{4});
    // Ends later than the 1100 that this conquest would give, so it must be kept.
    s.players[0].blessings.shadow = now + 5000;
    knock_down_wonder(s, 0);
    knock_down_wonder(s, 1);
    // The two seats destroy each other's wonder in the same tick, so each is both loser and
    // conqueror.
    const std::vector<Event> tick = {destroyed(1, StructureKind::Wonder, 0, Owner::of_seat(1)),
                                     destroyed(2, StructureKind::Wonder, 1, Owner::of_seat(0))};
    const auto [after, events] = outcome::advance(world(), s, tick);
    // Each takes a quarter of what the other had before the tick.
    EXPECT_EQ(after.players[0].gold, 150.0f);
    // 200 + 25. If the shares were paid one after the other from live purses, seat 0 would then
    // take a quarter of 225, or 56.25, and end at 156.25 instead of 150.
    EXPECT_EQ(after.players[1].gold, 225.0f);
    EXPECT_EQ(after.players[0].blessings.shadow, now + 5000);
    EXPECT_EQ(after.players[1].blessings.shadow, now + 100);
    // Spoils follow the loser's seat, so the share from seat 0 comes first. Seat 2 wins although
    // it took part in nothing, being the last one in play.
    const std::vector<Event> expected = {
        Event{Event::PlayerEliminated{0}}, Event{Event::PlayerEliminated{1}}, Event{Event::Spoils{1, 0, 25}},
        Event{Event::Spoils{0, 1, 50}},    Event{Event::MatchFinished{std::uint8_t{2}}},
    };
    EXPECT_EQ(events, expected);
}

TEST(Outcome, TheLastTwoFallingTogetherLeaveNoWinner) {
    State s = battle();
    for (std::uint8_t seat : {2, 3}) {
        s.players[seat].in_match = false;
        s.structures.erase(StructureId{1u + seat});
    }
    knock_down_wonder(s, 0);
    knock_down_wonder(s, 1);
    // With no destruction events there is no conqueror, so no spoils appear.
    const auto [after, events] = outcome::advance(world(), s, {});
    const std::vector<Event> expected = {Event{Event::PlayerEliminated{0}}, Event{Event::PlayerEliminated{1}},
                                         Event{Event::MatchFinished{std::nullopt}}};
    EXPECT_EQ(events, expected);
    // An empty Finished means the match ended without a winner, matching the empty seat in the
    // event.
    EXPECT_EQ(after.phase, Phase{Phase::Finished{}});
    EXPECT_TRUE(after.structures.empty());
}

TEST(Outcome, AFinishedMatchNeverFinishesAgain) {
    State s = battle();
    // Seat 3 is recorded as the winner beforehand. Fallen wonders still eliminate their seats, but
    // the recorded result must stand and no second MatchFinished may appear.
    s.phase.value = Phase::Finished{3};
    knock_down_wonder(s, 0);
    knock_down_wonder(s, 1);
    knock_down_wonder(s, 2);
    const auto [after, events] = outcome::advance(world(), s, {});
    const std::vector<Event> expected = {Event{Event::PlayerEliminated{0}}, Event{Event::PlayerEliminated{1}},
                                         Event{Event::PlayerEliminated{2}}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(after.phase, Phase{Phase::Finished{3}});

    // Nobody left to eliminate: nothing at all happens.
    const auto [again, more] = outcome::advance(world(), after, {});
    EXPECT_TRUE(more.empty());
    EXPECT_EQ(again, after);
}

TEST(Outcome, ASingleSeatInPlayWinsAtOnce) {
    State s = battle();
    s.tick = 0;
    // The opening would last until tick 600; the end of the match is not held back until the
    // battle.
    s.phase.value = Phase::Opening{600};
    // Their wonders still stand, so `in_match` alone decides who is in play, and no
    // PlayerEliminated is expected.
    for (std::uint8_t seat : {1, 2, 3}) s.players[seat].in_match = false;
    const auto [after, events] = outcome::advance(world(), s, {});
    EXPECT_EQ(events, std::vector<Event>{Event{Event::MatchFinished{std::uint8_t{0}}}});
    EXPECT_EQ(after.phase, Phase{Phase::Finished{0}});
}

// All three steps in one tick: the events come as rebuilds, eliminations,
// then the end.
TEST(Outcome, ScenarioEventsComeInStepOrder) {
    State s = battle();
    s.players[3].in_match = false;
    s.structures.erase(StructureId{4});
    add(s, fallen(40, StructureKind::Pillar, 0, now));
    // No unit is near, so this gate rises in the rebuild step even though its seat is eliminated
    // later in the same tick.
    add(s, fallen(41, StructureKind::Gate, 2, now, {300, 300}));
    knock_down_wonder(s, 1);
    knock_down_wonder(s, 2);
    // Seat 2 is conqueror and loser at once: it fells seat 1's wonder and gate while seat 0 fells
    // its own wonder.
    const std::vector<Event> tick = {destroyed(2, StructureKind::Wonder, 1, Owner::of_seat(2)),
                                     destroyed(3, StructureKind::Wonder, 2, Owner::of_seat(0)),
                                     destroyed(77, StructureKind::Gate, 1, Owner::of_seat(2))};
    const auto [after, events] = outcome::advance(world(), s, tick);
    // Seat 0 receives 75, a quarter of the 300 that seat 2 held before the tick. Counting seat 2's
    // fresh spoils would make it a quarter of 350, or 87.5.
    const std::vector<Event> expected = {
        Event{Event::PillarRestored{0, StructureId{40}}},
        Event{Event::GateRebuilt{2}},
        Event{Event::PlayerEliminated{1}},
        Event{Event::PlayerEliminated{2}},
        Event{Event::Spoils{2, 1, 50}},
        Event{Event::Spoils{0, 2, 75}},
        Event{Event::MatchFinished{std::uint8_t{0}}},
    };
    EXPECT_EQ(events, expected);
    // The breaker keeps its breach blessing and its spoils' shadow although
    // it is out; its rebuilt gate leaves with it.
    EXPECT_EQ(after.players[2].blessings, (Blessings{.fire = now + 200, .storm = now + 200, .shadow = now + 100}));
    // Its own 300 plus a quarter of seat 1's 200.
    EXPECT_EQ(after.players[2].gold, 350.0f);
    EXPECT_FALSE(after.structures.contains(StructureId{41}));
    EXPECT_TRUE(after.structures.at(StructureId{40}).standing);
}

}  // namespace
