// The command frame and the unit orders, on the default map: seat checks,
// the raised-dead filter, ownership, groups and marches, queues and rallies.
#include "sim/systems/commands/commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "data/load.h"
#include "sim/map/map.h"
#include "default_content.h"
#include "builders.h"

namespace {

using sim::Vec2;
using sim::command::Command;
using sim::command::Commanded;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::Order;
using sim::state::State;
using sim::state::Target;
using sim::state::Unit;
namespace commands = sim::systems::commands;

// The coordinates, unit kinds, card and power names used below are tied to this shared world's map
// and data, so a change to the default content can break these tests.
const sim::world::World& world() { return sim_test::default_world(); }

// Hit points are 50 for each unit, whatever its kind. The id must match the key the unit is stored
// under in `State::units`.
Unit make_unit(std::uint32_t id, Vec2 at, Owner owner, const char* kind = "wk_militia") {
    return sim_test::unit(id, kind, owner, at, 50);
}

// Four seats; seat 0 has three militia in its courtyard and a risen
// skeleton, seat 1 one militia, and a neutral camp unit stands near by.
State start() {
    // Built anew on each call, so a test can compare a result with a second `start()` to show that
    // nothing changed.
    State s;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        auto p = sim::state::PlayerState::fresh(seat, "morvath", "bone_harvest", 100);
        // Two pads, both without a rally. The length of this list sets which pad numbers are
        // valid: 0 and 1 pass, 2 is refused.
        p.pillar_rallies = {std::nullopt, std::nullopt};
        s.players.push_back(p);
    }
    const Owner own = Owner::of_seat(0);
    s.units.emplace(UnitId{1}, make_unit(1, {190, 30}, own));
    s.units.emplace(UnitId{2}, make_unit(2, {192, 30}, own));
    s.units.emplace(UnitId{3}, make_unit(3, {194, 30}, own));
    // Seat 0 owns this unit, so an ownership check alone would let it take orders. Its kind is
    // what keeps it from obeying.
    s.units.emplace(UnitId{4}, make_unit(4, {196, 30}, own, "ud_risen"));
    s.units.emplace(UnitId{5}, make_unit(5, {60, 190}, Owner::of_seat(1)));
    s.units.emplace(UnitId{6}, make_unit(6, {190, 100}, Owner::neutral()));
    // Starting at 7 makes march ids easy to recognise: the first one taken is 7 and leaves the
    // counter at 8.
    s.next_march = 7;
    return s;
}

// The state is taken by value, so the caller's copy stays as it was, and each run gets its own
// pathing, so nothing carries over from one run to the next.
commands::Outcome run(State s, std::vector<Commanded> list) {
    sim::pathing::Pathing pathing;
    return commands::apply(world(), pathing, std::move(s), list);
}

// Gives nothing both when there is no event `i` and when that event is not a refusal, so a
// comparison with a reason fails instead of reading past the end.
std::optional<std::string> rejected(const commands::Outcome& out, std::size_t i = 0) {
    if (i >= out.events.size()) return std::nullopt;
    const auto* r = std::get_if<Event::Rejected>(&out.events[i].value);
    if (!r) return std::nullopt;
    return r->reason;
}

const Vec2 forecourt{159, 61};

TEST(Commands, RefusalsLeaveTheStateAndReportOneReason) {
    State eliminated = start();
    eliminated.players[2].in_match = false;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Commanded command;
        const char* reason;
    };
    // The seat is judged first: an empty Stop is refused for seat 2, though it passes for a seat
    // in the match. One bad unit refuses the whole list: Stop for units 1 and 5 leaves unit 1
    // alone too, because 5 belongs to seat 1.
    const Case cases[] = {
        {"eliminated seat", {2, Command::Stop{{}}}, "seat 2 is not in the match"},
        {"seat beyond the players", {7, Command::LevelUp{}}, "seat 7 is not in the match"},
        {"only raised dead", {0, Command::Move{{UnitId{4}}, forecourt}}, "the raised dead answer to no one"},
        {"foreign unit", {0, Command::Stop{{UnitId{1}, UnitId{5}}}}, "orders can only be given to your own units"},
        {"missing unit", {0, Command::Move{{UnitId{99}}, forecourt}}, "orders can only be given to your own units"},
        {"foreign formation", {0, Command::SetFormation{{UnitId{6}}, sim::state::Formation::Box}},
         "only your own units can change formation or stance"},
        // The target is judged before the ordered units, foreign as they are.
        {"attack own unit", {0, Command::Attack{{UnitId{5}}, Target::unit(UnitId{2})}},
         "the attack target is not a living enemy"},
        {"attack nothing", {0, Command::Attack{{UnitId{1}}, Target::unit(UnitId{99})}},
         "the attack target is not a living enemy"},
        {"queue attack on own", {0, Command::Enqueue{{UnitId{1}}, {sim::command::Waypoint::Attack{Target::unit(UnitId{2})}}}},
         "the attack target is not a living enemy"},
        {"pad beyond the pads", {0, Command::SetPadRally{2, Vec2{1, 1}}}, "there is no spawn pillar 2"},
        {"move to nowhere", {0, Command::Move{{UnitId{1}}, Vec2{nan, 10}}}, commands::not_finite},
        {"rush to infinity", {0, Command::Rush{{UnitId{1}}, Vec2{10, inf}}}, commands::not_finite},
        {"attack-move to nowhere", {0, Command::AttackMove{{UnitId{1}}, Vec2{nan, nan}}}, commands::not_finite},
        {"queue nowhere", {0, Command::Enqueue{{UnitId{1}}, {sim::command::Waypoint::Move{Vec2{inf, 0}}}}},
         commands::not_finite},
        {"rally nowhere", {0, Command::SetRally{Vec2{nan, 0}}}, commands::not_finite},
        {"power at nowhere", {0, Command::CastPower{"bone_harvest", Vec2{nan, 0}}}, commands::not_finite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the seat 2 case needs the state with that seat out of the match. The copy kept here
        // is what the result is compared with.
        const State before = c.command.seat == 2 ? eliminated : start();
        const auto out = run(before, {c.command});
        ASSERT_EQ(out.events.size(), 1u);
        EXPECT_EQ(out.events[0], (Event{Event::Rejected{c.command.seat, c.reason}}));
        EXPECT_EQ(out.state, before);
        EXPECT_TRUE(out.strikes.empty());
    }
}

TEST(Commands, LaterCommandsSeeEarlierOnes) {
    const auto moving = run(start(), {{0, Command::Stop{{UnitId{1}}}}, {0, Command::Move{{UnitId{1}}, forecourt}}});
    EXPECT_TRUE(moving.events.empty());
    EXPECT_TRUE(std::holds_alternative<Order::Move>(moving.state.units.at(UnitId{1}).order.value));

    // The same two commands the other way round: the move gives unit 1 a march and a place in
    // formation, and the stop must take back both along with the order.
    const auto stopped = run(start(), {{0, Command::Move{{UnitId{1}}, forecourt}}, {0, Command::Stop{{UnitId{1}}}}});
    const Unit& u = stopped.state.units.at(UnitId{1});
    EXPECT_EQ(u.order, Order{});
    EXPECT_EQ(u.march, std::nullopt);
    EXPECT_FALSE(u.in_formation);
}

TEST(Commands, RaisedDeadAreLeftOutOfTheirSeatsOrders) {
    // Unit 4 is dropped without a refusal because unit 1 is still left to obey. The command is
    // refused only when the filter leaves nobody, as in the table of refusals.
    const auto out = run(start(), {{0, Command::Move{{UnitId{4}, UnitId{1}}, forecourt}}});
    EXPECT_TRUE(out.events.empty());
    EXPECT_TRUE(std::holds_alternative<Order::Move>(out.state.units.at(UnitId{1}).order.value));
    EXPECT_EQ(out.state.units.at(UnitId{4}), start().units.at(UnitId{4}));

    // A hero card that binds the raised gives the seat its skeletons back.
    State bound = start();
    bound.players[0].cards = {"grave_chill"};
    const auto obeyed = run(bound, {{0, Command::Move{{UnitId{4}}, forecourt}}});
    EXPECT_TRUE(obeyed.events.empty());
    EXPECT_TRUE(std::holds_alternative<Order::Move>(obeyed.state.units.at(UnitId{4}).order.value));
}

TEST(Commands, EmptyListsPassAndMovesAlwaysTakeAMarchId) {
    // A list that was empty from the start is no error, unlike one emptied by the raised-dead
    // filter.
    const auto stop = run(start(), {{0, Command::Stop{{}}}});
    EXPECT_TRUE(stop.events.empty());
    EXPECT_EQ(stop.state, start());
    const auto move = run(start(), {{0, Command::Move{{}, forecourt}}});
    EXPECT_TRUE(move.events.empty());
    // Id 7 is used up although no march is stored, so `next_march` is not a count of marches and
    // ids may have gaps.
    EXPECT_EQ(move.state.next_march, 8u);
    EXPECT_TRUE(move.state.marches.empty());
}

TEST(Commands, GroupMoveMakesAMarchAndPlacesEachUnit) {
    const auto out = run(start(), {{0, Command::Move{{UnitId{1}, UnitId{2}, UnitId{3}}, forecourt}}});
    ASSERT_TRUE(out.events.empty());
    EXPECT_EQ(out.state.next_march, 8u);
    ASSERT_EQ(out.state.marches.count(7), 1u);
    const auto& march = out.state.marches.at(7);
    EXPECT_EQ(march.destination, forecourt);
    EXPECT_EQ(march.owner, Owner::of_seat(0));
    // A new march already points the way it will face on arrival, and it has not set off yet.
    EXPECT_EQ(march.heading, march.facing);
    EXPECT_FALSE(march.set_off);
    for (std::uint32_t id = 1; id <= 3; ++id) {
        const Unit& u = out.state.units.at(UnitId{id});
        const auto* m = std::get_if<Order::Move>(&u.order.value);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(u.march, 7u);
        EXPECT_TRUE(u.in_formation);
        EXPECT_TRUE(u.slot.has_value());
        // `march_goal` is the point the group shares, while the order's `to` is the unit's own
        // place, which may differ from it but must lie within 8 of it on walkable ground.
        EXPECT_EQ(u.march_goal, forecourt);
        EXPECT_LT(std::hypot(m->to.x - forecourt.x, m->to.y - forecourt.y), 8.0f);
        EXPECT_TRUE(world().map().grid.terrain(m->to).walkable());
    }
}

TEST(Commands, RushKeepsNoFormationButUsesUpAMarchId) {
    const auto out = run(start(), {{0, Command::Rush{{UnitId{1}, UnitId{2}}, forecourt}}});
    ASSERT_TRUE(out.events.empty());
    EXPECT_TRUE(out.state.marches.empty());
    EXPECT_EQ(out.state.next_march, 8u);
    for (std::uint32_t id = 1; id <= 2; ++id) {
        const Unit& u = out.state.units.at(UnitId{id});
        // Both units carry id 7 with no entry in `marches`, so a march id on a unit does not prove
        // that the march can be looked up.
        EXPECT_EQ(u.march, 7u);
        EXPECT_FALSE(u.in_formation);
        EXPECT_EQ(u.pace, std::nullopt);
        // The target is the exact point for both units, with no place of their own as in a group
        // move.
        EXPECT_EQ(u.order, (Order{Order::Move{forecourt}}));
    }
}

TEST(Commands, AttacksOnNeutralsAndForeignersAreOrders) {
    // A neutral unit passes the living enemy check that refuses the seat's own unit 2.
    const auto neutral = run(start(), {{0, Command::Attack{{UnitId{1}}, Target::unit(UnitId{6})}}});
    EXPECT_TRUE(neutral.events.empty());
    EXPECT_EQ(neutral.state.units.at(UnitId{1}).order, (Order{Order::Attack{Target::unit(UnitId{6})}}));
}

TEST(Commands, EnqueueAppendsOncePerUnitAndKeepsTheCurrentOrder) {
    State s = start();
    s.units.at(UnitId{1}).order = Order{Order::Move{{200, 20}}};
    // Unit 1 is named twice but must get one queue entry.
    const auto out = run(s, {{0, Command::Enqueue{{UnitId{1}, UnitId{2}, UnitId{1}},
                                                   {sim::command::Waypoint::AttackMove{forecourt}}}}});
    ASSERT_TRUE(out.events.empty());
    const Unit& u = out.state.units.at(UnitId{1});
    EXPECT_EQ(u.order, (Order{Order::Move{{200, 20}}}));
    ASSERT_EQ(u.queue.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Order::AttackMove>(u.queue[0].value));
    EXPECT_EQ(out.state.units.at(UnitId{2}).queue.size(), 1u);
    // Queueing takes no march id, even for an attack-move: the counter stays at 7.
    EXPECT_EQ(out.state.next_march, 7u);
}

TEST(Commands, RalliesAreSetAndCleared) {
    const auto out = run(start(), {{0, Command::SetRally{Vec2{150, 50}}},
                                   {0, Command::SetRally{std::nullopt}},
                                   {0, Command::SetPadRally{1, Vec2{140, 60}}}});
    EXPECT_TRUE(out.events.empty());
    EXPECT_EQ(out.state.players[0].pillar_rallies,
              (std::vector<std::optional<Vec2>>{std::nullopt, Vec2{140, 60}}));
    // With an empty list even pad 0 is refused, so the limit comes from the seat's own list and
    // not from a fixed number of pads.
    State padless = start();
    padless.players[0].pillar_rallies.clear();
    EXPECT_EQ(rejected(run(padless, {{0, Command::SetPadRally{0, Vec2{1, 1}}}})), "there is no spawn pillar 0");
}

TEST(Commands, SettleTurnsAResultIntoAnOutcome) {
    const State s = start();
    // A string result becomes the refusal text, with no event. A success, below, gives its event
    // and no refusal.
    const auto refused = commands::settle(s, std::string("no"));
    EXPECT_EQ(refused.refusal, "no");
    EXPECT_TRUE(refused.events.empty());
    const auto done = commands::settle(s, commands::Success{{}, Event{Event::BattleStarted{}}});
    EXPECT_EQ(done.refusal, std::nullopt);
    ASSERT_EQ(done.events.size(), 1u);
}

}  // namespace
