// The filled values of the field-coverage tests: every state, command and
// event record written by hand with every member away from its default. A
// new member of a record goes into its list and into its value here (or in
// the test file of its topic). The tests are split by topic
// (field_coverage_*_test.cpp) because each record instantiates the whole
// check, which made one file the longest compile of the tests.
#pragma once

#include <tuple>

#include "sim/command.h"
#include "sim/event.h"
#include "sim/state.h"

namespace field_filled {

using namespace sim::state;
using sim::Vec2;
using sim::command::Command;
using sim::command::Commanded;
using sim::command::Waypoint;
using sim::event::Event;
using sim::ids::Owner;
using sim::map::island::Spot;
using ShotKind = data::model::world::ShotKind;

inline const Owner seat2 = Owner::of_seat(2);
inline const Target aimed = Target::structure(StructureId{40});
inline const Spot pedestal{Spot::Pedestal{3, 5}};

inline Unit full_unit() {
    return Unit{UnitId{9}, "wk_militia", seat2, Vec2{1, 2}, 55.5f, Order{Order::Move{{3, 4}}},
                {Order{Order::Repair{StructureId{8}}}}, aimed, true, Swing{aimed, 10, 20},
                Toss{{1, 1}, {2, 2}, 3, 4, 5, 6.5f, seat2}, {Buff{BuffEffect{BuffEffect::Heal{0.5f}}, 90}}, 4u,
                Vec2{7, 8}, Vec2{-1, 1}, true, Vec2{9, 9}, Formation::Spread, Stance::Hold, 3, 400, 1.25f, true, 500,
                0x81, 600, 7, 800, Vec2{5, 6}, 2.5f, true, true};
}

inline Structure full_structure() {
    return Structure{StructureId{12}, StructureKind::Pillar, 3, Vec2{4, 5}, 800.5f, false,
                     CrownState{"frost", 100, true, 50, 120, 0x0F}, 77u, 900u, 2, 130, true};
}

inline PlayerState full_player() {
    return PlayerState{2, "Saga", false, 4, 12.5f, -0.25f, 99.75f, AvatarState{AvatarState::Standing{pedestal}},
                       4500, 12, 1ULL << 40, {Vec2{3, 4}, std::nullopt}, {"ember"}, 5u, 9000,
                       {{"bolt", 120}}, {{"armory.weapons", 2}},
                       {{"workshop.masonry", Research{Shop::Workshop, "masonry", 1, 10, 90}}}, Vec2{1, -1},
                       Blessings{1, 2, 3, 4}, 700};
}

inline State full_state() {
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

inline const sim::command::Units some_units = {UnitId{4}, UnitId{5}};

}  // namespace field_filled
