/*
 * Checks rules::check by changing otherwise valid data and comparing the complete list of
 * findings, so a surplus finding fails a test just as a missing one does. Plain bounds are driven
 * by a table of field accessors, and the other rules by named cases that pair a change with its
 * expected findings. Several rules read the same field, above all the map size, so one change can
 * rightly give several findings. Their order is fixed as well, and the last test spreads faults
 * over many areas to hold it in place.
 */
#include "data/validate/rules.h"

#include <gtest/gtest.h>

#include <limits>

#include "validate_helpers.h"

namespace data::validate {
namespace {

using model::GameData;
using test::Case;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The start of the two shared bound messages; a test appends the offending value as the check
// prints it, such as "0", "-1" or "NaN".
const std::string above_0 = "must be a finite number above 0, is ";
const std::string not_negative = "must be a finite number, not negative, is ";

// The tests that alter valid_data() and compare full lists rest on this one: a finding in the
// unchanged data would show up in their results too. If many tests here fail at once, look at this
// one first.
TEST(CheckRules, ValidDataHasNoIssues) { EXPECT_EQ(rules::check(test::valid_data()), std::vector<Issue>{}); }

// Each plain positive or not-negative value, set out of bounds on its own,
// gives exactly one finding at its own path.
TEST(CheckRules, EveryPlainBoundNamesItsOwnPath) {
    struct Row {
        std::string path;
        bool positive;  // P, else N
        // Gives access to the field to spoil. The lambdas capture nothing, so they convert to a
        // plain function pointer, and they must spell out -> float& because a deduced return type
        // would be a float copy, which neither matches this pointer type nor lets the loop write
        // into the data.
        float& (*at)(GameData&);
    };
    // The path is written by hand next to the accessor, so a new row must name the same field in
    // both places. A field fits here only if its bad value breaks a single rule.
    // rules.disaster.interval_s does not: 0 breaks its bound and also the rule that the shocks end
    // before the next disaster, so it is covered in DisasterTiming. A negative
    // rules.disaster.warning_s does fit, as it breaks the bound but not the lead time.
    const Row rows[] = {
        {"rules.match.opening_hold_s", false, [](GameData& d) -> float& { return d.rules.match.opening_hold_s; }},
        {"rules.match.hold_field_radius_m", true, [](GameData& d) -> float& { return d.rules.match.hold_field_radius_m; }},
        {"rules.match.level_up_hold_s", false, [](GameData& d) -> float& { return d.rules.match.level_up_hold_s; }},
        {"rules.spawning.housing_per_second", true, [](GameData& d) -> float& { return d.rules.spawning.housing_per_second; }},
        {"rules.spawning.wave_interval_s", true, [](GameData& d) -> float& { return d.rules.spawning.wave_interval_s; }},
        {"rules.unit_value.favor_weight", false, [](GameData& d) -> float& { return d.rules.unit_value.favor_weight; }},
        {"rules.centre_xp.pool_per_second", true, [](GameData& d) -> float& { return d.rules.centre_xp.pool_per_second; }},
        {"rules.centre_xp.share_exponent", true, [](GameData& d) -> float& { return d.rules.centre_xp.share_exponent; }},
        {"rules.centre_xp.catch_up_per_level", false, [](GameData& d) -> float& { return d.rules.centre_xp.catch_up_per_level; }},
        {"rules.gold.leader_bonus", false, [](GameData& d) -> float& { return d.rules.gold.leader_bonus; }},
        {"rules.combat.projectile_speed_mps", true, [](GameData& d) -> float& { return d.rules.combat.projectile_speed_mps; }},
        {"matchmaking.accept_timeout_s", false, [](GameData& d) -> float& { return d.matchmaking.accept_timeout_s; }},
        {"matchmaking.hero_select_s", false, [](GameData& d) -> float& { return d.matchmaking.hero_select_s; }},
        {"matchmaking.bot_fill_after_s", false, [](GameData& d) -> float& { return d.matchmaking.bot_fill_after_s; }},
        {"matchmaking.connect_wait_s", false, [](GameData& d) -> float& { return d.matchmaking.connect_wait_s; }},
        {"matchmaking.load_wait_s", false, [](GameData& d) -> float& { return d.matchmaking.load_wait_s; }},
        {"matchmaking.bot_takeover_after_s", false, [](GameData& d) -> float& { return d.matchmaking.bot_takeover_after_s; }},
        {"map.layout.forecourt.radius_m", true, [](GameData& d) -> float& { return d.map.layout.forecourt.radius_m; }},
        {"map.layout.wall_thickness_m", true, [](GameData& d) -> float& { return d.map.layout.wall_thickness_m; }},
        {"map.layout.guard_ring_radius_m", true, [](GameData& d) -> float& { return d.map.layout.guard_ring_radius_m; }},
        {"map.layout.spawner_radius_m", true, [](GameData& d) -> float& { return d.map.layout.spawner_radius_m; }},
        {"map.island.centre_radius_m", true, [](GameData& d) -> float& { return d.map.island.centre_radius_m; }},
        {"map.island.island_distance_m", true, [](GameData& d) -> float& { return d.map.island.island_distance_m; }},
        {"map.island.island_radius_m", true, [](GameData& d) -> float& { return d.map.island.island_radius_m; }},
        {"map.island.pedestal_ring_m", true, [](GameData& d) -> float& { return d.map.island.pedestal_ring_m; }},
        {"map.island.level_rise_m", true, [](GameData& d) -> float& { return d.map.island.level_rise_m; }},
        {"map.island.avatar_speed_mps", true, [](GameData& d) -> float& { return d.map.island.avatar_speed_mps; }},
        {"map.island.teleport_s", true, [](GameData& d) -> float& { return d.map.island.teleport_s; }},
        {"bots.decision_interval_s", true, [](GameData& d) -> float& { return d.bots.decision_interval_s; }},
        {"bots.raid_after_s", false, [](GameData& d) -> float& { return d.bots.raid_after_s; }},
        {"bots.all_in_after_s", false, [](GameData& d) -> float& { return d.bots.all_in_after_s; }},
        {"bots.warden_patience_s", false, [](GameData& d) -> float& { return d.bots.warden_patience_s; }},
        {"bots.defend_radius_m", true, [](GameData& d) -> float& { return d.bots.defend_radius_m; }},
        {"bots.pick_review_s", true, [](GameData& d) -> float& { return d.bots.pick_review_s; }},
        {"bots.regroup_interval_s", true, [](GameData& d) -> float& { return d.bots.regroup_interval_s; }},
        {"rules.boss.first_at_s", false, [](GameData& d) -> float& { return d.rules.boss.first_at_s; }},
        {"rules.boss.respawn_s", true, [](GameData& d) -> float& { return d.rules.boss.respawn_s; }},
        {"rules.boss.blessing_s", true, [](GameData& d) -> float& { return d.rules.boss.blessing_s; }},
        {"rules.disaster.warning_s", false, [](GameData& d) -> float& { return d.rules.disaster.warning_s; }},
        {"rules.disaster.shock_interval_s", true, [](GameData& d) -> float& { return d.rules.disaster.shock_interval_s; }},
        {"rules.disaster.toss_m", false, [](GameData& d) -> float& { return d.rules.disaster.toss_m; }},
        {"rules.toss.gravity_mps2", true, [](GameData& d) -> float& { return d.rules.toss.gravity_mps2; }},
        {"rules.toss.max_height_m", true, [](GameData& d) -> float& { return d.rules.toss.max_height_m; }},
        {"rules.toss.throw_share", false, [](GameData& d) -> float& { return d.rules.toss.throw_share; }},
        {"rules.toss.fall_hp_per_m", false, [](GameData& d) -> float& { return d.rules.toss.fall_hp_per_m; }},
        {"rules.toss.stand_base_s", false, [](GameData& d) -> float& { return d.rules.toss.stand_base_s; }},
        {"rules.toss.stand_s_per_m", false, [](GameData& d) -> float& { return d.rules.toss.stand_s_per_m; }},
        {"rules.boss.fire_attack", true, [](GameData& d) -> float& { return d.rules.boss.fire_attack; }},
        {"rules.boss.frost_armor_points", true, [](GameData& d) -> float& { return d.rules.boss.frost_armor_points; }},
        {"rules.boss.storm_speed", true, [](GameData& d) -> float& { return d.rules.boss.storm_speed; }},
        {"rules.boss.storm_attack_rate", true, [](GameData& d) -> float& { return d.rules.boss.storm_attack_rate; }},
        {"rules.boss.shadow_building_damage", true, [](GameData& d) -> float& { return d.rules.boss.shadow_building_damage; }},
        {"rules.boss.shadow_armor_points", false, [](GameData& d) -> float& { return d.rules.boss.shadow_armor_points; }},
        {"rules.elimination.blessing_s", false, [](GameData& d) -> float& { return d.rules.elimination.blessing_s; }},
        {"rules.escalation.start_s", false, [](GameData& d) -> float& { return d.rules.escalation.start_s; }},
        {"rules.escalation.step_s", true, [](GameData& d) -> float& { return d.rules.escalation.step_s; }},
        {"rules.escalation.wonder_armor_loss", false, [](GameData& d) -> float& { return d.rules.escalation.wonder_armor_loss; }},
        {"rules.escalation.defence_armor_loss", false, [](GameData& d) -> float& { return d.rules.escalation.defence_armor_loss; }},
        {"rules.escalation.building_damage_bonus", false, [](GameData& d) -> float& { return d.rules.escalation.building_damage_bonus; }},
        {"rules.escalation.spawn_bonus", false, [](GameData& d) -> float& { return d.rules.escalation.spawn_bonus; }},
        {"rules.escalation.spawn_bonus_cap", false, [](GameData& d) -> float& { return d.rules.escalation.spawn_bonus_cap; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        GameData d = test::valid_data();
        // 0 is the nearest value that a positive field refuses, but a not-negative field accepts
        // it, so that kind needs a value below 0. Both print without decimals, as "0" and "-1".
        row.at(d) = row.positive ? 0.0f : -1.0f;
        const std::string message = row.positive ? above_0 + "0" : not_negative + "-1";
        // Comparing the whole list proves two things at once: the field is checked, and spoiling
        // it disturbs no other rule.
        EXPECT_EQ(rules::check(d), (std::vector<Issue>{{row.path, message}}));
    }
}

// Values that become an allocation or a loop in a match have an upper bound;
// the bound itself passes.
TEST(CheckRules, UpperBoundsOnWhatBecomesMemoryOrTime) {
    // Shared by the guard count, the wave size and the warm-up waves, which have the same limit of
    // 1000.
    const std::string spawned = "must be at most 1000 (units made at once), is ";
    // A case holds a name, a change to the data and the full list of findings expected after it;
    // rules::check is handed over as the function to run. The limits are inclusive: 2000 m, 1000
    // ticks and 1000 guards pass, while a wave of 1001 fails. 4294967295 is the largest
    // std::uint32_t, so it shows that the limit holds for the whole range of the type. For the
    // waves {2, 5000, 3} the finding quotes the offending 5000 but has the path of the list,
    // without an index.
    test::run_cases(
        {
            {"a huge map", [](GameData& d) { d.map.size_m = 15000.0f; },
             {{"map.size_m", "must be at most 2000 (m, a grid cell per square metre), is 15000"}}},
            {"the largest map", [](GameData& d) { d.map.size_m = 2000.0f; }, {}},
            {"an endless tick rate", [](GameData& d) { d.rules.simulation.tick_hz = 4294967295u; },
             {{"rules.simulation.tick_hz",
               "must be at most 1000 (ticks per second, each a whole step of the match), is 4294967295"}}},
            {"the fastest tick rate", [](GameData& d) { d.rules.simulation.tick_hz = 1000; }, {}},
            {"four billion guards", [](GameData& d) { d.rules.opening_guards.count = 4294967295u; },
             {{"rules.opening_guards.count", spawned + "4294967295"}}},
            {"a thousand guards", [](GameData& d) { d.rules.opening_guards.count = 1000; }, {}},
            {"a huge wave", [](GameData& d) { d.rules.spawning.wave_size = 1001; },
             {{"rules.spawning.wave_size", spawned + "1001"}}},
            {"a huge warm-up wave", [](GameData& d) { d.rules.spawning.warmup_waves = {2, 5000, 3}; },
             {{"rules.spawning.warmup_waves", spawned + "5000"}}},
        },
        rules::check);
}

TEST(CheckRules, CountsAndPlayers) {
    // One player breaks two rules, the minimum of 2 and the match with the matchmaking's 4
    // players, and the finding on the minimum comes first. Two players satisfy the minimum and
    // leave just the mismatch. Zero counts come in two wordings: the wave size and the pedestals
    // use the float message that ends in the value, the others a bare "must be above 0". The
    // warm-up {3, 0, 0} gives one finding for its two empty waves, while having no warm-up waves
    // at all is allowed.
    test::run_cases(
        {
            {"zero tick rate", [](GameData& d) { d.rules.simulation.tick_hz = 0; },
             {{"rules.simulation.tick_hz", "must be above 0"}}},
            {"one player, four per match",
             [](GameData& d) { d.rules.match.players = 1; },
             {{"rules.match.players", "needs at least 2 players"},
              {"matchmaking.players_per_match", "is 4, but rules.match.players is 1"}}},
            {"two players, four per match", [](GameData& d) { d.rules.match.players = 2; },
             {{"matchmaking.players_per_match", "is 4, but rules.match.players is 2"}}},
            {"zero population cap", [](GameData& d) { d.rules.match.population_cap = 0; },
             {{"rules.match.population_cap", "must be above 0"}}},
            {"zero wave size reads like a float", [](GameData& d) { d.rules.spawning.wave_size = 0; },
             {{"rules.spawning.wave_size", above_0 + "0"}}},
            {"empty warm-up passes", [](GameData& d) { d.rules.spawning.warmup_waves.clear(); }, {}},
            {"a warm-up wave of none", [](GameData& d) { d.rules.spawning.warmup_waves = {3, 0, 0}; },
             {{"rules.spawning.warmup_waves", "every warm-up wave needs at least one unit"}}},
            {"zero saturation count", [](GameData& d) { d.rules.centre_xp.saturation.count = 0; },
             {{"rules.centre_xp.saturation.count", "must be above 0"}}},
            {"zero pedestals per island", [](GameData& d) { d.map.island.pedestals_per_island = 0; },
             {{"map.island.pedestals_per_island", above_0 + "0"}}},
            {"bot counts",
             [](GameData& d) {
                 // The three counts are independent, so they can be spoiled together; the expected
                 // list then also fixes their order.
                 d.bots.gather_units = 0;
                 d.bots.raid_army_units = 0;
                 d.bots.power_cluster_units = 0;
             },
             {{"bots.gather_units", "must be above 0"},
              {"bots.raid_army_units", "must be above 0"},
              {"bots.power_cluster_units", "must be above 0"}}},
        },
        rules::check);
}

TEST(CheckRules, Fractions) {
    // Two kinds of fraction appear here. The bounty and the gold share may be 0 as well as 1; the
    // disaster's share of hit points may be 1 but not 0, and its message says so. NaN lies in no
    // range, so it is refused by the same rule as 1.5 and needs no finding of its own.
    test::run_cases(
        {
            {"bounty of exactly 0 and 1 pass",
             [](GameData& d) {
                 // The two fields sit at opposite ends of the same closed range, so one passing
                 // case covers both ends.
                 d.rules.gold.bounty_fraction = 1.0f;
                 d.rules.elimination.gold_share = 0.0f;
             },
             {}},
            {"bounty above 1", [](GameData& d) { d.rules.gold.bounty_fraction = 1.5f; },
             {{"rules.gold.bounty_fraction", "must be between 0 and 1, is 1.5"}}},
            {"bounty NaN", [](GameData& d) { d.rules.gold.bounty_fraction = nan; },
             {{"rules.gold.bounty_fraction", "must be between 0 and 1, is NaN"}}},
            {"negative gold share", [](GameData& d) { d.rules.elimination.gold_share = -0.25f; },
             {{"rules.elimination.gold_share", "must be between 0 and 1, is -0.25"}}},
            {"disaster hp fraction of 1 passes", [](GameData& d) { d.rules.disaster.max_hp_fraction = 1.0f; }, {}},
            {"disaster hp fraction of 0", [](GameData& d) { d.rules.disaster.max_hp_fraction = 0.0f; },
             {{"rules.disaster.max_hp_fraction", "must be above 0 and at most 1, is 0"}}},
        },
        rules::check);
}

TEST(CheckRules, NamedUnits) {
    // The saturation unit merely has to exist, under exactly that spelling: "Footman" is unknown
    // although "footman" is a unit. The guard and dragon units have to be neutral too, and there
    // one message serves both failures: "nobody", which does not exist, and "footman", which does
    // but is not neutral, read alike.
    test::run_cases(
        {
            {"unknown saturation unit", [](GameData& d) { d.rules.centre_xp.saturation.unit = "nobody"; },
             {{"rules.centre_xp.saturation.unit", "unknown unit nobody"}}},
            {"saturation unit compared exactly", [](GameData& d) { d.rules.centre_xp.saturation.unit = "Footman"; },
             {{"rules.centre_xp.saturation.unit", "unknown unit Footman"}}},
            {"unknown guard unit", [](GameData& d) { d.rules.opening_guards.unit = "nobody"; },
             {{"rules.opening_guards.unit", "nobody must be a neutral unit"}}},
            {"guard unit not neutral", [](GameData& d) { d.rules.opening_guards.unit = "footman"; },
             {{"rules.opening_guards.unit", "footman must be a neutral unit"}}},
            {"no dragon", [](GameData& d) { d.rules.boss.eras.clear(); },
             {{"rules.boss.eras", "needs at least one dragon"}}},
            {"era rows sit between the era list and the fire attack",
             [](GameData& d) {
                 // The new era follows the single one in the valid data, hence eras.1 in the
                 // paths. Its unit is not neutral and its blessing list is empty, so it gives two
                 // findings. The faults in toss and fire_attack frame them: the toss rules report
                 // before the eras, and the fire attack after them.
                 d.rules.boss.eras.push_back({"Age of Frost", "footman", {}});
                 d.rules.boss.fire_attack = 0.0f;
                 d.rules.toss.stand_s_per_m = -1.0f;
             },
             {{"rules.toss.stand_s_per_m", not_negative + "-1"},
              {"rules.boss.eras.1.unit", "footman must be a neutral unit"},
              {"rules.boss.eras.1.blessings", "needs at least one blessing"},
              {"rules.boss.fire_attack", above_0 + "0"}}},
            {"first era carries position 0",
             [](GameData& d) {
                 // An unknown unit in the first era and a sound second era: the finding must carry
                 // index 0, and the added era must not report anything.
                 d.rules.boss.eras[0].unit = "wyrm";
                 d.rules.boss.eras.push_back({"Age of Frost", "guard", {model::rules::Blessing::Frost}});
             },
             {{"rules.boss.eras.0.unit", "wyrm must be a neutral unit"}}},
        },
        rules::check);
}

TEST(CheckRules, MapMeasures) {
    // The limits differ in whether their end is allowed. Corridors and the middle must stay
    // strictly below the map size, so 1000 on a 1000 m map fails. The centre zone is a radius set
    // against a diameter: with a middle 200 m across, 100 passes and 100.5 does not. The gate
    // passage may be as wide as the 24 m main corridor. A spawn ring at 3 m passes and one at 2.5
    // m is too close.
    test::run_cases(
        {
            {"corridor as wide as the map", [](GameData& d) { d.map.main_corridor_width_m = 1000.0f; },
             {{"map.main_corridor_width_m", "must be above 0 and below map.size_m (1000), is 1000"}}},
            {"side corridor of 0",
             [](GameData& d) {
                 d.map.side_corridor_width_m = 0.0f;
                 // A fractional size shows that the message prints it unrounded, as 999.5. The
                 // middle is set to the same value and fails because it must be smaller than the
                 // map. The centre zone of 0.5 m fits inside that middle, so it adds no finding.
                 d.map.size_m = 999.5f;
                 d.map.middle_diameter_m = 999.5f;
                 d.map.centre_zone_radius_m = 0.5f;
             },
             {{"map.side_corridor_width_m", "must be above 0 and below map.size_m (999.5), is 0"},
              {"map.middle_diameter_m", "must be above 0 and below map.size_m (999.5), is 999.5"}}},
            {"centre zone of half the middle passes", [](GameData& d) { d.map.centre_zone_radius_m = 100.0f; }, {}},
            {"centre zone wider than the middle", [](GameData& d) { d.map.centre_zone_radius_m = 100.5f; },
             {{"map.centre_zone_radius_m", "must be above 0 and fit inside the middle (200 m across), is 100.5"}}},
            {"centre zone of -0", [](GameData& d) { d.map.centre_zone_radius_m = -0.0f; },
             {{"map.centre_zone_radius_m", "must be above 0 and fit inside the middle (200 m across), is -0"}}},
            {"gate passage as wide as the corridor passes", [](GameData& d) { d.map.gate_passage_m = 24.0f; }, {}},
            {"gate passage wider than the corridor", [](GameData& d) { d.map.gate_passage_m = 24.5f; },
             {{"map.gate_passage_m", "must be above 0 and at most the main corridor width, is 24.5"}}},
            {"travel ranges",
             [](GameData& d) {
                 // One way to fail per range: a minimum of 0, a maximum below the minimum, and an
                 // infinite maximum. The last has a minimum above 0 and in the right order, so the
                 // infinity alone causes the finding. Ranges print their floats with a decimal
                 // part, "[5.0, 4.0]", where the other messages would print a plain 5.
                 d.map.travel_time_targets_s.gate_to_centre = {0.0f, 5.5f};
                 d.map.travel_time_targets_s.neighbour = {5.0f, 4.0f};
                 d.map.travel_time_targets_s.opposite = {1e-5f, inf};
             },
             {{"map.travel_time_targets_s.gate_to_centre", "must be [min, max] with 0 < min <= max, is [0.0, 5.5]"},
              {"map.travel_time_targets_s.neighbour", "must be [min, max] with 0 < min <= max, is [5.0, 4.0]"},
              {"map.travel_time_targets_s.opposite", "must be [min, max] with 0 < min <= max, is [1e-5, inf]"}}},
            {"travel range of equal ends passes", [](GameData& d) { d.map.travel_time_targets_s.neighbour = {5.0f, 5.0f}; },
             {}},
            {"bastion half size of 0", [](GameData& d) { d.map.layout.gate_bastion_half_m = {4.0f, 0.0f}; },
             {{"map.layout.gate_bastion_half_m", "both half sizes must be above 0"}}},
            {"spawn ring exactly 1 m out passes", [](GameData& d) { d.map.layout.spawn_ring_m = 3.0f; }, {}},
            {"spawn ring too close", [](GameData& d) { d.map.layout.spawn_ring_m = 2.5f; },
             {{"map.layout.spawn_ring_m", "must leave at least 1 m between the spawner and the first ring"}}},
            {"map size of NaN",
             [](GameData& d) {
                 // Comparisons with NaN are false, so each rule that asks whether something is
                 // below or inside the map size fails along with the size itself. The size gets a
                 // single finding, for its lower bound and not for its maximum. The main corridor
                 // towers fail although they need 0 points, because the points they have are not
                 // inside; the side corridor towers are missing from the list, as an empty list
                 // has no point that could fail.
                 d.map.size_m = nan;
                 // Now the courtyard has too few points as well as an unusable map size. Both
                 // causes share one message, so it still gives one finding.
                 d.map.layout.courtyard.clear();
             },
             {{"map.size_m", above_0 + "NaN"},
              {"map.main_corridor_width_m", "must be above 0 and below map.size_m (NaN), is 24"},
              {"map.side_corridor_width_m", "must be above 0 and below map.size_m (NaN), is 12"},
              {"map.middle_diameter_m", "must be above 0 and below map.size_m (NaN), is 200"},
              {"map.layout.courtyard", "needs at least 3 points, all inside the NaN m map"},
              {"map.layout.wall", "needs at least 2 points, all inside the NaN m map"},
              {"map.layout.spawn_pads", "needs at least 1 points, all inside the NaN m map"},
              {"map.layout.main_corridor", "needs at least 2 points, all inside the NaN m map"},
              {"map.layout.side_corridor", "needs at least 2 points, all inside the NaN m map"},
              {"map.layout.side_connector", "needs at least 2 points, all inside the NaN m map"},
              {"map.layout.main_corridor_towers", "needs at least 0 points, all inside the NaN m map"},
              {"map.layout.gate", "must lie inside the NaN m map"},
              {"map.layout.wonder", "must lie inside the NaN m map"},
              {"map.layout.forecourt", "must lie inside the NaN m map"},
              {"map.layout.shops", "each shop needs a centre inside the NaN m map and a radius above 0"},
              {"map.layout.dens",
               "each den needs a path of at least 2 points and a clearing (plus any lobes) inside the NaN m map, "
               "with widths above 0"}}},
        },
        rules::check);
}

TEST(CheckRules, MapPoints) {
    test::run_cases(
        {
            {"no towers at all",
             [](GameData& d) {
                 // The need for a tower is met by both lists together, so both must be emptied to
                 // break it. The finding is filed under the main corridor, whichever list the
                 // towers were taken from.
                 d.map.layout.main_corridor_towers.clear();
                 d.map.layout.side_corridor_towers.clear();
             },
             {{"map.layout.main_corridor_towers", "needs at least one tower"}}},
            {"towers only on the side corridor passes",
             [](GameData& d) {
                 // The counterpart: a single tower on the side corridor is enough, even with none
                 // on the main one.
                 d.map.layout.main_corridor_towers.clear();
                 d.map.layout.side_corridor_towers = {{50.0f, 50.0f}};
             },
             {}},
            {"courtyard of two points", [](GameData& d) { d.map.layout.courtyard.pop_back(); },
             {{"map.layout.courtyard", "needs at least 3 points, all inside the 1000 m map"}}},
            {"the map edges and -0 are inside",
             [](GameData& d) {
                 // The edges belong to the map: a coordinate may be 0 or exactly the 1000 m size,
                 // and -0.0f counts as 0. The next case goes half a metre past the edge, to
                 // 1000.5, and fails.
                 d.map.layout.courtyard = {{1000.0f, 0.0f}, {-0.0f, 1000.0f}, {0.0f, 0.0f}};
                 d.map.layout.gate = {1000.0f, 1000.0f};
             },
             {}},
            {"a point just past the edge", [](GameData& d) { d.map.layout.courtyard[1] = {1000.5f, 0.0f}; },
             {{"map.layout.courtyard", "needs at least 3 points, all inside the 1000 m map"}}},
            {"a NaN point", [](GameData& d) { d.map.layout.spawn_pads.push_back({nan, 10.0f}); },
             {{"map.layout.spawn_pads", "needs at least 1 points, all inside the 1000 m map"}}},
            {"a wall end outside", [](GameData& d) { d.map.layout.wall[1] = {200.0f, -1.0f}; },
             {{"map.layout.wall", "needs at least 2 points, all inside the 1000 m map"}}},
            {"a tower outside",
             [](GameData& d) {
                 // The message speaks of at least 0 points, so the count is met; it is the
                 // infinite coordinate that fails. This list may be empty, but the points it does
                 // hold must lie inside the map.
                 d.map.layout.side_corridor_towers = {{inf, 5.0f}};
             },
             {{"map.layout.side_corridor_towers", "needs at least 0 points, all inside the 1000 m map"}}},
            {"gate, wonder and forecourt outside",
             [](GameData& d) {
                 // Three single positions, each with a path of its own. The forecourt is a circle,
                 // yet here its centre alone is moved, and the finding names the forecourt as a
                 // whole.
                 d.map.layout.gate = {-1.0f, 5.0f};
                 d.map.layout.wonder = {5.0f, 1001.0f};
                 d.map.layout.forecourt.centre = {5.0f, inf};
             },
             {{"map.layout.gate", "must lie inside the 1000 m map"},
              {"map.layout.wonder", "must lie inside the 1000 m map"},
              {"map.layout.forecourt", "must lie inside the 1000 m map"}}},
            {"a shop without radius", [](GameData& d) { d.map.layout.shops.push_back({{10.0f, 10.0f}, 0.0f}); },
             {{"map.layout.shops", "each shop needs a centre inside the 1000 m map and a radius above 0"}}},
            {"no shops and no dens pass",
             [](GameData& d) {
                 // Shops and dens are optional. Their rules apply to the entries present, so an
                 // empty list gives no finding.
                 d.map.layout.shops.clear();
                 d.map.layout.dens.clear();
             },
             {}},
            {"a den without lobes passes", [](GameData& d) { d.map.layout.dens[0].lobes.clear(); }, {}},
        },
        rules::check);

    // The one message for whatever is wrong with a den, so the seven cases below share it.
    const std::string den = "each den needs a path of at least 2 points and a clearing (plus any lobes) inside the "
                            "1000 m map, with widths above 0";
    using Den = model::world::Den;
    // Each entry spoils one part of a den that is otherwise sound: the path's length, a path
    // point, the path's width, then the centre and the radius of the clearing and of a lobe. The
    // radii use NaN and -1, and the width uses 0, so "above 0" is tried with three kinds of bad
    // value.
    const std::vector<std::pair<std::string, void (*)(Den&)>> bad_dens = {
        {"one path point", [](Den& d) { d.path.pop_back(); }},
        {"path point outside", [](Den& d) { d.path[0] = {-5.0f, 0.0f}; }},
        {"path width 0", [](Den& d) { d.path_width_m = 0.0f; }},
        {"clearing outside", [](Den& d) { d.clearing.centre = {2000.0f, 0.0f}; }},
        {"clearing radius NaN", [](Den& d) { d.clearing.radius_m = nan; }},
        {"lobe outside", [](Den& d) { d.lobes[0].centre = {0.0f, -3.0f}; }},
        {"lobe radius negative", [](Den& d) { d.lobes[0].radius_m = -1.0f; }},
    };
    for (const auto& [name, change] : bad_dens) {
        SCOPED_TRACE(name);
        GameData d = test::valid_data();
        // The copy is spoiled and appended while the first den stays sound, so a check that
        // stopped after the first den would miss it. The finding's path has no index and its text
        // is the same for all entries, which leaves the trace as the way to tell which one failed.
        Den second = d.map.layout.dens[0];
        change(second);
        d.map.layout.dens.push_back(second);
        EXPECT_EQ(rules::check(d), (std::vector<Issue>{{"map.layout.dens", den}}));
    }
}

TEST(CheckRules, DisasterTiming) {
    // The warning is counted back from the first disaster, so it may not be longer than the time
    // before that. An infinite warning breaks its own bound and this rule, giving two findings at
    // one path with the bound first. A first disaster at -1 s also gives two, but at different
    // paths: its own, and the warning's, which now lies before the start. An interval of 0
    // likewise breaks both its bound and the rule on the shocks.
    test::run_cases(
        {
            {"warning longer than the lead time", [](GameData& d) { d.rules.disaster.warning_s = 500.0f; },
             {{"rules.disaster.warning_s", "the warning cannot come before the match starts"}}},
            {"infinite warning gives both findings at one path, bound first",
             [](GameData& d) { d.rules.disaster.warning_s = inf; },
             {{"rules.disaster.warning_s", not_negative + "inf"},
              {"rules.disaster.warning_s", "the warning cannot come before the match starts"}}},
            {"negative first disaster",
             [](GameData& d) { d.rules.disaster.first_at_s = -1.0f; },
             {{"rules.disaster.first_at_s", not_negative + "-1"},
              {"rules.disaster.warning_s", "the warning cannot come before the match starts"}}},
            {"shocks filling the interval exactly",
             [](GameData& d) {
                 // 3 shocks of 10 s each take 30 s, the interval's full length, and that is
                 // refused: the shocks must be over strictly before the next disaster. Each shock
                 // counts with its whole interval, the last one included; counting just the gaps
                 // between them would give 20 s and let this case pass.
                 d.rules.disaster.shocks = 3;
                 d.rules.disaster.shock_interval_s = 10.0f;
                 d.rules.disaster.interval_s = 30.0f;
             },
             {{"rules.disaster.interval_s", "the shocks must end before the next disaster"}}},
            {"shocks ending just before the next disaster",
             [](GameData& d) {
                 // Half a second more than the 30 s is enough to pass. The number of shocks stays
                 // as the valid data has it.
                 d.rules.disaster.shock_interval_s = 10.0f;
                 d.rules.disaster.interval_s = 30.5f;
             },
             {}},
            {"no shocks", [](GameData& d) { d.rules.disaster.shocks = 0; },
             {{"rules.disaster.shocks", "needs at least one shock"}}},
            {"zero interval",
             [](GameData& d) { d.rules.disaster.interval_s = 0.0f; },
             {{"rules.disaster.interval_s", above_0 + "0"},
              {"rules.disaster.interval_s", "the shocks must end before the next disaster"}}},
        },
        rules::check);
}

TEST(CheckRules, FindingsComeInRuleOrder) {
    GameData d = test::valid_data();
    // The faults are set in the reverse of the order in which they are reported, so the expected
    // list cannot arise from the order of the changes. A new fault added here should keep to that
    // pattern.
    d.rules.escalation.spawn_bonus_cap = -1.0f;
    d.rules.boss.first_at_s = -1.0f;
    d.bots.regroup_interval_s = 0.0f;
    d.map.island.teleport_s = 0.0f;
    // Not a fault: 2000 is the largest size allowed. It does show up in the side corridor's
    // message below, which quotes the current map size.
    d.map.size_m = 2000.0f;
    d.map.side_corridor_width_m = 0.0f;
    d.matchmaking.load_wait_s = -1.0f;
    d.map.layout.main_corridor_towers.clear();
    d.rules.opening_guards.unit = "footman";
    d.rules.simulation.tick_hz = 0;
    // The sequence runs from the tick rate and guards through towers, matchmaking, map and island
    // to bots, boss and escalation. Moving one of these checks within rules::check changes this
    // list even if the findings themselves stay the same.
    EXPECT_EQ(rules::check(d), (std::vector<Issue>{
                                   {"rules.simulation.tick_hz", "must be above 0"},
                                   {"rules.opening_guards.unit", "footman must be a neutral unit"},
                                   {"map.layout.main_corridor_towers", "needs at least one tower"},
                                   {"matchmaking.load_wait_s", not_negative + "-1"},
                                   {"map.side_corridor_width_m", "must be above 0 and below map.size_m (2000), is 0"},
                                   {"map.island.teleport_s", above_0 + "0"},
                                   {"bots.regroup_interval_s", above_0 + "0"},
                                   {"rules.boss.first_at_s", not_negative + "-1"},
                                   {"rules.escalation.spawn_bonus_cap", not_negative + "-1"},
                               }));
}

}  // namespace
}  // namespace data::validate
