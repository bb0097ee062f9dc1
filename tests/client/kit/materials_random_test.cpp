// The material table is outside input: bounded random edits of a real table
// give either a table or an error with a place, never a crash, and every
// table they give builds.
#include "client/kit/materials/materials.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "logging/logging.h"

namespace {

namespace materials = client::kit::materials;

const std::string fixture = R"({
  "Tree_leaves": {"shader": 3, "colour": [0.4, 0.6, 0.3, 1], "base": "moba/textures/leaves.dds",
                  "normal": "moba/textures/leaves_n.dds", "cutoff": 0.5, "roughness": 0.9},
  "Crystal": {"colour": [0.5, 0.7, 1.0, 0.8], "emission": "moba/textures/crystal_e.dds",
              "emission_colour": [0.3, 0.6, 1.0], "blend": true, "metallic": 0.2, "reflectance": 0.7},
  "Sparks": {"additive": true, "tint": [1, 0.8, 0.5, 0.6], "base": "moba/textures/spark.dds"},
  "banner": {"colour": [1, 1, 1, 1], "base": "moba/textures/banner.dds", "unknown": [1, {"a": null}]},
  "Rocks": {}
})";

// Bytes that make JSON what it is, so that edits often stay almost valid.
const std::string alphabet = "{}[],:\"0123456789.-+eEtruefalsn \\/u\x01\xC3\xA9";

std::string mutate(std::string text, std::mt19937& rng) {
    std::uniform_int_distribution<int> edits(1, 4);
    const int n = edits(rng);
    for (int i = 0; i < n; ++i) {
        if (text.empty()) text = "{";
        std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
            case 0: text.erase(at(rng), 1); break;
            case 1: text.insert(text.begin() + std::ptrdiff_t(at(rng)), alphabet[pick(rng)]); break;
            case 2: text[at(rng)] = alphabet[pick(rng)]; break;
            case 3: {  // a piece copied elsewhere: repeated keys and entries
                const std::size_t from = at(rng);
                const std::size_t len = std::min<std::size_t>(std::uniform_int_distribution<std::size_t>(1, 40)(rng),
                                                              text.size() - from);
                text.insert(at(rng), text.substr(from, len));
                break;
            }
            default: text.resize(at(rng)); break;  // cut short
        }
    }
    return text;
}

TEST(KitMaterialTableRandom, EditedTablesGiveATableOrAnErrorWithAPlace) {
    ASSERT_TRUE(materials::parse_specs(fixture));
    engine::AssetServer server(std::filesystem::temp_directory_path());
    logging::Capture quiet;  // refused textures warn; nothing here should reach the test's output
    std::mt19937 rng(20261227);
    int tables = 0, errors = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string text = mutate(fixture, rng);
        auto specs = materials::parse_specs(text);
        if (specs) {
            ++tables;
            for (const auto& [name, spec] : *specs) (void)materials::build(name, spec, server);
        } else {
            ++errors;
            EXPECT_FALSE(specs.error().what.empty()) << text;
            EXPECT_GE(specs.error().pos.line, 1u);
        }
        quiet.clear();
    }
    // Both outcomes are exercised.
    EXPECT_GT(tables, 50);
    EXPECT_GT(errors, 50);
}

}  // namespace
