// The order queries walk a store in: ascending entity index, whatever mix
// of insertions, removals, re-insertions and despawns came before, checked
// against a sorted reference after every batch of changes.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

using namespace engine;

struct Pos {
    int v = 0;
};
struct Other {};

struct Case {
    const char* name;
    unsigned seed;
    int entities;       // spawned up front
    int batches;        // each followed by a query
    int changes;        // per batch
    int erase_percent;  // of the changes that take a component away
    int despawn_percent;
};

const Case cases[] = {
    {"insertions only", 1, 300, 20, 15, 0, 0},
    {"removals only", 2, 300, 20, 15, 100, 0},
    {"few changes to a large store", 3, 2000, 30, 3, 50, 0},
    {"many changes to a small store", 4, 40, 50, 60, 50, 0},
    {"despawns and respawns reuse indices", 5, 200, 40, 20, 30, 40},
    {"a query after every change", 6, 100, 400, 1, 50, 10},
};

std::vector<std::uint32_t> walked(World& w) {
    std::vector<std::uint32_t> out;
    for (auto [e, p] : w.query<Entity, const Pos>()) {
        EXPECT_EQ(p.v, static_cast<int>(e.index)) << "value of entity " << e.index;
        out.push_back(e.index);
    }
    return out;
}

TEST(StorageOrder, MatchesASortedReferenceAfterRandomChanges) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        std::mt19937 rng(c.seed);
        std::vector<Entity> live;
        for (int i = 0; i < c.entities; ++i) live.push_back(w.spawn(Other{}));
        std::set<std::uint32_t> reference;
        auto pick = [&] { return live[std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng)]; };
        for (int b = 0; b < c.batches; ++b) {
            for (int k = 0; k < c.changes; ++k) {
                const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
                const Entity e = pick();
                if (roll < c.despawn_percent) {
                    w.despawn(e);
                    reference.erase(e.index);
                    std::erase(live, e);
                    live.push_back(w.spawn(Other{}));
                } else if (roll < c.despawn_percent + (100 - c.despawn_percent) * c.erase_percent / 100) {
                    w.remove<Pos>(e);
                    reference.erase(e.index);
                } else {
                    w.insert(e, Pos{static_cast<int>(e.index)});
                    reference.insert(e.index);
                }
            }
            const std::vector<std::uint32_t> want(reference.begin(), reference.end());
            ASSERT_EQ(walked(w), want) << "after batch " << b;
            ASSERT_EQ(w.storage<Pos>().ordered(), want) << "asked twice, after batch " << b;
        }
    }
}

// Taken out and put back, or put back and taken out again, between two
// queries: listed once, or not at all.
TEST(StorageOrder, AnIndexTakenOutAndPutBackBeforeTheQueryIsListedOnce) {
    World w;
    std::vector<Entity> es;
    for (int i = 0; i < 6; ++i) es.push_back(w.spawn(Pos{i}));
    EXPECT_EQ(walked(w), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    w.remove<Pos>(es[2]);
    w.insert(es[2], Pos{2});
    const Entity fresh = w.spawn(Pos{6});
    w.remove<Pos>(fresh);
    w.insert(fresh, Pos{6});
    w.remove<Pos>(es[4]);
    w.insert(es[4], Pos{4});
    w.remove<Pos>(es[4]);
    EXPECT_EQ(walked(w), (std::vector<std::uint32_t>{0, 1, 2, 3, 5, 6}));
}

}  // namespace
