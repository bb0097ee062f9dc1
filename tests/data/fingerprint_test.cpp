/*
 * Loads fixture folders and compares the 64-bit fingerprints of the resulting data. One test ties
 * the fingerprint to FNV-1a over the model's written text, and another pins its value for the base
 * folder. The last works on temporary copies of that folder: rearranged files and values moved
 * into overrides must leave the result alone, while one changed value must alter it. Most checks
 * go through one helper that loads and hashes in a single step.
 */
#include "data/fingerprint.h"

#include <gtest/gtest.h>

#include "data/load.h"
#include "load/folder_helpers.h"

using testing_support::TempFolder;
namespace fs = std::filesystem;

namespace {

const fs::path base = fs::path(VARNHOLT_FIXTURES) / "load" / "base";

// An ASSERT cannot be used in a function that returns a value, so a fault is recorded with
// ADD_FAILURE and 0 is returned. The test then fails even if two such zeros compare equal.
std::uint64_t fingerprint_of(const fs::path& dir, const std::vector<fs::path>& overrides = {}) {
    auto loaded = data::load::load(dir, overrides);
    if (!loaded) {
        ADD_FAILURE() << loaded.error().message();
        return 0;
    }
    auto fp = data::fingerprint::fingerprint(loaded->data);
    if (!fp) {
        ADD_FAILURE() << fp.error().message;
        return 0;
    }
    return *fp;
}

}  // namespace

TEST(Fingerprint, IsFnv1aOfTheCompactJson) {
    // With no bytes to mix in, FNV-1a returns its 64-bit starting value.
    EXPECT_EQ(data::fingerprint::fnv1a(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(data::fingerprint::fnv1a("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(data::fingerprint::fnv1a("foobar"), 0x85944171f73967e8ULL);
    // With a signed char, 0xFF would be widened to all ones before the xor and give another hash.
    EXPECT_EQ(data::fingerprint::fnv1a("\xff\x80"), 0x0a9a2607b6f6e56aULL);  // bytes are unsigned

    auto loaded = data::load::load(base, {});
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(*data::fingerprint::fingerprint(loaded->data), data::fingerprint::fnv1a(data::model::write(loaded->data)));
}

// Pinned: a change here means client and server builds stop agreeing.
TEST(Fingerprint, GoldenValueOfTheFixtureFolder) { EXPECT_EQ(fingerprint_of(base), 0x744108a778fa39f0ULL); }

TEST(Fingerprint, FollowsTheLoadedValuesNotTheFiles) {
    const std::uint64_t plain = fingerprint_of(base);
    EXPECT_EQ(fingerprint_of(base), plain) << "loading twice";

    // Comments, blank lines, key order and table layout.
    TempFolder reordered(base);
    // The whole file is replaced by the same values in another order. In TOML 1_500 is the number
    // 1500, so the spelling must not show in the fingerprint.
    reordered.write("game/bots.toml",
                    "# bot tuning\nwarden_patience_s = 600 # seconds\nwarden_tiers = 2\ncamp_reach_m = 60.0\n\n"
                    "camp_squad_per_barbarian = 2\nregroup_interval_s = 20\npower_cluster_units = 5\n"
                    "pick_review_s = 30\ndefend_radius_m = 40\nall_in_after_s = 1_500\nraid_level_lead = 2\n"
                    "raid_army_units = 12\nraid_after_s = 240\ngather_units = 8\ndecision_interval_s = 1.5\n");
    reordered.write("game/matchmaking.toml",
                    "bot_takeover_after_s = 45\nload_wait_s = 90\nconnect_wait_s = 30\nbot_fill_after_s = 60\n"
                    "hero_select_s = 30\naccept_timeout_s = 15\nplayers_per_match = 4\n");
    EXPECT_EQ(fingerprint_of(reordered.path()), plain) << "comments and key order";

    // The same values split differently between design and override files.
    TempFolder split(base);
    std::string units = split.read("game/units.toml");
    // The line is nine characters long, newline included. If the fixture's text changed and find
    // came back empty-handed, erase would throw instead of quietly removing nothing.
    units.erase(units.find("hp = 125\n"), 9);
    split.write("game/units.toml", units);
    // This override sets hit points to 1 and the next one sets them to 125. Later files win, so
    // the order {a, b} restores the original value and {b, a} leaves 1.
    auto a = split.write("a.toml", "units.footman.stats.hp = 1\n[bots]\ngather_units = 8\n");
    auto b = split.write("b.toml", "[units.footman.stats]\nhp = 125\n");
    EXPECT_EQ(fingerprint_of(split.path(), {a, b}), plain) << "values moved into overrides";

    // One value changed anywhere changes it.
    EXPECT_NE(fingerprint_of(split.path(), {b, a}), plain) << "hit points 1";
    // With a and b applied first the data equals the base again, which leaves the tick rate as the
    // only difference.
    auto tick = split.write("tick.toml", "rules.simulation.tick_hz = 21\n");
    EXPECT_NE(fingerprint_of(split.path(), {a, b, tick}), plain) << "tick rate";
    auto stand_in = split.write("stand_in.toml", "units.footman.stand_in = true\n");
    EXPECT_NE(fingerprint_of(split.path(), {a, b, stand_in}), plain) << "a flag the loader reads too";
}
