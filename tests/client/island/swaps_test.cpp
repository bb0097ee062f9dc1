// "island.json": its strict form, the swaps applied to the ground material
// (and the ones refused), and the per-faction materials.
#include "client/island/swaps/swaps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "logging/logging.h"

namespace {

namespace swaps = client::island::swaps;
using swaps::Swap;

// One swap object with every required field. The extra text goes in before the closing brace and
// must bring its own leading comma; the tests use it to add an unknown field or to repeat a known
// one.
std::string swap_text(int layer, const char* extra = "") {
    return "{\"layer\": " + std::to_string(layer) +
           ", \"base\": \"moba/textures/G.dds\", \"normal\": \"moba/textures/G_n.dds\", \"tile_m\": 4, "
           "\"tint\": [1, 0.5, 0.25]" +
           extra + "}";
}

// An art folder with an asset server on it. The root has to stay declared before the server,
// because members are initialised in that order and the server is built from the root.
struct Server {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("varnholt_island_swaps_" + std::to_string(::getpid()));
    engine::AssetServer assets{root, 1};
    Server() { std::filesystem::create_directories(root / "moba" / "terrain"); }
    ~Server() { std::filesystem::remove_all(root); }
    // Opening the stream replaces the earlier file, so one test can write several versions in
    // turn. It is closed when the statement ends, and the next read sees the whole text.
    void write(const std::string& text) const { std::ofstream(root / "moba" / "terrain" / "island.json") << text; }
    // An empty handle gives nullopt, which differs from any path, so a texture left unset fails a
    // comparison without being looked up.
    std::optional<std::string> path(const engine::Handle<render::Image>& h) const {
        return h ? assets.path(h.id()) : std::nullopt;
    }
};

swaps::GroundMaterial base() {
    swaps::GroundMaterial m;
    // Strokes that are not zero, so that a swap turning them off can be told from one leaving them
    // alone.
    m.extension.settings.strokes = {0.16f, 0.14f, 0.6f, 0.1f};
    return m;
}

TEST(IslandSwaps, ParsesTheStrictForm) {
    // Strict about the fields it knows, but the unknown note and version are accepted, so files
    // with extra keys still load.
    const auto ok = swaps::parse("{\"factions\": {\"orcs\": [" + swap_text(2, ", \"note\": 1") +
                                 "], \"elves\": []}, \"version\": 3}");
    ASSERT_TRUE(ok) << ok.error().message();
    ASSERT_EQ(ok->factions.size(), 2u);
    const Swap want{2, "moba/textures/G.dds", "moba/textures/G_n.dds", 4, {1, 0.5f, 0.25f}};
    EXPECT_EQ(ok->factions.at("orcs"), std::vector<Swap>{want});
    EXPECT_TRUE(ok->factions.at("elves").empty());
    // A faction given twice keeps its last list.
    const auto twice = swaps::parse("{\"factions\": {\"orcs\": [" + swap_text(1) + "], \"orcs\": []}}");
    ASSERT_TRUE(twice);
    EXPECT_TRUE(twice->factions.at("orcs").empty());

    // A text that must be refused, and a part of the message expected for it.
    struct Bad {
        std::string text;
        std::string error;
    };
    const Bad bad[] = {
        {"{}", "missing field `factions`"},
        {"{\"factions\": {\"orcs\": [{\"layer\": 1, \"base\": \"a\", \"normal\": \"b\", \"tile_m\": 4}]}}",
         "missing field `tint`"},
        {"{\"factions\": {\"orcs\": [" + swap_text(1, ", \"layer\": 2") + "]}}", "duplicate field `layer`"},
        {"{\"factions\": {\"orcs\": [{\"layer\": 1, \"base\": \"a\", \"normal\": \"b\", \"tile_m\": 4, "
         "\"tint\": [1, 1]}]}}",
         "invalid length 2, expected an array of 3 numbers"},
        {"{\"factions\": {\"orcs\": [{\"layer\": -1, \"base\": \"a\", \"normal\": \"b\", \"tile_m\": 4, "
         "\"tint\": [1, 1, 1]}]}}",
         "invalid"},
        {"{\"factions\": []}", "invalid type"},
        {"[1, 2", ""},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        const auto r = swaps::parse(b.text);
        // Stops the test before the error is read from a result that has none; the trace above
        // names the text at fault.
        ASSERT_FALSE(r);
        // A search rather than an equality, so that the parser may add details such as a position.
        EXPECT_NE(r.error().message().find(b.error), std::string::npos) << r.error().message();
    }
}

TEST(IslandSwaps, SwapsApplyInOrderAndTheUnsafeOnesAreSkipped) {
    Server s;
    logging::Capture log;
    // The entries are, in order, two swaps of one layer, a good one with a dot in its path, an
    // unknown layer, three refused paths, and two numbers that are not finite. A refused entry
    // must not stop the ones after it.
    const std::vector<Swap> list{
        {0, "moba/textures/A.dds", "moba/textures/A_n.dds", 6, {0.9f, 1, 1.1f}},
        {0, "moba/textures/B.dds", "moba/textures/B_n.dds", 3, {1, 1, 1}},
        {5, "moba/./textures/F.dds", "moba/textures/F_n.dds", 8, {0.5f, 0.6f, 0.7f}},
        {9, "moba/textures/X.dds", "moba/textures/X_n.dds", 1, {1, 1, 1}},
        {1, "../secret.dds", "moba/textures/C_n.dds", 1, {1, 1, 1}},
        {1, "moba/textures/C.dds", "/etc/C_n.dds", 1, {1, 1, 1}},
        {1, "moba/textures/../../C.dds", "moba/textures/C_n.dds", 1, {1, 1, 1}},
        {1, "moba/textures/C.dds", "moba/textures/C_n.dds", 1, {std::numeric_limits<float>::quiet_NaN(), 1, 1}},
        {4, "moba/textures/E.dds", "moba/textures/E_n.dds", std::numeric_limits<float>::infinity(), {1, 1, 1}},
    };
    const auto m = swaps::swapped(base(), list, s.assets);
    const auto& t = m.extension;
    // Both swaps of layer 0 were valid; the later one wins for the texture, the normal map and the
    // tile size alike.
    EXPECT_EQ(s.path(t.base[0]), "moba/textures/B.dds");
    EXPECT_EQ(s.path(t.normal[0]), "moba/textures/B_n.dds");
    EXPECT_EQ(t.settings.tiles[0], 3.0f);
    // The path was normalised on its way in: the file says moba/./textures/F.dds.
    EXPECT_EQ(s.path(t.base[5]), "moba/textures/F.dds");
    // Tile sizes are split over two groups of four. Layer 5 is past the first group, so it lands
    // at 5 - 4 = 1 in the second, while the tints are indexed by the layer directly.
    EXPECT_EQ(t.settings.tiles_b[1], 8.0f);
    EXPECT_EQ(t.settings.tints[5], (client::kit::terrain::Vec4{0.5f, 0.6f, 0.7f, 1}));
    // The refused swaps left layers b and e as they were.
    EXPECT_FALSE(t.base[1]);
    EXPECT_FALSE(t.base[4]);
    EXPECT_EQ(t.settings.tiles[1], 1.0f);
    // Layers 0 and 5 were changed, and neither of them affects the strokes.
    EXPECT_EQ(t.settings.strokes, base().extension.settings.strokes);
    std::vector<std::string> warnings;
    for (const auto& r : log.at(logging::Level::warn, "client::island::swaps")) warnings.push_back(r.message);
    const std::vector<std::string> want{
        "island.json: no ground layer 9",
        "island.json: ../secret.dds is not a path inside the art folder",
        "island.json: /etc/C_n.dds is not a path inside the art folder",
        "island.json: moba/textures/../../C.dds is not a path inside the art folder",
        "island.json: layer 1 has a value that is not finite",
        "island.json: layer 4 has a value that is not finite",
    };
    // One warning per refused swap, in the order of the list. The path moba/textures/../../C.dds
    // would resolve to a file inside the folder, but its parent steps are enough to refuse it.
    EXPECT_EQ(warnings, want);
}

TEST(IslandSwaps, LayersCAndDTurnTheStrokesOff) {
    Server s;
    // Counting from a = 0, layers 2 and 3 are c and d. A swap of either clears all four stroke
    // values.
    for (const std::uint64_t layer : {2u, 3u}) {
        const auto m = swaps::swapped(base(), {{layer, "a.dds", "b.dds", 1, {1, 1, 1}}}, s.assets);
        EXPECT_EQ(m.extension.settings.strokes, (client::kit::terrain::Vec4{0, 0, 0, 0}));
    }
    // Layer 4 is the first one past that pair and must leave the strokes alone.
    const auto kept = swaps::swapped(base(), {{4, "a.dds", "b.dds", 1, {1, 1, 1}}}, s.assets);
    EXPECT_EQ(kept.extension.settings.strokes, base().extension.settings.strokes);
}

// Goes through the states the file can be in: absent, valid but without factions, broken, and
// filled. The first three yield no materials and differ in what is logged: one line, nothing, and
// one error.
TEST(IslandSwaps, FactionMaterialsFromTheFile) {
    Server s;
    engine::Assets<swaps::GroundMaterial> store;
    const auto dir = s.root / "moba" / "terrain";
    {
        // Each block has its own capture, so the lines of one state are not counted in the next.
        logging::Capture log;
        EXPECT_TRUE(swaps::faction_materials(base(), dir, s.assets, store).empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.records()[0].message, "no island.json; run tools/varnholt-art for faction ground");
    }
    {
        s.write("{\"factions\": {}}");
        logging::Capture log;
        EXPECT_TRUE(swaps::faction_materials(base(), dir, s.assets, store).empty());
        EXPECT_TRUE(log.lines().empty());
    }
    {
        s.write("{\"factions\": {\"orcs\": [{\"layer\": 1, \"base\": \"a\", \"normal\": \"b\", \"tile_m\": 4}]}}");
        logging::Capture log;
        // A parse error discards the whole file; no faction gets a half-built material.
        EXPECT_TRUE(swaps::faction_materials(base(), dir, s.assets, store).empty());
        const auto errors = log.at(logging::Level::error);
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 is a starts-with test, which leaves the parser free to append
        // where the error was.
        EXPECT_EQ(errors[0].message.rfind("cannot parse island.json: missing field `tint`", 0), 0u)
            << errors[0].message;
    }
    s.write("{\"factions\": {\"orcs\": [" + swap_text(3) + "], \"Elves\": [" + swap_text(0) + "], \"ghosts\": []}}");
    const auto made = swaps::faction_materials(base(), dir, s.assets, store);
    ASSERT_EQ(made.size(), 3u);
    // Names exactly as written; a faction no island has is made all the same.
    EXPECT_TRUE(made.count("Elves"));
    // The lookup respects case, so a faction spelt otherwise in the game data would not find its
    // material.
    EXPECT_FALSE(made.count("elves"));
    const auto* orcs = store.get(made.at("orcs"));
    ASSERT_TRUE(orcs);
    // The swap for orcs is on layer 3, so the rule about the strokes holds on this route too.
    EXPECT_EQ(orcs->extension.settings.strokes, (client::kit::terrain::Vec4{0, 0, 0, 0}));
    // An empty list still produces a material, equal to the base one.
    EXPECT_EQ(store.get(made.at("ghosts"))->extension, base().extension);
}

TEST(IslandSwaps, AnyBytesGiveASpecOrAnError) {
    // The fixed seed repeats the same 3000 texts on each run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    // Layer 9 parses: the range of a layer is checked when swaps are applied, not here.
    const std::string good = "{\"factions\": {\"orcs\": [" + swap_text(2) + "," + swap_text(9) + "]}}";
    // Mostly JSON punctuation, digits and letters from the field names, so that many edits stay
    // close to valid and reach deep into the parser. The trailing backslash and u can start an
    // escape.
    const std::string alphabet = "{}[]\":,0123456789.-e factionslayertint\\u";
    for (int n = 0; n < 3000; ++n) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(rng() % 6);
        // Erasing can empty the text, and the modulo below would then divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
                // Removes one to four characters; near the end erase stops at the last one.
                case 1: text.erase(at, 1 + rng() % 4); break;
                // Inserts any byte value, zero and broken UTF-8 included.
                default: text.insert(at, 1, static_cast<char>(rng() % 256)); break;
            }
        }
        const auto r = swaps::parse(text);
        // An error is a fine outcome. The call just has to return, and what did parse is checked
        // further.
        if (!r) continue;
        for (const auto& [name, list] : r->factions)
            for (const auto& s : list) {
                // Whatever parses, a path that survives is inside the art folder.
                for (const auto* p : {&s.base, &s.normal})
                    if (const auto safe = swaps::inside_art(*p)) {
                        EXPECT_NE(safe->front(), '/');
                        // Compares whole path parts, so a file name that merely contains two dots
                        // is allowed.
                        for (const auto& part : std::filesystem::path(*safe)) EXPECT_NE(part, "..");
                    }
            }
    }
}

}  // namespace
