// Every state, command and event record, filled by hand with every member
// away from its default, against its field list: nothing unlisted, nothing
// lost on the wire, nothing the state digest does not see.
#include <gtest/gtest.h>

#include <tuple>

#include "core/fields_coverage.h"
#include "sim/command.h"
#include "sim/digest.h"
#include "sim/event.h"
#include "sim/state.h"

namespace {

using namespace sim::state;
using sim::Vec2;
using sim::command::Command;
using sim::command::Commanded;
using sim::command::Waypoint;
using sim::event::Event;
using sim::ids::Owner;
using sim::map::island::Spot;
using ShotKind = data::model::world::ShotKind;

const Owner seat2 = Owner::of_seat(2);
const Target aimed = Target::structure(StructureId{40});
const Spot pedestal{Spot::Pedestal{3, 5}};

Unit full_unit() {
    return Unit{UnitId{9}, "wk_militia", seat2, Vec2{1, 2}, 55.5f, Order{Order::Move{{3, 4}}},
                {Order{Order::Repair{StructureId{8}}}}, aimed, true, Swing{aimed, 10, 20},
                Toss{{1, 1}, {2, 2}, 3, 4, 5, 6.5f, seat2}, {Buff{BuffEffect{BuffEffect::Heal{0.5f}}, 90}}, 4u,
                Vec2{7, 8}, Vec2{-1, 1}, true, Vec2{9, 9}, Formation::Spread, Stance::Hold, 3, 400, 1.25f, true, 500,
                0x81, 600, 7, 800, Vec2{5, 6}, 2.5f, true, true};
}

Structure full_structure() {
    return Structure{StructureId{12}, StructureKind::Pillar, 3, Vec2{4, 5}, 800.5f, false,
                     CrownState{"frost", 100, true, 50, 120, 0x0F}, 77u, 900u, 2, 130, true};
}

PlayerState full_player() {
    return PlayerState{2, "Saga", false, 4, 12.5f, -0.25f, 99.75f, AvatarState{AvatarState::Standing{pedestal}},
                       4500, 12, 1ULL << 40, {Vec2{3, 4}, std::nullopt}, {"ember"}, 5u, 9000,
                       {{"bolt", 120}}, {{"armory.weapons", 2}},
                       {{"workshop.masonry", Research{Shop::Workshop, "masonry", 1, 10, 90}}}, Vec2{1, -1},
                       Blessings{1, 2, 3, 4}, 700};
}

State full_state() {
    State s;
    s.tick = 1234;
    s.phase = Phase{Phase::Finished{1}};
    s.rng = sim::rng::Pcg32::seeded(77);
    s.players = {full_player()};
    s.units = {{UnitId{9}, full_unit()}};
    s.structures = {{StructureId{12}, full_structure()}};
    s.marches = {{3, March{10u, 0.5f, {1, 2}, {0, -1}, {1, 0}, {50, 60}, 70, 4.5f, seat2, true}}};
    s.projectiles = {Projectile{SlowHit{30, 0.5f}, BurnHit{40, 2}, aimed, {1, 2}, 5, 9, 17, 25, seat2,
                                ShotKind::Stone}};
    s.reveals = {Reveal{{3, 3}, 100, 12, 1}};
    s.remembered = {{{StructureId{12}, Vec2{4, 5}}}};
    s.camps = {CampState{2u, 300u, {UnitId{31}}, 1}};
    s.boss = BossState{500u, UnitId{60}, 2};
    s.disaster = DisasterState{900, 3, true};
    s.next_id = 70;
    s.next_projectile_id = 18;
    s.next_march = 4;
    s.corpses = {Corpse{{8, 8}, 33, true}};
    s.level_holds = {{2, 640}};
    return s;
}

const sim::command::Units some_units = {UnitId{4}, UnitId{5}};

// One filled value of each record, the alternatives of every variant
// included; records without members only prove that their list is empty.
const auto state_records = std::tuple{
    UnitId{1},
    StructureId{2},
    Vec2{1.5f, -2},
    Spot::Centre{4},
    Spot::Pedestal{2, 9},
    pedestal,
    Phase::Opening{40},
    Phase::Battle{},
    Phase::Finished{3},
    Phase{Phase::Battle{}},
    Target::Unit{UnitId{6}},
    Target::Structure{StructureId{6}},
    aimed,
    Order::Idle{},
    Order::Move{{1, 2}},
    Order::AttackMove{{3, 4}},
    Order::Attack{aimed},
    Order::Repair{StructureId{3}},
    Order{Order::Attack{aimed}},
    Swing{aimed, 12, 20},
    Toss{{1, 1}, {2, 2}, 3, 4, 5, 6.5f, seat2},
    BuffEffect::AttackFactor{1.5f},
    BuffEffect::ArmorPoints{-2},
    BuffEffect::SpeedFactor{0.5f},
    BuffEffect::Burn{seat2, 3},
    BuffEffect::Stun{},
    BuffEffect::Undying{},
    BuffEffect::Lifesteal{0.25f},
    BuffEffect::Heal{0.5f},
    BuffEffect::Lifetime{},
    BuffEffect{BuffEffect::Burn{seat2, 3}},
    Buff{BuffEffect{BuffEffect::Undying{}}, 90},
    full_unit(),
    CrownState{"frost", 100, true, 50, 120, 0x0F},
    full_structure(),
    SlowHit{30, 0.5f},
    BurnHit{40, 2},
    Shot{SlowHit{30, 0.5f}, BurnHit{40, 2}, aimed, {1, 2}, 5, 9, 25, seat2, ShotKind::Bolt},
    Projectile{SlowHit{30, 0.5f}, BurnHit{40, 2}, aimed, {1, 2}, 5, 9, 17, 25, seat2, ShotKind::Stone},
    Reveal{{3, 3}, 100, 12, 1},
    Corpse{{8, 8}, 33, true},
    CampState{2u, 300u, {UnitId{31}}, 1},
    BossState{500u, UnitId{60}, 2},
    DisasterState{900, 3, true},
    March{10u, 0.5f, {1, 2}, {0, -1}, {1, 0}, {50, 60}, 70, 4.5f, seat2, true},
    Research{Shop::Workshop, "masonry", 1, 10, 90},
    Blessings{1, 2, 3, 4},
    AvatarState::Standing{pedestal},
    AvatarState::Walking{pedestal, Spot{Spot::Centre{3}}, 777, Vec2{1, 2}},
    AvatarState::Held{3, 50},
    AvatarState{AvatarState::Walking{pedestal, Spot{Spot::Centre{3}}, 777, Vec2{1, 2}}},
    full_player(),
};

const auto command_records = std::tuple{
    Waypoint::Move{{1, 2}},
    Waypoint::AttackMove{{3, 4}},
    Waypoint::Attack{aimed},
    Waypoint{Waypoint::Attack{aimed}},
    Command::WalkAvatar{2, 5},
    Command::SetRally{Vec2{1, 2}},
    Command::SetPadRally{1, Vec2{1, 2}},
    Command::Move{some_units, {1, 2}},
    Command::AttackMove{some_units, {1, 2}},
    Command::Rush{some_units, {1, 2}},
    Command::Enqueue{some_units, Waypoint{Waypoint::AttackMove{{3, 4}}}},
    Command::SetFormation{some_units, Formation::Box},
    Command::SetStance{some_units, Stance::Defensive},
    Command::Stop{some_units},
    Command::Attack{some_units, aimed},
    Command::LevelUp{},
    Command::ChooseCard{1},
    Command::CastPower{"bolt", {1, 2}},
    Command::CastPowerOn{"bolt", UnitId{4}},
    Command::BuyUpgrade{Shop::Workshop, "masonry"},
    Command::Stroll{2, {1, 2}},
    Command::CrownTower{StructureId{12}, "frost"},
    Command::Repair{some_units, StructureId{12}},
    Command{Command::Stop{some_units}},
    Commanded{3, Command{Command::Stop{some_units}}},
};

const auto event_records = std::tuple{
    Event::BattleStarted{},
    Event::AvatarArrived{1, pedestal},
    Event::UnitSpawned{UnitId{4}, 2, "wk_militia"},
    Event::Rejected{1, "no such unit"},
    Event::UnitDied{UnitId{4}, seat2, Owner::neutral(), 12.5f},
    Event::StructureDestroyed{StructureId{3}, StructureKind::Gate, 2, seat2},
    Event::PillarRestored{1, StructureId{3}},
    Event::GateRebuilt{3},
    Event::PlayerEliminated{2},
    Event::MatchFinished{1},
    Event::LevelReached{1, 4},
    Event::CardChosen{1, 4, "ember"},
    Event::PowerCast{1, "bolt", {1, 2}, UnitId{4}},
    Event::UnitCast{seat2, UnitId{4}, "slam", {1, 2}, UnitId{5}},
    Event::Slam{seat2, UnitId{4}, {1, 2}},
    Event::ResearchStarted{1, Shop::Workshop, "masonry", 2},
    Event::UpgradeBought{1, Shop::Workshop, "masonry", 2},
    Event::GuardsSpawned{3},
    Event::BossAppeared{2},
    Event::BossSlain{1, 2},
    Event::CrownStarted{1, StructureId{3}, "frost"},
    Event::CrownReady{1, StructureId{3}, "frost"},
    Event::CampCleared{2, 1, 40, "wolves"},
    Event::DisasterWarning{"quake", 12.5f},
    Event::DisasterStruck{"quake", 2},
    Event::Spoils{1, 2, 300},
    Event::Raised{UnitId{4}, 1, {1, 2}},
    Event{Event::GuardsSpawned{3}},
};

TEST(FieldLists, EveryRecordListsCarriesAndDigestsEachMember) {
    const auto check = [](const auto&... filled) { (fields_coverage::expect_covered(filled), ...); };
    std::apply(check, state_records);
    std::apply(check, command_records);
    std::apply(check, event_records);
}

// The state digest is over the same walk: each field of the state, moved
// alone into a fresh state, changes it.
TEST(FieldLists, TheStateDigestSeesEveryFieldOfTheState) {
    fields_coverage::expect_covered(full_state(), [](const State& s) { return sim::digest::of(s); });
}

}  // namespace
