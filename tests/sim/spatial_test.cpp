#include "sim/spatial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using sim::Vec2;
using sim::ids::UnitId;
using sim::spatial::bucket_of;
using sim::spatial::BucketKey;
using sim::spatial::SpatialIndex;
using sim::state::Unit;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr std::int32_t i32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t i32_min = std::numeric_limits<std::int32_t>::min();

using Units = std::map<UnitId, Unit>;

Units units_at(const std::vector<std::pair<std::uint32_t, Vec2>>& list) {
    Units units;
    for (const auto& [id, at] : list) {
        Unit u;
        u.id = UnitId{id};
        u.position = at;
        units.emplace(u.id, u);
    }
    return units;
}

std::vector<std::uint32_t> raw(const std::vector<UnitId>& ids) {
    std::vector<std::uint32_t> out;
    for (UnitId id : ids) out.push_back(id.value);
    return out;
}

TEST(SpatialBucket, FloorsQuarterOfPositionWithSaturation) {
    struct Case {
        Vec2 at;
        BucketKey want;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{3.9f, 0}, {0, 0}},
        {{4.0f, 0}, {1, 0}},
        {{-0.1f, -0.1f}, {-1, -1}},
        {{-4.0f, -4.0001f}, {-1, -2}},
        {{219.9f, 8.0f}, {54, 2}},
        {{nan, 5.0f}, {0, 1}},
        {{inf, -inf}, {i32_max, i32_min}},
        {{1e30f, -1e30f}, {i32_max, i32_min}},
    };
    for (const Case& c : cases) {
        const BucketKey got = bucket_of(c.at);
        EXPECT_EQ(got.x, c.want.x) << c.at.x << "," << c.at.y;
        EXPECT_EQ(got.y, c.want.y) << c.at.x << "," << c.at.y;
    }
}

// A unit in every bucket from (-2, -2) to (2, 2), identifiers deliberately
// not in bucket order, plus a second unit in the centre bucket.
Units grid_units() {
    std::vector<std::pair<std::uint32_t, Vec2>> list;
    std::uint32_t id = 100;
    for (int by = -2; by <= 2; ++by) {
        for (int bx = -2; bx <= 2; ++bx) {
            list.push_back({id, Vec2{bx * 4.0f + 1.0f, by * 4.0f + 2.0f}});
            id -= 3;
        }
    }
    list.push_back({500, Vec2{3.0f, 0.5f}});
    return units_at(list);
}

std::uint32_t grid_id(int bx, int by) { return 100 - 3 * static_cast<std::uint32_t>((by + 2) * 5 + (bx + 2)); }

TEST(SpatialNear, RadiusChoosesTheSquareOfBuckets) {
    const SpatialIndex index = SpatialIndex::build(grid_units());
    const std::vector<std::uint32_t> centre = {grid_id(0, 0), 500};
    std::vector<std::uint32_t> three;
    for (int by = -1; by <= 1; ++by)
        for (int bx = -1; bx <= 1; ++bx) three.push_back(grid_id(bx, by));
    three.push_back(500);
    std::sort(three.begin(), three.end());
    std::vector<std::uint32_t> all;
    for (int by = -2; by <= 2; ++by)
        for (int bx = -2; bx <= 2; ++bx) all.push_back(grid_id(bx, by));
    all.push_back(500);
    std::sort(all.begin(), all.end());

    struct Case {
        std::string name;
        Vec2 at;
        float radius;
        std::vector<std::uint32_t> want;
    };
    const std::vector<Case> cases = {
        {"radius 0 is the own bucket", {2, 2}, 0.0f, centre},
        {"radius 0.1 is the 3x3 square", {2, 2}, 0.1f, three},
        {"radius 4 is still n = 1", {2, 2}, 4.0f, three},
        {"radius 4.01 is n = 2", {2, 2}, 4.01f, all},
        {"negative radius -5 gives nothing", {2, 2}, -5.0f, {}},
        {"radius -2 rounds up to n = 0", {2, 2}, -2.0f, centre},
        {"NaN radius is n = 0", {2, 2}, nan, centre},
        {"infinite radius is everything", {2, 2}, inf, all},
        {"no distance test: the far corner of a bucket", {0.01f, 0.01f}, 0.1f, three},
        {"corner bucket at radius 0", {-7, -7}, 0.0f, {grid_id(-2, -2)}},
        {"square clipped at the edge of the occupied area", {9, 9}, 0.5f, {grid_id(1, 1), grid_id(1, 2), grid_id(2, 1), grid_id(2, 2)}},
        {"empty area", {100, 100}, 8.0f, {}},
        {"NaN point counts as bucket (0, 0)", {nan, nan}, 0.0f, centre},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> want = c.want;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(raw(index.near(c.at, c.radius)), want) << c.name;
    }
}

TEST(SpatialNear, BucketEdgeSeparatesUnits) {
    const SpatialIndex index = SpatialIndex::build(units_at({{1, {3.9f, 0}}, {2, {4.0f, 0}}, {3, {-0.1f, -0.1f}}}));
    EXPECT_EQ(raw(index.near({3.9f, 0}, 0)), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(raw(index.near({4.0f, 0}, 0)), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(raw(index.near({-4.0f, -4.0f}, 0)), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(raw(index.near({0, 0}, 0.1f)), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST(SpatialNear, EmptyUnitMap) {
    const SpatialIndex index = SpatialIndex::build({});
    EXPECT_TRUE(index.near({0, 0}, 0).empty());
    EXPECT_TRUE(index.near({5, 5}, 100).empty());
    EXPECT_TRUE(index.near({5, 5}, inf).empty());
}

TEST(SpatialNear, EveryUnitCountsWhateverItsState) {
    Units units = units_at({{7, {1, 1}}, {8, {1.5f, 1}}, {9, {2, 2}}});
    units.at(UnitId{7}).hp = 0;
    units.at(UnitId{8}).owner = sim::ids::Owner::neutral();
    units.at(UnitId{9}).kind = "anything";
    EXPECT_EQ(raw(SpatialIndex::build(units).near({0, 0}, 0)), (std::vector<std::uint32_t>{7, 8, 9}));
}

// Units far off the map land in saturated buckets at the ends of the i32
// range; their neighbours lie outside it and must simply be absent.
TEST(SpatialNear, SaturatedBucketsAtTheEdgesOfTheRange) {
    const SpatialIndex index = SpatialIndex::build(units_at({
        {1, {1e30f, 1e30f}},
        {2, {-1e30f, -1e30f}},
        {3, {inf, 0}},
        {4, {0, 0}},
    }));
    struct Case {
        std::string name;
        Vec2 at;
        float radius;
        std::vector<std::uint32_t> want;
    };
    const std::vector<Case> cases = {
        {"top corner", {1e30f, 1e30f}, 1.0f, {1}},
        {"bottom corner", {-1e30f, -1e30f}, 8.0f, {2}},
        {"right edge", {1e20f, 0}, 1.0f, {3}},
        {"origin", {0, 0}, 1.0f, {4}},
        {"infinite radius from the top corner", {1e30f, 1e30f}, inf, {1, 3, 4}},
        // n saturates at the i32 maximum, one bucket short of the lowest one.
        {"infinite radius from the middle", {0, 0}, inf, {1, 3, 4}},
        {"largest finite radius", {0, 0}, std::numeric_limits<float>::max(), {1, 3, 4}},
        {"infinite radius from bucket (-1, -1)", {-0.5f, -0.5f}, inf, {2, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(raw(index.near(c.at, c.radius)), c.want) << c.name;
}

// Against the definition itself: a unit is listed exactly when its bucket is
// within n of the point's bucket on both axes. Random crowds of varied
// density and radii from nothing to the whole map take both the lookup walk
// and the walk over existing buckets.
TEST(SpatialNear, MatchesBucketDefinitionOnRandomCrowds) {
    std::mt19937 rng(20261217);
    for (int round = 0; round < 60; ++round) {
        const int count = 1 + static_cast<int>(rng() % 400);
        const float span = 4.0f + static_cast<float>(rng() % 300);
        std::uniform_real_distribution<float> coord(-span, span);
        std::vector<std::pair<std::uint32_t, Vec2>> list;
        std::uint32_t id = 1;
        for (int i = 0; i < count; ++i) {
            id += 1 + rng() % 5;
            list.push_back({id, Vec2{coord(rng), coord(rng)}});
        }
        const Units units = units_at(list);
        const SpatialIndex index = SpatialIndex::build(units);
        for (int q = 0; q < 20; ++q) {
            const Vec2 at{coord(rng), coord(rng)};
            const float radius = std::uniform_real_distribution<float>(-3.0f, 2.5f * span)(rng);
            const std::int64_t n = static_cast<std::int64_t>(std::ceil(radius * 0.25f));
            const BucketKey c = bucket_of(at);
            std::vector<std::uint32_t> want;
            for (const auto& [uid, u] : units) {
                const BucketKey b = bucket_of(u.position);
                if (std::llabs(std::int64_t{b.x} - c.x) <= n && std::llabs(std::int64_t{b.y} - c.y) <= n)
                    want.push_back(uid.value);
            }
            ASSERT_EQ(raw(index.near(at, radius)), want)
                << "round " << round << " point " << at.x << "," << at.y << " radius " << radius;
        }
    }
}

}  // namespace

namespace {

// The unsorted walks hand out exactly what `near` lists, with the position
// of each unit, and the buckets of a square hand out the same entries, on
// crowds dense enough for the dense bucket table and sparse enough
// (far-flung units) for the hash lookups.
TEST(SpatialVisit, MatchesNearOnRandomCrowds) {
    std::mt19937 rng(20261218);
    for (int round = 0; round < 40; ++round) {
        const int count = 1 + static_cast<int>(rng() % 300);
        const float span = round % 4 == 3 ? 1e6f : 4.0f + static_cast<float>(rng() % 200);
        std::uniform_real_distribution<float> coord(-span, span);
        std::vector<std::pair<std::uint32_t, Vec2>> list;
        std::uint32_t id = 1;
        for (int i = 0; i < count; ++i) {
            id += 1 + rng() % 3;
            list.push_back({id, Vec2{coord(rng), coord(rng)}});
        }
        const Units units = units_at(list);
        const SpatialIndex index = SpatialIndex::build(units);
        for (int q = 0; q < 20; ++q) {
            const Vec2 at{coord(rng), coord(rng)};
            const float radius = std::uniform_real_distribution<float>(-3.0f, 40.0f)(rng);
            const std::vector<UnitId> want = index.near(at, radius);
            std::vector<std::uint32_t> seen, entries;
            index.visit(at, radius, [&](UnitId uid, const Unit& u, Vec2 pos) {
                EXPECT_EQ(&u, &units.at(uid));
                EXPECT_EQ(pos, u.position);
                seen.push_back(uid.value);
            });
            index.each_bucket_of(at, radius, [&](std::uint32_t b) {
                const auto [begin, end] = index.entries_of(b);
                for (std::uint32_t e = begin; e < end; ++e) {
                    EXPECT_EQ(index.position_at(e), index.unit_at(e).position);
                    entries.push_back(index.id_at(e).value);
                }
            });
            std::sort(seen.begin(), seen.end());
            std::sort(entries.begin(), entries.end());
            ASSERT_EQ(seen, raw(want)) << "round " << round << " query " << q;
            ASSERT_EQ(entries, raw(want)) << "round " << round << " query " << q;
        }
    }
}

}  // namespace

namespace {

// Walked ring by ring to the end, the units are exactly those `near` lists;
// each ring hands out only units of its own square outline, so that once
// ring k is through every unit still to come stands more than 4k m off on
// one axis, which is what callers stopping early rely on; and a `done` that
// answers true ends the walk at once.
TEST(SpatialVisitRings, RingsCoverTheSquareFromTheInsideOut) {
    std::mt19937 rng(20261219);
    for (int round = 0; round < 40; ++round) {
        const int count = 1 + static_cast<int>(rng() % 300);
        const float span = round % 4 == 3 ? 1e6f : 4.0f + static_cast<float>(rng() % 200);
        std::uniform_real_distribution<float> coord(-span, span);
        std::vector<std::pair<std::uint32_t, Vec2>> list;
        for (int i = 0; i < count; ++i) list.push_back({static_cast<std::uint32_t>(i + 1), Vec2{coord(rng), coord(rng)}});
        const auto list_at = [&](std::uint32_t id) { return list[id - 1].second; };
        Units units = units_at(list);
        // Three seats and the wild; some walking somewhere, some of those
        // engaged. Every other round the owners hold bands 8 m wide, so
        // that whole buckets are one owner's, with a stray here and there
        // (the band through a signed integer: a negative float cast
        // straight to unsigned is undefined).
        for (auto& [id, u] : units) {
            const std::uint32_t band =
                round % 2 == 1 && id.value % 7 != 0
                    ? static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(u.position.x / 8.0f))) % 4
                    : id.value;
            u.owner = band % 4 == 0 ? sim::ids::Owner::neutral()
                                    : sim::ids::Owner::of_seat(static_cast<std::uint8_t>(band % 4));
            if (id.value % 3 != 0) u.goal = u.position;
            u.engaged = id.value % 5 == 0;
        }
        const SpatialIndex index = SpatialIndex::build(units);
        // Seat 0 owns no unit here, so leaving it out walks every unit.
        const auto every_ring = [&](Vec2 point, float r, auto&& fn, auto&& done) {
            index.visit_rings_of_others(point, r, sim::ids::Owner::of_seat(0), fn, done,
                                        [](const BucketKey&) { return false; });
        };
        for (int q = 0; q < 20; ++q) {
            const Vec2 at{coord(rng), coord(rng)};
            const float radius = std::uniform_real_distribution<float>(-3.0f, 40.0f)(rng);
            const BucketKey centre = bucket_of(at);

            // Leaving an owner out hands out the others in the same order,
            // with the same rings asked about.
            for (const auto& owner : {sim::ids::Owner::neutral(), sim::ids::Owner::of_seat(2)}) {
                std::vector<std::uint32_t> all, others;
                std::vector<std::int64_t> all_rings, others_rings;
                const auto stop_at = static_cast<std::int64_t>(rng() % 4);
                every_ring(
                    at, radius,
                    [&](UnitId uid, const Unit& u, Vec2) {
                        if (!(u.owner == owner)) all.push_back(uid.value);
                    },
                    [&](std::int64_t k) {
                        all_rings.push_back(k);
                        return k == stop_at;
                    });
                index.visit_rings_of_others(
                    at, radius, owner,
                    [&](UnitId uid, const Unit& u, Vec2) {
                        EXPECT_FALSE(u.owner == owner);
                        others.push_back(uid.value);
                    },
                    [&](std::int64_t k) {
                        others_rings.push_back(k);
                        return k == stop_at;
                    },
                    [](const BucketKey&) { return false; });
                ASSERT_EQ(others, all) << "round " << round << " query " << q;
                ASSERT_EQ(others_rings, all_rings) << "round " << round << " query " << q;

                // Buckets the caller passes over are left out whole, the
                // rest come as before.
                const auto odd = [](const BucketKey& b) { return ((std::int64_t{b.x} + b.y) & 1) != 0; };
                std::vector<std::uint32_t> even, want;
                for (const std::uint32_t id : all)
                    if (!odd(bucket_of(list_at(id)))) want.push_back(id);
                index.visit_rings_of_others(
                    at, radius, owner, [&](UnitId uid, const Unit&, Vec2) { even.push_back(uid.value); },
                    [&](std::int64_t k) { return k == stop_at; }, odd);
                ASSERT_EQ(even, want) << "round " << round << " query " << q;
            }
            std::vector<std::uint32_t> seen;
            std::int64_t ring = 0;
            bool asked = false;
            every_ring(
                at, radius,
                [&](UnitId uid, const Unit& u, Vec2 pos) {
                    EXPECT_EQ(pos, u.position);
                    seen.push_back(uid.value);
                    if (!asked) return;
                    const BucketKey b = bucket_of(pos);
                    const std::int64_t dist = std::max(std::abs(std::int64_t{b.x} - centre.x),
                                                       std::abs(std::int64_t{b.y} - centre.y));
                    EXPECT_EQ(dist, ring) << "round " << round << " query " << q;
                },
                [&](std::int64_t k) {
                    EXPECT_EQ(k, asked ? ring : 0);
                    asked = true;
                    ring = k + 1;
                    return false;
                });
            std::sort(seen.begin(), seen.end());
            ASSERT_EQ(seen, raw(index.near(at, radius))) << "round " << round << " query " << q;

            // Stopped after the first ring: the point's own bucket only.
            std::vector<std::uint32_t> first;
            bool walked = false;
            every_ring(
                at, radius, [&](UnitId uid, const Unit&, Vec2) { first.push_back(uid.value); },
                [&](std::int64_t) {
                    walked = true;
                    return true;
                });
            if (!walked) continue;  // a wide square over few buckets: visited whole
            std::vector<std::uint32_t> own;
            for (const auto& [id, at_] : list)
                if (bucket_of(at_) == centre) own.push_back(id);
            std::sort(first.begin(), first.end());
            EXPECT_EQ(first, own) << "round " << round << " query " << q;
        }
    }
}

}  // namespace
