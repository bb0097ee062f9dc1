// The bot army's ladder of decisions, one rung at a time, on hand-made
// scenes of the default battlefield: defence, the disaster retreat, the
// shadow push, raids (planning, keeping, launching, carrying out), the boss,
// camps, the wardens, the centre and gathering.
#include "sim/bot/army.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/load.h"
#include "sim/bot/brain.h"
#include "sim/bot/view.h"
#include "sim/bot/woods.h"
#include "sim/game_match.h"
#include "sim/map/geometry.h"

namespace {

using data::model::GameData;
using sim::Vec2;
using sim::bot::Brain;
using sim::bot::army::Decision;
using sim::bot::army::Plan;
using sim::bot::view::View;
using sim::command::Command;
using sim::game_match::Match;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::state::Order;
using sim::state::State;
using sim::state::Target;

// Half of the maximum leaves room to add ticks to it without wrapping round; it serves as the end
// of reveals and blessings and as a regroup tick that does not come.
constexpr std::uint64_t far_future = std::numeric_limits<std::uint64_t>::max() / 2;

// Loads the data on the first call and hands out the same object afterwards. If loading throws,
// the static stays uninitialised and the next call tries again, so each test that needs the data
// fails with the loader's message.
const GameData& default_data() {
    static const GameData data = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) throw std::runtime_error(loaded.error().message());
        return loaded->data;
    }();
    return data;
}

// Small raids keep the scenes small; the wardens only matter where a test
// asks for them.
GameData tuned() {
    // Works on a copy, so the shared default data stays as loaded. Fields not set here keep their
    // default, which is why a test can read raid_after_s from default_data() and still match a
    // tuned scene.
    GameData d = default_data();
    // Many unit counts below follow from this 4: four units launch a raid, and two, half a raid,
    // are enough to keep a launched one going or to hunt the boss.
    d.bots.raid_army_units = 4;
    d.bots.gather_units = 3;
    // One unit per camp member, so a guard list of length 2 asks for a squad of 2.
    d.bots.camp_squad_per_barbarian = 1;
    d.bots.warden_tiers = 0;
    return d;
}

// These three build the expected commands. Commands are compared whole, so the order of the ids in
// the list matters as much as which ids are in it.
Command attack_move(std::vector<UnitId> units, Vec2 to) { return Command{Command::AttackMove{std::move(units), to}}; }
Command move(std::vector<UnitId> units, Vec2 to) { return Command{Command::Move{std::move(units), to}}; }
Command attack(std::vector<UnitId> units, Target t) { return Command{Command::Attack{std::move(units), t}}; }

// A match on the default map with no units, in which seat 0 sees the whole
// field; units are placed through the match and then shaped in a copy of
// its state.
class Scene {
public:
    explicit Scene(GameData data = tuned()) : match_(make(std::move(data))) {
        std::vector<UnitId> start;
        // The ids are collected first because remove_unit changes the container this loop walks.
        for (const auto& [id, u] : match_.state().units) start.push_back(id);
        for (UnitId id : start) match_.remove_unit(id);
    }

    // An empty seat places a neutral unit. The expected lists rely on ids rising in the order of
    // the put calls. A refused placement throws, so a test cannot go on with a unit missing.
    UnitId put(std::optional<std::uint8_t> seat, Vec2 at, const std::string& kind = "wk_militia") {
        const auto id = match_.place_unit(seat ? Owner::of_seat(*seat) : Owner::neutral(), kind, at);
        if (!id) throw std::runtime_error(id.error().message());
        return *id;
    }

    // The state to shape: no camp guards, a reveal of the whole field.
    State state(std::uint64_t tick = 100) const {
        // Returns a separate copy: units put into the scene after this call are not in it, and
        // changes to it do not reach the match. Place the units first, then take the state.
        State s = match_.state();
        s.tick = tick;
        for (auto& camp : s.camps) camp.guards.clear();
        s.reveals.push_back(sim::state::Reveal{world().map().centre, far_future, 1000.0f, 0});
        return s;
    }

    const sim::world::World& world() const { return match_.world(); }
    const sim::map::Base& base(std::uint8_t seat) const { return world().map().bases[seat]; }
    Vec2 forecourt() const { return base(0).forecourt_centre; }
    Vec2 centre() const { return world().map().centre; }
    // The same seat and seed give an equal brain at each call, with no plan and a regroup tick of
    // 0, so repeated orders are due at once unless a test sets next_regroup.
    Brain brain() const { return Brain::create(world(), 0, 1); }

    // Runs one decision without storing anything: the plan and regroup tick in the result are not
    // written back to the brain. A test that wants a follow-up decision must set them itself.
    Decision decide(const State& s, const Brain& b) const {
        const View view(world(), s, 0);
        // Drawing from a copy leaves the const brain untouched, so two decisions with the same
        // brain start from the same random numbers.
        sim::rng::Pcg32 rng = b.rng;
        return sim::bot::army::decide(view, b.plan, b.next_regroup, rng);
    }

private:
    static Match make(GameData data) {
        auto m = Match::create(std::move(data), {{"aldric", "brenna", "ilyra", "morvath"}, 3});
        if (!m) throw std::runtime_error(m.error().message());
        return *std::move(m);
    }

    Match match_;
};

void order(State& s, UnitId id, Order o) { s.units.at(id).order = o; }
// The unit's own spot lies about 4.2 m from the group goal, beyond the one metre that counts as
// being there, so the unit is recognised by its march_goal and not by its order.
void attack_moving(State& s, UnitId id, Vec2 group_goal) {
    s.units.at(id).order = Order{Order::AttackMove{group_goal + Vec2{3, 3}}};
    s.units.at(id).march_goal = group_goal;
}
// Returns a reference into the given state, valid as long as that state lives, and finds the
// wonder whether or not it still stands.
const sim::state::Structure& wonder(const State& s, std::uint8_t seat) {
    for (const auto& [id, st] : s.structures)
        if (st.seat == seat && st.kind == sim::state::StructureKind::Wonder) return st;
    throw std::runtime_error("no wonder");
}

TEST(BotArmy, CommittedReadsTheGroupGoalOfAnAttackMove) {
    const Vec2 w{50, 50};
    struct Case {
        const char* name;
        Order order;
        std::optional<Vec2> march_goal;
        bool committed;
    };
    // The group goal, when present, replaces the order's own spot in both directions, as the last
    // two cases show. The limit is strict: 0.99 m counts as there, 1 m does not.
    const std::vector<Case> cases = {
        {"no order", Order{}, std::nullopt, false},
        {"a move there", Order{Order::Move{w}}, std::nullopt, false},
        {"attack-move there", Order{Order::AttackMove{w}}, std::nullopt, true},
        {"just under a metre", Order{Order::AttackMove{w + Vec2{0.99f, 0}}}, std::nullopt, true},
        {"a metre off", Order{Order::AttackMove{w + Vec2{1, 0}}}, std::nullopt, false},
        {"own spot off, group goal there", Order{Order::AttackMove{w + Vec2{5, 0}}}, w, true},
        {"own spot there, group goal elsewhere", Order{Order::AttackMove{w}}, Vec2{90, 90}, false},
    };
    for (const Case& c : cases) {
        sim::state::Unit u;
        u.order = c.order;
        u.march_goal = c.march_goal;
        // The first goal in the list matches no case, so a true result also shows that one
        // matching goal among several is enough.
        EXPECT_EQ(sim::bot::army::committed({{0, 0}, w}, u), c.committed) << c.name;
        EXPECT_FALSE(sim::bot::army::committed({}, u)) << c.name;
    }
}

TEST(BotArmy, DefendsWithFreeUnitsAgainstThreatsAtTheForecourtOrInTheCourtyard) {
    Scene scene;
    const Vec2 f = scene.forecourt();
    // Two threats, one for each way of being one, so the expected goal is the mean of both and
    // shifts if either is missed.
    const Vec2 at_gate = f + Vec2{2, 0};
    const Vec2 in_yard{200, 20};  // inside the courtyard, far from the forecourt
    scene.put(1, at_gate);
    scene.put(1, in_yard);
    scene.put(1, Vec2{60, 160});      // an enemy far away is no threat
    scene.put(std::nullopt, f);       // nor is a neutral unit
    const UnitId idle_far = scene.put(0, Vec2{60, 160});
    const UnitId busy_far = scene.put(0, Vec2{60, 162});
    // This unit has a move order just like busy_far but stands about 10.8 m from the forecourt,
    // and is called to defend all the same.
    const UnitId busy_near = scene.put(0, f + Vec2{6, 9});
    const UnitId engaged = scene.put(0, f);
    const UnitId raiding = scene.put(0, f + Vec2{1, 1});
    State s = scene.state();
    order(s, busy_far, Order{Order::Move{Vec2{50, 150}}});
    order(s, busy_near, Order{Order::Move{Vec2{150, 40}}});
    s.units.at(engaged).engaged = true;
    // This unit stands at the forecourt and is still left out, since it is attack-moving on seat
    // 2's wonder, even though the plan below aims at seat 3.
    attack_moving(s, raiding, wonder(s, 2).position);

    Brain brain = scene.brain();
    // The fields are the gathering point, the target seat, whether the raid is launched and
    // whether it is all-in. Defence must hand the plan back unchanged.
    brain.plan = Plan{Vec2{1, 2}, 3, false, false};
    const Decision d = scene.decide(s, brain);
    const Vec2 mean{(at_gate.x + in_yard.x) / 2.0f, (at_gate.y + in_yard.y) / 2.0f};
    EXPECT_EQ(d.orders, (std::vector<Command>{attack_move({idle_far, busy_near}, mean)}));
    EXPECT_EQ(d.plan, brain.plan);
    // Defence leaves the regroup tick alone, so the raid's own timing goes on afterwards.
    EXPECT_FALSE(d.regroup);
}

TEST(BotArmy, AThreatWithoutDefendersFallsThroughToTheDisasterRetreat) {
    Scene scene;
    const Vec2 c = scene.centre();
    // The enemy at the forecourt is a real threat, but both units are engaged and cannot be called
    // to defend. That rung gives no order, and the decision moves on to the next.
    scene.put(1, scene.forecourt());
    const UnitId fighting = scene.put(0, c + Vec2{0, 18});  // centre zone + 4 m takes 20 m
    const UnitId outside = scene.put(0, c + Vec2{0, 21});
    State s = scene.state();
    // Being engaged keeps a unit from defending but not from the retreat: the one 18 m out is
    // pulled back, the one 21 m out stays.
    s.units.at(fighting).engaged = true;
    s.units.at(outside).engaged = true;
    s.disaster.shocks = 1;
    s.players[0].blessings.shadow = far_future;  // the retreat comes first

    const Brain brain = scene.brain();
    const Decision d = scene.decide(s, brain);
    EXPECT_EQ(d.orders, (std::vector<Command>{move({fighting}, scene.forecourt())}));
    EXPECT_EQ(d.plan, brain.plan);

    // Only the warning is up and nobody is near the centre: no order at all,
    // and the ladder still stops there.
    s.disaster.shocks = 0;
    s.disaster.warned = true;
    // At 30 m this unit is now outside the 20 m as well. The shadow blessing is still active, so
    // an empty order list shows that the warning alone blocks the push.
    s.units.at(fighting).position = c + Vec2{0, 30};
    const Decision quiet = scene.decide(s, brain);
    EXPECT_TRUE(quiet.orders.empty());
    EXPECT_FALSE(quiet.regroup);
}

TEST(BotArmy, ShadowPushKeepsItsPlanAndRepeatsOnlyEachRegroupInterval) {
    Scene scene;
    const UnitId a = scene.put(0, Vec2{150, 100});
    const UnitId busy = scene.put(0, Vec2{151, 100});
    State s = scene.state(500);
    s.units.at(busy).engaged = true;
    // One tick past the scene's 500, so the blessing is in its last active tick.
    s.players[0].blessings.shadow = 501;
    const Vec2 w2 = wonder(s, 2).position;

    Brain brain = scene.brain();
    // The push takes just the target seat from this plan: the point becomes seat 2's wonder, and
    // both flags turn true.
    brain.plan = Plan{Vec2{7, 7}, 2, false, false};
    const Decision d = scene.decide(s, brain);
    EXPECT_EQ(d.orders, (std::vector<Command>{attack_move({a}, w2)}));
    EXPECT_EQ(d.regroup, std::optional<std::uint64_t>{500 + scene.world().ticks(10.0f)});
    EXPECT_EQ(d.plan, (Plan{w2, 2, true, true}));

    // Due only after the current tick 500, so the orders are held back. The plan is still worked
    // out afresh, because the brain holds the old one with the point (7, 7).
    brain.next_regroup = 501;
    const Decision held = scene.decide(s, brain);
    EXPECT_TRUE(held.orders.empty());
    EXPECT_FALSE(held.regroup);
    EXPECT_EQ(held.plan, (Plan{w2, 2, true, true}));

    // Once the planned seat is out, an all-in pick takes over: the lowest
    // level wins before any draw matters.
    s.players[2].in_match = false;
    s.players[1].level = 2;
    s.players[3].level = 1;
    s.players[0].level = 5;
    brain.next_regroup = 0;
    const Decision repicked = scene.decide(s, brain);
    EXPECT_EQ(repicked.plan, (Plan{wonder(s, 3).position, 3, true, true}));

    // The blessing has run out (it lasts while the tick is below its end).
    s.tick = 501;
    EXPECT_NE(scene.decide(s, brain).plan, repicked.plan);
}

TEST(BotArmy, PickTargetOrdersByLevelWonderHitPointsDistanceThenDraw) {
    Scene scene;
    const State base = scene.state();
    sim::rng::Pcg32 rng = scene.brain().rng;

    struct Case {
        const char* name;
        std::vector<std::uint32_t> levels;  // seats 0 to 3
        // Seat 0 has no entry, so the value for a seat stands at index seat - 1.
        std::vector<float> wonder_hp;       // seats 1 to 3; negative: fallen
        std::vector<bool> in_match;
        bool all_in;
        std::optional<std::uint8_t> want;  // none: decided by the draws of seats 1 and 3
        unsigned draws;
    };
    // Each case settles the choice one criterion further down. The draw count equals the number of
    // seats still eligible: with levels 3, 3, 2, 3 and no all-in, only seat 2 is below seat 0's
    // level, which makes one draw.
    const std::vector<Case> cases = {
        {"lowest level", {1, 1, 1, 0}, {10, 10, 10}, {true, true, true, true}, true, 3, 3},
        {"a raid needs a level lead", {3, 3, 2, 3}, {10, 10, 10}, {true, true, true, true}, false, 2, 1},
        {"no lead, no target", {1, 1, 1, 1}, {10, 10, 10}, {true, true, true, true}, false, std::nullopt, 0},
        {"weakest wonder", {1, 1, 1, 1}, {10, 9, 10}, {true, true, true, true}, true, 2, 3},
        {"a fallen wonder counts as none", {1, 1, 1, 1}, {10, 10, -1}, {true, true, true, true}, true, 3, 3},
        {"the opposite seat is farther", {1, 1, 1, 1}, {10, 10, 10}, {true, true, true, false}, true, 1, 2},
        {"players out are skipped", {1, 1, 1, 1}, {10, 10, 10}, {true, false, false, false}, true, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        State s = base;
        for (std::uint8_t k = 0; k < 4; ++k) {
            s.players[k].level = c.levels[k];
            s.players[k].in_match = c.in_match[k];
        }
        for (auto& [id, st] : s.structures) {
            if (st.kind != sim::state::StructureKind::Wonder || st.seat == 0) continue;
            const float hp = c.wonder_hp[st.seat - 1];
            st.hp = hp;
            // A value of -1 makes the wonder fall. It then ranks as weaker than any standing one,
            // so the case with 10, 10, -1 picks seat 3.
            st.standing = hp >= 0;
        }
        const View view(scene.world(), s, 0);
        sim::rng::Pcg32 r = rng;
        const auto got = sim::bot::army::pick_target(view, c.all_in, r);
        // Advancing a second copy by the expected number of draws and comparing the generators
        // checks how many numbers were used, not merely which seat came out. A draw more or less
        // would shift later random choices.
        sim::rng::Pcg32 count = rng;
        for (unsigned i = 0; i < c.draws; ++i) count.next_u32();
        EXPECT_EQ(r, count) << c.name;
        // No wanted seat together with zero draws is itself an expectation: nothing may be picked.
        if (c.want || c.draws == 0) {
            EXPECT_EQ(got, c.want) << c.name;
        }
    }

    // Seats 1 and 3 lie equally far from seat 0's gate: the draw decides, the
    // first one on a tie.
    const View view(scene.world(), base, 0);
    sim::rng::Pcg32 r = rng;
    sim::rng::Pcg32 copy = rng;
    // Draws are made in seat order, one per eligible seat. The first belongs to seat 1, the second
    // to seat 2, which is farther away and loses before its draw matters, and the third to seat 3.
    const std::uint32_t d1 = copy.next_u32();
    copy.next_u32();
    const std::uint32_t d3 = copy.next_u32();
    // The comparison is strict, so equal draws leave seat 1 in place.
    EXPECT_EQ(sim::bot::army::pick_target(view, true, r), (d3 < d1 ? 3 : 1));
}

TEST(BotArmy, ARaidIsPlannedAtTheStagingPointOnlyFromRaidTimeAndWithAnArmy) {
    Scene scene;
    const Vec2 f = scene.forecourt();
    std::vector<UnitId> army;
    for (int i = 0; i < 4; ++i) army.push_back(scene.put(0, f + Vec2{float(i), 0}));
    const std::uint64_t raid_at = scene.world().ticks(default_data().bots.raid_after_s);
    State s = scene.state(raid_at);
    // Only seat 2 is below seat 0's level, so it is the one possible target and no random draw
    // affects the result.
    s.players[0].level = 2;
    s.players[1].level = 2;
    s.players[2].level = 1;
    s.players[3].level = 2;

    const sim::map::MapGeometry& map = scene.world().map();
    // The staging point lies on the line from the centre to the target's gate, 6 m inside the
    // middle radius. The steps mirror the expected calculation because positions are compared
    // exactly.
    const Vec2 towards = sim::map::geometry::unit_or_zero(map.bases[2].gate - map.centre);
    const Vec2 staging = map.centre + towards * (map.middle_radius_m - 6.0f);
    // The tick equals the raid time exactly, and that already counts as reached.
    const Decision d = scene.decide(s, scene.brain());
    EXPECT_EQ(d.plan, (Plan{staging, 2, false, false}));
    EXPECT_EQ(d.orders, (std::vector<Command>{attack_move(army, staging)}));  // all are stragglers
    EXPECT_EQ(d.regroup, std::optional<std::uint64_t>{raid_at + scene.world().ticks(10.0f)});

    // A tick earlier, or one unit short, there is no raid: the idle army
    // waits at home for the centre instead.
    State early = s;
    early.tick = raid_at - 1;
    State short_handed = s;
    // Leaves three units, one below raid_army_units but still enough for gather_units, so a march
    // to the centre remains possible.
    short_handed.units.erase(army.back());
    for (const State* t : {&early, &short_handed}) {
        const Decision none = scene.decide(*t, scene.brain());
        EXPECT_FALSE(none.plan);
        EXPECT_FALSE(none.regroup);
        // Any order given must be an attack-move to the centre; an order to the staging point
        // would mean that a raid had been planned.
        for (const Command& c : none.orders) {
            const auto* am = std::get_if<Command::AttackMove>(&c.value);
            ASSERT_TRUE(am);
            EXPECT_EQ(am->to, map.centre);
        }
    }
}

TEST(BotArmy, AllInGathersAtTheForecourtWhateverTheArmyAndLaunchesWhenEnough) {
    Scene scene;
    const Vec2 f = scene.forecourt();
    const UnitId lone = scene.put(0, f);
    State s = scene.state(scene.world().ticks(1080.0f));
    // Levels are left equal, so a wonder with 1 hit point makes seat 2 the weakest target. An
    // ordinary raid would find no target here, as it needs a level lead; an all-in does not.
    for (auto& [id, st] : s.structures)
        if (st.kind == sim::state::StructureKind::Wonder && st.seat == 2) st.hp = 1;
    const Vec2 w2 = wonder(s, 2).position;

    const Decision small = scene.decide(s, scene.brain());
    EXPECT_EQ(small.plan, (Plan{f, 2, false, true}));
    // The single unit already stands at the gathering point, so it is no straggler and there is
    // nothing to order.
    EXPECT_TRUE(small.orders.empty());

    std::vector<UnitId> army{lone};
    State big = s;
    for (int i = 1; i < 4; ++i) {
        // The extra units are added to the copied state directly, so the id must come from its own
        // counter and be the same in the map key and in the unit. The new ids are higher than the
        // first one, which gives the expected order.
        const UnitId id{big.next_id++};
        sim::state::Unit u = big.units.at(lone);
        u.id = id;
        u.position = f + Vec2{0, float(i)};
        big.units.emplace(id, u);
        army.push_back(id);
    }
    // The brain has no plan yet: planning and launching happen in this one decision, because four
    // units already stand within 3 m of the forecourt.
    const Decision launched = scene.decide(big, scene.brain());
    EXPECT_EQ(launched.plan, (Plan{f, 2, true, true}));
    EXPECT_EQ(launched.orders, (std::vector<Command>{attack_move(army, w2)}));
}

TEST(BotArmy, APlanIsKeptOrDroppedByItsTargetItsArmyAndTheLevels) {
    Scene scene;
    const Vec2 far_point{60, 60};
    const UnitId a = scene.put(0, Vec2{120, 70});
    const UnitId b = scene.put(0, Vec2{121, 70});
    // At tick 1000 no new raid can start, so a dropped plan shows up as no plan instead of being
    // replaced at once.
    const State base = scene.state(1000);  // long before any new raid

    struct Case {
        const char* name;
        Plan plan;
        std::uint8_t units;
        std::uint32_t rival_level;
        bool target_in;
        bool kept;
    };
    // With a raid size of 4, two units are exactly half and keep a launched raid alive, while one
    // is under half and ends it. Before the launch the number does not matter. Being outlevelled
    // ends a plan only when it is all-in and not yet launched.
    const std::vector<Case> cases = {
        {"a plan", {far_point, 2, false, false}, 2, 1, true, true},
        {"target left", {far_point, 2, false, false}, 2, 1, false, false},
        {"all-in, outlevelled before launch", {far_point, 2, false, true}, 2, 2, true, false},
        {"all-in, outlevelled after launch", {far_point, 2, true, true}, 2, 2, true, true},
        {"not all-in, outlevelled", {far_point, 2, false, false}, 2, 2, true, true},
        {"launched, half the raid left", {far_point, 2, true, false}, 2, 1, true, true},
        {"launched, under half left", {far_point, 2, true, false}, 1, 1, true, false},
        {"unlaunched, under half left", {far_point, 2, false, false}, 1, 1, true, true},
    };
    for (const Case& c : cases) {
        State s = base;
        if (c.units < 2) s.units.erase(b);
        // The rival that rises is seat 1, not the target seat 2: an all-in plan is given up when
        // some rival outlevels seat 0, whichever seat it aims at.
        s.players[1].level = c.rival_level;
        s.players[2].in_match = c.target_in;
        Brain brain = scene.brain();
        brain.next_regroup = far_future;  // no repeated orders to look at
        brain.plan = c.plan;
        const Decision d = scene.decide(s, brain);
        // A kept plan must come back unchanged in every field, not merely still be there.
        EXPECT_EQ(d.plan, c.kept ? std::optional<Plan>{c.plan} : std::nullopt) << c.name;
    }
    (void)a;
}

TEST(BotArmy, TheLaunchGoesOutBeforeTheRegroupTickAndCommitsThePlan) {
    Scene scene;
    const Vec2 p{90, 140};
    std::vector<UnitId> gathered;
    // The units stand 0, 3, 6 and 9 m from the gathering point, and all four count as gathered.
    for (int i = 0; i < 4; ++i) gathered.push_back(scene.put(0, p + Vec2{float(i) * 3.0f, 0}));
    State s = scene.state(2000);
    const Vec2 w2 = wonder(s, 2).position;
    scene.put(0, w2 + Vec2{10, 0});  // would be told to attack, but not before the regroup tick
    // The first state was needed just for the wonder's position. It has to be taken again, since
    // the unit placed on the line before is not in the earlier copy.
    s = scene.state(2000);
    Brain brain = scene.brain();
    brain.plan = Plan{p, 2, false, false};
    // One tick later than the scene, so repeated orders are not due. The launch does not wait for
    // that tick and does not move it either.
    brain.next_regroup = 2001;
    const Decision d = scene.decide(s, brain);
    EXPECT_EQ(d.orders, (std::vector<Command>{attack_move(gathered, w2)}));
    EXPECT_EQ(d.plan, (Plan{p, 2, true, false}));
    EXPECT_FALSE(d.regroup);
}

// Returns a reference into the given state, whether or not the gate still stands.
const sim::state::Structure& gate(const State& s, std::uint8_t seat) {
    for (const auto& [id, st] : s.structures)
        if (st.kind == sim::state::StructureKind::Gate && st.seat == seat) return st;
    throw std::runtime_error("no gate");
}

TEST(BotArmy, CarryingOutARaidBreaksTheGateThenAttacksTheWonderAndBringsUpStragglers) {
    Scene scene;
    const Vec2 p{90, 140};
    // This state exists so that the wonder's position is known before the units are placed. It
    // must outlive w, which refers into it and is used to the end of the test.
    State probe = scene.state();
    const auto& w = wonder(probe, 2);
    const Vec2 wp = w.position;
    // Already at the gathering point, so it is no straggler, and being far from the wonder it gets
    // no attack order: it appears in none of the expected commands.
    const UnitId at_point = scene.put(0, p + Vec2{2, 0});
    const UnitId striking = scene.put(0, wp + Vec2{5, 0});
    const UnitId advancing = scene.put(0, wp + Vec2{0, 5});
    const UnitId waiting = scene.put(0, wp + Vec2{-5, 0});
    const UnitId straggler = scene.put(0, Vec2{170, 120});
    const UnitId on_its_way = scene.put(0, Vec2{171, 120});
    const UnitId fighting = scene.put(0, Vec2{172, 120});
    State s = scene.state(3000);
    // Already attacking the wonder, it gets no new order, not even while the gate is the aim for
    // the others.
    order(s, striking, Order{Order::Attack{Target::structure(w.id)}});
    // This goal is not the wonder, but the unit stands 5 m from it and is therefore switched to
    // the attack.
    attack_moving(s, advancing, Vec2{0, 0});
    attack_moving(s, on_its_way, wp);
    s.units.at(fighting).engaged = true;

    Brain brain = scene.brain();
    brain.plan = Plan{p, 2, true, false};
    // Equal to the current tick, which counts as due, so the repeated orders go out.
    brain.next_regroup = 3000;
    // The waiting unit appears twice, in the attack and in the attack-move to the wonder, while
    // the straggler is sent to the gathering point first. The unit on its way and the engaged one
    // are left alone.
    const std::vector<Command> rest{attack_move({waiting}, wp), attack_move({straggler}, p)};
    const auto expected = [&](sim::state::StructureId aim) {
        std::vector<Command> orders{attack({advancing, waiting}, Target::structure(aim))};
        orders.insert(orders.end(), rest.begin(), rest.end());
        return orders;
    };
    // While the gate stands, the wonder behind it cannot be walked up to.
    const sim::state::StructureId g = gate(s, 2).id;
    const Decision d = scene.decide(s, brain);
    EXPECT_EQ(d.orders, expected(g));
    EXPECT_EQ(d.plan, brain.plan);
    EXPECT_EQ(d.regroup, std::optional<std::uint64_t>{3000 + scene.world().ticks(10.0f)});
    (void)at_point;

    // Only the aim changes from the gate to the wonder; the groups and the other two orders stay
    // the same.
    s.structures.at(g).standing = false;
    EXPECT_EQ(scene.decide(s, brain).orders, expected(w.id));

    // With the wonder fallen the plan is dropped without an order.
    for (auto& [id, st] : s.structures)
        if (st.id == w.id) st.standing = false;
    const Decision gone = scene.decide(s, brain);
    EXPECT_TRUE(gone.orders.empty());
    EXPECT_FALSE(gone.plan);
    EXPECT_FALSE(gone.regroup);
}

TEST(BotArmy, EnoughHuntersNearTheCentreAttackAVisibleBoss) {
    Scene scene;
    const Vec2 c = scene.centre();
    // A knight serves as the boss: what makes it one is the id in boss.current, set below, not its
    // kind.
    const UnitId boss = scene.put(std::nullopt, c, "wk_knight");
    const UnitId h1 = scene.put(0, c + Vec2{0, 20});
    const UnitId h2 = scene.put(0, c + Vec2{20, 0});
    const UnitId busy = scene.put(0, c + Vec2{0, -20});
    const UnitId striking = scene.put(0, c + Vec2{-20, 0});
    scene.put(0, c + Vec2{27, 0});  // too far out
    State s = scene.state();
    s.boss.current = boss;
    s.units.at(busy).engaged = true;
    // Neither this unit nor the engaged one counts as a hunter. That leaves h1 and h2, exactly
    // half a raid.
    order(s, striking, Order{Order::Attack{Target::unit(boss)}});
    Brain brain = scene.brain();
    brain.plan = Plan{Vec2{1, 1}, 2, false, false};
    // Dropping the plan does not end the decision: the same call goes on to the boss and returns
    // the hunt without a plan.
    s.players[2].in_match = false;  // so the plan is dropped

    const Decision d = scene.decide(s, brain);
    EXPECT_EQ(d.orders, (std::vector<Command>{attack({h1, h2}, Target::unit(boss))}));
    EXPECT_FALSE(d.plan);

    // One hunter short of half a raid: no hunt.
    s.units.at(h2).engaged = true;
    // Other orders, such as a march to the centre, are allowed here; an attack on a target is not.
    for (const Command& o : scene.decide(s, brain).orders)
        EXPECT_FALSE(std::holds_alternative<Command::Attack>(o.value));
}

// The two camps nearest seat 0's forecourt, nearest first.
std::pair<std::size_t, std::size_t> home_camps(const Scene& scene) {
    const auto& camps = scene.world().map().camps;
    // Sorts indices rather than camps, because the same index finds a camp in both the map and the
    // state. The stable sort keeps the lower index first on equal distance. The map must have at
    // least two camps.
    std::vector<std::size_t> order(camps.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sim::map::geometry::length(camps[a].centre - scene.forecourt()) <
               sim::map::geometry::length(camps[b].centre - scene.forecourt());
    });
    return {order[0], order[1]};
}

TEST(BotArmy, TheNearestCampGetsTheIdleUnitsNearestToIt) {
    Scene scene;
    const auto [near, next] = home_camps(scene);
    const auto& camps = scene.world().map().camps;
    // The last step expects a unit to be sent to the second camp, so this stops the test early if
    // a changed map puts that camp too far away.
    ASSERT_LE(sim::map::geometry::length(camps[next].centre - scene.forecourt()), 60.0f);
    const Vec2 camp = camps[near].centre;
    const UnitId far = scene.put(0, camp + Vec2{30, 0});
    const UnitId mid = scene.put(0, camp + Vec2{0, 10});
    const UnitId close = scene.put(0, camp + Vec2{0, 5});
    const UnitId tie = scene.put(0, camp + Vec2{10, 0});
    State s = scene.state();
    // These ids belong to no placed unit; the length of the list decides the squad size. The first
    // camp asks for two units, the second for one.
    s.camps[near].guards = {UnitId{900}, UnitId{901}};
    s.camps[next].guards = {UnitId{902}};

    Decision d = scene.decide(s, scene.brain());
    ASSERT_FALSE(d.orders.empty());
    // The squad is listed by distance, 5 m before 10 m, not by id. Only the first order is
    // checked, as others may follow it.
    EXPECT_EQ(d.orders.front(), attack_move({close, mid}, camp));

    // Three members take three units: on equal distance the lower id goes.
    s.camps[near].guards.push_back(UnitId{903});
    d = scene.decide(s, scene.brain());
    ASSERT_FALSE(d.orders.empty());
    EXPECT_EQ(d.orders.front(), attack_move({close, mid, tie}, camp));

    // More members than idle units: the camp is skipped and everybody goes
    // on to the centre.
    s.camps[near].guards.resize(5, UnitId{904});
    d = scene.decide(s, scene.brain());
    EXPECT_EQ(d.orders, (std::vector<Command>{attack_move({far, mid, close, tie}, scene.centre())}));

    // A squad already on its way keeps a second one at home; a cleared camp
    // is passed over for the next one.
    s.camps[near].guards.resize(1);
    // With one member left the camp would again be worth a squad, but this unit already has it as
    // its group goal.
    attack_moving(s, far, camp);
    d = scene.decide(s, scene.brain());
    EXPECT_EQ(d.orders, (std::vector<Command>{attack_move({mid, close, tie}, scene.centre())}));
    s.camps[near].guards.clear();
    d = scene.decide(s, scene.brain());
    ASSERT_FALSE(d.orders.empty());
    const auto* sent = std::get_if<Command::AttackMove>(&d.orders.front().value);
    ASSERT_TRUE(sent);
    // The unit still marching to the cleared camp does not hold back a squad for the next one.
    EXPECT_EQ(sent->to, camps[next].centre);
    EXPECT_EQ(sent->units.size(), 1u);
}

TEST(BotArmy, WhileTheWardensHoldOnlyWoodsmenMoveAndOnlyToHide) {
    GameData data = tuned();
    data.bots.warden_tiers = 1;
    Scene scene(data);
    const Vec2 f = scene.forecourt();
    // The scene was given a copy of the data, so the unit kind of the opening guards can still be
    // read from it here.
    scene.put(std::nullopt, scene.centre(), data.rules.opening_guards.unit);
    const UnitId ranger = scene.put(0, f + Vec2{-40, 40}, "el_glade_runner");
    scene.put(0, Vec2{130, 100});  // would gather to the centre otherwise
    scene.put(1, scene.centre() + Vec2{3, 3});  // would draw the army to the centre otherwise
    const State s = scene.state(100);
    const View view(scene.world(), s, 0);
    ASSERT_TRUE(sim::bot::woods::woodsman(view, s.units.at(ranger)));
    std::vector<Command> want;
    // The expected order comes from the real hide function, so the test holds whether or not there
    // is a hiding place near the forecourt. If there is none, no order at all is expected.
    if (auto hide = sim::bot::woods::hide(view, {&s.units.at(ranger)}, f)) want.push_back(*hide);
    EXPECT_EQ(scene.decide(s, scene.brain()).orders, want);

    // With an armory tier, or once patience has run out, the wardens no
    // longer hold the army back.
    State tiered = s;
    // The armory tier is what counts: the last check below has the same workshop tier without it,
    // and the army is still held back.
    tiered.players[0].upgrades["armory.weapons"] = 1;
    tiered.players[0].upgrades["workshop.tower_works"] = 3;
    State late = s;
    // Reaching 150 s exactly is enough for patience to have run out.
    late.tick = scene.world().ticks(150.0f);
    State workshop_only = s;
    workshop_only.players[0].upgrades["workshop.tower_works"] = 3;
    EXPECT_NE(scene.decide(tiered, scene.brain()).orders, want);
    EXPECT_NE(scene.decide(late, scene.brain()).orders, want);
    EXPECT_EQ(scene.decide(workshop_only, scene.brain()).orders, want);
}

TEST(BotArmy, EnemiesAtTheCentreDrawTheIdleArmyWithWoodsmenInCover) {
    Scene scene;
    const Vec2 c = scene.centre();
    const Vec2 e1 = c + Vec2{4, 0};
    // At 24 m this enemy still counts, while the one 40 m out does not, so the goal is the mean of
    // the first two alone.
    const Vec2 e2 = c + Vec2{0, 24};
    scene.put(1, e1);
    scene.put(2, e2);
    scene.put(3, c + Vec2{0, -40});  // outside the centre's reach
    const UnitId ranger = scene.put(0, Vec2{150, 60}, "el_glade_runner");
    const UnitId m1 = scene.put(0, Vec2{152, 60});
    const UnitId m2 = scene.put(0, Vec2{154, 60});
    const State s = scene.state();
    const Vec2 mean{(e1.x + e2.x) / 2.0f, (e1.y + e2.y) / 2.0f};
    std::vector<Command> want;
    // Uses the real cover search within 40 m of the goal, so both outcomes are accepted, depending
    // on the map. With cover the woodsman gets a plain move, listed first. Without it he joins the
    // attack at the end of the list, although his id is the lowest.
    if (const auto cover = sim::bot::woods::cover(scene.world(), mean, 40.0f)) {
        want.push_back(move({ranger}, *cover));
        want.push_back(attack_move({m1, m2}, mean));
    } else {
        want.push_back(attack_move({m1, m2, ranger}, mean));
    }
    EXPECT_EQ(scene.decide(s, scene.brain()).orders, want);
}

TEST(BotArmy, GatherSendsAwayUnitsAndHomeUnitsOnlyInNumbers) {
    Scene scene;
    const Vec2 f = scene.forecourt();
    const Vec2 c = scene.centre();
    const UnitId away = scene.put(0, Vec2{130, 90});
    const UnitId settled = scene.put(0, c + Vec2{7, 0});  // within half the centre zone
    // Exactly 15 m from the forecourt still counts as home.
    const UnitId h1 = scene.put(0, f + Vec2{15, 0});
    const UnitId h2 = scene.put(0, f + Vec2{0, -5});
    const UnitId h3 = scene.put(0, f + Vec2{0, 15.5f});  // just beyond home
    const State s = scene.state();
    const auto units = [&](std::vector<UnitId> ids) {
        std::vector<const sim::state::Unit*> out;
        for (UnitId id : ids) out.push_back(&s.units.at(id));
        return out;
    };
    const auto& world = scene.world();
    // Only two units are at home, fewer than gather_units, so they stay. Units away from home go
    // regardless of their number, except the one already settled at the centre.
    EXPECT_EQ(sim::bot::army::gather(world, 0, units({away, settled, h1, h2, h3})),
              std::optional<Command>{attack_move({away, h3}, c)});
    State more = s;
    // At 14 m the third unit counts as home, which makes the three needed.
    more.units.at(h3).position = f + Vec2{0, 14};
    const auto gathered = [&](const State& st, std::vector<UnitId> ids) {
        std::vector<const sim::state::Unit*> out;
        for (UnitId id : ids) out.push_back(&st.units.at(id));
        return sim::bot::army::gather(world, 0, out);
    };
    // Home units are listed before those away, although the unit away has the lowest id.
    EXPECT_EQ(gathered(more, {away, settled, h1, h2, h3}), std::optional<Command>{attack_move({h1, h2, h3, away}, c)});
    EXPECT_EQ(gathered(more, {settled}), std::nullopt);
    EXPECT_EQ(gathered(more, {}), std::nullopt);
}

}  // namespace
