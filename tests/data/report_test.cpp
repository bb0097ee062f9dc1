/*
 * Checks the text report of loaded game data, both the full summary and single unit lines, against
 * exact strings. Each test loads the fixture folder anew through one helper and edits its own
 * copy, so no change carries over to another test. The source map is passed beside the data, which
 * lets the counts on the last line be tested with small hand-made maps.
 */
#include "data/report.h"

#include <gtest/gtest.h>

#include "data/load.h"

namespace fs = std::filesystem;
using data::model::GameData;

namespace {

const fs::path base = fs::path(VARNHOLT_FIXTURES) / "load" / "base";

data::load::Loaded fixture() {
    auto loaded = data::load::load(base, {});
    if (!loaded) {
        // Unlike the fatal gtest macros, ADD_FAILURE can be used in a function that returns a
        // value. The test is marked failed but runs on with a default Loaded, so a later at() may
        // throw after this message.
        ADD_FAILURE() << loaded.error().message();
        return {};
    }
    return std::move(*loaded);
}

}  // namespace

TEST(Report, SummaryOfTheFixtureFolder) {
    auto loaded = fixture();
    EXPECT_EQ(data::report::summary(loaded.data, loaded.sources),
              "Rules: 4 players, population cap 60, spawn 0.8 housing/s in waves of up to 6 every 12 s, XP pool 4.5/s "
              "(saturation 840), share exponent 0.75, level-up hold 2.5 s\n"
              "Levels:\n"
              "  1 (Archaic, 0 XP)\n"
              "    Footman (Elves): HP 125, melee 10 every 1.5 s, housing 1\n"
              "    Ranger (Elves): HP 70, ranged 6 every 2 s, housing 1\n"
              "  2 (Classical, 300 XP)\n"
              "    Ranger (Elves): HP 70, ranged 6 every 2 s, housing 1\n"
              "Heroes:\n"
              "  Aldric, the Warden (Firebrand): L2 Oath (Volley); L2 Venom (Firebrand)\n"
              "Sources: 43 values from Kesh, 322 from design, 0 overridden");
}

TEST(Report, EmptySectionsAndMissingNames) {
    GameData gd = fixture().data;
    gd.levels.clear();
    gd.heroes.clear();
    // An id that finds no unit must give a saturation of 0, not an error.
    gd.rules.centre_xp.saturation.unit = "nobody";
    data::source::SourceMap design_only{{"a", data::source::Source::design("game/a.toml")},
                                        {"b", data::source::Source::design("game/b.toml")}};
    std::string text = data::report::summary(gd, design_only);
    EXPECT_NE(text.find("(saturation 0)"), std::string::npos) << text;
    // Cutting at the first newline drops the Rules line. The rest must match whole, so emptied
    // sections keep their headings.
    EXPECT_EQ(text.substr(text.find('\n')), "\nLevels:\nHeroes:\nSources: 0 values from Kesh, 2 from design, 0 overridden");
}

TEST(Report, UnitLinesAndHeroLines) {
    GameData gd = fixture().data;
    auto& skeleton = gd.units.at("skeleton");
    skeleton.stats.attacks.clear();
    skeleton.faction = "nowhere";
    // With no attacks the text between the commas stays empty, and an unknown faction id is
    // printed as it stands.
    EXPECT_EQ(data::report::unit_line(gd, skeleton), "    Skeleton (nowhere): HP 40, , housing 0.5");

    auto& wyrm = gd.units.at("wyrm");
    // The four parts are summed: 0.25 + 0.5 + 1 + 0.125 = 1.875. These fractions are exact in
    // binary, so no rounding shows.
    wyrm.stats.attacks[data::model::unit::AttackMode::Melee].damage = {0.25f, 0.5f, 1.0f, 0.125f};
    wyrm.stats.attacks[data::model::unit::AttackMode::Melee].reload_s = 0.1f;
    EXPECT_EQ(data::report::unit_line(gd, wyrm),
              "    Wyrm (Barbarians): HP 5000, melee 1.875 every 0.1 s, ranged 60 every 3 s, housing 10");

    // Footman must follow the level header directly, so the leading ghost id may leave no line.
    gd.levels.at(1).islands[0].units = {"ghost", "footman", "ghost"};
    auto& hero = gd.heroes.at("aldric");
    hero.starter = "no_such_power";
    hero.cards.resize(1);
    hero.cards[0].power = "unknown";
    data::model::progression::Hero plain = hero;
    plain.name = "Bare";
    // Without cards the hero line ends after the colon and its space.
    plain.cards.clear();
    gd.heroes.emplace("bare", plain);
    std::string text = data::report::summary(gd, {});
    EXPECT_NE(text.find("  1 (Archaic, 0 XP)\n    Footman (Elves)"), std::string::npos) << text;
    EXPECT_NE(text.find("Heroes:\n  Aldric, the Warden (no_such_power): L2 Oath (unknown)\n"
                        "  Bare, the Warden (no_such_power): \nSources"),
              std::string::npos)
        << text;
}

TEST(Report, CountsOverriddenValues) {
    data::source::SourceMap sources{{"a", data::source::Source::baseline("x: y")},
                                    {"b", data::source::Source::overridden("o.toml")},
                                    {"c", data::source::Source::overridden("p.toml")}};
    std::string text = data::report::summary(fixture().data, sources);
    EXPECT_TRUE(text.ends_with("\nSources: 1 values from Kesh, 0 from design, 2 overridden")) << text;
}
