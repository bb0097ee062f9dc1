#include "sim/map/land.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <vector>

#include "data/load.h"
#include "sim/map/geometry.h"

namespace {

using sim::Vec2;
using sim::map::geometry::rotate_quarters;
using namespace sim::map::land;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The shipped map, loaded once: most land questions only make sense on a
// real layout.
const data::model::GameData& game_data() {
    static const data::model::GameData gd = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) throw std::runtime_error(loaded.error().message());
        return loaded->data;
    }();
    return gd;
}

const Shapes& default_shapes() {
    static const Shapes sh = shapes(game_data());
    return sh;
}

// The full height of a point, as the client computes it.
float full_height(const Shapes& sh, Vec2 p) {
    Zones z = zones_of(sh, p);
    visual(z, p);
    return height_of(z, p);
}

// ---------------------------------------------------------------- noise

TEST(LandNoise, LatticeValuesAtTheOriginMatchTheirGoldens) {
    // Seed 0 gives salts 0, 584449537 and 1085406283 to the three octaves.
    EXPECT_EQ(detail::lattice(0, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(detail::lattice(0, 0, 584449537u), 0.2015f);
    EXPECT_FLOAT_EQ(detail::lattice(0, 0, 1085406283u), 0.26404f);
    // At (0, 0) every octave returns its lattice value, so fbm is their sum.
    EXPECT_NEAR(fbm(0, 0, 0), 0.100056f, 1e-6f);
}

TEST(LandNoise, OctaveHitsLatticeAtIntegersAndBlendsBetween) {
    const std::uint32_t salt = 83492791u * 181u;
    for (std::int32_t i : {-3, 0, 7}) {
        for (std::int32_t j : {-1, 0, 12}) {
            const auto ui = static_cast<std::uint32_t>(i);
            const auto uj = static_cast<std::uint32_t>(j);
            const float x = static_cast<float>(i);
            const float y = static_cast<float>(j);
            EXPECT_EQ(detail::value_noise(x, y, salt), detail::lattice(ui, uj, salt)) << i << ' ' << j;
            // Half way along x the smoothstep weight is exactly 0.5.
            const float c00 = detail::lattice(ui, uj, salt);
            const float c10 = detail::lattice(ui + 1u, uj, salt);
            EXPECT_FLOAT_EQ(detail::value_noise(x + 0.5f, y, salt), c00 + (c10 - c00) * 0.5f) << i << ' ' << j;
        }
    }
}

TEST(LandNoise, FbmGoldens) {
    // Pinned bit for bit: the client draws the same noise.
    struct Case {
        float x, y;
        std::uint32_t seed;
        float want;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 0, 0.605733156f},
        {-12.34f, 56.78f, 181, 0.546967745f},
        {1000.25f, -3.5f, 0xffffffffu, 0.657682717f},
        // Saturated lattice coordinates wrap on u32 instead of overflowing.
        {1e30f, -1e30f, 7, 0.774439514f},
    };
    for (const Case& c : cases) EXPECT_EQ(fbm(c.x, c.y, c.seed), c.want) << c.x << ' ' << c.y << ' ' << c.seed;
}

TEST(LandNoise, FbmStaysInUnitIntervalAndRepeats) {
    const std::uint32_t seeds[] = {0, 1, 3, 11, 97, 187, 225, 0x7fffffffu, 0xffffffffu};
    for (std::uint32_t seed : seeds) {
        for (float x = -300.0f; x < 300.0f; x += 1.37f) {
            for (float y = -40.0f; y < 40.0f; y += 0.53f) {
                const float v = fbm(x, y, seed);
                ASSERT_GE(v, 0.0f) << x << ' ' << y << ' ' << seed;
                ASSERT_LT(v, 1.0f) << x << ' ' << y << ' ' << seed;
                ASSERT_EQ(v, fbm(x, y, seed));
            }
        }
        for (float big : {2147483520.0f, 2147483648.0f, -2147483648.0f, 3.0e38f, -3.0e38f}) {
            const float v = fbm(big, -big, seed);
            EXPECT_GE(v, 0.0f) << big;
            EXPECT_LT(v, 1.0f) << big;
        }
    }
}

// ------------------------------------------------------------- helpers

TEST(LandHelpers, SmoothMin) {
    struct Case {
        float a, b, k, want;
    };
    const Case cases[] = {
        {1.0f, 100.0f, 7.0f, 1.0f},         // far apart: the smaller
        {100.0f, -3.0f, 7.0f, -3.0f},       // either order
        {5.0f, 5.0f, 7.0f, 5.0f - 1.75f},   // equal: a - k / 4
        {-2.0f, -2.0f, 1.8f, -2.0f - 0.45f},
        {missing, 4.0f, 7.0f, 4.0f},        // a missing: b
        {4.0f, missing, 7.0f, 4.0f},        // b missing: a
        {missing, missing, 7.0f, missing},  // both missing stay missing
        {std::numeric_limits<float>::infinity(), 2.0f, 7.0f, 2.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(smooth_min(c.a, c.b, c.k), c.want) << c.a << ' ' << c.b;
}

TEST(LandHelpers, SmoothstepClampsAndEases) {
    EXPECT_EQ(smoothstep(2, 4, 1), 0.0f);
    EXPECT_EQ(smoothstep(2, 4, 3), 0.5f);
    EXPECT_EQ(smoothstep(2, 4, 9), 1.0f);
    EXPECT_FLOAT_EQ(smoothstep(0, 1, 0.25f), 0.15625f);
    EXPECT_EQ(smoothstep(4, 2, 3.5f), smoothstep(2, 4, 2.5f));  // reversed edges fall
}

TEST(LandHelpers, CanonicalTurnsIntoTheSeatZeroQuarter) {
    const Vec2 c{110, 110};
    struct Case {
        Vec2 p, want;
    };
    const Case cases[] = {
        {{111, 109}, {111, 109}},  // already there
        {{109, 109}, {111, 109}},  // one turn
        {{109, 111}, {111, 109}},  // two turns
        {{111, 111}, {111, 109}},  // three turns
        {{110, 115}, {110, 105}},  // on the vertical axis above the centre
        {{110, 110}, {110, 110}},  // the centre: no turn gets y < cy
    };
    for (const Case& k : cases) EXPECT_EQ(canonical(k.p, c), k.want) << k.p.x << ' ' << k.p.y;
    const Vec2 n = canonical({nan, 3}, c);
    EXPECT_TRUE(std::isnan(n.x));
    EXPECT_EQ(n.y, 3.0f);
}

TEST(LandHelpers, PolygonDistanceIsSignedAndMissingWhenEmpty) {
    const std::vector<Vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(polygon_distance({5, 5}, square), -5.0f);
    EXPECT_EQ(polygon_distance({5, 2}, square), -2.0f);
    EXPECT_EQ(polygon_distance({15, 5}, square), 5.0f);
    EXPECT_EQ(polygon_distance({13, 14}, square), 5.0f);  // nearest is a corner
    EXPECT_EQ(polygon_distance({5, 5}, {}), missing);

    const Shapes& sh = default_shapes();
    EXPECT_LT(polygon_distance({190, 30}, sh.courtyard), 0.0f);
    EXPECT_GT(polygon_distance({110, 110}, sh.courtyard), 0.0f);
}

TEST(LandHelpers, SeamFadeAndStreamOnTheSeams) {
    const Vec2 c{110, 110};
    for (float t : {0.0f, 13.5f, 60.25f, 109.0f, 150.0f, 219.5f}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(seam_fade(c.x, t, c.x, c.y), 0.0f);
        EXPECT_EQ(seam_fade(t, c.y, c.x, c.y), 0.0f);
        EXPECT_GE(stream_field(c.x, t, c.x, c.y), 0.1f);
        EXPECT_GE(stream_field(t, c.y, c.x, c.y), 0.1f);
    }
    EXPECT_EQ(seam_fade(c.x + 20, c.y - 30, c.x, c.y), 1.0f);
    EXPECT_EQ(seam_fade(c.x + 9, c.y - 30, c.x, c.y), 0.5f);
}

// -------------------------------------------------------------- shapes

TEST(LandShapes, BuildsTheQuarterFromTheLayout) {
    const auto& map = game_data().map;
    const Shapes& sh = default_shapes();
    ASSERT_EQ(sh.lanes.size(), 4u);
    EXPECT_EQ(sh.lanes[0].line, (std::vector<Vec2>{{166, 54}, {159, 61}}));
    EXPECT_EQ(sh.lanes[0].half_width_m, map.gate_passage_m / 2);  // widths are full widths
    EXPECT_EQ(sh.lanes[1].half_width_m, map.main_corridor_width_m / 2);
    EXPECT_EQ(sh.den_paths[0].half_width_m, map.layout.dens[0].path_width_m / 2);
    EXPECT_EQ(sh.lanes[2].line.size(), map.layout.side_corridor.size());
    EXPECT_EQ(sh.lanes[3].line.size(), map.layout.side_connector.size());
    EXPECT_EQ(sh.den_paths.size(), map.layout.dens.size());
    // Each den's clearing, then its lobes.
    ASSERT_EQ(sh.den_circles.size(), 3u);
    EXPECT_EQ(sh.den_circles[1].centre, (Vec2{197, 93}));
    EXPECT_EQ(sh.centre, (Vec2{110, 110}));
    EXPECT_EQ(sh.middle_radius_m, 32.0f);

    // The pool lies 11 m behind the wonder, on the side away from the gate.
    EXPECT_NEAR(sim::map::geometry::length(sh.pool_centre - sh.wonder), 11.0f, 1e-5f);
    EXPECT_GT(sim::map::geometry::length(sh.pool_centre - sh.gate), sim::map::geometry::length(sh.wonder - sh.gate));
    EXPECT_NEAR(sim::map::geometry::dot(sh.pool_across, sh.gate - sh.wonder), 0.0f, 1e-4f);
}

TEST(LandShapes, ClosedSideCorridorsDropTheirLanesButKeepTheirTowers) {
    data::model::GameData gd = game_data();
    gd.map.side_corridors_open = false;
    const Shapes sh = shapes(gd);
    EXPECT_EQ(sh.lanes.size(), 2u);
    const auto& l = gd.map.layout;
    ASSERT_EQ(sh.spots.size(), l.main_corridor_towers.size() + l.side_corridor_towers.size() + 2);
    for (const auto& t : l.side_corridor_towers) {
        bool found = false;
        for (Vec2 s : sh.spots) found = found || s == Vec2{t[0], t[1]};
        EXPECT_TRUE(found) << t[0] << ' ' << t[1];
    }
    EXPECT_EQ(sh.spots[sh.spots.size() - 2], sh.gate);
    EXPECT_EQ(sh.spots.back(), sh.forecourt.centre);
    // A side tower's spot distance is zero whether its corridor is open or not.
    const Vec2 tower{l.side_corridor_towers[0][0], l.side_corridor_towers[0][1]};
    EXPECT_EQ(frame_zones(sh, tower).spot, 0.0f);
}

// --------------------------------------------------------------- zones

TEST(LandZones, FrameZonesMeasureEachFeature) {
    const Shapes& sh = default_shapes();
    const Vec2 u = sim::map::geometry::unit_or_zero(sh.gate - sh.wonder);
    struct Case {
        const char* name;
        Vec2 p;
        float Zones::*field;
        float want;
    };
    const Case cases[] = {
        {"wonder", sh.wonder, &Zones::wonder, 0},
        {"spine at the wonder", sh.wonder, &Zones::spine, 0},
        {"spine half way", sh.wonder + (sh.gate - sh.wonder) * 0.5f, &Zones::spine, 0},
        {"gate", sh.gate, &Zones::gate, 0},
        {"gate on the wall", sh.gate, &Zones::wall, 0},
        {"gate is a spot", sh.gate, &Zones::spot, 0},
        {"forecourt centre", sh.forecourt.centre, &Zones::forecourt, -9},
        {"middle", sh.centre, &Zones::middle, -32},
        {"pad", sh.spawn_pads[0], &Zones::pad, 0},
        {"pad path start", sh.spawn_pads[0] + sim::map::geometry::unit_or_zero(sh.gate - sh.spawn_pads[0]) * 2.5f,
         &Zones::pad_path, 0},
        {"den clearing", {190, 100}, &Zones::den, -8},
        {"den lobe", {197, 93}, &Zones::den, -5},
        {"pool centre", sh.pool_centre, &Zones::pool, 0},
        // The pool is an ellipse reaching 1.45 times as far across the
        // wonder-gate line as along it.
        {"pool along", sh.pool_centre + u * 2.0f, &Zones::pool, 2},
        {"pool across", sh.pool_centre + sh.pool_across * 2.9f, &Zones::pool, 2},
        {"edge is set by zones_of only", {-5, 100}, &Zones::edge, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(frame_zones(sh, c.p).*c.field, c.want, 2e-5f) << c.name;
    EXPECT_LT(frame_zones(sh, {190, 30}).open, 0.0f);  // the courtyard is open ground
    EXPECT_GT(frame_zones(sh, {40, 30}).open, 0.0f);   // seat 0's frame has nothing there
}

TEST(LandZones, MissingListsGiveMissingDistances) {
    Shapes sh;
    sh.centre = {50, 50};
    sh.size_m = 100;
    sh.middle_radius_m = 10;
    sh.forecourt = {{80, 20}, 5};
    sh.wonder = {90, 10};
    sh.gate = {70, 30};
    sh.lanes.push_back({{}, 4});  // an empty lane never opens anything
    const Zones z = zones_of(sh, {20, 20});
    EXPECT_EQ(z.lane, missing);
    EXPECT_EQ(z.lane_ratio, missing);
    EXPECT_EQ(z.den, missing);
    EXPECT_EQ(z.spot, missing);
    EXPECT_EQ(z.pad, missing);
    EXPECT_EQ(z.pad_path, missing);
    EXPECT_EQ(z.courtyard, missing);
    // Open ground then comes from the forecourt of the nearest quarter
    // ((20, 20) is (80, 20) turned three times) and the middle circle.
    EXPECT_LT(z.open, 0.0f);
    EXPECT_TRUE(std::isfinite(full_height(sh, {20, 20})));
    EXPECT_TRUE(std::isfinite(full_height(sh, {3, 60})));
}

TEST(LandZones, ZonesOfTakesTheNearestQuarterAndTheMapEdge) {
    const Shapes& sh = default_shapes();
    for (unsigned k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Zones z = zones_of(sh, rotate_quarters(sh.gate, sh.centre, k));
        EXPECT_EQ(z.gate, 0.0f);
        EXPECT_NEAR(z.wall, 0.0f, 2e-5f);
        // The pool centre is not on the quarter-metre lattice: its turns round.
        EXPECT_NEAR(zones_of(sh, rotate_quarters(sh.pool_centre, sh.centre, k)).pool, 0.0f, 1e-4f);
    }
    EXPECT_EQ(zones_of(sh, {-5, 100}).edge, 5.0f);
    EXPECT_EQ(zones_of(sh, {110, 110}).edge, -110.0f);
    EXPECT_EQ(zones_of(sh, {3, 200}).edge, -3.0f);
    // The stream is the unturned point's.
    const Vec2 p{40.5f, 170.25f};
    EXPECT_EQ(zones_of(sh, p).stream, stream_field(p.x, p.y, 110, 110));
}

TEST(LandZones, FourFoldSymmetry) {
    const Shapes& sh = default_shapes();
    // Quarter turns about (110, 110) are exact on a quarter-metre lattice, so
    // the four images of p and of its turn are the same four points and every
    // minimum over them agrees bit for bit.
    for (float x = -20.0f; x < 240.0f; x += 6.25f) {
        for (float y = -20.0f; y < 240.0f; y += 5.5f) {
            const Vec2 p{x, y};
            const Zones a = zones_of(sh, p);
            for (unsigned k = 1; k < 4; ++k) {
                const Zones b = zones_of(sh, rotate_quarters(p, sh.centre, k));
                ASSERT_EQ(a.open, b.open) << x << ' ' << y << ' ' << k;
                ASSERT_EQ(a.lane, b.lane) << x << ' ' << y << ' ' << k;
                ASSERT_EQ(a.pool, b.pool) << x << ' ' << y << ' ' << k;
                ASSERT_EQ(a.edge, b.edge) << x << ' ' << y << ' ' << k;
            }
        }
    }
    // Elsewhere the turn itself rounds, so the images differ in their last
    // bits and the minima agree only to that rounding.
    for (float x = -20.0f; x < 240.0f; x += 6.25f) {
        for (float y = -20.0f; y < 240.0f; y += 5.5f) {
            const Vec2 p{x + 0.1234567f, y + 0.7654321f};
            EXPECT_NEAR(zones_of(sh, p).open, zones_of(sh, rotate_quarters(p, sh.centre, 1)).open, 1e-4f)
                << p.x << ' ' << p.y;
        }
    }
}

// --------------------------------------------------------------- water

TEST(LandWater, PoolCentreIsDeepWaterInEveryQuarter) {
    const Shapes& sh = default_shapes();
    ASSERT_LT(zones_of(sh, sh.pool_centre).open, 0.0f);
    for (unsigned k = 0; k < 4; ++k) {
        const Vec2 p = rotate_quarters(sh.pool_centre, sh.centre, k);
        EXPECT_TRUE(deep_water(sh, p)) << k;
        EXPECT_EQ(pool(zones_of(sh, p), p), -1.25f) << k;
    }
    // Open ground away from the pool is dry.
    for (Vec2 p : {sh.wonder, sh.gate, sh.forecourt.centre, sh.centre}) EXPECT_FALSE(deep_water(sh, p));
}

TEST(LandWater, MapWithoutDensKeepsFiniteGroundAndItsPools) {
    // Without dens the den distance is missing; the stream jitter feeds it
    // to the noise, whose finer octaves scale it to infinity. The ground
    // must still be finite and the pools still water.
    data::model::GameData gd = game_data();
    gd.map.layout.dens.clear();
    const Shapes sh = shapes(gd);
    for (float x = -10.0f; x < 230.0f; x += 7.5f) {
        for (float y = -10.0f; y < 230.0f; y += 7.5f) {
            ASSERT_TRUE(std::isfinite(full_height(sh, {x, y}))) << x << ' ' << y;
        }
    }
    for (unsigned k = 0; k < 4; ++k) EXPECT_TRUE(deep_water(sh, rotate_quarters(sh.pool_centre, sh.centre, k))) << k;
}

TEST(LandWater, QuickRejectionNeverChangesTheAnswer) {
    // deep_water skips the zone evaluation far from pools, stream and
    // ridges; over every cell centre of the shipped map the shortcut must
    // agree with the full evaluation.
    const Shapes& sh = default_shapes();
    int water = 0;
    for (int row = 0; row < 220; ++row) {
        for (int column = 0; column < 220; ++column) {
            const Vec2 p{static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f};
            Zones z = zones_of(sh, p);
            visual(z, p);
            const float dip = z.open <= 0.0f ? channel(z) * -0.62f : 0.0f;
            const bool full = height_of(z, p) - dip < -0.45f;
            ASSERT_EQ(deep_water(sh, p), full) << p.x << ' ' << p.y;
            water += full;
        }
    }
    // The water the client draws on the shipped map: change it deliberately.
    EXPECT_EQ(water, 760);
}

TEST(LandWater, HeightAndWaterGoldensOnTheShippedMap) {
    // This is the ground the client draws and the water units walk around.
    // The values are pinned bit for bit: a change here must be deliberate,
    // and it changes the drawn land and the grid's water together.
    struct Case {
        Vec2 p;
        float height;
        bool deep;
    };
    const Case cases[] = {
        {{199.778168f, 20.2218266f}, -1.25f, true},     // the pool
        {{20.2199993f, 199.779999f}, -1.25f, true},     // seat 2's pool
        {{197.25f, 22.75f}, -0.263635278f, false},      // the pool's bank
        {{190.0f, 30.0f}, 0.800000012f, false},         // the wonder's terrace
        {{187.5f, 32.5f}, 0.564934969f, false},         // its ramp toward the gate
        {{183.25f, 67.75f}, 0.0553831533f, false},      // the foot of the wall
        {{159.0f, 61.0f}, 0.0f, false},                 // the forecourt
        {{95.5f, 3.5f}, -1.60012472f, true},            // a woods hollow
        {{148.5f, 48.5f}, -0.850000024f, true},         // the stream bed
        {{175.5f, 120.25f}, 2.12477183f, false},        // woods by a lane
        {{-5.0f, 100.0f}, 2.65471292f, false},          // the rim outside the map
    };
    const Shapes& sh = default_shapes();
    for (const Case& c : cases) {
        EXPECT_EQ(full_height(sh, c.p), c.height) << c.p.x << ' ' << c.p.y << ' ' << std::setprecision(9) << full_height(sh, c.p);
        EXPECT_EQ(deep_water(sh, c.p), c.deep) << c.p.x << ' ' << c.p.y;
    }
}

}  // namespace
