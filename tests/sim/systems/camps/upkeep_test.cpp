// The camp cycle within the tick: raising due camps, clearing fallen ones
// and paying for them; and a run of it on the default map.
#include "sim/systems/camps/upkeep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/load.h"
#include "sim/map/geometry.h"
#include "sim/systems/camps/camps.h"

namespace {

namespace dr = data::model::rules;
using data::model::GameData;
using sim::Vec2;
using sim::event::Event;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::map::CampSite;
using sim::rng::Pcg32;
using sim::state::CampState;
using sim::state::Phase;
using sim::state::PlayerState;
using sim::state::State;
using sim::state::Unit;
using sim::world::World;
namespace camp_upkeep = sim::systems::camps::upkeep;

dr::CampKind kind(std::string name, float from_s, std::vector<std::string> units, std::uint32_t gold) {
    dr::CampKind k;
    k.name = std::move(name);
    k.from_s = from_s;
    k.units = std::move(units);
    k.clear_gold = gold;
    return k;
}

// Ten ticks a second, camps come back after 18 s (180 ticks). Kinds come at
// 0, 120 and 300 s. Three sites of two places each.
World upkeep_world(std::vector<dr::CampKind> kinds = {kind("camp", 0, {"raider", "raider"}, 60),
                                                      kind("warband", 120, {"axe", "axe"}, 120),
                                                      kind("horde", 300, {"axe", "raider"}, 200)}) {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data.rules.camps.respawn_s = 18;
    data.rules.camps.kinds = std::move(kinds);
    for (const char* name : {"raider", "axe"}) {
        data::model::unit::UnitDef def;
        def.neutral = true;
        def.stats.hp = 50;
        data.units[name] = def;
    }
    sim::map::MapGeometry map;
    map.camps = {CampSite{{0, 0}, {1, 0}, 5, 2}, CampSite{{50, 0}, {1, 0}, 5, 2}, CampSite{{0, 50}, {1, 0}, 5, 2}};
    return World(std::move(data), std::move(map));
}

State camp_state(std::uint64_t tick, std::vector<CampState> camps) {
    State s;
    s.phase.value = Phase::Battle{};
    s.tick = tick;
    s.next_id = 30;
    s.rng = Pcg32::seeded(3);
    for (std::uint8_t seat = 0; seat < 4; ++seat) s.players.push_back(PlayerState::fresh(seat, "", "", 100));
    s.camps = std::move(camps);
    return s;
}

CampState waiting(std::uint64_t at) {
    CampState c;
    c.raise_at = at;
    return c;
}

CampState guarded(std::vector<std::uint32_t> ids, std::size_t kind = 0) {
    CampState c;
    for (auto id : ids) c.guards.push_back(UnitId{id});
    c.kind = kind;
    return c;
}

TEST(CampRespawn, DueCampsRaiseTheirKindInCampOrder) {
    const World world = upkeep_world();
    // Camp 0 is due, camp 1 still waits, camp 2 is due since long.
    const State before = camp_state(2000, {waiting(2000), waiting(2001), waiting(5)});
    const State after = camp_upkeep::respawn(world, before);

    EXPECT_EQ(after.next_id, 34u);
    EXPECT_EQ(after.rng, before.rng);  // no packs: nothing drawn
    ASSERT_EQ(after.camps.size(), 3u);
    CampState raised;
    raised.kind = 1;  // 200 s: the warband
    raised.guards = {UnitId{30}, UnitId{31}};
    EXPECT_EQ(after.camps[0], raised);
    EXPECT_EQ(after.camps[1], before.camps[1]);
    raised.guards = {UnitId{32}, UnitId{33}};
    EXPECT_EQ(after.camps[2], raised);
    ASSERT_EQ(after.units.size(), 4u);
    for (std::uint32_t id = 30; id < 34; ++id) EXPECT_EQ(after.units.at(UnitId{id}).kind, "axe");
    // Camp 2's guards stand at its own site.
    EXPECT_NEAR(after.units.at(UnitId{32}).position.y, 50 - 2.2f * 0.9320391f, 1e-4f);
}

TEST(CampRespawn, WaitsForTheBattleAndForItsTick) {
    const World world = upkeep_world();
    State opening = camp_state(2000, {waiting(100)});
    opening.phase.value = Phase::Opening{3000};
    EXPECT_EQ(camp_upkeep::respawn(world, opening), opening);
    // The first battle tick raises it.
    opening.phase.value = Phase::Battle{};
    EXPECT_EQ(camp_upkeep::respawn(world, opening).camps[0].guards.size(), 2u);

    const State early = camp_state(99, {waiting(100), guarded({5}), CampState{}});
    EXPECT_EQ(camp_upkeep::respawn(world, early), early);
    // A camp beyond the map's sites has nowhere to stand.
    const State extra = camp_state(500, {guarded({5}), guarded({6}), guarded({7}), waiting(0)});
    EXPECT_EQ(camp_upkeep::respawn(world, extra), extra);
}

TEST(CampRespawn, PacksDrawOncePerDueCamp) {
    GameData data = upkeep_world().data();
    data.rules.camps.packs = {dr::CampPack{"wolves", 1.0f, {kind("den", 0, {"raider"}, 45)}}};
    const World world(std::move(data), upkeep_world().map());
    const State before = camp_state(100, {waiting(50), waiting(500), waiting(60)});
    const State after = camp_upkeep::respawn(world, before);
    Pcg32 twice = before.rng;
    twice.next_u32();
    twice.next_u32();
    EXPECT_EQ(after.rng, twice);
    EXPECT_EQ(after.camps[0].pack, std::optional<std::size_t>{0});
    EXPECT_EQ(after.camps[0].guards, std::vector<UnitId>{UnitId{30}});
    EXPECT_EQ(after.camps[2].guards, std::vector<UnitId>{UnitId{31}});
}

TEST(CampRespawn, AnEmptyKindListLeavesTheCampEmptyForGood) {
    const World world = upkeep_world({});
    const State after = camp_upkeep::respawn(world, camp_state(100, {waiting(50)}));
    EXPECT_EQ(after.camps[0], CampState{});
    EXPECT_TRUE(after.units.empty());
    EXPECT_EQ(after.next_id, 30u);
}

Event died(std::uint32_t unit, std::optional<Owner> killer) {
    return Event{Event::UnitDied{UnitId{unit}, Owner::neutral(), killer, 0}};
}

void place(State& s, std::uint32_t id) {
    Unit u;
    u.id = UnitId{id};
    u.kind = "raider";
    u.owner = Owner::neutral();
    s.units[u.id] = u;
}

TEST(CampClear, ClearedCampsPayTheLastSeatToStrike) {
    const World world = upkeep_world();
    // Camp 0 (kind 0) fell to seats 1 then 3; camp 1 (kind 2) to seat 0,
    // with a neutral last blow; camp 2 lost one of two guards.
    State before = camp_state(1000, {guarded({5, 6}), guarded({7}, 2), guarded({8, 9}, 1)});
    place(before, 9);
    const std::vector<Event> tick{died(5, Owner::of_seat(1)), died(7, Owner::of_seat(0)),
                                  died(8, Owner::of_seat(2)), died(6, Owner::of_seat(3))};
    const auto [after, events] = camp_upkeep::clear(world, before, tick);

    EXPECT_EQ(events, (std::vector<Event>{Event{Event::CampCleared{0, 3, 60, "camp"}},
                                          Event{Event::CampCleared{1, 0, 200, "horde"}}}));
    EXPECT_EQ(after.players[0].gold, 300.0f);
    EXPECT_EQ(after.players[1].gold, 100.0f);
    EXPECT_EQ(after.players[2].gold, 100.0f);
    EXPECT_EQ(after.players[3].gold, 160.0f);
    CampState back = guarded({}, 0);
    back.raise_at = 1180;
    EXPECT_EQ(after.camps[0], back);
    back.kind = 2;
    EXPECT_EQ(after.camps[1], back);
    EXPECT_EQ(after.camps[2], guarded({9}, 1));
}

TEST(CampClear, UnpaidClearingsStillStartTheTimer) {
    struct Case {
        const char* name;
        std::vector<dr::CampKind> kinds;
        std::vector<Event> tick;
        bool out;
        std::vector<Event> events;
        float gold;
    };
    const std::vector<dr::CampKind> kinds{kind("camp", 0, {"raider"}, 60)};
    const Case cases[] = {
        {"no seat struck", kinds, {died(5, Owner::neutral())}, false, {}, 100},
        {"killed in an earlier tick", kinds, {}, false, {}, 100},
        {"the seat is out of the match", kinds, {died(5, Owner::of_seat(1))}, true,
         {Event{Event::CampCleared{0, 1, 60, "camp"}}}, 100},
        {"the kind is gone from the data", {}, {died(5, Owner::of_seat(1))}, false,
         {Event{Event::CampCleared{0, 1, 0, ""}}}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const World world = upkeep_world(c.kinds);
        State before = camp_state(1000, {guarded({5})});
        before.players[1].in_match = !c.out;
        const auto [after, events] = camp_upkeep::clear(world, before, c.tick);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(after.players[1].gold, c.gold);
        EXPECT_TRUE(after.camps[0].guards.empty());
        EXPECT_EQ(after.camps[0].raise_at, std::optional<std::uint64_t>{1180});
    }

    // Nothing lost: nothing changes, whatever the events say.
    State quiet = camp_state(1000, {guarded({5}), waiting(4000)});
    place(quiet, 5);
    const auto [same, none] = camp_upkeep::clear(upkeep_world(), quiet, std::vector<Event>{died(5, Owner::of_seat(0))});
    EXPECT_EQ(same, quiet);
    EXPECT_TRUE(none.empty());
}

// The default data and map: camps are chosen and raised when the battle
// reaches their first time, one is cleared by seat 2, and it comes back
// `respawn_s` later with fresh ids while the others stay as they were.
TEST(CampCycle, DefaultMapRaisesClearsAndRaisesAgain) {
    auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
    ASSERT_TRUE(loaded) << loaded.error().message();
    auto built = sim::map::build(loaded->data);
    ASSERT_TRUE(built);
    const World world(loaded->data, *built);
    const auto& rules = world.data().rules.camps;
    const auto& sites = world.map().camps;
    ASSERT_EQ(sites.size(), 8u);

    const std::uint64_t first = world.ticks(rules.first_at_s);
    State s;
    s.phase.value = Phase::Battle{};
    s.rng = Pcg32::seeded(2024);
    s.next_id = 500;
    for (std::uint8_t seat = 0; seat < 4; ++seat) s.players.push_back(PlayerState::fresh(seat, "", "", 0));
    s.camps.assign(sites.size(), waiting(first));

    s.tick = first - 1;
    EXPECT_EQ(camp_upkeep::respawn(world, s), s);

    s.tick = first;
    const Pcg32 rng_before = s.rng;
    s = camp_upkeep::respawn(world, s);
    Pcg32 expected_rng = rng_before;
    std::uint32_t next = 500;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        SCOPED_TRACE(i);
        expected_rng.next_u32();  // the default data has packs: one draw per camp
        const CampState& camp = s.camps[i];
        const auto* k = rules.kind_of(camp.pack, camp.kind);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(camp.kind, 0u);  // at 45 s only the first kind of each list has come
        EXPECT_FALSE(camp.raise_at);
        // Dens of 5 and 3 barbarians; the first kinds have no leader and
        // 5 members, so a den holds as many guards as it has barbarians.
        EXPECT_EQ(camp.guards.size(), sites[i].barbarians);
        for (std::size_t g = 0; g < camp.guards.size(); ++g) {
            const Unit& u = s.units.at(camp.guards[g]);
            EXPECT_EQ(u.id, UnitId{next++});
            EXPECT_EQ(u.kind, k->units[g]);
            EXPECT_EQ(u.owner, Owner::neutral());
            EXPECT_EQ(u.post, u.position);
            // Each member stands 2.2 m from the point 0.3 m ahead of the
            // site's centre, on the side of its facing.
            const Vec2 base = sites[i].centre + 0.3f * sites[i].facing;
            EXPECT_NEAR(sim::map::geometry::length(u.position - base), 2.2f, 1e-4f);
            EXPECT_GT(sim::map::geometry::dot(u.position - base, sites[i].facing), 0.0f);
        }
    }
    EXPECT_EQ(s.rng, expected_rng);
    EXPECT_EQ(s.next_id, next);
    EXPECT_EQ(s.units.size(), next - 500);

    // Seat 2 wipes out camp 3 a minute later.
    s.tick = first + 600;
    const CampState cleared = s.camps[3];
    std::vector<Event> deaths;
    for (UnitId id : cleared.guards) {
        s.units.erase(id);
        deaths.push_back(died(id.value, Owner::of_seat(2)));
    }
    const State before_clear = s;
    auto [after_clear, events] = camp_upkeep::clear(world, s, deaths);
    const auto* k = rules.kind_of(cleared.pack, cleared.kind);
    EXPECT_EQ(events, (std::vector<Event>{Event{Event::CampCleared{3, 2, k->clear_gold, k->name}}}));
    EXPECT_EQ(after_clear.players[2].gold, static_cast<float>(k->clear_gold));
    const std::uint64_t back = s.tick + world.ticks(rules.respawn_s);
    EXPECT_EQ(after_clear.camps[3].raise_at, std::optional<std::uint64_t>{back});
    EXPECT_TRUE(after_clear.camps[3].guards.empty());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (i == 3) continue;
        EXPECT_EQ(after_clear.camps[i], before_clear.camps[i]);
    }

    // It comes back exactly on time, with new ids, at its own site.
    s = std::move(after_clear);
    s.tick = back - 1;
    EXPECT_EQ(camp_upkeep::respawn(world, s), s);
    s.tick = back;
    const State before_respawn = s;
    s = camp_upkeep::respawn(world, s);
    ASSERT_EQ(s.camps[3].guards.size(), sites[3].barbarians);
    EXPECT_EQ(s.camps[3].guards.front(), UnitId{next});
    EXPECT_EQ(s.next_id, next + sites[3].barbarians);
    EXPECT_FALSE(s.camps[3].raise_at);
    for (UnitId id : s.camps[3].guards) {
        const Vec2 base = sites[3].centre + 0.3f * sites[3].facing;
        EXPECT_NEAR(sim::map::geometry::length(s.units.at(id).position - base), 2.2f, 1e-4f);
    }
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (i == 3) continue;
        EXPECT_EQ(s.camps[i], before_respawn.camps[i]);
    }
    EXPECT_EQ(s.units.size(), before_respawn.units.size() + sites[3].barbarians);
}

}  // namespace
