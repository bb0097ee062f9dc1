// The sound catalog: its pure rules, and the probe over a folder of tiny
// files.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "audio_helpers.h"
#include "client/audio/catalog/catalog.h"
#include "client/audio/sounds.h"
#include "logging/logging.h"
#include "sound_helpers.h"

namespace {

namespace catalog = client::audio::catalog;
using client::audio::Sounds;

// The group comes from the prefix with its underscore, so "melee" alone belongs to Other. The
// fallback is a separate rule that can differ within a group: launch_orb goes to bolt but
// launch_stone to siege. A fallback may have one of its own, as select_ballista leads to
// repair_tap and that to struct_stone.
TEST(SoundCatalog, GroupsAndFallbacksByName) {
    struct Case {
        const char* name;
        catalog::Group::Value group;
        std::optional<std::string_view> fallback;
    };
    const std::vector<Case> cases{
        {"alert_horn", catalog::Group::Other, "order_attack"},
        {"alert_bell", catalog::Group::Other, "tower_click"},
        {"repair_tap", catalog::Group::Other, "struct_stone"},
        {"select_tesla", catalog::Group::Other, "impact_tesla"},
        {"select_crystal", catalog::Group::Other, "launch_crystal"},
        {"select_ballista", catalog::Group::Other, "repair_tap"},
        {"melee_claw", catalog::Group::Melee, "sword"},
        {"launch_orb", catalog::Group::Launch, "bolt"},
        {"launch_lightning", catalog::Group::Launch, "bolt"},
        {"launch_stone", catalog::Group::Launch, "siege"},
        {"launch_arrow", catalog::Group::Launch, "arrow"},
        {"impact_stone", catalog::Group::Impact, "boom"},
        {"impact_orb", catalog::Group::Impact, "hit"},
        {"death_elf", catalog::Group::Death, "fall"},
        {"struct_debris_wood", catalog::Group::Struct, "hit"},
        {"collapse_wood", catalog::Group::Collapse, "crumble"},
        {"cast_heal", catalog::Group::Cast, "power"},
        {"dragon_roar", catalog::Group::Dragon, std::nullopt},
        {"click", catalog::Group::Other, std::nullopt},
        {"Melee_claw", catalog::Group::Other, std::nullopt},  // bytes, case-sensitive
        {"melee", catalog::Group::Other, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(catalog::Group::of(c.name).value, c.group) << c.name;
        EXPECT_EQ(catalog::fallback(c.name), c.fallback) << c.name;
    }
    EXPECT_EQ(catalog::Group::index(catalog::Group{catalog::Group::Dragon}), 7u);
    EXPECT_EQ(catalog::builtin_names().front(), "click");
    EXPECT_EQ(catalog::builtin_names().back(), "bird_call");
    // The set folds duplicates together, so this counts distinct names; a name listed twice would
    // not raise the number.
    EXPECT_EQ(std::set<std::string_view>(catalog::builtin_names().begin(), catalog::builtin_names().end()).size(), 104u);
}

TEST(SoundCatalog, NameSeedsAndGoldenDecks) {
    EXPECT_EQ(catalog::name_seed(""), 0xcbf29ce484222325ull);
    // The exact values matter because pick() mixes the name's seed into the catalog's. Another
    // hash would change the order in which variants are heard.
    EXPECT_EQ(catalog::name_seed("a"), 0xaf63dc4c8601ec8cull);
    struct Case {
        std::uint64_t pass;
        std::uint32_t count;
        std::uint64_t seed;
        std::vector<std::uint32_t> deck;
    };
    // A deck is a shuffle of 0 to count - 1, fixed by pass, count and seed. With seed 1 and five
    // cards, pass 0 ends on 2 and pass 1 begins with 2, so raw decks laid end to end can repeat a
    // card. variant() has to avoid that where two passes meet.
    const std::vector<Case> cases{
        {0, 3, 0, {0, 2, 1}},
        {0, 5, 1, {0, 4, 1, 3, 2}},
        {1, 5, 1, {2, 1, 0, 4, 3}},
        {2, 8, 12345, {3, 2, 5, 6, 7, 0, 4, 1}},
        {7, 4, 0xdeadbeef, {3, 1, 2, 0}},
        {0, 8, 0, {7, 4, 1, 0, 6, 2, 5, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(catalog::deck(c.pass, c.count, c.seed), c.deck) << c.pass << " " << c.count;
}

TEST(SoundCatalog, VariantsAlternateOrWalkDecksWithoutRepeats) {
    for (std::uint64_t counter = 0; counter < 5; ++counter) EXPECT_EQ(catalog::variant(counter, 1, 99), 0u);
    // With two variants the parity of the seed picks the first one and they then take turns: seed
    // 7 gives 1, 0, 1, 0.
    for (std::uint64_t seed : {0ull, 1ull, 6ull, 7ull})
        for (std::uint64_t counter = 0; counter < 6; ++counter)
            EXPECT_EQ(catalog::variant(counter, 2, seed), (seed + counter) % 2);
    for (std::uint32_t count = 3; count <= 8; ++count)
        for (std::uint64_t seed = 0; seed < 40; ++seed) {
            // Lives outside the pass loop so that the first pick of a pass can be compared with
            // the last pick of the one before.
            std::optional<std::uint32_t> last;
            for (std::uint64_t pass = 0; pass < 6; ++pass) {
                std::set<std::uint32_t> block;
                for (std::uint32_t k = 0; k < count; ++k) {
                    const std::uint32_t v = catalog::variant(pass * count + k, count, seed);
                    // Only the seam between passes needs this check, since the count of the block
                    // below rules out repeats within a pass. The first pass has nothing before it.
                    if (k == 0 && last) { EXPECT_NE(v, *last) << count << " " << seed << " " << pass; }
                    block.insert(v);
                    last = v;
                }
                // Every run of count picks, starting at a multiple of count, uses each variant
                // exactly once.
                EXPECT_EQ(block.size(), count);
            }
        }
}

// Gives each test a folder of its own and an asset server over it. Tests write files and change
// data first and then call build(), which looks at the folder at that moment.
struct Probe : ::testing::Test {
    audio_test::Folder folder{std::string("catalog_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    // Has to be declared after folder, because members are initialised in order and this one reads
    // folder.path.
    engine::AssetServer server{folder.path, 1};
    data::model::GameData data;
    // The same short wave goes into every file, even those named .mp3, since these tests look at
    // names and paths and not at decoded sound.
    std::string bytes = audio_test::wav(audio_test::tone(0.01));

    void file(const std::string& name) { folder.write("audio/" + name, bytes); }
    Sounds build(std::uint64_t seed = 5) { return client::audio::build_catalog(folder.path, server, data, seed); }
    // Lists the files behind a name in variant order. A name missing from the catalog throws from
    // at(), and a handle without a path shows up as "?".
    std::vector<std::string> paths(const Sounds& s, const std::string& name) {
        std::vector<std::string> out;
        for (const auto& h : s.sounds.at(name)) out.push_back(server.path(h.id()).value_or("?"));
        return out;
    }
};

TEST_F(Probe, NumberedVariantsWinOverTheSingleFile) {
    file("sword_1.mp3");
    file("sword_5.mp3");
    file("sword.mp3");
    file("hit_0.mp3");
    file("hit.mp3");
    file("bolt.mp3");
    file("sword_9.mp3");  // past the last index probed
    const Sounds s = build();
    // Gaps in the numbering are skipped rather than ending the search: sword has no 0 and nothing
    // between 1 and 5. The unnumbered file is left out once a numbered one exists.
    EXPECT_EQ(paths(s, "sword"), (std::vector<std::string>{"audio/sword_1.mp3", "audio/sword_5.mp3"}));
    EXPECT_EQ(paths(s, "hit"), (std::vector<std::string>{"audio/hit_0.mp3"}));
    EXPECT_EQ(paths(s, "bolt"), (std::vector<std::string>{"audio/bolt.mp3"}));
    EXPECT_EQ(s.sounds.size(), 3u);
    EXPECT_EQ(s.seed, 5u);
}

TEST_F(Probe, PicksFallBackOnceWithTheAskedNamesSeed) {
    for (int i = 0; i < 3; ++i) file("bolt_" + std::to_string(i) + ".mp3");
    const Sounds s = build(77);
    const auto& bolts = s.sounds.at("bolt");
    for (std::uint64_t counter = 0; counter < 7; ++counter) {
        auto h = client::audio::pick(s, "launch_orb", counter);
        ASSERT_TRUE(h);
        // The seed is mixed with the name asked for, launch_orb, and not with bolt, whose files
        // are played. Names that share a fallback can therefore walk the same files in different
        // orders.
        const auto want = catalog::variant(counter, 3, 77 ^ catalog::name_seed("launch_orb"));
        EXPECT_EQ(*h, bolts[want]) << counter;
    }
    // This name has neither a file nor a fallback, so there is nothing to pick.
    EXPECT_FALSE(client::audio::pick(s, "dragon_roar", 0));
    EXPECT_FALSE(client::audio::pick(s, "launch_stone", 0));  // "siege" has no file: silence
    EXPECT_FALSE(client::audio::pick(Sounds{}, "bolt", 0));
}

TEST_F(Probe, LoopsBedsPowersAndVoices) {
    struct Case {
        std::vector<std::string> files;
        std::optional<std::string> xp;
    };
    // xp_grind.wav wins over xp_shimmer.wav when both are there, and shimmer is used only in its
    // absence.
    const std::vector<Case> cases{
        {{"xp_shimmer.wav"}, "audio/xp_shimmer.wav"},
        {{"xp_shimmer.wav", "xp_grind.wav"}, "audio/xp_grind.wav"},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The folder is opened anew under the same name for every case, and the last case relies
        // on finding nothing left from the earlier ones.
        audio_test::Folder f("catalog_loops");
        engine::AssetServer srv{f.path, 1};
        for (const auto& n : c.files) f.write("audio/" + n, bytes);
        const Sounds s = client::audio::build_catalog(f.path, srv, data, 1);
        if (c.xp) {
            ASSERT_TRUE(s.xp);
            EXPECT_EQ(srv.path(s.xp->id()), *c.xp);
        } else {
            EXPECT_FALSE(s.xp);
        }
    }

    // The names of power and faction sounds are built from the keys in the game data, so the keys
    // must be there before build() for their files to be found.
    data.powers["fireball"] = {};
    data.factions["humans"] = {};
    file("din.wav");
    file("amb_night.wav");
    file("power_fireball.mp3");
    file("voice_humans_select_0.mp3");
    // Found without a faction called stone in the data, so this voice does not depend on the
    // faction keys.
    file("voice_stone_repair.mp3");
    // Starts after the loop above, whose catalogs would otherwise add log lines of their own and
    // break the count of one.
    logging::Capture logs;
    const Sounds s = build();
    EXPECT_TRUE(s.din);
    EXPECT_FALSE(s.march);
    ASSERT_EQ(s.beds.size(), 1u);
    EXPECT_TRUE(s.beds.contains(client::audio::ambience::Bed::Night));
    EXPECT_EQ(s.powers.at("fireball"), "power_fireball");
    EXPECT_TRUE(s.sounds.contains("power_fireball"));
    EXPECT_TRUE(s.sounds.contains("voice_humans_select"));
    EXPECT_TRUE(s.sounds.contains("voice_stone_repair"));
    EXPECT_EQ(client::audio::voice_name("humans", "select"), "voice_humans_select");
    const auto info = logs.at(logging::Level::info, "client::audio");
    ASSERT_EQ(info.size(), 1u);
    // The three names are the power and the two voices, with one file each. The din is the one
    // loop and the night the one bed; neither is counted among the names.
    EXPECT_EQ(info[0].message, "sound catalog: 3 names, 3 files, 1 loops, 1 beds");
}

TEST_F(Probe, NamesThatAreNoPlainFileNameAreNotLookedUp) {
    // A key with a path separator could point outside the audio folder or into a subfolder, so the
    // name made from it is refused before any file is looked for.
    data.powers["../x"] = {};
    data.powers["a/b"] = {};
    data.powers["ok"] = {};
    // A space is enough to make a name unfit, even without a separator.
    data.factions["we ird"] = {};
    folder.write("x.mp3", bytes);
    file("power_ok.mp3");
    // An empty music index, so that the only warnings are the names'.
    folder.write("audio/music/tracks.json", "{\"tracks\": {}}");
    logging::Capture logs;
    const Sounds s = build();
    // The keys still map, so nothing else changes.
    EXPECT_EQ(s.powers.at("a/b"), "power_a/b");
    EXPECT_EQ(s.powers.at("../x"), "power_../x");
    // A refused name does not stop the probe: the valid power beside it is still found.
    EXPECT_TRUE(s.sounds.contains("power_ok"));
    EXPECT_FALSE(s.sounds.contains("power_../x"));
    // Counts warnings by their full text, so the checks do not depend on the order in which names
    // are probed and would notice a name that is reported twice.
    std::map<std::string, int> warned;
    for (const auto& r : logs.at(logging::Level::warn, "client::audio")) ++warned[r.message];
    EXPECT_EQ(warned["sound name power_a/b is not a plain file name; not looked up"], 1);
    EXPECT_EQ(warned["sound name power_../x is not a plain file name; not looked up"], 1);
    EXPECT_EQ(warned["sound name voice_we ird_select is not a plain file name; not looked up"], 1);
    EXPECT_EQ(warned.size(), 7u);  // two powers and the faction's five lines
}

}  // namespace
