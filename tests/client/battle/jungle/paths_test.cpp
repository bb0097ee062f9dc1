// Along the paths: where a run of floor stones stops and what a failed
// flatness test skips, the fence runs of short and long segments with their
// element and fence names, the tint of the floor stones alone, and the
// count line of the wild ground.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <regex>
#include <set>

#include "client/battle/jungle/jungle.h"
#include "forest_helpers.h"
#include "logging/logging.h"

namespace {

using namespace forest_test;
using jungle::Prop;

// Zone samples far from everything but one zone point.
struct Point {
    sim::Vec2 at;
};
sim::map::land::Zones near_point(const void* context, float x, float z) {
    auto zones = far_zones(nullptr, x, z);
    const auto* p = static_cast<const Point*>(context);
    zones.spot = std::hypot(x - p->at.x, z - p->at.y);
    return zones;
}

jungle::StoneRun run_of(std::uint32_t count) {
    jungle::StoneRun run;
    run.centre = {0.3f, -0.2f};
    run.along = {1, 0};
    run.count = count;
    run.f3 = 0.31f;
    run.f4 = 0.62f;
    run.f6 = 0.17f;
    run.s = 12.5f;
    return run;
}

std::vector<engine::Vec3> where(const std::vector<Prop>& props) {
    std::vector<engine::Vec3> out;
    for (const Prop& p : props) out.push_back(p.transform.translation);
    return out;
}

std::vector<engine::Vec3> head(const std::vector<Prop>& props, std::size_t n) {
    auto all = where(props);
    all.resize(n);
    return all;
}

TEST(JunglePathStones, RunStopsAtTheFirstStoneNearAZonePointOrOpenGroundEdge) {
    const land::Land open = level(81, -3.0f, 0.0f);
    std::vector<Prop> all;
    jungle::stone_run(open, far(), run_of(5), all);
    ASSERT_EQ(all.size(), 5u);
    for (const Prop& p : all) {
        EXPECT_TRUE(p.model.starts_with("Floor")) << p.model;
        ASSERT_TRUE(p.tint);
        EXPECT_EQ(*p.tint, ::render::Color::srgb(0.8f, 0.76f, 0.7f, 1.0f));
    }
    // A zone point put by each stone in turn: the run keeps the stones
    // before the first one within 2.4 m of it, and none after.
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Point point{{all[k].transform.translation.x, all[k].transform.translation.z + 2.0f}};
        std::size_t first = all.size();
        for (std::size_t i = 0; i < all.size() && first == all.size(); ++i)
            if (std::hypot(all[i].transform.translation.x - point.at.x, all[i].transform.translation.z - point.at.y) < 2.4f)
                first = i;
        std::vector<Prop> some;
        jungle::stone_run(open, {&near_point, &point}, run_of(5), some);
        EXPECT_EQ(where(some), head(all, first)) << k;
    }
    // Open ground that ends: the run stops at the first stone less than
    // 0.4 m inside it.
    for (const float edge : {0.5f, 2.0f, 4.0f}) {
        land::Land ending = open;
        for (std::size_t r = 0; r < ending.side; ++r)
            for (std::size_t c = 0; c < ending.side; ++c) {
                const float x = ending.origin_x + 0.5f * static_cast<float>(c);
                ending.walk[r * ending.side + c] = x - edge - 0.5f;  // -0.4 at edge + 0.1
            }
        std::size_t first = all.size();
        for (std::size_t i = 0; i < all.size() && first == all.size(); ++i)
            if (ending.walk_at(all[i].transform.translation.x, all[i].transform.translation.z) > -0.4f) first = i;
        std::vector<Prop> some;
        jungle::stone_run(ending, far(), run_of(5), some);
        EXPECT_EQ(where(some), head(all, first)) << edge;
        EXPECT_LT(first, all.size());
    }
}

TEST(JunglePathStones, AStoneOnUnevenGroundIsSkippedAndTheRunGoesOn) {
    const land::Land open = level(81, -3.0f, 0.0f);
    std::vector<Prop> all;
    jungle::stone_run(open, far(), run_of(5), all);
    ASSERT_EQ(all.size(), 5u);
    for (std::size_t k = 0; k < 2; ++k) {
        // A bump at the vertex nearest stone k.
        land::Land bumped = open;
        const auto& at = all[k].transform.translation;
        const auto c = static_cast<std::size_t>(std::lround((at.x - bumped.origin_x) / 0.5f));
        const auto r = static_cast<std::size_t>(std::lround((at.z - bumped.origin_z) / 0.5f));
        bumped.height[r * bumped.side + c] = 0.5f;
        std::vector<Prop> some;
        jungle::stone_run(bumped, far(), run_of(5), some);
        const auto got = where(some);
        EXPECT_EQ(std::count(got.begin(), got.end(), at), 0) << k;
        // The last stone, well away from the bump, still follows.
        EXPECT_EQ(some.back().transform.translation, all.back().transform.translation) << k;
    }
}

// Level verge ground where fences stand (for half width 1), and a stroke
// of one segment of `length` from `a` along +x.
const land::Land verge_ground = level(401, -0.3f, 0.0f);
land::LaneLine stroke(sim::Vec2 a, float length) { return {{a, {a.x + length, a.y}}, 1.0f}; }

TEST(JungleFences, ShortSegmentsGetNoneAndAShortRunAtMostOne) {
    // Find starts whose single spot keeps its run.
    std::size_t tried = 0, kept = 0;
    for (float y = -90; y < 90 && kept < 5; y += 3.7f) {
        const land::LaneLine line = stroke({-80, y}, 16.4f);
        std::uint32_t counter = 1;
        std::vector<Prop> out;
        const std::size_t n = jungle::fences(verge_ground, far(), std::span(&line, 1), counter, out);
        ++tried;
        EXPECT_EQ(counter, 2u);  // one candidate spot, placed or not
        EXPECT_EQ(n, out.size());
        if (out.empty()) continue;
        ++kept;
        // One run: every piece within its run's reach of the spot at 5.5 m.
        for (const Prop& p : out) {
            EXPECT_GE(p.transform.translation.x, -80 + 5.5f - 0.01f);
            EXPECT_LE(p.transform.translation.x, -80 + 5.5f + 1.72f * 3 + 0.01f);
            EXPECT_NEAR(std::fabs(p.transform.translation.z - y), 0.84f, 0.16f);
        }
        EXPECT_LE(out.size(), 4u);
        // The same start cut below 5.5 m: no spot, no fence.
        for (const float short_length : {0.0f, 5.4f, 5.5f}) {
            const land::LaneLine cut = stroke({-80, y}, short_length);
            std::uint32_t c = 1;
            std::vector<Prop> none;
            EXPECT_EQ(jungle::fences(verge_ground, far(), std::span(&cut, 1), c, none), 0u);
            EXPECT_TRUE(none.empty());
            EXPECT_EQ(c, 1u);
        }
    }
    EXPECT_GE(kept, 3u) << "of " << tried;
}

TEST(JungleFences, ElementNamesFollowTheCounterAndFenceNamesCycleAlongARun) {
    const std::array<std::string_view, 3> fences{"Fence1", "Fence2", "Fence3"};
    const std::array<std::string_view, 2> elements{"Fence_elements1", "Fence_elements2"};
    std::set<std::string> seen;
    for (const std::uint32_t start : {1u, 2u}) {
        for (float y = -90; y < 90; y += 9.1f) {
            const land::LaneLine line = stroke({-95, y}, 180);
            std::uint32_t counter = start;
            std::vector<Prop> out;
            jungle::fences(verge_ground, far(), std::span(&line, 1), counter, out);
            EXPECT_EQ(counter, start + 16);  // spots at 5.5, 16.5, ... 170.5
            for (const Prop& p : out) {
                const float along = p.transform.translation.x + 95 - 5.5f;
                const auto spot = static_cast<std::uint32_t>(std::floor((along + 0.5f) / 11));
                const auto i = static_cast<std::uint32_t>(std::lround((along - 11.0f * static_cast<float>(spot)) / 1.72f));
                const std::uint32_t k = start + spot;
                EXPECT_TRUE(p.model == elements[k % 2] || p.model == fences[(k + i) % 3])
                    << p.model << " spot " << k << " piece " << i;
                seen.insert(p.model);
            }
        }
    }
    for (auto name : fences) EXPECT_TRUE(seen.count(std::string(name))) << name;
    for (auto name : elements) EXPECT_TRUE(seen.count(std::string(name))) << name;
}

TEST(JungleProps, TintOnTheFloorStonesAloneAndTheCountLine) {
    logging::Capture log;
    const auto props = jungle::props(default_land(), default_sampler());
    std::size_t stones = 0, crystals = 0, logs = 0, fences = 0;
    for (const Prop& p : props) {
        const bool floor = p.model.size() == 6 && p.model.starts_with("Floor");
        EXPECT_EQ(p.tint.has_value(), floor) << p.model;
        if (floor) {
            ++stones;
            EXPECT_EQ(*p.tint, ::render::Color::srgb(0.8f, 0.76f, 0.7f, 1.0f));
        }
        crystals += p.model.starts_with("Crystal");
        logs += p.model == "Tree_Fall2" || p.model == "Tree_Fall4" || p.model == "Tree_Fall5";
        fences += p.model.starts_with("Fence");
    }
    EXPECT_GT(stones, 20u);
    const auto lines = log.at(logging::Level::info, "client::battle::jungle");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message,
              "kit scenery: " + std::to_string(crystals) + " crystals, " + std::to_string(logs) + " logs, " +
                  std::to_string(fences) + " fence pieces");
    EXPECT_GT(crystals, 0u);
    EXPECT_GT(logs, 0u);
    EXPECT_GT(fences, 0u);
}

}  // namespace
