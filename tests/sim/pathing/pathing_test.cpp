#include "sim/pathing/pathing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "sim/map/map.h"
#include "builders.h"

namespace {

using sim::Vec2;
using sim::map::MapGeometry;
using sim::map::grid::Cell;
using sim::pathing::FlowField;
using sim::pathing::GateAccess;
using sim::pathing::Pathing;

constexpr std::int32_t side = 10;

MapGeometry open_map() { return sim_test::open_map(side); }

// The centre of the n-th cell, row-major.
Vec2 nth(std::int32_t n) {
    return {static_cast<float>(n % side) + 0.5f, static_cast<float>(n / side) + 0.5f};
}

// Every right tells two accesses apart: a field the comparison missed would
// let walkers of different rights share one cached field.
TEST(GateAccessEquality, EveryFieldCounts) {
    const GateAccess base;
    EXPECT_EQ(base, GateAccess{});
    const auto changed = [&](auto change) {
        GateAccess a = base;
        change(a);
        return a;
    };
    const GateAccess others[] = {
        changed([](GateAccess& a) { a.gates_open[0] = true; }),
        changed([](GateAccess& a) { a.gates_open[3] = true; }),
        changed([](GateAccess& a) { a.woods_cost = 1; }),
        changed([](GateAccess& a) { a.woods_cost = 256; }),
        changed([](GateAccess& a) { a.bastions_open[0] = 1; }),
        changed([](GateAccess& a) { a.bastions_open[3] = 128; }),
        changed([](GateAccess& a) { a.own_gate = true; }),
        changed([](GateAccess& a) { a.body = 4; }),
    };
    for (std::size_t i = 0; i < std::size(others); ++i) {
        EXPECT_NE(others[i], base) << "change " << i;
        EXPECT_EQ(others[i], GateAccess(others[i])) << "change " << i;
    }
}

TEST(Pathing, KeysOnCellSeatRightsAndBound) {
    const MapGeometry map = open_map();
    Pathing cache;
    const GateAccess access;
    const auto first = cache.field(map, {2.1f, 3.9f}, 0, access);
    EXPECT_EQ(first->goal(), (Cell{2, 3}));
    // Any point of the same cell hits.
    EXPECT_EQ(cache.field(map, {2.9f, 3.0f}, 0, access), first);

    GateAccess woods = access;
    woods.woods_cost = 1000;
    GateAccess wide = access;
    wide.body = 1;
    GateAccess gate = access;
    gate.gates_open[3] = true;
    const std::shared_ptr<const FlowField> others[] = {
        cache.field(map, {2.5f, 3.5f}, 1, access),
        cache.field(map, {2.5f, 3.5f}, 0, woods),
        cache.field(map, {2.5f, 3.5f}, 0, wide),
        cache.field(map, {2.5f, 3.5f}, 0, gate),
    };
    for (const auto& f : others) EXPECT_NE(f, first);
    EXPECT_EQ(cache.unbounded_size(), 5u);
    EXPECT_EQ(cache.bounded_size(), 0u);

    // Bounded fields live in their own queue, one entry per bound.
    const auto b8 = cache.field_within(map, {2.5f, 3.5f}, 0, access, 8);
    EXPECT_NE(b8, first);
    EXPECT_NE(cache.field_within(map, {2.5f, 3.5f}, 0, access, 9), b8);
    EXPECT_EQ(cache.field_within(map, {2.5f, 3.5f}, 0, access, 8), b8);
    EXPECT_EQ(cache.lookup(map, {2.5f, 3.5f}, 0, access, std::nullopt), first);
    EXPECT_EQ(cache.unbounded_size(), 5u);
    EXPECT_EQ(cache.bounded_size(), 2u);
}

TEST(Pathing, OffGridGoalsShareOneEmptyField) {
    const MapGeometry map = open_map();
    Pathing cache;
    const auto a = cache.field(map, {-5.0f, -5.0f}, 0, GateAccess{});
    const auto b = cache.field(map, {1e9f, 3.0f}, 0, GateAccess{});
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a->goal().has_value());
    EXPECT_FALSE(a->next_point(map.grid, nth(0)).has_value());
    EXPECT_FALSE(a->metres_from(map.grid, nth(0)).has_value());
    EXPECT_EQ(cache.unbounded_size(), 1u);
}

TEST(Pathing, EvictsTheLeastRecentlyUsedField) {
    const MapGeometry map = open_map();
    const GateAccess access;
    for (const bool touch_oldest : {false, true}) {
        Pathing cache;
        std::vector<std::shared_ptr<const FlowField>> held;
        for (std::int32_t n = 0; n < 64; ++n) held.push_back(cache.field(map, nth(n), 0, access));
        EXPECT_EQ(cache.unbounded_size(), 64u);
        if (touch_oldest) {
            EXPECT_EQ(cache.field(map, nth(0), 0, access), held[0]);
        }
        cache.field(map, nth(64), 0, access);  // the 65th distinct field
        EXPECT_EQ(cache.unbounded_size(), 64u);
        // The least recently used entry went; a hit on the oldest saved it.
        const std::int32_t gone = touch_oldest ? 1 : 0;
        const std::int32_t kept = touch_oldest ? 0 : 1;
        EXPECT_EQ(cache.field(map, nth(kept), 0, access), held[kept]) << touch_oldest;
        EXPECT_NE(cache.field(map, nth(gone), 0, access), held[gone]) << touch_oldest;
        // A dropped field lives on with its holders.
        EXPECT_EQ(held[gone]->goal(), (Cell{gone % side, gone / side}));
    }
}

TEST(Pathing, BoundedQueueHoldsTwoHundredFiftySixFields) {
    const MapGeometry map = open_map();
    Pathing cache;
    const GateAccess access;
    std::vector<std::shared_ptr<const FlowField>> held;
    for (std::int32_t n = 0; n < 257; ++n) held.push_back(cache.field_within(map, nth(n % 100), 0, access, n / 100));
    EXPECT_EQ(cache.bounded_size(), 256u);
    EXPECT_EQ(cache.unbounded_size(), 0u);
    EXPECT_NE(cache.field_within(map, nth(0), 0, access, 0), held[0]);
    EXPECT_EQ(cache.bounded_size(), 256u);
}

}  // namespace

namespace {

// A copied cache (a copied match) keeps its own order of use: hits and
// evictions in the copy leave the original's entries alone, and both share
// the fields they already hold.
TEST(Pathing, CopiesKeepTheirOwnOrderOfUse) {
    const MapGeometry map = open_map();
    const GateAccess access;
    Pathing original;
    std::vector<std::shared_ptr<const FlowField>> held;
    for (std::int32_t n = 0; n < 64; ++n) held.push_back(original.field(map, nth(n), 0, access));
    Pathing copy = original;
    EXPECT_EQ(copy.field(map, nth(0), 0, access), held[0]);  // shared, and now the newest in the copy
    copy.field(map, nth(64), 0, access);                      // evicts nth(1) in the copy only
    EXPECT_EQ(copy.field(map, nth(0), 0, access), held[0]);
    EXPECT_NE(copy.field(map, nth(1), 0, access), held[1]);
    original.field(map, nth(65), 0, access);  // evicts nth(0) in the original
    EXPECT_EQ(original.field(map, nth(1), 0, access), held[1]);
    EXPECT_NE(original.field(map, nth(0), 0, access), held[0]);
    Pathing assigned;
    assigned = original;
    EXPECT_EQ(assigned.unbounded_size(), 64u);
    EXPECT_EQ(assigned.field(map, nth(1), 0, access), held[1]);
}

}  // namespace

namespace {

// A clearance is made once per seat, rights and footprint; the woods cost
// counts only as "may enter woods or not", and the least recently used of
// more than sixteen is made again when asked for.
TEST(Pathing, KeepsClearancesBySeatRightsAndFootprint) {
    Pathing pathing;
    int made = 0;
    const auto make = [&made] {
        ++made;
        return Pathing::Clearance(4, static_cast<std::uint8_t>(made));
    };
    const std::vector<sim::map::grid::Cell> none;
    const std::vector<sim::map::grid::Cell> wide{{-1, 0}, {1, 0}};
    GateAccess slow;
    slow.woods_cost = 2000;
    GateAccess quick = slow;
    quick.woods_cost = 1000;
    GateAccess barred = slow;
    barred.woods_cost = 0;

    const auto first = pathing.clearance(0, slow, none, make);
    EXPECT_EQ(pathing.clearance(0, quick, none, make), first);
    EXPECT_EQ(made, 1);
    EXPECT_NE(pathing.clearance(0, barred, none, make), first);
    EXPECT_NE(pathing.clearance(1, slow, none, make), first);
    EXPECT_NE(pathing.clearance(0, slow, wide, make), first);
    EXPECT_EQ(made, 4);

    for (std::uint8_t seat = 10; seat < 26; ++seat) pathing.clearance(seat, slow, none, make);
    EXPECT_EQ(made, 20);
    pathing.clearance(0, slow, none, make);  // pushed out by the sixteen
    EXPECT_EQ(made, 21);
    pathing.clearance(25, slow, none, make);  // still kept
    EXPECT_EQ(made, 21);
}

}  // namespace
