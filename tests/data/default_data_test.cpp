// The data folder the game ships with, and the small fixture folder other
// tests build on: both load, pass every check, and keep the fingerprint
// pinned here, so a content change is always a deliberate one (update the
// golden value in the same commit and say what changed).
#include <gtest/gtest.h>

#include <filesystem>

#include "data/fingerprint.h"
#include "data/load.h"
#include "data/validate/validate.h"

namespace {

// One row of the table below. The name serves only to label failures; the fingerprint is what the
// loaded data, not the raw files, must hash to.
struct Folder {
    const char* name;
    std::filesystem::path dir;
    std::uint64_t fingerprint;
};

// Both roots are macros supplied by the build, so the test does not look for its folders relative
// to the working directory.
const Folder folders[] = {
    {"default", std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", 0xd0827e15c06e35c6ULL},
    {"mini", std::filesystem::path(VARNHOLT_FIXTURES) / "mini", 0x4776f9e62c36b445ULL},
};

}  // namespace

TEST(DefaultData, LoadsPassesEveryCheckAndKeepsItsFingerprint) {
    for (const auto& f : folders) {
        SCOPED_TRACE(f.name);
        // The empty override list makes the fingerprint describe the folder alone.
        auto loaded = data::load::load(f.dir, {});
        // An ASSERT leaves the whole test, so a folder that fails to load also keeps the later
        // ones from being checked.
        ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
        // ADD_FAILURE does not stop the test: every issue is listed, and the fingerprint is still
        // compared afterwards.
        for (const auto& issue : data::validate::validate(loaded->data))
            ADD_FAILURE() << data::validate::to_string(issue);
        auto fp = data::fingerprint::fingerprint(loaded->data);
        ASSERT_TRUE(fp.has_value());
        // On a mismatch the new value is printed in hex, ready to be carried into the table above.
        EXPECT_EQ(*fp, f.fingerprint) << std::hex << *fp;
    }
}

TEST(DefaultData, CarriesTheKeysTheGameLooksFor) {
    auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    const auto& gd = loaded->data;
    for (const char* faction : {"western_kingdoms", "dwarves", "elves", "undead", "orcs", "barbarians"})
        EXPECT_TRUE(gd.factions.contains(faction)) << faction;
    EXPECT_FALSE(gd.factions.contains("wild"));
    EXPECT_TRUE(gd.heroes.contains("aldric"));
    EXPECT_TRUE(gd.powers.contains("firebrand"));
    EXPECT_TRUE(gd.units.contains("hippeus"));
    for (const char* crown : {"ballista", "tesla", "arcane"}) EXPECT_TRUE(gd.structures.crowns.contains(crown)) << crown;
    for (const char* line : {"armor", "weapons", "vitality"}) EXPECT_TRUE(gd.upgrades.armory.contains(line)) << line;
    for (const char* line : {"tower_works", "gate_works"}) EXPECT_TRUE(gd.upgrades.workshop.contains(line)) << line;
    EXPECT_EQ(gd.max_level(), 4u);
    EXPECT_EQ(gd.rules.match.players, 4u);
    EXPECT_EQ(gd.map.size_m, 220.0f);
    EXPECT_EQ(gd.map.layout.spawn_pads.size(), 2u);
    EXPECT_EQ(gd.map.layout.shops.size(), 2u);
    // Only the sum is pinned, so moving a tower from one list to the other still passes.
    EXPECT_EQ(gd.map.layout.main_corridor_towers.size() + gd.map.layout.side_corridor_towers.size(), 8u);
    for (const auto& [key, hero] : gd.heroes) {
        // Heroes and their looks are joined by key. The ASSERT on the next line has to come before
        // the iterator is used, since a missing look yields end().
        auto look = gd.looks.heroes.find(key);
        ASSERT_NE(look, gd.looks.heroes.end()) << key;
        EXPECT_EQ(look->second.models.size(), 4u) << key;
    }
    // Checked in one direction only: a power without a look fails, while a look without a power
    // passes.
    for (const auto& [key, power] : gd.powers) EXPECT_TRUE(gd.looks.powers.contains(key)) << key;
}
