// The central plaza: the same list every time, the stair ring closing, the
// built quadrant and its exact quarter-turn copies, the clear rings and
// lanes, the frame change, and the fires among its pieces.
#include "client/battle/plaza/plaza.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "client/battle/scenery/scenery.h"
#include "default_content.h"
#include "sim/map/land.h"

namespace {

namespace plaza = client::battle::plaza;
using client::battle::basekit::Piece;
using client::view::ViewRotation;

const ViewRotation unturned{{110, 110}, 0};

const std::vector<Piece>& plain() {
    static const auto p = plaza::pieces(sim_test::default_data(), unturned);
    return p;
}

float radius_of(const Piece& p) { return std::hypot(p.transform.translation.x, p.transform.translation.z); }

TEST(Plaza, SameListEveryTimeAndOnlyTurnedByTheView) {
    EXPECT_EQ(plaza::pieces(sim_test::default_data(), unturned), plain());
    ASSERT_GT(plain().size(), 200u);
    // The unturned view's final frame change leaves every piece alone, and
    // a turned view only turns them.
    const ViewRotation turned{{110, 110}, 3};
    const auto t = plaza::pieces(sim_test::default_data(), turned);
    ASSERT_EQ(t.size(), plain().size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        ASSERT_EQ(t[i].model, plain()[i].model);
        EXPECT_EQ(plaza::into_view(plain()[i], unturned, unturned, {110, 110}), plain()[i]);
        const auto back = plaza::into_view(t[i], turned, unturned, {110, 110});
        EXPECT_NEAR(back.transform.translation.x, plain()[i].transform.translation.x, 1e-4) << i;
        EXPECT_NEAR(back.transform.translation.z, plain()[i].transform.translation.z, 1e-4) << i;
    }
}

TEST(Plaza, StairRingCloses) {
    // The stairs come first; each scale.x is 1.02 × the fit factor, and the
    // fitted widths make up the whole circle of 6.3 m.
    const std::map<std::string, float> widths{{"Stair_el1", 3.28f}, {"Stair_el2", 2.94f}, {"Stair_el3", 3.1f},
                                              {"Stair_el4", 2.13f}, {"Stair_el5", 2.21f}, {"Stair_el6", 2.1f},
                                              {"Stair_el7", 1.16f}, {"Stair_el8", 1.17f}};
    ASSERT_EQ(plain().front().model, "Stair_el5");
    float total = 0;
    std::size_t n = 0;
    for (const auto& p : plain()) {
        if (!p.model.starts_with("Stair_el")) break;
        total += widths.at(p.model) * p.transform.scale.x / 1.02f;
        EXPECT_NEAR(radius_of(p), 6.3f, 1e-4);
        ASSERT_TRUE(p.tint);
        ++n;
    }
    EXPECT_GT(n, 10u);
    EXPECT_NEAR(total, 2 * std::numbers::pi_v<float> * 6.3f, 1e-3);
}

TEST(Plaza, QuadrantBoundary) {
    EXPECT_FALSE(plaza::kept(5, 0));   // on P.y = C.y: dropped
    EXPECT_TRUE(plaza::kept(0, 5));    // on P.x = C.x: kept
    EXPECT_FALSE(plaza::kept(-0.01f, 5));
    EXPECT_FALSE(plaza::kept(5, -0.01f));
}

TEST(Plaza, CopiesAreExactQuarterTurns) {
    // The far pieces follow the near ones as four equal runs; each run is
    // the first turned by k quarter turns.
    std::size_t near = 0;
    while (near < plain().size() && radius_of(plain()[near]) < 7) ++near;
    const auto shapes = sim::map::land::shapes(sim_test::default_data());
    std::size_t copy = 0;
    // The first copy holds every piece of the kept quadrant: x >= 0, z < 0.
    while (near + copy < plain().size()) {
        const auto& t = plain()[near + copy].transform.translation;
        if (!(t.x >= 0 && t.z < 0) || radius_of(plain()[near + copy]) < 7) break;
        ++copy;
    }
    ASSERT_GT(copy, 50u);
    ASSERT_GE(plain().size(), near + 4 * copy);
    for (std::uint32_t k = 1; k < 4; ++k) {
        for (std::size_t i = 0; i < copy; ++i) {
            const Piece& a = plain()[near + i];
            const Piece& b = plain()[near + k * copy + i];
            ASSERT_EQ(a.model, b.model);
            EXPECT_EQ(plaza::into_view(a, unturned, ViewRotation{{110, 110}, k}, {110, 110}), b) << k << " " << i;
        }
    }
    // Every far piece of the copies lies in its own quadrant.
    for (std::size_t i = 0; i < 4 * copy; ++i) EXPECT_GE(radius_of(plain()[near + i]), 7.0f - 1e-3f);
    (void)shapes;
}

TEST(Plaza, TilesAndScatterKeepTheirDistances) {
    const float R = sim::map::land::shapes(sim_test::default_data()).middle_radius_m - 1;
    std::size_t tiles = 0, scatter = 0;
    for (const auto& p : plain()) {
        const float d = radius_of(p);
        if (p.model.starts_with("Floor") && p.transform.translation.y == -0.1f) {
            ++tiles;
            EXPECT_GE(d, 7.5f - 1e-3f);
            EXPECT_LT(d, R - 2 + 1e-3f);
        }
        if (p.transform.translation.y == -0.02f) {
            ++scatter;
            EXPECT_GE(std::fabs(d - 13), 2.4f - 1e-3f) << p.model;
            const float a = std::atan2(p.transform.translation.z, p.transform.translation.x);
            float m = std::fmod(a, std::numbers::pi_v<float> / 4);
            if (m < 0) m += std::numbers::pi_v<float> / 4;
            EXPECT_GE(d * std::sin(std::fmin(m, std::numbers::pi_v<float> / 4 - m)), 2.7f - 1e-3f) << p.model;
        }
    }
    EXPECT_GT(tiles, 8u);
    EXPECT_GT(scatter, 40u);
}

TEST(Plaza, FiresAreTheTorches) {
    const auto fires = client::battle::scenery::fires_of(plain());
    // Eight braziers, far pieces: two survive the quadrant, copied four times.
    EXPECT_EQ(fires.points.size(), 8u);
    for (const auto& f : fires.points) EXPECT_NEAR(std::hypot(f.x, f.y), std::hypot(26.5f, 4.3f), 1e-3);
}

TEST(PlazaRoll, InRangeAndApartFromTheBaseKitHash) {
    for (std::uint64_t k = 0; k < 3000; ++k) {
        const float v = plaza::roll(k, 23);
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
    EXPECT_NE(plaza::roll(5, 31), client::battle::basekit::hash(5, 31));
    const auto c = plaza::grid(31, 2.3f, 0, 2, -1);
    EXPECT_NEAR(c.p, (-1 + plaza::roll(0, 31) - 0.5f) * 2.3f, 1e-6);
    EXPECT_NEAR(c.q, (2 + plaza::roll(0, 32) - 0.5f) * 2.3f, 1e-6);
}

}  // namespace
