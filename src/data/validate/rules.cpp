/*
 * Checks the game-wide settings: match rules, matchmaking, the map with its layout and island, and
 * the bots. check() runs one long, fixed sequence of tests and gathers the failures in one list,
 * in the order of the calls. The file-local helpers each judge one kind of value, such as a point,
 * a list of points, a circle or a range, and return an issue or nothing. Most tests look at a
 * single value, but some compare settings with each other or look up a unit, so changing one
 * setting can raise an issue at another path. The map size is the widest link, since the layout
 * points are measured against it.
 */
#include "data/validate/rules.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/limits.h"
#include "data/model/game_data.h"

namespace data::validate::rules {

namespace {

using model::world::Circle;
using model::world::Point;

// For whole numbers, where 0 is the one value to refuse. The message leaves the value out, as it
// can only be 0.
std::optional<Issue> count(std::uint32_t v, std::string path) {
    return require(v != 0, std::move(path), "must be above 0");
}


// A count tested like a float, so a zero count reads "... is 0".
template <class U>
std::optional<Issue> positive_count(U v, std::string path) {
    // The conversion may round a large count, but it never turns a nonzero count into 0, so the
    // outcome is right for any size.
    return positive(static_cast<float>(v), std::move(path));
}

// On the square map with both ends included; NaN in the point or the size
// fails every comparison and so lies outside.
bool inside(const Point& p, float size) {
    // The finite test matters when size itself is infinite, as an infinite coordinate would then
    // satisfy v <= size.
    auto in = [size](float v) { return std::isfinite(v) && v >= 0.0f && v <= size; };
    return in(p[0]) && in(p[1]);
}

// An empty list passes, so callers that need points must check the number themselves.
bool all_inside(const std::vector<Point>& points, float size) {
    for (const Point& p : points) {
        if (!inside(p, size)) return false;
    }
    return true;
}

// Too few points and a point off the map share one issue, whose text names both demands. With
// at_least 0 an empty list is accepted.
std::optional<Issue> points(const std::vector<Point>& list, std::size_t at_least, float size, std::string path) {
    return require(list.size() >= at_least && all_inside(list, size), std::move(path),
                   "needs at least " + std::to_string(at_least) + " points, all inside the " + num(size) + " m map");
}

std::optional<Issue> point_inside(const Point& p, float size, std::string path) {
    return require(inside(p, size), std::move(path), "must lie inside the " + num(size) + " m map");
}

std::optional<Issue> min_max(const std::array<float, 2>& r, std::string path) {
    // Equal ends are allowed: [30, 30] passes, [30, 20] does not. r[1] needs its own finite test,
    // because infinity would satisfy r[1] >= r[0].
    const bool ok = std::isfinite(r[0]) && r[0] > 0.0f && std::isfinite(r[1]) && r[1] >= r[0];
    return require(ok, std::move(path), "must be [min, max] with 0 < min <= max, is " + range(r));
}

std::optional<Issue> neutral_unit(const model::GameData& data, const std::string& name, std::string path) {
    const auto it = data.units.find(name);
    // The end test must come first, as it->second may not be read for a missing name. The message
    // uses name and not the iterator, since it is built even when the check passes.
    return require(it != data.units.end() && it->second.neutral, std::move(path), name + " must be a neutral unit");
}

// Both ends included; NaN fails, and so does anything infinite.
std::optional<Issue> fraction(float v, std::string path) {
    // Unlike the disaster's max_hp_fraction, which has its own test in check(), 0 is accepted
    // here.
    return require(v >= 0.0f && v <= 1.0f, std::move(path), "must be between 0 and 1, is " + num(v));
}

std::optional<Issue> below_size(float v, float size, std::string path) {
    // Both ends are excluded, so a width equal to the map size is refused. A NaN in either v or
    // size fails as well.
    return require(v > 0.0f && v < size, std::move(path),
                   "must be above 0 and below map.size_m (" + num(size) + "), is " + num(v));
}

// Only the centre has to be on the map; the rim may reach past the edge. On a 100 m map, a centre
// at (0, 50) with radius 20 passes.
bool circle_ok(const Circle& c, float size) { return inside(c.centre, size) && c.radius_m > 0.0f; }

bool den_ok(const model::world::Den& den, float size) {
    if (den.path.size() < 2 || !all_inside(den.path, size)) return false;
    // Written as !(x > 0) and not x <= 0, so that a NaN width is refused too.
    if (!(den.path_width_m > 0.0f) || !circle_ok(den.clearing, size)) return false;
    // Lobes are optional: with none, the loop does nothing and the den passes on its path and
    // clearing.
    for (const Circle& lobe : den.lobes) {
        if (!circle_ok(lobe, size)) return false;
    }
    return true;
}

}  // namespace

std::vector<Issue> check(const model::GameData& data) {
    const auto& r = data.rules;
    const auto& mm = data.matchmaking;
    const auto& map = data.map;
    const auto& lay = map.layout;
    const auto& isl = map.island;
    const auto& bots = data.bots;
    // The yardstick for the layout checks below. If it is NaN or negative, every point counts as
    // outside, so one bad size brings a row of map.layout issues with it.
    const float size = map.size_m;

    std::vector<Issue> out;
    // Each check goes through here, and none returns early, so one run reports all failures. The
    // message texts are put together before the call, even for values that pass.
    auto add = [&out](std::optional<Issue> issue) { push(out, std::move(issue)); };

    add(count(r.simulation.tick_hz, "rules.simulation.tick_hz"));
    // A rate of 0 passes this upper limit, so it is reported once, by the count above.
    add(require(r.simulation.tick_hz <= limits::max_tick_hz, "rules.simulation.tick_hz",
                "must be at most " + std::to_string(limits::max_tick_hz) +
                    " (ticks per second, each a whole step of the match), is " +
                    std::to_string(r.simulation.tick_hz)));
    add(require(r.match.players >= 2, "rules.match.players", "needs at least 2 players"));
    add(count(r.match.population_cap, "rules.match.population_cap"));
    add(non_negative(r.match.opening_hold_s, "rules.match.opening_hold_s"));
    add(positive(r.match.hold_field_radius_m, "rules.match.hold_field_radius_m"));
    add(non_negative(r.match.level_up_hold_s, "rules.match.level_up_hold_s"));
    add(positive(r.spawning.housing_per_second, "rules.spawning.housing_per_second"));
    add(positive(r.spawning.wave_interval_s, "rules.spawning.wave_interval_s"));
    add(positive_count(r.spawning.wave_size, "rules.spawning.wave_size"));
    add(at_most_spawned(r.spawning.wave_size, "rules.spawning.wave_size"));
    {
        bool ok = true;
        std::uint32_t largest = 0;
        // One pass serves two checks. For waves 5, 0 and 12, ok turns false because of the 0 and
        // largest ends as 12. Testing just the largest wave against the spawn limit gives at most
        // one issue for the whole list.
        for (std::uint32_t wave : r.spawning.warmup_waves) {
            ok = ok && wave != 0;
            largest = std::max(largest, wave);
        }
        add(require(ok, "rules.spawning.warmup_waves", "every warm-up wave needs at least one unit"));
        add(at_most_spawned(largest, "rules.spawning.warmup_waves"));
    }
    add(non_negative(r.unit_value.favor_weight, "rules.unit_value.favor_weight"));
    add(positive(r.centre_xp.pool_per_second, "rules.centre_xp.pool_per_second"));
    // Any known unit will do here, while the opening guards and the dragons must be neutral units.
    add(require(data.units.contains(r.centre_xp.saturation.unit), "rules.centre_xp.saturation.unit",
                "unknown unit " + r.centre_xp.saturation.unit));
    add(count(r.centre_xp.saturation.count, "rules.centre_xp.saturation.count"));
    add(positive(r.centre_xp.share_exponent, "rules.centre_xp.share_exponent"));
    add(non_negative(r.centre_xp.catch_up_per_level, "rules.centre_xp.catch_up_per_level"));
    add(fraction(r.gold.bounty_fraction, "rules.gold.bounty_fraction"));
    add(non_negative(r.gold.leader_bonus, "rules.gold.leader_bonus"));
    add(positive(r.combat.projectile_speed_mps, "rules.combat.projectile_speed_mps"));
    add(neutral_unit(data, r.opening_guards.unit, "rules.opening_guards.unit"));
    add(at_most_spawned(r.opening_guards.count, "rules.opening_guards.count"));
    // One tower in either corridor is enough. When both lists are empty, the issue is filed under
    // the main corridor.
    add(require(!lay.main_corridor_towers.empty() || !lay.side_corridor_towers.empty(),
                "map.layout.main_corridor_towers", "needs at least one tower"));

    // The player count is held in two places, and this keeps them equal. Changing either one alone
    // raises the issue at the matchmaking path.
    add(require(mm.players_per_match == r.match.players, "matchmaking.players_per_match",
                "is " + std::to_string(mm.players_per_match) + ", but rules.match.players is " +
                    std::to_string(r.match.players)));
    add(non_negative(mm.accept_timeout_s, "matchmaking.accept_timeout_s"));
    add(non_negative(mm.hero_select_s, "matchmaking.hero_select_s"));
    add(non_negative(mm.bot_fill_after_s, "matchmaking.bot_fill_after_s"));
    add(non_negative(mm.connect_wait_s, "matchmaking.connect_wait_s"));
    add(non_negative(mm.load_wait_s, "matchmaking.load_wait_s"));
    add(non_negative(mm.bot_takeover_after_s, "matchmaking.bot_takeover_after_s"));

    add(positive(size, "map.size_m"));
    // Fires only for a finite size above the limit. An infinite or NaN size passes this line, so
    // it does not get the message about the limit.
    add(require(!(std::isfinite(size) && size > limits::max_map_size_m), "map.size_m",
                "must be at most " + num(limits::max_map_size_m) + " (m, a grid cell per square metre), is " +
                    num(size)));
    add(below_size(map.main_corridor_width_m, size, "map.main_corridor_width_m"));
    add(below_size(map.side_corridor_width_m, size, "map.side_corridor_width_m"));
    add(below_size(map.middle_diameter_m, size, "map.middle_diameter_m"));
    // The radius is doubled to compare it with a diameter: in a middle 60 m across, 30 passes (60
    // <= 60) and 31 does not (62 > 60).
    add(require(map.centre_zone_radius_m > 0.0f && 2.0f * map.centre_zone_radius_m <= map.middle_diameter_m,
                "map.centre_zone_radius_m",
                "must be above 0 and fit inside the middle (" + num(map.middle_diameter_m) + " m across), is " +
                    num(map.centre_zone_radius_m)));
    // The passage may be as wide as the main corridor but no wider, so narrowing the corridor can
    // make an unchanged passage fail.
    add(require(map.gate_passage_m > 0.0f && map.gate_passage_m <= map.main_corridor_width_m, "map.gate_passage_m",
                "must be above 0 and at most the main corridor width, is " + num(map.gate_passage_m)));
    add(min_max(map.travel_time_targets_s.gate_to_centre, "map.travel_time_targets_s.gate_to_centre"));
    add(min_max(map.travel_time_targets_s.neighbour, "map.travel_time_targets_s.neighbour"));
    add(min_max(map.travel_time_targets_s.opposite, "map.travel_time_targets_s.opposite"));

    // Three points are the fewest that can enclose an area, while the corridors below need two to
    // have a length.
    add(points(lay.courtyard, 3, size, "map.layout.courtyard"));
    // The wall is a pair of points, copied into a list so that points() can test it. The number is
    // met by construction, so only the position can fail.
    add(points({lay.wall[0], lay.wall[1]}, 2, size, "map.layout.wall"));
    add(points(lay.spawn_pads, 1, size, "map.layout.spawn_pads"));
    add(points(lay.main_corridor, 2, size, "map.layout.main_corridor"));
    add(points(lay.side_corridor, 2, size, "map.layout.side_corridor"));
    add(points(lay.side_connector, 2, size, "map.layout.side_connector"));
    // The minimum is 0 because either tower list may be empty; the check that both are not empty
    // at once stands further up.
    add(points(lay.main_corridor_towers, 0, size, "map.layout.main_corridor_towers"));
    add(points(lay.side_corridor_towers, 0, size, "map.layout.side_corridor_towers"));
    add(point_inside(lay.gate, size, "map.layout.gate"));
    add(point_inside(lay.wonder, size, "map.layout.wonder"));
    add(point_inside(lay.forecourt.centre, size, "map.layout.forecourt"));
    // The forecourt's centre and radius get separate issues, whereas a shop with either fault adds
    // to the single issue for all shops.
    add(positive(lay.forecourt.radius_m, "map.layout.forecourt.radius_m"));
    {
        bool ok = true;
        // Once one shop fails, ok stays false and the rest are not examined. The issue therefore
        // stands for the whole list and names no index; the dens below work the same way.
        for (const Circle& shop : lay.shops) ok = ok && circle_ok(shop, size);
        add(require(ok, "map.layout.shops",
                    "each shop needs a centre inside the " + num(size) + " m map and a radius above 0"));
    }
    {
        bool ok = true;
        for (const auto& den : lay.dens) ok = ok && den_ok(den, size);
        add(require(ok, "map.layout.dens",
                    "each den needs a path of at least 2 points and a clearing (plus any lobes) inside the " +
                        num(size) + " m map, with widths above 0"));
    }
    add(positive(lay.wall_thickness_m, "map.layout.wall_thickness_m"));
    // NaN in either half size fails the comparison and is reported like a 0.
    add(require(lay.gate_bastion_half_m[0] > 0.0f && lay.gate_bastion_half_m[1] > 0.0f,
                "map.layout.gate_bastion_half_m", "both half sizes must be above 0"));
    add(positive(lay.guard_ring_radius_m, "map.layout.guard_ring_radius_m"));
    add(positive(lay.spawner_radius_m, "map.layout.spawner_radius_m"));
    // With a spawner radius of 3 m, the ring must be at 4 m or more; 3.5 m is refused. Enlarging
    // the spawner can therefore call for a wider ring.
    add(require(lay.spawn_ring_m >= lay.spawner_radius_m + 1.0f, "map.layout.spawn_ring_m",
                "must leave at least 1 m between the spawner and the first ring"));

    add(positive(isl.centre_radius_m, "map.island.centre_radius_m"));
    add(positive(isl.island_distance_m, "map.island.island_distance_m"));
    add(positive(isl.island_radius_m, "map.island.island_radius_m"));
    add(positive(isl.pedestal_ring_m, "map.island.pedestal_ring_m"));
    // progression::carousel() compares the number of units on each island with this value, so
    // lowering it can raise issues for levels that passed before.
    add(positive_count(isl.pedestals_per_island, "map.island.pedestals_per_island"));
    add(positive(isl.level_rise_m, "map.island.level_rise_m"));
    add(positive(isl.avatar_speed_mps, "map.island.avatar_speed_mps"));
    add(positive(isl.teleport_s, "map.island.teleport_s"));

    add(positive(bots.decision_interval_s, "bots.decision_interval_s"));
    add(non_negative(bots.raid_after_s, "bots.raid_after_s"));
    add(non_negative(bots.all_in_after_s, "bots.all_in_after_s"));
    add(non_negative(bots.warden_patience_s, "bots.warden_patience_s"));
    add(positive(bots.defend_radius_m, "bots.defend_radius_m"));
    add(positive(bots.pick_review_s, "bots.pick_review_s"));
    add(positive(bots.regroup_interval_s, "bots.regroup_interval_s"));
    // These three are whole numbers of units, so they are tested against 0 directly and not as
    // floats.
    add(count(bots.gather_units, "bots.gather_units"));
    add(count(bots.raid_army_units, "bots.raid_army_units"));
    add(count(bots.power_cluster_units, "bots.power_cluster_units"));

    const auto& boss = r.boss;
    const auto& dis = r.disaster;
    add(non_negative(boss.first_at_s, "rules.boss.first_at_s"));
    add(positive(boss.respawn_s, "rules.boss.respawn_s"));
    add(positive(boss.blessing_s, "rules.boss.blessing_s"));
    add(non_negative(dis.first_at_s, "rules.disaster.first_at_s"));
    add(positive(dis.interval_s, "rules.disaster.interval_s"));
    add(non_negative(dis.warning_s, "rules.disaster.warning_s"));
    // A first disaster at 60 s with a 20 s warning is announced at 40 s. With a 90 s warning that
    // would be -30 s, before the start.
    add(require(dis.first_at_s >= dis.warning_s, "rules.disaster.warning_s",
                "the warning cannot come before the match starts"));
    add(positive(dis.shock_interval_s, "rules.disaster.shock_interval_s"));
    add(require(dis.shocks != 0, "rules.disaster.shocks", "needs at least one shock"));
    // Spelled out instead of using fraction(), because here 0 is refused.
    add(require(dis.max_hp_fraction > 0.0f && dis.max_hp_fraction <= 1.0f, "rules.disaster.max_hp_fraction",
                "must be above 0 and at most 1, is " + num(dis.max_hp_fraction)));
    // Five shocks 2 s apart take 5 * 2 = 10 s, so the interval must be longer than 10 s; exactly
    // 10 is refused. Raising the number of shocks or their spacing can break this without touching
    // the interval.
    add(require(dis.interval_s > dis.shock_interval_s * static_cast<float>(dis.shocks), "rules.disaster.interval_s",
                "the shocks must end before the next disaster"));
    add(non_negative(dis.toss_m, "rules.disaster.toss_m"));

    add(positive(r.toss.gravity_mps2, "rules.toss.gravity_mps2"));
    add(positive(r.toss.max_height_m, "rules.toss.max_height_m"));
    add(non_negative(r.toss.throw_share, "rules.toss.throw_share"));
    add(non_negative(r.toss.fall_hp_per_m, "rules.toss.fall_hp_per_m"));
    add(non_negative(r.toss.stand_base_s, "rules.toss.stand_base_s"));
    add(non_negative(r.toss.stand_s_per_m, "rules.toss.stand_s_per_m"));

    add(require(!boss.eras.empty(), "rules.boss.eras", "needs at least one dragon"));
    // The index becomes part of the path, so the first entry's unit is reported at
    // rules.boss.eras.0.unit. An empty list skips the loop and leaves just the issue above.
    for (std::size_t i = 0; i < boss.eras.size(); ++i) {
        const std::string era = "rules.boss.eras." + std::to_string(i);
        add(neutral_unit(data, boss.eras[i].unit, era + ".unit"));
        add(require(!boss.eras[i].blessings.empty(), era + ".blessings", "needs at least one blessing"));
    }
    add(positive(boss.fire_attack, "rules.boss.fire_attack"));
    add(positive(boss.frost_armor_points, "rules.boss.frost_armor_points"));
    add(positive(boss.storm_speed, "rules.boss.storm_speed"));
    add(positive(boss.storm_attack_rate, "rules.boss.storm_attack_rate"));
    add(positive(boss.shadow_building_damage, "rules.boss.shadow_building_damage"));
    add(non_negative(boss.shadow_armor_points, "rules.boss.shadow_armor_points"));

    add(fraction(r.elimination.gold_share, "rules.elimination.gold_share"));
    add(non_negative(r.elimination.blessing_s, "rules.elimination.blessing_s"));

    // Among these values only the step length goes through positive(); the start and the bonuses
    // and losses use the looser non_negative().
    const auto& esc = r.escalation;
    add(non_negative(esc.start_s, "rules.escalation.start_s"));
    add(positive(esc.step_s, "rules.escalation.step_s"));
    add(non_negative(esc.wonder_armor_loss, "rules.escalation.wonder_armor_loss"));
    add(non_negative(esc.defence_armor_loss, "rules.escalation.defence_armor_loss"));
    add(non_negative(esc.building_damage_bonus, "rules.escalation.building_damage_bonus"));
    add(non_negative(esc.spawn_bonus, "rules.escalation.spawn_bonus"));
    add(non_negative(esc.spawn_bonus_cap, "rules.escalation.spawn_bonus_cap"));
    return out;
}

}  // namespace data::validate::rules
