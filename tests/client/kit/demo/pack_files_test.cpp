// The placeholder pack's demo scene read with the client's own readers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "client/kit/catalog/layout.h"
#include "client/kit/demo/files.h"
#include "client/kit/demo/files.h"
#include "client/kit/demo/plan.h"
#include "client/kit/effects/effects.h"

namespace {

using namespace client::kit::demo;
namespace fs = std::filesystem;

// The build supplies the pack's folder as a macro.
const fs::path pack = VARNHOLT_ART_PACK;

TEST(DemoPackFiles, TheGladeStandsOnThePacksOwnModels) {
    // A checkout without the pack skips instead of failing. Only the scene file is tested for, so
    // a pack that has it but lacks models.json fails below.
    if (!fs::exists(pack / "moba" / "demo1.json")) GTEST_SKIP() << "no placeholder pack at " << pack;
    auto scene = read<SceneFile>(pack / "moba" / "demo1.json");
    auto models = read<client::kit::catalog::Models>(pack / "moba" / "models.json");
    ASSERT_TRUE(scene && models);
    std::set<std::string> kinds;
    std::size_t effects_alone = 0;
    for (const Placement& p : scene->placements) {
        kinds.insert(p.kind);
        // A placement either names a model from the pack's list or has a kind that brings an
        // effect or a glow; with neither, nothing would appear at its place.
        if (p.model) {
            EXPECT_TRUE(models->count(*p.model)) << *p.model;
        } else {
            ++effects_alone;
            EXPECT_TRUE(client::kit::effects::of_kind(p.kind) || glow_of(p.kind)) << p.kind;
        }
    }
    for (const char* k : {"Campfire", "Lantern1", "Fire_and_Light", "Tent", "Tree", "Rock", "Fence"})
        EXPECT_TRUE(kinds.count(k)) << k;
    EXPECT_GE(effects_alone, 1u);
}

TEST(DemoPackFiles, CameraPathsCircleTheGlade) {
    if (!fs::exists(pack / "moba" / "cameras.json")) GTEST_SKIP() << "no placeholder pack at " << pack;
    auto paths = read<Paths>(pack / "moba" / "cameras.json");
    auto scene = read<SceneFile>(pack / "moba" / "demo1.json");
    ASSERT_TRUE(paths && scene);
    EXPECT_GE(paths->size(), 3u);
    EXPECT_LE(paths->size(), 4u);
    EXPECT_TRUE(paths->count("Orbit"));
    // The fire is the glade's middle.
    engine::Vec3 fire;
    for (const Placement& p : scene->placements)
        if (p.kind == "Campfire") fire = {p.t[0], p.t[1], p.t[2]};
    for (const auto& [name, samples] : *paths) {
        ASSERT_GE(samples.size(), 2u) << name;
        const float length = samples.back().time;
        EXPECT_GE(length, 10) << name;
        EXPECT_LE(length, 30) << name;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Samples come every half second, so sample 8 is at 4.0 s, the one the name Orbit-04.0
            // below relies on.
            EXPECT_NEAR(samples[i].time, 0.5f * static_cast<float>(i), 1e-4f) << name;
            // Each camera looks towards the fire.
            const engine::Transform t = sample_transform(samples[i]);
            const engine::Vec3 ahead = t.rotation.rotate({0, 0, -1});
            const engine::Vec3 to = fire - t.translation;
            // `ahead` already has unit length, so dividing by the length of `to` alone gives the
            // cosine. Above 0.9 means within about 26 degrees of the fire.
            const float cosine = engine::dot(ahead, to) / std::sqrt(engine::dot(to, to));
            EXPECT_GT(cosine, 0.9f) << name << " at " << samples[i].time;
        }
    }
    // Shots are 2 s apart, so a 10 s path gives six (0, 2, 4, 6, 8, 10) and three paths give 18,
    // well over this bound.
    EXPECT_GE(shots(*paths, {}).size(), 10u);
    EXPECT_EQ(shots(*paths, {"Orbit-04.0"}).size(), 1u);
}

}  // namespace
