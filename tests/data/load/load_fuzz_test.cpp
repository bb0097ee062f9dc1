// Malformed data files must come back as load errors, never as crashes or
// hangs: random edits of the fixture folder's files, within a few seconds.
#include "data/load.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "load/folder_helpers.h"

using testing_support::TempFolder;
namespace fs = std::filesystem;

namespace {

// Pieces that matter to the TOML and JSON grammars, and to nesting.
const std::vector<std::string> tokens = {
    "[", "]", "{", "}", "[[", "]]", "\"", "'", "\"\"\"", "'''", ".", ",", "=", ":", "\n", "#", "\\", "\\u",
    "\\ud800", "0", "-1", "1e999", "nan", "inf", "true", "null", "\xFF", "\xC3", "\xEF\xBB\xBF", " ", "\t",
    "a.b.c.d.e.f.g.h", "units", "stats", "baseline", "\"Hoplite\"", "stand_in = true", "1979-05-27",
    std::string(300, '['), std::string(300, '{'), "x." + std::string(600, 'a') + ".y",
};

std::string mutate(std::string text, std::mt19937_64& rng) {
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits; ++e) {
        std::size_t at = pick(text.size() + 1);
        switch (pick(6)) {
        case 0:  // flip a byte
            if (!text.empty()) text[pick(text.size())] = static_cast<char>(rng());
            break;
        case 1:  // cut a stretch
            text.erase(at, pick(64));
            break;
        case 2:  // repeat a stretch
            text.insert(at, text.substr(pick(text.size()), pick(256)));
            break;
        case 3:  // a grammar token
        case 4: text.insert(at, tokens[pick(tokens.size())]); break;
        case 5:  // cut the file short
            text.resize(at);
            break;
        }
    }
    return text;
}

// A well-formed override of a few random values, so the edits also reach
// merging, unit resolution and reading instead of stopping at the syntax.
std::string random_override(std::mt19937_64& rng) {
    static const std::vector<std::string> keys = {
        "units",  "footman", "wolf",     "ranger", "stats",   "attacks",          "melee",  "hp",
        "armor",  "baseline", "faction", "factions", "elves", "baseline_faction", "model",  "stand_in",
        "levels", "1",        "\"01\"", "islands", "rules", "kesh_reference",   "classes"};
    static const std::vector<std::string> values = {
        "1",  "-1", "2.5", "\"Hoplite\"", "\"Raider\"", "\"elves\"", "\"greeks\"", "true", "[]", "[1, \"a\"]",
        "{}", "{ a = 1 }", "nan", "inf", "\"spearman\"", "[\"cavalry\"]", "{ hp = 3 }"};
    std::string out;
    int lines = 1 + static_cast<int>(rng() % 5);
    for (int l = 0; l < lines; ++l) {
        int parts = 1 + static_cast<int>(rng() % 5);
        for (int p = 0; p < parts; ++p) out += (p ? "." : "") + keys[rng() % keys.size()];
        out += " = " + values[rng() % values.size()] + "\n";
    }
    return out;
}

}  // namespace

TEST(LoadFuzz, MangledFilesGiveErrorsNotCrashes) {
    const fs::path base = fs::path(VARNHOLT_FIXTURES) / "load" / "base";
    TempFolder folder(base);
    std::vector<std::string> files = {"units/kesh_baseline.json", "override.toml"};
    for (std::string_view section : data::load::sections) files.push_back("game/" + std::string(section) + ".toml");
    folder.write("override.toml", "[units.footman.stats]\nhp = 130\n[levels.2]\nxp_required = 10\n");

    // A new seed every run; VARNHOLT_FUZZ_SEED replays a reported one.
    const char* replay = std::getenv("VARNHOLT_FUZZ_SEED");
    const auto seed = replay ? std::strtoull(replay, nullptr, 10) : std::random_device{}();
    std::mt19937_64 rng(seed);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int loads = 0, failures = 0;
    int by_kind[6] = {};  // Read, Toml, Json, Baseline, Unit, Field
    for (; loads < 3000 && std::chrono::steady_clock::now() < deadline; ++loads) {
        const std::string& file = files[rng() % files.size()];
        std::string original = folder.read(file);
        folder.write(file, file == "override.toml" && rng() % 2 ? random_override(rng) : mutate(original, rng));
        auto loaded = data::load::load(folder.path(), std::vector<fs::path>{folder / "override.toml"});
        if (!loaded) {
            ++failures;
            ++by_kind[loaded.error().detail.index()];
            EXPECT_FALSE(loaded.error().message().empty()) << "seed " << seed;
        }
        folder.write(file, original);
    }
    EXPECT_GT(failures, 0) << "seed " << seed;
    std::cout << loads << " mangled loads, " << failures << " refused (read " << by_kind[0] << ", toml " << by_kind[1]
              << ", baseline " << by_kind[3] << ", unit " << by_kind[4] << ", field " << by_kind[5] << "; seed " << seed
              << ")\n";
}
