/*
 * Checks the level rules, the rule that ties units to levels, and the combined validate call.
 * Table rows change the data through a lambda and list the findings they expect. Level findings
 * come from a walk over neighbouring levels and then one over the carousels; membership findings
 * come out unit by unit. The last test rebuilds the full list from the separate groups to pin the
 * order in which validate joins them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/load.h"
#include "data/validate/camps.h"
#include "data/validate/counters.h"
#include "data/validate/economy.h"
#include "data/validate/factions.h"
#include "data/validate/looks.h"
#include "data/validate/powers.h"
#include "data/validate/progression.h"
#include "data/validate/rules.h"
#include "data/validate/towers.h"
#include "data/validate/units.h"
#include "data/validate/validate.h"
#include "validate_helpers.h"

namespace data::validate {
namespace {

using model::GameData;
using model::progression::Age;
using model::progression::CarouselIsland;
using test::Case;
using test::level;

const std::string gap = "level numbers must run 1, 2, 3 and so on without gaps";
const std::string more_xp = "must be more than the previous level's";
const std::string later_age = "must not be earlier than the previous level's age";

std::vector<Issue> levels_and_membership(const GameData& d) {
    std::vector<Issue> out = levels(d);
    append(out, level_membership(d));
    return out;
}

TEST(CheckLevels, NothingToCheck) {
    GameData d = test::valid_data();
    // With levels and units both empty there is no gap to report and no unit left to place.
    // Clearing the levels alone would leave footman in no level.
    d.levels.clear();
    d.units.clear();
    EXPECT_EQ(levels_and_membership(d), std::vector<Issue>{});
    EXPECT_EQ(levels_and_membership(test::valid_data()), std::vector<Issue>{});
}

TEST(CheckLevels, NumbersXpAndAges) {
    // Every level below holds the same valid carousel, so only the level
    // rules speak.
    const CarouselIsland north{"north", {"footman"}};
    // The table runs levels alone, so bowman standing in several levels brings no membership
    // finding.
    const CarouselIsland south{"south", {"bowman"}};
    test::run_cases(
        {
            {"levels 1, 2 and 4: the gap, and 2 and 4 still compared",
             [&](GameData& d) { d.levels[4] = level(50, Age::Archaic, {}); },
             {{"levels", gap},
              {"levels.4.xp_required", more_xp},
              {"levels.4.age", later_age},
              {"levels.4.islands", "has no units"}}},
            {"levels 2 and 3 only: no finding about level 1",
             [&](GameData& d) {
                 // Level 2 becomes the first one present. It needs 5 XP, yet the rule about
                 // needing 0 XP is tied to number 1, so the gap is the sole finding.
                 d.levels.clear();
                 d.levels[2] = level(5, Age::Archaic, {north});
                 d.levels[3] = level(10, Age::Archaic, {south});
             },
             {{"levels", gap}}},
            {"level 1 needing XP", [](GameData& d) { d.levels.at(1).xp_required = 1; },
             {{"levels.1.xp_required", "the first level must need 0 XP"}}},
            {"equal XP fails, equal ages pass",
             [](GameData& d) {
                 // Level 1 needs 0 XP, so 0 here is a tie: XP has to rise strictly, while an age
                 // may stay the same.
                 d.levels.at(2).xp_required = 0;
                 d.levels.at(2).age = Age::Archaic;
             },
             {{"levels.2.xp_required", more_xp}}},
            {"an age going back",
             [&](GameData& d) {
                 d.levels.at(2).age = Age::Mythic;
                 d.levels[3] = level(200, Age::Heroic, {});
                 d.levels.at(1).islands.push_back(south);
             },
             {{"levels.3.age", later_age}, {"levels.3.islands", "has no units"}}},
            {"XP compared as unsigned numbers",
             [&](GameData& d) {
                 // Both numbers lie past 2,147,483,647. Read as signed 32-bit values they would be
                 // -294,967,296 and -1,294,967,296, and level 2 would seem to need less than level
                 // 1's 0 and add a finding of its own. Unsigned, level 2 is fine and just level 3,
                 // with 3 billion after 4 billion, falls short.
                 d.levels.at(2).xp_required = 4'000'000'000u;
                 d.levels[3] = level(3'000'000'000u, Age::Mythic, {});
             },
             {{"levels.3.xp_required", more_xp}, {"levels.3.islands", "has no units"}}},
            {"both findings of one pair before the next pair, carousels last",
             [&](GameData& d) {
                 // The pairs are walked first: level 1 with its XP of 7, then 2 against 1, then 3
                 // against 2. The empty carousels of level 2 are reported after level 3's XP
                 // because the island checks wait until the pairs are done.
                 d.levels.at(1).xp_required = 7;
                 d.levels.at(1).age = Age::Heroic;
                 d.levels.at(2).islands.clear();
                 d.levels[3] = level(50, Age::Classical, {south});
             },
             {{"levels.1.xp_required", "the first level must need 0 XP"},
              {"levels.2.age", later_age},
              {"levels.3.xp_required", more_xp},
              {"levels.2.islands", "has no units"}}},
        },
        levels);
}

// Membership is counted by level, not by listing, and names must match exactly: neither Footman
// nor footma stands in for footman.
TEST(CheckLevels, EveryUnitInExactlyOneLevel) {
    test::run_cases(
        {
            {"listed twice in one level counts once",
             [](GameData& d) { d.levels.at(1).islands.push_back({"north", {"footman"}}); }, {}},
            {"listed in two levels", [](GameData& d) { d.levels.at(2).islands[0].units.push_back("footman"); },
             {{"units.footman", "is in more than one level"}}},
            {"listed nowhere", [](GameData& d) { d.levels.at(1).islands[0].units = {"Footman", "footma"}; },
             {{"units.footman", "is in no level"}}},
            {"a summoned unit on no carousel passes",
             [](GameData& d) {
                 // The summoned flag frees imp from the finding about being in no level. The next
                 // row shows the other side of it: such a unit may not stand on a carousel.
                 auto imp = test::unit("imp");
                 imp.summoned = true;
                 d.units["imp"] = imp;
             },
             {}},
            {"a summoned unit on a carousel",
             [](GameData& d) {
                 auto imp = test::unit("imp");
                 imp.summoned = true;
                 d.units["imp"] = imp;
                 d.levels.at(1).islands[0].units.push_back("imp");
             },
             {{"units.imp", "is neutral but stands on a carousel"}}},
            {"a neutral unit on two carousels gives one finding",
             [](GameData& d) {
                 // Being neutral is judged before the number of levels, so guard in levels 1 and 2
                 // does not also get the finding about more than one level.
                 d.levels.at(1).islands[0].units.push_back("guard");
                 d.levels.at(2).islands[0].units.push_back("guard");
             },
             {{"units.guard", "is neutral but stands on a carousel"}}},
            {"units in name order, at most one finding each",
             [](GameData& d) {
                 // Replacing the list takes footman out and gives bowman a second level besides
                 // level 2. Zealot is in one level and stays silent.
                 d.levels.at(1).islands[0].units = {"bowman", "zealot"};
                 d.units["zealot"] = test::unit("zealot");
                 d.units["archer"] = test::unit("archer");
             },
             {{"units.archer", "is in no level"},
              {"units.bowman", "is in more than one level"},
              {"units.footman", "is in no level"}}},
        },
        level_membership);
}

TEST(CheckValidate, ValidDataHasNoIssues) {
    EXPECT_EQ(validate(test::valid_data()), std::vector<Issue>{});

    const auto loaded = load::load(std::filesystem::path(VARNHOLT_FIXTURES) / "mini", {});
    // Stops the test on a failed load, as the next line reads through loaded.
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(validate(loaded->data), std::vector<Issue>{});
}

// The groups come in their documented order: rules and map, units and
// structures, levels, membership, heroes, powers, economy, camps, crowns,
// faction traits, counters, looks.
TEST(CheckValidate, RunsTheGroupsInOrder) {
    GameData d = test::valid_data();
    d.rules.match.population_cap = 0;
    d.units.at("footman").scale = 0.0f;
    d.levels.at(1).xp_required = 3;
    d.units["archer"] = test::unit("archer");
    d.heroes["aldra"].faction = "east";
    d.powers["blink"].cooldown_s = -1.0f;
    d.structures.crowns.at("fire").level = 0;

    const std::vector<Issue> all = validate(d);
    // These calls repeat the groups themselves, so the comparison proves order and completeness,
    // not the wording of a finding.
    std::vector<Issue> expected = rules::check(d);
    append(expected, units::check(d));
    append(expected, levels(d));
    append(expected, level_membership(d));
    append(expected, progression::heroes(d));
    append(expected, powers::check(d));
    append(expected, economy::check(d));
    append(expected, camps::check(d));
    append(expected, towers::check(d));
    append(expected, factions::check(d));
    append(expected, counters::check(d));
    append(expected, looks::check(d));
    EXPECT_EQ(all, expected);

    // The findings this data plants in the groups of this module, in order.
    auto position = [&all](const Issue& issue) {
        // A finding that is missing gives all.size(), which the ASSERT_LT below turns into a
        // failure.
        return std::find(all.begin(), all.end(), issue) - all.begin();
    };
    // Two lists that both lack a finding would still be equal, so these are looked up by their
    // exact text.
    const Issue planted[] = {
        {"rules.match.population_cap", "must be above 0"},
        {"units.footman.scale", "must be a finite number above 0, is 0"},
        {"levels.1.xp_required", "the first level must need 0 XP"},
        {"units.archer", "is in no level"},
        {"structures.crowns.fire.level", "must be between 1 and 2"},
    };
    for (std::size_t i = 0; i < std::size(planted); ++i) {
        SCOPED_TRACE(to_string(planted[i]));
        ASSERT_LT(position(planted[i]), static_cast<std::ptrdiff_t>(all.size()));
        if (i > 0) {
            EXPECT_LT(position(planted[i - 1]), position(planted[i]));
        }
    }
    // Heroes and powers sit between the membership and the crowns.
    auto first_with = [&all](const std::string& prefix) {
        // rfind from position 0 can match just at the start, so looks.heroes.aldra does not count
        // as heroes.aldra.
        return std::find_if(all.begin(), all.end(), [&](const Issue& x) { return x.path.rfind(prefix, 0) == 0; }) -
               all.begin();
    };
    EXPECT_LT(position(planted[3]), first_with("heroes.aldra"));
    // A prefix without a match gives all.size(), so this and the next line also prove that both
    // groups reported something.
    EXPECT_LT(first_with("heroes.aldra"), first_with("powers.blink"));
    EXPECT_LT(first_with("powers.blink"), position(planted[4]));
}

}  // namespace
}  // namespace data::validate
