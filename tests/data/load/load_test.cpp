/*
 * Loads a fixture data folder, mostly as a temporary copy changed by the test, and checks the
 * resulting data, the recorded source of each value and the exact error messages. load::load goes
 * all the way to the typed data, while load::assemble stops at the merged tree and its sources, so
 * a test can look at trees that the data model would refuse. load_ok, assemble_ok and load_error
 * unwrap the results, and source_of and count_under query the source map by dotted path. The last
 * two tests call the TOML reader alone.
 */
#include "data/load.h"

#include <gtest/gtest.h>

#include <functional>

#include "load/folder_helpers.h"
#include "tree_helpers.h"

using namespace data;
using testing_support::TempFolder;
namespace fs = std::filesystem;

namespace {

// VARNHOLT_FIXTURES has to be defined by the build. Tests that change files copy this folder
// first, so the fixture stays as it is for the others.
const fs::path base = fs::path(VARNHOLT_FIXTURES) / "load" / "base";
// Expected after the reference unit's name in the label of each value taken from the table, as in
// "Hoplite: reference tables, second printing".
const std::string table_label = "reference tables, second printing";

// The display text of the load's error, or a test failure when it loads.
std::string load_error(const fs::path& dir, const std::vector<fs::path>& overrides = {}) {
    auto loaded = load::load(dir, overrides);
    if (loaded) {
        ADD_FAILURE() << "loaded " << dir;
        return {};
    }
    return loaded.error().message();
}

// On failure the error's text goes into the test output and an empty result is returned, so the
// checks that follow in the caller may fail as well. The first reported failure is the one to look
// at.
load::Loaded load_ok(const fs::path& dir, const std::vector<fs::path>& overrides = {}) {
    auto loaded = load::load(dir, overrides);
    if (!loaded) {
        ADD_FAILURE() << loaded.error().message();
        return {};
    }
    return std::move(*loaded);
}

// Stops before the tree is read into the data model. A tree with a number where a table belongs
// therefore still comes back, along with its sources.
load::Assembled assemble_ok(const fs::path& dir, const std::vector<fs::path>& overrides = {}) {
    auto assembled = load::assemble(dir, overrides);
    if (!assembled) {
        ADD_FAILURE() << assembled.error().message();
        return {};
    }
    return std::move(*assembled);
}

// Joins the kind and the label into one text, such as "Override /tmp/a.toml", so that one
// comparison checks both. A path without an entry gives "(none)", which lets a test state that an
// entry is gone.
std::string source_of(const source::SourceMap& sources, const std::string& path) {
    auto it = sources.find(path);
    if (it == sources.end()) return "(none)";
    // Indexed by the numeric value of the source kind, so the names must stay in the order in
    // which the enum declares them.
    const char* kinds[] = {"Baseline", "Design", "Override"};
    return std::string(kinds[static_cast<int>(it->second.kind)]) + " " + it->second.label;
}

// Counts the entry at prefix itself and those below it. The added dot keeps neighbours out:
// units.wolf matches units.wolf.stats but not units.wolfhound.
std::size_t count_under(const source::SourceMap& sources, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& [path, from] : sources)
        if (path == prefix || path.starts_with(prefix + ".")) ++n;
    return n;
}

}  // namespace

// The footman names Hoplite as its baseline and writes only some values itself. Its own hp of 125
// and the windup share win, and armor, cost, classes and the rest of the melee attack are filled
// in from the reference unit.
TEST(LoadFolder, UnitsStandOnTheirReferenceUnits) {
    auto loaded = load_ok(base);
    const auto& footman = loaded.data.units.at("footman");
    EXPECT_EQ(footman.stats.hp, 125.0f);  // authored
    EXPECT_EQ(footman.stats.armor.hack, 10.0f);
    EXPECT_EQ(footman.stats.cost.food, 50.0f);
    EXPECT_EQ(footman.stats.classes, (std::vector{model::unit::ClassTag::Infantry, model::unit::ClassTag::HumanSoldier}));
    const auto& melee = footman.stats.attacks.at(model::unit::AttackMode::Melee);
    EXPECT_EQ(melee.damage.hack, 7.0f);
    EXPECT_EQ(melee.damage.pierce, 3.0f);
    EXPECT_EQ(melee.reload_s, 1.5f);
    EXPECT_EQ(melee.range_m, 0.5f);
    EXPECT_EQ(melee.windup_share, 0.4f);  // authored beside the reference attack
    ASSERT_EQ(melee.bonuses.size(), 1u);
    EXPECT_EQ(melee.bonuses[0].vs, model::unit::ClassTag::Cavalry);
    EXPECT_EQ(footman.baseline, std::optional<std::string>("Hoplite"));

    // A stand-in takes a unit of a reference faction its own faction has no part in.
    const auto& wolf = loaded.data.units.at("wolf");
    EXPECT_EQ(wolf.stats.hp, 90.0f);
    EXPECT_EQ(wolf.stats.attacks.size(), 1u);  // the special attack is not one of the stats' attacks
}

// Sources are kept per value, not per unit: within one melee attack the windup share comes from
// the design file and the reload time from the table. A list such as bonuses is looked up as a
// single entry.
TEST(LoadFolder, SourcesSayWhereEveryValueCameFrom) {
    auto loaded = load_ok(base);
    const auto& s = loaded.sources;
    std::string hoplite = "Baseline Hoplite: " + table_label;
    EXPECT_EQ(source_of(s, "units.footman.stats.hp"), "Design game/units.toml");
    EXPECT_EQ(source_of(s, "units.footman.stats.attacks.melee.windup_share"), "Design game/units.toml");
    EXPECT_EQ(source_of(s, "units.footman.stats.attacks.melee.reload_s"), hoplite);
    EXPECT_EQ(source_of(s, "units.footman.stats.attacks.melee.bonuses"), hoplite);
    EXPECT_EQ(source_of(s, "units.footman.stats.armor.hack"), hoplite);
    EXPECT_EQ(source_of(s, "units.footman.stats.cost.favor"), hoplite);
    EXPECT_EQ(source_of(s, "units.footman.baseline"), "Design game/units.toml");
    EXPECT_EQ(source_of(s, "units.wolf.stats.classes"), "Design game/units.toml");
    EXPECT_EQ(source_of(s, "units.wolf.stats.hp"), "Baseline Raider: " + table_label);
    // Units without a reference unit record nothing from the table.
    EXPECT_EQ(source_of(s, "units.ranger.stats"), "Design game/units.toml");
    // The total catches entries that lookups by name would miss: one reference value added below
    // units.ranger would make it 9.
    EXPECT_EQ(count_under(s, "units.ranger"), 8u);
    // A design table marked with kesh_reference counts as reference values.
    EXPECT_EQ(source_of(s, "structures.tower.stats.hp"), "Baseline sentry_tower");
    // The mark sits in the stats table and also covers the tables nested in it, such as armor. The
    // label is the plain reference name without the table's title. radius_m lies outside stats and
    // remains a design value.
    EXPECT_EQ(source_of(s, "structures.tower.stats.armor.crush"), "Baseline sentry_tower");
    EXPECT_EQ(source_of(s, "structures.tower.stats.kesh_reference"), "Baseline sentry_tower");
    EXPECT_EQ(source_of(s, "structures.tower.radius_m"), "Design game/structures.toml");
    // No override files were given, so not a single entry may claim to come from one.
    for (const auto& [path, from] : s) EXPECT_NE(from.kind, source::Kind::Override) << path;
}

TEST(LoadOverrides, LaterFilesWinAndOwnTheirValues) {
    TempFolder folder(base);
    // Both files set hp, but only this one sets los_m. One uses a table header and the other a
    // dotted key, which must merge in the same way.
    auto first = folder.write("first.toml", "[units.footman.stats]\nhp = 130\nlos_m = 20\n");
    auto second = folder.write("second.toml", "units.footman.stats.hp = 140\n");
    auto loaded = load_ok(folder.path(), {first, second});
    EXPECT_EQ(loaded.data.units.at("footman").stats.hp, 140.0f);
    EXPECT_EQ(loaded.data.units.at("footman").stats.los_m, 20.0f);
    EXPECT_EQ(source_of(loaded.sources, "units.footman.stats.hp"), "Override " + second.string());
    EXPECT_EQ(source_of(loaded.sources, "units.footman.stats.los_m"), "Override " + first.string());

    // The same files in the opposite order give 130 instead of 140, so the position in the list
    // decides, not the name of the file or its age.
    auto swapped = load_ok(folder.path(), {second, first});
    EXPECT_EQ(swapped.data.units.at("footman").stats.hp, 130.0f);
    EXPECT_EQ(source_of(swapped.sources, "units.footman.stats.hp"), "Override " + first.string());
}

// Merging goes down to single keys, also inside an attack that exists only in the reference unit.
// The reload time changes from 1.5 to 2, while damage, range and bonuses survive and keep the
// table as their source.
TEST(LoadOverrides, AnAttackOverriddenInPartKeepsItsReferenceValues) {
    TempFolder folder(base);
    auto layer = folder.write("reload.toml", "units.footman.stats.attacks.melee.reload_s = 2\n");
    auto loaded = load_ok(folder.path(), {layer});
    const auto& melee = loaded.data.units.at("footman").stats.attacks.at(model::unit::AttackMode::Melee);
    EXPECT_EQ(melee.reload_s, 2.0f);
    EXPECT_EQ(melee.damage.hack, 7.0f);
    EXPECT_EQ(melee.range_m, 0.5f);
    EXPECT_EQ(melee.bonuses.size(), 1u);
    EXPECT_EQ(source_of(loaded.sources, "units.footman.stats.attacks.melee.reload_s"), "Override " + layer.string());
    EXPECT_EQ(source_of(loaded.sources, "units.footman.stats.attacks.melee.range_m"), "Baseline Hoplite: " + table_label);
}

TEST(LoadOverrides, AReplacedTableLeavesOneEntryForItsPath) {
    TempFolder folder(base);
    // Each armor table had entries of its own for values such as hack and crush. When a number
    // replaces the table, these must go, or the sources would list paths that are no longer in the
    // tree. Both numbers are wrong for the data model, but only the tower's is reported.
    auto layer = folder.write("armor.toml", "units.footman.stats.armor = 3\nstructures.tower.stats.armor = 1\n");
    auto assembled = assemble_ok(folder.path(), {layer});
    for (const char* path : {"units.footman.stats.armor", "structures.tower.stats.armor"}) {
        EXPECT_EQ(count_under(assembled.sources, path), 1u) << path;
        EXPECT_EQ(source_of(assembled.sources, path), "Override " + layer.string()) << path;
    }
    // Reading then refuses the number where the data model wants the table.
    EXPECT_EQ(load_error(folder.path(), {layer}),
              "structures.tower.stats.armor: invalid type: integer `1`, expected struct Armor");
}

TEST(LoadOverrides, AValueOverATableDropsTheTablesEntriesAboveAndBelow) {
    TempFolder folder(base);
    // Two cases in one file: the empty list replaces the classes as a whole, while the cost table
    // is merged, so food changes owner and wood still belongs to the reference unit.
    auto flat = folder.write("flat.toml", "units.wolf.stats.classes = []\n[units.wolf.stats.cost]\nfood = 1\n");
    auto assembled = assemble_ok(folder.path(), {flat});
    EXPECT_EQ(source_of(assembled.sources, "units.wolf.stats.classes"), "Override " + flat.string());
    EXPECT_EQ(source_of(assembled.sources, "units.wolf.stats.cost.food"), "Override " + flat.string());
    EXPECT_EQ(source_of(assembled.sources, "units.wolf.stats.cost.wood"), "Baseline Raider: " + table_label);

    // The opposite direction: a key is set below a path that held a plain value. That value
    // becomes a table, so its own entry has to disappear and only the new key below it is
    // recorded.
    auto deeper = folder.write("deeper.toml", "units.ranger.stats.x = 1\n");
    auto more = assemble_ok(folder.path(), {deeper});
    EXPECT_EQ(source_of(more.sources, "units.ranger.stats"), "(none)");  // the array it lay under is gone
    EXPECT_EQ(source_of(more.sources, "units.ranger.stats.x"), "Override " + deeper.string());
}

// Without a baseline key nothing is filled in and the faction is not looked at. The assembled unit
// is exactly the one line written, with one source entry, and the missing faction comes to light
// only when the tree is read.
TEST(LoadUnits, UnitsWithoutAReferenceUnitPassUntouched) {
    TempFolder folder(base);
    auto ghost = folder.write("ghost.toml", "[units.ghost]\nname = \"Ghost\"\n");
    auto assembled = assemble_ok(folder.path(), {ghost});
    EXPECT_EQ(*assembled.root.find("units")->find("ghost"), testing_support::tree(R"({"name":"Ghost"})"));
    EXPECT_EQ(count_under(assembled.sources, "units.ghost"), 1u);
    EXPECT_EQ(load_error(folder.path(), {ghost}), "units.ghost: missing field `faction`");
}

// Neither the barbarians, who have no reference faction, nor the model mage would be accepted for
// Toxotes in an ordinary unit. With stand_in set to true the unit still gets its hp of 70 and its
// ranged attack.
TEST(LoadUnits, AStandInSkipsTheFactionAndModelChecks) {
    TempFolder folder(base);
    auto imp = folder.write("imp.toml",
                            "[units.imp]\nname = \"Imp\"\nfaction = \"barbarians\"\nmodel = \"mage\"\n"
                            "baseline = \"Toxotes\"\nstand_in = true\n");
    auto loaded = load_ok(folder.path(), {imp});
    EXPECT_EQ(loaded.data.units.at("imp").stats.hp, 70.0f);
    EXPECT_EQ(loaded.data.units.at("imp").stats.attacks.at(model::unit::AttackMode::Ranged).range_m, 18.0f);
}

TEST(LoadUnits, ResolutionFaults) {
    // Each case adds one unit "x" of faction elves (reference faction greeks)
    // unless it says otherwise.
    struct Case {
        const char* unit;
        const char* message;
    } cases[] = {
        {"baseline = 5", "unit x: baseline must be the name of an Kesh unit"},
        {"baseline = \"Nobody\"", "unit x: baseline unit Nobody not found"},
        {"baseline = \"Hoplite\"\nfaction = 3", "unit x: has no faction"},
        {"baseline = \"Hoplite\"\nfaction = \"orcs\"", "unit x: unknown faction orcs"},
        {"baseline = \"Raider\"\nmodel = \"light_cavalry\"", "unit x: baseline unit Raider belongs to norse, not greeks"},
        {"baseline = \"Hoplite\"\nfaction = \"barbarians\"",
         "unit x: baseline unit Hoplite belongs to greeks, not a faction without Kesh units"},
        {"baseline = \"Hoplite\"\nmodel = \"archer\"", "unit x: model archer does not match the baseline class spearman"},
        {"baseline = \"Hoplite\"\nmodel = 7", "unit x: model (none) does not match the baseline class spearman"},
        {"baseline = \"Raider\"\nstand_in = \"true\"", "unit x: baseline unit Raider belongs to norse, not greeks"},
        {"baseline = \"Raider\"\nstand_in = 1", "unit x: baseline unit Raider belongs to norse, not greeks"},
        {"baseline = \"Hoplite\"\nstats = { hp = \"lots\" }",
         "units.x.stats.hp: invalid type: string \"lots\", expected f32"},
    };
    for (const auto& c : cases) {
        TempFolder folder(base);
        std::string unit = c.unit;
        // Faction and model are added only when the row's text does not mention them, so each row
        // fails on what it sets itself. The model spearman matches the Hoplite's class.
        if (unit.find("faction") == std::string::npos) unit += "\nfaction = \"elves\"";
        if (unit.find("model") == std::string::npos) unit += "\nmodel = \"spearman\"";
        auto layer = folder.write("x.toml", "[units.x]\nname = \"X\"\n" + unit + "\n");
        EXPECT_EQ(load_error(folder.path(), {layer}), c.message) << c.unit;
    }
}

// The file lists zed first, but units are resolved in key order: abe, footman, zed. All three are
// broken, and the report names abe.
TEST(LoadUnits, TheFirstBrokenUnitInKeyOrderIsReported) {
    TempFolder folder(base);
    auto layer = folder.write("two.toml",
                              "[units.zed]\nbaseline = \"Nobody\"\n[units.abe]\nbaseline = \"Hoplite\"\n"
                              "[units.footman]\nbaseline = \"Raider\"\n");
    EXPECT_EQ(load_error(folder.path(), {layer}), "unit abe: has no faction");
    // Replacing the whole factions table with a number leaves no faction to be found. The footman
    // is then the first unit with a baseline whose faction is looked up.
    auto no_factions = folder.write("nofactions.toml", "factions = 3\n");
    EXPECT_EQ(load_error(folder.path(), {no_factions}), "unit footman: unknown faction elves");
}

TEST(LoadLevels, LevelKeysAreWholeNumbersFromOne) {
    const std::string level = "age = \"mythic\"\nxp_required = 900\nislands = []\n";
    // Nine digits are the most a level key may have. 999999999 is accepted, while the ten digits
    // of 1234567890 are refused below, although that number would still fit 32 bits.
    for (const char* key : {"1", "10", "999999999"}) {
        TempFolder folder(base);
        auto layer = folder.write("level.toml", std::string("[levels.\"") + key + "\"]\n" + level);
        auto loaded = load_ok(folder.path(), {layer});
        EXPECT_TRUE(loaded.data.levels.contains(static_cast<std::uint32_t>(std::stoul(key)))) << key;
    }
    for (const char* key : {"0", "01", "1a", " 1", "1234567890", "", "-1", "+1"}) {
        TempFolder folder(base);
        // The key is written in quotes because TOML allows an empty key, or one with a space or a
        // plus sign, only in that form. The refusal thus comes from the level check and not from
        // the TOML parser.
        auto layer = folder.write("level.toml", std::string("[levels.\"") + key + "\"]\n" + level);
        EXPECT_EQ(load_error(folder.path(), {layer}),
                  "levels." + std::string(key) + ": level keys must be whole numbers from 1 up, without leading zeros")
            << key;
    }
    // No levels at all passes this check; the data model decides what it makes of it.
    TempFolder folder(base);
    folder.write("game/levels.toml", "");
    auto assembled = load::assemble(folder.path(), {});
    EXPECT_TRUE(assembled) << assembled.error().message();
}

// Many rows break two things at once, and the expected message tells which is met first: the
// reference table, then the section files, then the overrides in the order given, then level keys,
// then units. Reading into the data model comes last.
TEST(LoadFolder, FaultsComeInTheOrderFilesAreRead) {
    struct Case {
        const char* what;
        // setup edits the fresh copy and returns the override files to load. message is a function
        // as well, because many of the texts contain the path of the temporary folder, which
        // differs on every run.
        std::function<std::vector<fs::path>(const TempFolder&)> setup;
        std::function<std::string(const TempFolder&)> message;
    } cases[] = {
        {"a missing reference table comes before any design file",
         [](const TempFolder& f) {
             f.remove("units/kesh_baseline.json");
             f.remove("game/rules.toml");
             return std::vector<fs::path>{};
         },
         [](const TempFolder& f) {
             return "cannot read " + (f / "units/kesh_baseline.json").string() + ": No such file or directory";
         }},
        {"every section file must exist",
         [](const TempFolder& f) {
             // Both files are missing, and decor is reported because it is read before looks.
             f.remove("game/decor.toml");
             f.remove("game/looks.toml");
             return std::vector<fs::path>{};
         },
         [](const TempFolder& f) {
             return "cannot read " + (f.path() / "game" / "decor.toml").string() + ": No such file or directory";
         }},
        {"a broken design file before a broken override",
         [](const TempFolder& f) {
             // The text is added at the end of the fixture's file, so the line number expected
             // below depends on that file's length and has to follow when map.toml gains or loses
             // lines. Column 10 is the line break after "size_m = ", which is 9 characters long.
             f.append("game/map.toml", "\nsize_m = \n");
             return std::vector<fs::path>{f.write("bad.toml", "[")};
         },
         [](const TempFolder& f) {
             return (f.path() / "game" / "map.toml").string() +
                    ": Error while parsing key-value pair: expected value, saw '\\n' at line 48 column 10";
         }},
        {"a unit given twice in a design file",
         [](const TempFolder& f) {
             // The fixture already defines the footman, so this header repeats it. The expected
             // line number again depends on the length of units.toml.
             f.append("game/units.toml", "\n[footman]\nname = \"Again\"\n");
             return std::vector<fs::path>{};
         },
         [](const TempFolder& f) {
             return (f.path() / "game" / "units.toml").string() +
                    ": Error while parsing table header: cannot redefine existing table 'footman' at line 140 column 1";
         }},
        {"overrides in the order given",
         [](const TempFolder& f) {
             // The array is still open when the file ends after 9 characters, hence column 10. The
             // missing second file is not reported, because the first one already stopped the
             // load.
             return std::vector<fs::path>{f.write("a.toml", "x = [1, 2"), f / "missing.toml"};
         },
         [](const TempFolder& f) {
             return (f / "a.toml").string() + ": Error while parsing array: encountered end-of-file at line 1 column 10";
         }},
        {"a missing override file",
         [](const TempFolder& f) { return std::vector<fs::path>{f.write("ok.toml", ""), f / "missing.toml"}; },
         [](const TempFolder& f) { return "cannot read " + (f / "missing.toml").string() + ": No such file or directory"; }},
        {"level keys before units",
         [](const TempFolder& f) { return std::vector<fs::path>{f.write("o.toml", "units = 1\n[levels.0]\n")}; },
         [](const TempFolder&) {
             // The same override also turns units into a number. Level keys are checked first, so
             // that second fault does not show.
             return std::string("levels.0: level keys must be whole numbers from 1 up, without leading zeros");
         }},
        {"units must be a table",
         [](const TempFolder& f) { return std::vector<fs::path>{f.write("o.toml", "units = 1\n")}; },
         [](const TempFolder&) { return std::string("units: must be a table of units"); }},
        {"a missing units section",
         [](const TempFolder& f) {
             f.write("game/units.toml", "");
             // An empty list is refused just like a number: only a table can hold units.
             return std::vector<fs::path>{f.write("o.toml", "units = []\n")};
         },
         [](const TempFolder&) { return std::string("units: must be a table of units"); }},
        {"a reference table fault",
         [](const TempFolder& f) {
             f.write("units/kesh_baseline.json", R"({"source":"S"})");
             return std::vector<fs::path>{};
         },
         [](const TempFolder&) { return std::string("Kesh baseline: missing field `factions` at line 1 column 14"); }},
        {"a key that is no section fails only when the data is read",
         [](const TempFolder& f) { return std::vector<fs::path>{f.write("o.toml", "[weather]\nrain = 1\n")}; },
         [](const TempFolder&) {
             return std::string(
                 "weather: unknown field `weather`, expected one of `rules`, `factions`, `units`, `levels`, `heroes`, "
                 "`powers`, `structures`, `upgrades`, `map`, `matchmaking`, `bots`, `counters`, `decor`, `looks`");
         }},
        {"the path of a list element",
         [](const TempFolder& f) {
             return std::vector<fs::path>{
                 f.write("o.toml", "[levels.1]\nislands = [{ faction = \"elves\", units = [\"footman\", 5] }]\n")};
         },
         [](const TempFolder&) {
             // List positions count from 0: the 5 is the second unit of the first island, so its
             // path ends in islands[0].units[1].
             return std::string("levels.1.islands[0].units[1]: invalid type: integer `5`, expected a string");
         }},
        {"a file that is not UTF-8",
         [](const TempFolder& f) {
             // The bytes C0 AF are an overlong form of the slash, which UTF-8 forbids, so this
             // also checks that such forms are not let through.
             f.write("game/bots.toml", "name = \"\xC0\xAF\"\n");
             return std::vector<fs::path>{};
         },
         [](const TempFolder& f) { return "cannot read " + (f.path() / "game" / "bots.toml").string() + ": not valid UTF-8 text"; }},
        {"a folder where a file should be",
         [](const TempFolder& f) { return std::vector<fs::path>{f / "game"}; },
         [](const TempFolder& f) { return "cannot read " + (f / "game").string() + ": Is a directory"; }},
    };
    for (const auto& c : cases) {
        TempFolder folder(base);
        // setup has to run before the load, since it changes the files the load reads, and message
        // needs the folder while it still exists.
        auto overrides = c.setup(folder);
        EXPECT_EQ(load_error(folder.path(), overrides), c.message(folder)) << c.what;
    }
}

// Dates and times have no counterpart in the tree and arrive as text, spelled as in the file. The
// header [tab.le] makes two nested tables, and lists may mix types and nest.
TEST(LoadToml, ValuesBecomeTreeValues) {
    TempFolder folder;
    auto file = folder.write("v.toml",
                             "i = 3\nn = -3\nf = 2.5\nb = true\ns = 'x'\nd = 1979-05-27\nt = 07:32:00\n"
                             "dt = 1979-05-27T07:32:00Z\na = [1, 'two', [3]]\n[tab.le]\nk = {}\n");
    auto doc = load::parse_toml(file);
    ASSERT_TRUE(doc) << doc.error().message();
    EXPECT_EQ(*doc, testing_support::tree(R"({"i":3,"n":-3,"f":2.5,"b":true,"s":"x","d":"1979-05-27","t":"07:32:00",)"
                                          R"("dt":"1979-05-27T07:32:00Z","a":[1,"two",[3]],"tab":{"le":{"k":{}}}})"));
}

TEST(LoadToml, NestingIsBoundedBeforeTheReaderRecurses) {
    TempFolder folder;
    // Joins the given number of parts with dots. Every part but the first takes two columns, so
    // part n starts at column 2n - 1.
    auto key_of = [](int parts) {
        std::string k = "a";
        for (int i = 1; i < parts; ++i) k += ".a";
        return k;
    };
    // The limit is 128 levels. The 129th part of a key starts at column 257, and one or two header
    // brackets move it to 258 or 259. A header of 100 parts counts for the keys below it, so there
    // the 29th part, at column 57, is too deep. In "x = [" the key is level 1, and the 128th
    // bracket, at column 132, is level 129. Dots inside quotes and comments do not count, as the
    // last row shows.
    struct Case {
        std::string text;
        std::string error;  // empty: parses
    } cases[] = {
        {key_of(100) + " = 1\n", ""},
        {"[" + key_of(60) + "]\n" + key_of(60) + " = [[1]]\n", ""},
        {key_of(129) + " = 1\n", "nested deeper than 128 levels at line 1 column 257"},
        {key_of(200000) + " = 1\n", "nested deeper than 128 levels at line 1 column 257"},
        {"[" + key_of(200000) + "]\n", "nested deeper than 128 levels at line 1 column 258"},
        {"[[" + key_of(200000) + "]]\n", "nested deeper than 128 levels at line 1 column 259"},
        {"[" + key_of(100) + "]\n" + key_of(40) + " = 1\n", "nested deeper than 128 levels at line 2 column 57"},
        {"x = " + std::string(100000, '['), "nested deeper than 128 levels at line 1 column 132"},
        {"x = " + std::string(100000, '{'), "nested deeper than 128 levels at line 1 column 132"},
        {"\"a\".'b'.c = 1\ns = \"\"\"a.b.c\"\"\"\"\nt = '''d.e'''\n# a.b.c.d\n", ""},
    };
    for (const auto& c : cases) {
        auto file = folder.write("deep.toml", c.text);
        auto doc = load::parse_toml(file);
        // Some texts have hundreds of thousands of characters, so a failure prints only the first
        // 60.
        std::string shown = c.text.substr(0, 60);
        if (c.error.empty()) {
            // The text after the check is evaluated only when the check fails, so error() is not
            // called on a document that parsed.
            EXPECT_TRUE(doc) << shown << ": " << doc.error().message();
        } else {
            // Ends the test if the text was parsed after all, because the lines below read the
            // error.
            ASSERT_FALSE(doc) << shown;
            EXPECT_TRUE(doc.error().is<error::Toml>()) << shown;
            EXPECT_EQ(doc.error().message(), file.string() + ": " + c.error) << shown;
        }
    }
}
