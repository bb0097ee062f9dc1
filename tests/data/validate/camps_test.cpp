/*
 * Tests the checks on camp timings, camp kinds, packs, dens and the bots' camp settings. Each row
 * changes a fresh copy of sound data and lists the full issue texts it expects, so a missing,
 * extra or reordered issue fails the row. The helpers build kinds and dens with just the values
 * the rules look at, and the unit table decides which ids count as neutral. The last test calls
 * the neutral lookup directly.
 */
#include "data/validate/camps.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "progression_helpers.h"

namespace data::validate {
namespace {

using model::GameData;
using model::rules::CampKind;
using model::rules::CampPack;
using ptest::texts;
using ptest::Strings;

using ptest::inf;
using ptest::nan;

using ptest::above_0;
using ptest::not_negative;

CampKind kind(float from_s, Strings units, std::uint32_t extra = 0) {
    CampKind k;
    k.name = "camp";
    k.from_s = from_s;
    k.units = std::move(units);
    k.extra = extra;
    k.clear_gold = 50;
    return k;
}

model::world::Den den(std::uint32_t barbarians) {
    model::world::Den d;
    d.barbarians = barbarians;
    return d;
}

// Neutral "wolf" and "bear", the faction unit "spear"; dens of 1 and 2
// barbarians; one kind list of two wolves from 0 s and one pack.
GameData camp_data() {
    GameData d;
    d.units["wolf"] = ptest::unit("", {.neutral = true});
    d.units["bear"] = ptest::unit("", {.neutral = true});
    d.units["spear"] = ptest::unit("north");
    d.rules.camps.first_at_s = 60.0f;
    d.rules.camps.respawn_s = 120.0f;
    d.rules.camps.leash_m = 20.0f;
    // A kind needs as many units as the largest den has barbarians, plus its extra. The dens below
    // hold 1 and 2 and extra is 0, so two units are just enough here.
    d.rules.camps.kinds = {kind(0.0f, {"wolf", "wolf"}), kind(300.0f, {"bear", "wolf"})};
    // At 0.5 a second copy of this pack brings the sum to exactly 1, the highest that passes.
    d.rules.camps.packs = {CampPack{"wild", 0.5f, {kind(0.0f, {"bear", "bear"})}}};
    d.map.layout.dens = {den(1), den(2)};
    d.bots.camp_squad_per_barbarian = 2;
    d.bots.camp_reach_m = 30.0f;
    return d;
}

TEST(CheckCamps, Rows) {
    struct Row {
        std::string name;
        std::function<void(GameData&)> change;
        Strings expected;
    };
    const std::string k = "rules.camps.kinds";
    // A row that edits one field still runs all the checks, so the other values must stay sound.
    // In the rows on kind starts, the first must be 0 and each later one strictly greater: moving
    // the first to 400 s breaks both rules, as the second starts at 300 s. A NaN start fails like
    // an equal one, since no comparison with NaN is true.
    const std::vector<Row> rows = {
        {"sound", [](GameData&) {}, {}},
        {"camp timings",
         [](GameData& d) {
             // Zero is allowed for the first spawn time and the leash but not for the respawn
             // time, so -1, 0 and NaN each break their own field's rule.
             d.rules.camps.first_at_s = -1.0f;
             d.rules.camps.respawn_s = 0.0f;
             d.rules.camps.leash_m = nan;
         },
         {"rules.camps.first_at_s: " + not_negative + "-1", "rules.camps.respawn_s: " + above_0 + "0",
          "rules.camps.leash_m: " + not_negative + "NaN"}},
        {"zero start and leash pass",
         [](GameData& d) {
             d.rules.camps.first_at_s = -0.0f;
             d.rules.camps.leash_m = 0.0f;
         },
         {}},
        {"empty kind list gives only its first row", [](GameData& d) { d.rules.camps.kinds.clear(); },
         {k + ": needs at least one camp kind"}},
        {"first kind at -0 s passes", [](GameData& d) { d.rules.camps.kinds[0].from_s = -0.0f; }, {}},
        {"first kind late and kinds out of order", [](GameData& d) { d.rules.camps.kinds[0].from_s = 400.0f; },
         {k + ": the first camp kind must start at 0 s", k + ": camp kinds must start in rising order"}},
        {"equal starts", [](GameData& d) { d.rules.camps.kinds[1].from_s = 0.0f; },
         {k + ": camp kinds must start in rising order"}},
        {"NaN start", [](GameData& d) { d.rules.camps.kinds[1].from_s = nan; },
         {k + ": camp kinds must start in rising order"}},
        {"dens of 3 and 5 with an extra of 1",
         [](GameData& d) {
             // The largest den counts, not the sum: 5 + 1 = 6 units are needed and the list has
             // five.
             d.map.layout.dens = {den(3), den(5)};
             d.rules.camps.kinds = {kind(0.0f, {"wolf", "wolf", "wolf", "wolf", "wolf"}, 1)};
             d.rules.camps.packs.clear();
         },
         {k + ".0.units: needs 6 units for the largest den"}},
        {"the need does not wrap",
         [](GameData& d) {
             // Both terms are the 32-bit maximum. Added in 32 bits they would wrap to 4294967294,
             // so the sum must be formed in a wider type to report 8589934590.
             d.map.layout.dens = {den(4294967295u)};
             d.rules.camps.kinds = {kind(0.0f, {"wolf"}, 4294967295u)};
             d.rules.camps.packs.clear();
         },
         {k + ".0.units: needs 8589934590 units for the largest den"}},
        {"kind rows: count, leader, then each unit",
         [](GameData& d) {
             CampKind& c = d.rules.camps.kinds[1];
             // The largest den of 2 plus the extra of 2 below needs 4 units, and only three are
             // listed. spear is known but not neutral, while ghost is not known at all; both give
             // the same message.
             c.units = {"spear", "wolf", "ghost"};
             c.extra = 2;
             // Ids are case-sensitive, so "Wolf" does not find "wolf". The leader "bear" on the
             // first kind is neutral and adds no issue.
             c.leader = "Wolf";
             d.rules.camps.kinds[0].leader = "bear";
         },
         {k + ".1.units: needs 4 units for the largest den", k + ".1.leader: Wolf must be a neutral unit",
          k + ".1.units: spear must be a neutral unit", k + ".1.units: ghost must be a neutral unit"}},
        {"pack rows follow each pack, the sum after all packs",
         [](GameData& d) {
             // Pack a fails on its own chance and its empty kind list, pack b only on its late
             // start. The sum, 1.5 + 0 = 1.5, is reported once after both.
             d.rules.camps.packs = {CampPack{"a", 1.5f, {}}, CampPack{"b", 0.0f, {kind(5.0f, {"bear", "bear"})}}};
         },
         {"rules.camps.packs.0.chance: must be between 0 and 1, is 1.5",
          "rules.camps.packs.0.kinds: needs at least one camp kind",
          "rules.camps.packs.1.kinds: the first camp kind must start at 0 s",
          "rules.camps.packs: the chances add up to 1.5, more than 1"}},
        {"chances 0.5 and 0.5 pass",
         [](GameData& d) { d.rules.camps.packs.push_back(d.rules.camps.packs[0]); }, {}},
        {"chances 0.6 and 0.5",
         [](GameData& d) {
             d.rules.camps.packs.push_back(d.rules.camps.packs[0]);
             // Only the first pack changes, so the sum is 0.6 + 0.5 = 1.1 although each chance is
             // within range.
             d.rules.camps.packs[0].chance = 0.6f;
         },
         {"rules.camps.packs: the chances add up to 1.1, more than 1"}},
        {"chance -0 passes, NaN fails twice",
         [](GameData& d) {
             d.rules.camps.packs.push_back(d.rules.camps.packs[0]);
             d.rules.camps.packs[0].chance = -0.0f;
             // NaN fails the range check and also turns the sum into NaN, which must not pass as
             // "at most 1".
             d.rules.camps.packs[1].chance = nan;
         },
         {"rules.camps.packs.1.chance: must be between 0 and 1, is NaN",
          "rules.camps.packs: the chances add up to NaN, more than 1"}},
        {"negative chance", [](GameData& d) { d.rules.camps.packs[0].chance = -0.5f; },
         {"rules.camps.packs.0.chance: must be between 0 and 1, is -0.5"}},
        {"no packs", [](GameData& d) { d.rules.camps.packs.clear(); }, {}},
        {"dens and bots",
         [](GameData& d) {
             // The middle den keeps the largest size at 2, so the kinds stay sound and only the
             // two empty dens are reported, by index.
             d.map.layout.dens = {den(0), den(2), den(0)};
             d.bots.camp_squad_per_barbarian = 0;
             d.bots.camp_reach_m = inf;
         },
         {"map.layout.dens.0.barbarians: must be above 0", "map.layout.dens.2.barbarians: must be above 0",
          "bots.camp_squad_per_barbarian: must be above 0", "bots.camp_reach_m: " + above_0 + "inf"}},
        {"no dens: any kind is large enough",
         [](GameData& d) {
             // With no dens there is no largest size to meet, so even a kind without units passes.
             d.map.layout.dens.clear();
             d.rules.camps.kinds = {kind(0.0f, {})};
         },
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GameData d = camp_data();
        r.change(d);
        EXPECT_EQ(texts(camps::check(d)), r.expected);
    }
}

TEST(CheckCamps, NeutralNeedsAKnownNeutralUnit) {
    const GameData d = camp_data();
    EXPECT_EQ(camps::neutral(d, "wolf", "p"), std::nullopt);
    EXPECT_EQ(camps::neutral(d, "spear", "p"), (Issue{"p", "spear must be a neutral unit"}));
    // An empty id is looked up like any other, so the message begins with the space that follows
    // the id.
    EXPECT_EQ(camps::neutral(d, "", "p"), (Issue{"p", " must be a neutral unit"}));
}

}  // namespace
}  // namespace data::validate
