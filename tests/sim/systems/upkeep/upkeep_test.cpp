/*
 * Checks the single rules of upkeep by calling them directly: when a fallen structure is rebuilt
 * or leaves the map, how fast a standing one regenerates, and how delayed heals pay out. The
 * functions take a structure or unit with the world's rules and return a changed copy, or an empty
 * optional where the structure leaves or no heal applies. Nothing is stored between calls, so
 * tests that follow a structure over time feed the result back in. The tests are mostly tables of
 * cases at ten ticks a second, where durations in seconds become ticks counted from the current
 * one.
 */
#include "sim/systems/upkeep/upkeep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sim/rules/modifiers.h"
#include "builders.h"

namespace {

namespace pm = data::model::progression;
namespace upkeep = sim::systems::upkeep;
using data::model::GameData;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::Buff;
using sim::state::BuffEffect;
using sim::state::CrownState;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;
using sim::state::Unit;
using sim::world::World;

// The largest tick number, used to check that a rebuild date stops there and does not wrap around
// to a small one.
constexpr std::uint64_t never = std::numeric_limits<std::uint64_t>::max();

// Ten ticks a second. Seat 0 plays "mason"; seat 1 has a player without
// cards.
GameData upkeep_data() {
    GameData data;
    data.rules.simulation.tick_hz = 10;
    data.structures.tower.stats.hp = 1000;
    data.structures.gate.stats.hp = 3000;
    data.structures.wonder.stats.hp = 5000;
    data.structures.pillar.stats.hp = 800;
    data.structures.gate_tower.stats.hp = 1500;
    data.structures.gate.rebuild_cooldown_s = 15;
    // The downtime is the cooldown plus one step for each earlier fall, capped at the maximum: 20,
    // 30, 40, then 45 s from there on.
    data.structures.pillar.rebuild_cooldown_s = 20;
    data.structures.pillar.rebuild_step_s = 10;
    data.structures.pillar.rebuild_max_s = 45;
    // Kinds that never rebuild ignore any timing the data gives them.
    data.structures.tower.rebuild_cooldown_s = 5;
    data.structures.wonder.rebuild_cooldown_s = 5;
    data.structures.gate_tower.rebuild_cooldown_s = 5;

    data::model::unit::UnitDef soldier;
    soldier.stats.hp = 100;
    data.units["soldier"] = soldier;

    const auto card = [](std::string power, pm::Fortification effect, std::vector<pm::CardBuff> buffs = {}) {
        pm::Card c;
        c.power = std::move(power);
        c.stronghold.effect = effect;
        c.buffs = std::move(buffs);
        return c;
    };
    pm::CardBuff vigour;
    vigour.stat = pm::CardStat::Hp;
    vigour.amount = 0.5f;
    pm::Hero mason;
    // The first two cards differ in regeneration so that their sum can be told from either alone.
    // The fourth needs some fortification too, but its unit buff is the part that matters here: it
    // raises a soldier's maximum from 100 to 150.
    mason.cards = {card("mortar", pm::Regen{30}), card("moss", pm::Regen{10}), card("walls", pm::BuildingHp{0.5f}),
                   card("vigour", pm::Spikes{1}, {vigour})};
    data.heroes["mason"] = mason;
    return data;
}

const World& world() { return sim_test::world_of<upkeep_data>(); }

State state_with(std::vector<std::string> cards) {
    State s;
    s.players.resize(2);
    s.players[0].hero = "mason";
    s.players[0].cards = std::move(cards);
    s.players[1].seat = 1;
    return s;
}

// The defaults describe a structure that has just fallen: not standing, no hit points, nothing
// scheduled. The seat is left at 0, so the mason's cards apply to it.
Structure structure(StructureKind kind, bool standing = false, float hp = 0) {
    Structure s;
    s.id = StructureId{3};
    s.kind = kind;
    s.standing = standing;
    s.hp = hp;
    return s;
}

TEST(Upkeep, PillarWaitsLongerAfterEveryFallUpToTheMaximum) {
    Structure pillar = structure(StructureKind::Pillar);
    // In ticks: 20, 30 and 40 s, and then the cap of 45 s, which the fourth fall would exceed with
    // 50 and the fifth with 60.
    const std::uint64_t delays[] = {200, 300, 400, 450, 450};
    std::uint64_t now = 1000;
    for (std::uint32_t fall = 0; fall < std::size(delays); ++fall) {
        const auto next = upkeep::fallen(pillar, world(), now);
        ASSERT_TRUE(next) << fall;
        EXPECT_EQ(next->rebuild_at, now + delays[fall]) << fall;
        EXPECT_EQ(next->falls, fall + 1) << fall;
        // Rebuilt and felled again later.
        pillar = *next;
        // The schedule must be cleared by hand to stand for a finished rebuild, because a
        // structure that already has a rebuild tick is returned unchanged. The count of falls is
        // kept, which is what makes the next wait longer.
        pillar.rebuild_at.reset();
        now += 5000;
    }
}

TEST(Upkeep, PillarDowntimeCountsMissingValuesAsZero) {
    struct Case {
        const char* name;
        std::optional<float> cooldown, step, max;
        std::uint32_t falls;
        float seconds;
        std::uint64_t ticks;
    };
    // Seconds are cooldown + step × falls, cut to the maximum if there is one. With no cooldown
    // and two falls that is 0 + 10 × 2 = 20; with no maximum and ten falls 20 + 100 = 120. The cap
    // also beats a larger cooldown, giving 5. A negative result is returned as it is, -30 + 10 =
    // -20, and becomes zero only when turned into ticks. Fractions round up, so 0.05 s, half a
    // tick, waits a whole one.
    const Case cases[] = {
        {"no cooldown", std::nullopt, 10, std::nullopt, 2, 20, 200},
        {"no step", 20, std::nullopt, std::nullopt, 5, 20, 200},
        {"no maximum", 20, 10, std::nullopt, 10, 120, 1200},
        {"maximum below the cooldown", 20, 10, 5, 0, 5, 50},
        {"nothing set: rebuilt at once", std::nullopt, std::nullopt, std::nullopt, 3, 0, 0},
        {"negative delay waits no time", -30, 10, std::nullopt, 1, -20, 0},
        {"part of a tick is a whole tick", 0.05f, std::nullopt, std::nullopt, 0, 0.05f, 1},
    };
    for (const Case& c : cases) {
        GameData data = upkeep_data();
        data.structures.pillar.rebuild_cooldown_s = c.cooldown;
        data.structures.pillar.rebuild_step_s = c.step;
        data.structures.pillar.rebuild_max_s = c.max;
        // Has to come before the data is moved into the world on the next line. It also shows that
        // the downtime uses the number of falls before the present one is counted.
        EXPECT_EQ(upkeep::pillar_downtime_s(data.structures.pillar, c.falls), c.seconds) << c.name;
        const World w(std::move(data), {});
        Structure pillar = structure(StructureKind::Pillar);
        pillar.falls = c.falls;
        const auto next = upkeep::fallen(pillar, w, 70);
        ASSERT_TRUE(next) << c.name;
        EXPECT_EQ(next->rebuild_at, 70 + c.ticks) << c.name;
        EXPECT_EQ(next->falls, c.falls + 1) << c.name;
    }
}

TEST(Upkeep, FallenGateIsScheduledOnlyWhenItHasACooldown) {
    const auto gate = upkeep::fallen(structure(StructureKind::Gate), world(), 40);
    ASSERT_TRUE(gate);
    // 15 s are 150 ticks, added to 40. Falls are counted for pillars and not for gates, so the
    // count stays 0.
    EXPECT_EQ(gate->rebuild_at, 190u);
    EXPECT_EQ(gate->falls, 0u);

    GameData data = upkeep_data();
    data.structures.gate.rebuild_cooldown_s.reset();
    const World w(std::move(data), {});
    Structure down = structure(StructureKind::Gate);
    // A gate without a cooldown stays down for good, unlike a pillar, for which a missing cooldown
    // means zero. Each result goes into the next call to show that no later tick schedules it
    // after all.
    for (std::uint64_t now : {0, 1, 2, 500}) {
        const auto next = upkeep::fallen(down, w, now);
        ASSERT_TRUE(next);
        EXPECT_EQ(*next, down) << now;
        down = *next;
    }
}

TEST(Upkeep, FallenStructuresByKind) {
    Structure crowned = structure(StructureKind::Tower);
    crowned.crown = CrownState{.crown = "flame"};
    Structure scheduled_gate = structure(StructureKind::Gate);
    scheduled_gate.rebuild_at = 777;
    Structure scheduled_pillar = structure(StructureKind::Pillar);
    scheduled_pillar.rebuild_at = 777;
    scheduled_pillar.falls = 3;

    struct Case {
        const char* name;
        Structure before;
        // Distinguishes a structure that is removed from one that stays as a ruin. A fallen wonder
        // or gate tower remains, unchanged and without a rebuild tick, even though the data gives
        // it a cooldown.
        std::optional<Structure> after;  // none: it leaves the map
    };
    const Case cases[] = {
        {"fallen tower leaves with its crown", crowned, std::nullopt},
        {"fallen wonder", structure(StructureKind::Wonder), structure(StructureKind::Wonder)},
        {"fallen gate tower", structure(StructureKind::GateTower), structure(StructureKind::GateTower)},
        {"standing tower", structure(StructureKind::Tower, true, 5), structure(StructureKind::Tower, true, 5)},
        {"standing gate", structure(StructureKind::Gate, true, 5), structure(StructureKind::Gate, true, 5)},
        {"standing pillar", structure(StructureKind::Pillar, true, 5), structure(StructureKind::Pillar, true, 5)},
        {"gate already scheduled", scheduled_gate, scheduled_gate},
        {"pillar already scheduled", scheduled_pillar, scheduled_pillar},
    };
    // The ticks lie before, at and after the scheduled 777. Reaching that tick must neither clear
    // nor renew the schedule in this function, and standing structures are untouched at any of
    // them.
    for (const Case& c : cases)
        for (std::uint64_t now : {0, 776, 777, 100000})
            EXPECT_EQ(upkeep::fallen(c.before, world(), now), c.after) << c.name << " at " << now;
}

TEST(Upkeep, RebuildTickSaturates) {
    // The gate's 150 ticks would run 145 past the largest number. Wrapping would give a tick in
    // the distant past, and the gate would be due at once.
    const auto gate = upkeep::fallen(structure(StructureKind::Gate), world(), never - 5);
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->rebuild_at, never);
}

TEST(Upkeep, RegenerationUpToTheMaximum) {
    const std::vector<std::string> mortar{"mortar"};
    struct Case {
        const char* name;
        std::vector<std::string> cards;
        Structure before;
        float hp;
    };
    // Worked through: 2998 + 3 is cut to 3000. Two cards give 30 + 10 a second, so 4 a tick. The
    // walls card raises the gate's maximum by half to 4500, which cuts 4499 + 3. The cap limits
    // the gain only, so a gate already at 3100 keeps what it has.
    const Case cases[] = {
        // 30 a second at ten ticks a second is 3 a tick.
        {"two short reaches the maximum", mortar, structure(StructureKind::Gate, true, 2998), 3000},
        {"far below gains one tick's worth", mortar, structure(StructureKind::Gate, true, 1000), 1003},
        {"regeneration cards add up", {"mortar", "moss"}, structure(StructureKind::Pillar, true, 100), 104},
        {"the fortified maximum is the cap", {"mortar", "walls"}, structure(StructureKind::Gate, true, 4499), 4500},
        {"above the maximum is not lowered", mortar, structure(StructureKind::Gate, true, 3100), 3100},
        {"a fallen gate does not regenerate", mortar, structure(StructureKind::Gate, false, 0), 0},
        {"no regeneration card", {"walls"}, structure(StructureKind::Gate, true, 1000), 1000},
    };
    for (const Case& c : cases) {
        Structure expected = c.before;
        expected.hp = c.hp;
        EXPECT_EQ(upkeep::regenerate(c.before, world(), state_with(c.cards)), expected) << c.name;
    }

    // Another seat's cards do nothing for it.
    Structure theirs = structure(StructureKind::Gate, true, 1000);
    theirs.seat = 1;
    EXPECT_EQ(upkeep::regenerate(theirs, world(), state_with(mortar)), theirs);
    // The state has two players, so this seat matches none. The lookup has to accept that and
    // leave the structure as it is.
    theirs.seat = 3;  // no player at all
    EXPECT_EQ(upkeep::regenerate(theirs, world(), state_with(mortar)), theirs);
}

Buff heal(float share, std::uint64_t until) { return Buff{BuffEffect{BuffEffect::Heal{share}}, until}; }

TEST(Upkeep, DelayedHealsPayTheSharesThatCameDue) {
    const std::uint64_t now = 50;
    struct Case {
        const char* name;
        float hp;
        std::vector<Buff> buffs;
        std::vector<std::string> cards;
        std::optional<float> healed;
    };
    // The due shares are summed first, then applied to the maximum: 10 + 0.75 × 100 = 85. With the
    // vigour card the maximum is 150, so half of it also gives 85. Unlike regeneration, a heal
    // that pays out does pull a unit above its maximum down to it, from 150 to 100. A sum of zero
    // counts as no heal, even though both buffs are due.
    const Case cases[] = {
        {"two due heals add", 10, {heal(0.25f, now), heal(0.5f, now)}, {}, 85},
        {"a heal due later waits", 10, {heal(0.25f, now), heal(0.5f, now + 1)}, {}, 35},
        {"one overdue counts", 10, {heal(0.25f, now - 20)}, {}, 35},
        {"nothing due yet", 10, {heal(0.5f, now + 1)}, {}, std::nullopt},
        {"capped at the maximum", 10, {heal(0.95f, now)}, {}, 100},
        {"above the maximum ends at it", 150, {heal(0.1f, now)}, {}, 100},
        {"the maximum counts hero cards", 10, {heal(0.5f, now)}, {"vigour"}, 85},
        {"other kinds are no heal",
         10,
         {Buff{BuffEffect{BuffEffect::Lifesteal{0.5f}}, now}, Buff{BuffEffect{BuffEffect::Lifetime{}}, now}},
         {},
         std::nullopt},
        {"shares that add up to nothing", 10, {heal(0.25f, now), heal(-0.25f, now)}, {}, std::nullopt},
        {"no buffs", 10, {}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        Unit u;
        u.id = UnitId{9};
        u.kind = "soldier";
        u.owner = Owner::of_seat(0);
        u.hp = c.hp;
        u.buffs = c.buffs;
        const State s = state_with(c.cards);
        const auto got = upkeep::delayed_heal(u, world(), s, now);
        // An empty result means there is nothing to write back. It is kept apart from a heal that
        // happens to leave the hit points the same.
        if (!c.healed) {
            EXPECT_EQ(got, std::nullopt) << c.name;
            continue;
        }
        ASSERT_TRUE(got) << c.name;
        EXPECT_EQ(got->id, u.id) << c.name;
        EXPECT_EQ(got->hp, *c.healed) << c.name;
    }
}

}  // namespace
