/*
 * Feeds edited copies of known-good game data to towers::check and compares the findings it
 * returns with an expected list of path and message pairs. Each table row holds a name, an edit to
 * the data and the findings that edit must cause, with an empty list meaning the data passes. The
 * rows cover the limits of each crown rule, NaN input, the order of rules within a crown and the
 * order of crowns.
 */
#include "data/validate/towers.h"

#include <gtest/gtest.h>

#include <limits>

#include "validate_helpers.h"

namespace data::validate {
namespace {

using model::GameData;
using model::world::Chain;
using model::world::Crown;
using model::world::Heavy;
using model::world::Slow;

// Shared start of the message; a case appends the rejected value as text, so -1.0f ends it with
// "-1", without decimals.
const std::string above_0 = "must be a finite number above 0, is ";

// Returns a reference, so edits made through it land in d itself. at() throws if the crown is
// missing rather than adding an empty one.
Crown& fire(GameData& d) { return d.structures.crowns.at("fire"); }

TEST(CheckTowers, Crowns) {
    test::run_cases(
        {
            {"valid", [](GameData&) {}, {}},
            {"no levels at all",
             [](GameData& d) { d.levels.clear(); },
             {{"structures.crowns.fire.level", "must be between 1 and 0"}}},
            {"the highest level passes", [](GameData& d) { fire(d).level = 2; }, {}},
            {"past the highest level", [](GameData& d) { fire(d).level = 3; },
             {{"structures.crowns.fire.level", "must be between 1 and 2"}}},
            {"level 0", [](GameData& d) { fire(d).level = 0; },
             {{"structures.crowns.fire.level", "must be between 1 and 2"}}},
            {"the highest level is the largest key, gaps or not",
             [](GameData& d) {
                 // Keys 3 to 6 stay absent, yet level 7 passes: the upper limit comes from the
                 // largest key, not from the number of entries.
                 d.levels[7] = d.levels.at(2);
                 fire(d).level = 7;
             },
             {}},
            {"edge values that pass",
             [](GameData& d) {
                 fire(d).build_s = 0.0f;
                 // Two targets is the lowest count allowed, and a falloff of exactly 1 still
                 // passes, unlike a slow factor of 1.
                 fire(d).chain = Chain{2, 5.0f, 1.0f};
                 fire(d).slow = Slow{0.5f, 2.0f};
                 fire(d).heavy = Heavy{100.0f, 1.5f};
             },
             {}},
            {"a heavy threshold of 0 passes", [](GameData& d) { fire(d).heavy = Heavy{0.0f, 1.5f}; }, {}},
            {"a slow factor of 1", [](GameData& d) { fire(d).slow = Slow{1.0f, 2.0f}; },
             {{"structures.crowns.fire.slow.factor", "must be above 0 and below 1"}}},
            {"every rule of a crown in order",
             [](GameData& d) {
                 auto& c = fire(d);
                 c.level = 9;
                 c.attack.range_m = 0.0f;
                 c.attack.reload_s = -1.0f;
                 c.build_s = -1.0f;
                 // Fields are targets, reach and falloff; all three break a rule, and each gets
                 // its own finding.
                 c.chain = Chain{1, 0.0f, 0.0f};
                 c.slow = Slow{0.0f, 0.0f};
                 c.heavy = Heavy{100.5f, 0.0f};
             },
             {{"structures.crowns.fire.level", "must be between 1 and 2"},
              {"structures.crowns.fire.attack.range_m", above_0 + "0"},
              {"structures.crowns.fire.attack.reload_s", above_0 + "-1"},
              {"structures.crowns.fire.build_s", "must be a finite number, not negative, is -1"},
              {"structures.crowns.fire.chain.targets", "a chain needs at least 2 targets"},
              {"structures.crowns.fire.chain.reach_m", above_0 + "0"},
              {"structures.crowns.fire.chain.falloff", "must be above 0 and at most 1"},
              {"structures.crowns.fire.slow.factor", "must be above 0 and below 1"},
              {"structures.crowns.fire.slow.duration_s", above_0 + "0"},
              {"structures.crowns.fire.heavy.pierce_armour_from", "must be between 0 and 100"},
              {"structures.crowns.fire.heavy.multiplier", above_0 + "0"}}},
            {"NaN fails every bounded test",
             [](GameData& d) {
                 // Every comparison with NaN is false, so a check that only looks for values
                 // outside the limits would let it through. These fields have to be tested for
                 // being inside.
                 constexpr float nan = std::numeric_limits<float>::quiet_NaN();
                 fire(d).chain = Chain{3, 5.0f, nan};
                 fire(d).slow = Slow{nan, 1.0f};
                 fire(d).heavy = Heavy{nan, 2.0f};
             },
             {{"structures.crowns.fire.chain.falloff", "must be above 0 and at most 1"},
              {"structures.crowns.fire.slow.factor", "must be above 0 and below 1"},
              {"structures.crowns.fire.heavy.pierce_armour_from", "must be between 0 and 100"}}},
            {"crowns in name order",
             [](GameData& d) {
                 // This is a copy, taken before fire is broken below, so frost carries only its
                 // own fault. It is also inserted before arc, yet the findings must come out as
                 // arc, fire, frost.
                 Crown frost = fire(d);
                 frost.build_s = -1.0f;
                 d.structures.crowns["frost"] = frost;
                 Crown arc = fire(d);
                 arc.level = 5;
                 d.structures.crowns["arc"] = arc;
                 fire(d).attack.reload_s = 0.0f;
             },
             {{"structures.crowns.arc.level", "must be between 1 and 2"},
              {"structures.crowns.fire.attack.reload_s", above_0 + "0"},
              {"structures.crowns.frost.build_s", "must be a finite number, not negative, is -1"}}},
        },
        towers::check);
}

}  // namespace
}  // namespace data::validate
