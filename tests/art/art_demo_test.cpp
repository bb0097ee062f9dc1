// The pack's demo scene: its models are the kit's, it stands on the
// terrain, and its paths sample every half second round the glade.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "art_helpers.h"
#include "demo.h"
#include "kit.h"

namespace {

using nlohmann::json;

TEST(ArtDemo, TheGladeIsMadeOfKitModelsOnTheTerrain) {
    const json scene = art_test::strict(art_test::file("moba/demo1.json"));
    const auto names = art::kit_names();
    const std::set<std::string> kit(names.begin(), names.end());
    std::set<std::string> kinds;
    int alone = 0;
    for (const json& p : scene.at("placements")) {
        kinds.insert(p.at("kind").get<std::string>());
        if (p.at("model").is_null())
            ++alone;
        else
            EXPECT_TRUE(kit.count(p.at("model").get<std::string>())) << p.dump();
        EXPECT_EQ(p.at("t").size(), 3u);
        EXPECT_EQ(p.at("r").size(), 4u);
        EXPECT_EQ(p.at("s").size(), 3u);
        // On the terrain: inside its 220 m square, near its low middle.
        const float x = p.at("t")[0].get<float>(), y = p.at("t")[1].get<float>(), z = p.at("t")[2].get<float>();
        EXPECT_TRUE(x < 0 && x > -220 && z > 0 && z < 220) << p.dump();
        EXPECT_LT(std::fabs(y), 2.0f) << p.dump();
    }
    for (const char* k : {"Campfire", "Lantern1", "Fire_and_Light", "Tent", "Tree", "Rock", "Fence"}) EXPECT_TRUE(kinds.count(k)) << k;
    EXPECT_GE(alone, 1);
}

TEST(ArtDemo, PathsSampleEveryHalfSecond) {
    const json paths = art_test::strict(art_test::file("moba/cameras.json"));
    EXPECT_GE(paths.size(), 3u);
    EXPECT_LE(paths.size(), 4u);
    EXPECT_TRUE(paths.contains("Orbit"));
    for (const auto& [name, samples] : paths.items()) {
        const double length = samples.back().at("time").get<double>();
        EXPECT_GE(length, 10) << name;
        EXPECT_LE(length, 30) << name;
        for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_DOUBLE_EQ(samples[i].at("time").get<double>(), 0.5 * i) << name;
    }
    // The same bytes from the same pack.
    EXPECT_EQ(art::demo_cameras(art_test::pack()), art_test::file("moba/cameras.json"));
    EXPECT_EQ(art::demo_scene(art_test::pack()), art_test::file("moba/demo1.json"));
}

}  // namespace
