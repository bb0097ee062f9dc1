/*
 * Builds one complete GameData by hand and runs table tests against it. The small makers give
 * units, attacks, structures and levels their values, and valid_data joins them with the rules,
 * the map and the bots. The parts refer to each other by plain strings such as "guard" or "north",
 * so a name used in the rules or levels has to match a key filled in elsewhere in valid_data.
 * run_cases then gives each case its own data set, applies the change and compares the findings.
 */
#include "validate_helpers.h"

#include <gtest/gtest.h>

namespace data::validate::test {

using namespace data::model;

unit::Attack melee_attack() {
    unit::Attack a;
    a.damage.hack = 10.0f;
    a.reload_s = 1.5f;
    a.range_m = 0.5f;
    a.windup_share = 0.3f;
    return a;
}

// The minimum range has to stay below the full range: here 2 m against 20 m, which leaves a band
// of 18 m.
unit::Attack ranged_attack() {
    unit::Attack a;
    a.damage.pierce = 6.0f;
    a.reload_s = 2.0f;
    a.range_m = 20.0f;
    a.min_range_m = 2.0f;
    return a;
}

// The faction is stored as given and not looked up, so the caller must see to it that it exists.
// Nor does this add the unit to any table: the caller stores the result under the same name.
unit::UnitDef unit(const std::string& name, const std::string& faction) {
    unit::UnitDef u;
    u.name = name;
    u.faction = faction;
    u.stats.classes = {unit::ClassTag::Infantry};
    u.stats.hp = 100.0f;
    u.stats.armor = {10.0f, 20.0f, 0.0f};
    u.stats.speed_mps = 4.0f;
    u.stats.los_m = 12.0f;
    u.stats.housing = 1.0f;
    u.stats.cost = {50.0f, 0.0f, 20.0f, 0.0f};
    u.stats.radius_m = 0.5f;
    // Every unit starts with this melee entry. A purely ranged unit must clear the attacks first,
    // as the bowman does in valid_data.
    u.stats.attacks[unit::AttackMode::Melee] = melee_attack();
    return u;
}

// No attack is set here; a structure that shoots gets one from the caller, as the tower does.
world::Structure structure(const std::string& name) {
    world::Structure s;
    s.name = name;
    s.classes = {unit::ClassTag::Building};
    s.radius_m = 3.0f;
    s.stats.hp = 2000.0f;
    s.stats.armor = {10.0f, 10.0f, 10.0f};
    s.stats.los_m = 20.0f;
    return s;
}

progression::Level level(std::uint32_t xp, progression::Age age, std::vector<progression::CarouselIsland> islands) {
    progression::Level l;
    l.xp_required = xp;
    l.age = age;
    l.islands = std::move(islands);
    return l;
}

// Returned by value and built anew on each call, so a test may change its copy without touching
// another test's data.
GameData valid_data() {
    GameData d;

    auto& r = d.rules;
    r.simulation.tick_hz = 20;
    r.match.players = 4;
    r.match.population_cap = 200;
    r.match.opening_hold_s = 5.0f;
    r.match.hold_field_radius_m = 30.0f;
    r.match.level_up_hold_s = 2.0f;
    r.spawning.housing_per_second = 0.5f;
    r.spawning.wave_interval_s = 20.0f;
    r.spawning.wave_size = 6;
    // The warm-up waves rise from 2 to 4 and stay under the full wave size of 6.
    r.spawning.warmup_waves = {2, 4};
    r.unit_value.favor_weight = 2.0f;
    r.centre_xp.pool_per_second = 10.0f;
    // The name must be a key of d.units, as must "guard" and "dragon" below. Renaming a unit means
    // changing these strings too.
    r.centre_xp.saturation = {"footman", 20};
    r.centre_xp.share_exponent = 1.5f;
    r.centre_xp.catch_up_per_level = 0.1f;
    r.gold.starting = 100;
    r.gold.bounty_fraction = 0.25f;
    r.gold.leader_bonus = 0.5f;
    r.opening_guards.unit = "guard";
    r.opening_guards.count = 4;
    r.combat.projectile_speed_mps = 30.0f;
    r.boss.first_at_s = 600.0f;
    r.boss.respawn_s = 300.0f;
    r.boss.blessing_s = 120.0f;
    r.boss.fire_attack = 0.2f;
    r.boss.frost_armor_points = 5.0f;
    r.boss.storm_speed = 0.1f;
    r.boss.storm_attack_rate = 0.1f;
    r.boss.shadow_building_damage = 1.5f;
    r.boss.shadow_armor_points = 0.0f;
    r.boss.eras = {{"Age of Ash", "dragon", {rules::Blessing::Fire}}};
    r.camps.first_at_s = 60.0f;
    r.camps.respawn_s = 120.0f;
    r.camps.leash_m = 30.0f;
    r.camps.kinds = {{"bandits", 0.0f, {"guard", "guard", "guard"}, std::nullopt, 0, 20}};
    // Values in these braced lists are matched by position alone, so swapping two floats still
    // compiles and quietly changes the data.
    r.disaster = {"quake", 400.0f, 300.0f, 30.0f, 3, 10.0f, 0.2f, 4.0f};
    r.toss = {9.8f, 6.0f, 0.5f, 2.0f, 1.0f, 0.2f};
    r.elimination = {0.5f, 60.0f};
    r.escalation = {1200.0f, 60.0f, 1.0f, 1.0f, 0.05f, 0.1f, 1.0f};

    d.matchmaking = {4, 10.0f, 30.0f, 60.0f, 20.0f, 60.0f, 15.0f};

    auto& m = d.map;
    m.size_m = 1000.0f;
    m.main_corridor_width_m = 24.0f;
    m.side_corridor_width_m = 12.0f;
    m.middle_diameter_m = 200.0f;
    m.centre_zone_radius_m = 60.0f;
    m.gate_passage_m = 8.0f;
    m.travel_time_targets_s = {{30.0f, 45.0f}, {20.0f, 30.0f}, {40.0f, 60.0f}};
    auto& lay = m.layout;
    lay.courtyard = {{100.0f, 100.0f}, {200.0f, 100.0f}, {150.0f, 200.0f}};
    lay.wall = {{{100.0f, 220.0f}, {200.0f, 220.0f}}};
    lay.wall_thickness_m = 3.0f;
    lay.gate_bastion_half_m = {4.0f, 3.0f};
    // The gate sits on the wall: the wall runs from x 100 to 200 at y 220, and 150 is its
    // midpoint.
    lay.gate = {150.0f, 220.0f};
    lay.wonder = {150.0f, 150.0f};
    lay.spawn_pads = {{130.0f, 180.0f}, {170.0f, 180.0f}};
    lay.spawner_radius_m = 2.0f;
    lay.spawn_ring_m = 3.0f;
    lay.forecourt = {{150.0f, 240.0f}, 10.0f};
    lay.shops = {{{120.0f, 140.0f}, 4.0f}};
    lay.dens = {{{{300.0f, 300.0f}, {320.0f, 320.0f}}, 6.0f, {{330.0f, 330.0f}, 12.0f}, {{{340.0f, 330.0f}, 5.0f}}, 3}};
    // Starts at the forecourt's centre and ends at 500, 500, the middle of the 1000 m map. The
    // side connector likewise begins where the side corridor ends.
    lay.main_corridor = {{150.0f, 240.0f}, {500.0f, 500.0f}};
    lay.side_corridor = {{100.0f, 240.0f}, {100.0f, 500.0f}};
    lay.side_connector = {{100.0f, 500.0f}, {400.0f, 500.0f}};
    lay.main_corridor_towers = {{300.0f, 300.0f}};
    lay.guard_ring_radius_m = 15.0f;
    m.island = {40.0f, 80.0f, 25.0f, 15.0f, 4, 30.0f, 6.0f, 1.5f};

    auto& b = d.bots;
    b.decision_interval_s = 1.0f;
    b.gather_units = 8;
    b.raid_after_s = 300.0f;
    b.raid_army_units = 12;
    b.all_in_after_s = 1500.0f;
    b.defend_radius_m = 40.0f;
    b.pick_review_s = 10.0f;
    b.power_cluster_units = 5;
    b.regroup_interval_s = 5.0f;
    b.warden_patience_s = 60.0f;
    b.camp_squad_per_barbarian = 2;
    b.camp_reach_m = 50.0f;

    d.counters.role_of[unit::ModelClass::LightInfantry] = "infantry";

    d.factions["north"].name = "North";
    d.factions["south"].name = "South";

    d.units["footman"] = unit("footman", "north");
    auto bow = unit("bowman", "south");
    bow.stats.attacks.clear();
    bow.stats.attacks[unit::AttackMode::Ranged] = ranged_attack();
    d.units["bowman"] = bow;
    // The neutral units still carry a faction but appear on no level's island, where only the
    // footman and the bowman are offered.
    auto guard = unit("guard", "north");
    guard.neutral = true;
    d.units["guard"] = guard;
    auto dragon = unit("dragon", "north");
    dragon.neutral = true;
    d.units["dragon"] = dragon;

    // Each island pairs a faction with units of that same faction. Experience rises with the
    // level, from 0 for level 1 to 100 for level 2.
    d.levels[1] = level(0, progression::Age::Archaic, {{"north", {"footman"}}});
    d.levels[2] = level(100, progression::Age::Classical, {{"south", {"bowman"}}});

    d.structures.tower = structure("Tower");
    d.structures.tower.stats.attack = ranged_attack();
    d.structures.gate = structure("Gate");
    d.structures.gate.rebuild_cooldown_s = 30.0f;
    d.structures.wonder = structure("Wonder");
    d.structures.pillar = structure("Pillar");
    d.structures.gate_tower = structure("Gate tower");

    world::Crown fire;
    fire.name = "Fire crown";
    // Must be a level that exists in d.levels, here 1 or 2.
    fire.level = 1;
    fire.build_s = 10.0f;
    fire.attack = ranged_attack();
    d.structures.crowns["fire"] = fire;
    return d;
}

void run_cases(const std::vector<Case>& cases,
               const std::function<std::vector<Issue>(const GameData&)>& check) {
    for (const Case& c : cases) {
        // Lasts until the end of this pass of the loop, so a failure below is reported with the
        // name of its case.
        SCOPED_TRACE(c.name);
        GameData d = valid_data();
        c.change(d);
        // Compares whole vectors, so the number and order of findings count as well as their
        // content. EXPECT lets the remaining cases run after a failure.
        EXPECT_EQ(check(d), c.expected);
    }
}

}  // namespace data::validate::test
