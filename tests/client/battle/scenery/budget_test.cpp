// The scenery's part budget: what a model file costs, and which props and
// pieces a cut keeps.
#include "client/battle/scenery/budget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using client::battle::scenery::glb_parts;
using client::battle::scenery::within_budget;

// A binary glTF around a JSON text (no binary chunk).
std::vector<std::uint8_t> glb(const std::string& json, std::uint32_t version = 2) {
    std::string text = json;
    while (text.size() % 4) text += ' ';
    std::vector<std::uint8_t> out(20 + text.size());
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int b = 0; b < 4; ++b) out[at + b] = std::uint8_t(v >> (8 * b));
    };
    put(0, 0x46546C67u);
    put(4, version);
    put(8, std::uint32_t(out.size()));
    put(12, std::uint32_t(text.size()));
    put(16, 0x4E4F534Au);
    std::memcpy(out.data() + 20, text.data(), text.size());
    return out;
}

TEST(SceneryBudget, AModelCostsOnePartPerPrimitiveOfEachNodesMesh) {
    struct Case {
        const char* name;
        std::string json;
        std::optional<std::size_t> parts;
    };
    const std::string two_meshes = R"("meshes":[{"primitives":[{},{}]},{"primitives":[{}]}])";
    const Case cases[] = {
        {"one node, two primitives", "{" + two_meshes + R"(,"nodes":[{"mesh":0}]})", 2},
        {"every node counts its mesh", "{" + two_meshes + R"(,"nodes":[{"mesh":0},{"mesh":1},{"mesh":0},{}]})", 5},
        {"a mesh no node shows costs nothing", "{" + two_meshes + R"(,"nodes":[{"mesh":1}]})", 1},
        {"a node naming no mesh there", "{" + two_meshes + R"(,"nodes":[{"mesh":7},{"mesh":-1},{"mesh":"0"}]})", 0},
        {"no nodes", "{" + two_meshes + "}", 0},
        {"not JSON", "{meshes", std::nullopt},
        {"not an object", "[1]", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(glb_parts(glb(c.json)), c.parts) << c.name;
    EXPECT_EQ(glb_parts(glb("{}", 1)), std::nullopt) << "glTF 1";
    auto short_chunk = glb("{}");
    short_chunk[12] = 200;  // a JSON chunk longer than the file
    EXPECT_EQ(glb_parts(short_chunk), std::nullopt);
    EXPECT_EQ(glb_parts({}), std::nullopt);
}

TEST(SceneryBudget, RandomAndDamagedFilesAreReadWithoutHarm) {
    std::mt19937 rng(96);
    const auto good = glb(R"({"meshes":[{"primitives":[{},{}]}],"nodes":[{"mesh":0},{"mesh":0}]})");
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> bytes;
        if (round % 2) {
            bytes.resize(rng() % 64);
            for (auto& b : bytes) b = std::uint8_t(rng());
        } else {
            bytes = good;
            for (int k = 0, n = 1 + int(rng() % 4); k < n; ++k) bytes[rng() % bytes.size()] = std::uint8_t(rng());
            bytes.resize(rng() % (bytes.size() + 1));
        }
        const auto parts = glb_parts(bytes);
        if (parts) EXPECT_LE(*parts, 1000u);
    }
}

TEST(SceneryBudget, TheFirstGroupGoesInBeforeTheRestAndNothingPassesTheBudget) {
    // 10 first-group items of 2 parts, 1000 others of 1 to 3.
    std::vector<std::size_t> parts(1010);
    std::vector<bool> first(1010, false);
    for (std::size_t i = 0; i < parts.size(); ++i) parts[i] = i < 10 ? 2 : 1 + i % 3;
    for (std::size_t i = 0; i < 10; ++i) first[i] = true;
    const std::size_t all = std::accumulate(parts.begin(), parts.end(), std::size_t{0});
    struct Case {
        std::size_t budget;
        std::size_t first_kept;
    };
    for (const Case c : {Case{0, 0}, Case{7, 3}, Case{20, 10}, Case{500, 10}, Case{all, 10}, Case{all + 9, 10}}) {
        SCOPED_TRACE(c.budget);
        const auto s = within_budget(parts, first, c.budget);
        std::size_t sum = 0, kept = 0, first_kept = 0;
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (s.kept[i]) sum += parts[i], ++kept, first_kept += first[i];
        EXPECT_EQ(s.parts, sum);
        EXPECT_LE(sum, c.budget);
        EXPECT_EQ(kept + s.left_out, parts.size());
        EXPECT_EQ(first_kept, c.first_kept);
        if (c.budget >= all) EXPECT_EQ(s.left_out, 0u);
        // Filled up to the last part an item could still take.
        if (c.budget < all && c.budget >= 20) EXPECT_EQ(sum, c.budget);
    }
}

TEST(SceneryBudget, ACutThinsEvenlyRatherThanDroppingOneEnd) {
    // 10,000 one-part props in placement order (which sweeps the map), a
    // budget of a fifth: each tenth of the list keeps about a fifth.
    const std::vector<std::size_t> parts(10000, 1);
    const auto s = within_budget(parts, {}, 2000);
    EXPECT_EQ(s.parts, 2000u);
    for (std::size_t tenth = 0; tenth < 10; ++tenth) {
        std::size_t kept = 0;
        for (std::size_t i = tenth * 1000; i < (tenth + 1) * 1000; ++i) kept += s.kept[i];
        EXPECT_NEAR(double(kept), 200.0, 40.0) << "tenth " << tenth;
    }
    // The same list gives the same cut on every machine and every run.
    EXPECT_EQ(within_budget(parts, {}, 2000).kept, s.kept);
}

}  // namespace
