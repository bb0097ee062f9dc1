// The transform propagation visits only what changed: after random moves,
// same-value writes, reparenting, new and despawned entities, every global
// map equals the one worked out from scratch, and exactly the maps whose
// value changed are marked changed.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

using namespace engine;

// The global map from scratch: the parent's times the local one; a parent
// without a transform cuts the chain.
GlobalTransform reference(World& w, Entity e) {
    // Climbs to the root by recursion, so the parent links must hold no cycle, and e must have a
    // Transform, as it is read unchecked below. For a child at (0, 1, 0) under a root at (1, 0, 0)
    // the translation comes out as (1, 1, 0).
    const Entity p = w.parent(e);
    const GlobalTransform above = !p.is_null() && w.contains<Transform>(p) ? reference(w, p) : GlobalTransform{};
    return above * GlobalTransform::from(*w.get<Transform>(e));
}

// One frame is run(), then the changes, then propagate(). run() keeps the old global maps in
// before, so check() can tell which values really changed.
struct Frames {
    World w;
    std::uint64_t last = 0;
    std::map<Entity, GlobalTransform> before;

    void run() {
        before.clear();
        for (auto [e, g] : w.query<Entity, const GlobalTransform>()) before[e] = g;
        // A fresh tick sets this frame's change marks apart from earlier ones; without it check()
        // would take an old mark for a new one.
        w.advance_tick();
    }
    // Checks every map and every change mark of the propagation just run.
    void check(const char* what) {
        auto& globals = w.storage<GlobalTransform>();
        for (auto [e, t] : w.query<Entity, const Transform>()) {
            (void)t;
            const GlobalTransform* g = w.get<GlobalTransform>(e);
            ASSERT_TRUE(g) << what << ": entity " << to_string(e) << " has no global map";
            const GlobalTransform want = reference(w, e);
            EXPECT_EQ(*g, want) << what << ": entity " << to_string(e);
            auto old = before.find(e);
            // A map that did not exist before the frame counts as changed.
            const bool differs = old == before.end() || !(old->second == want);
            const bool marked = globals.changed_tick(globals.slot(e.index)) == w.tick();
            EXPECT_EQ(marked, differs) << what << ": change mark of entity " << to_string(e);
        }
    }
    void propagate(const char* what) {
        propagate_transforms(w, last);
        check(what);
    }
};

Transform random_transform(std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-2, 2);
    // The y scale stays within about 0.8 to 1.2, so no map collapses to zero size. Braced values
    // are evaluated left to right, which keeps the order of draws fixed for a seed.
    return {{d(rng), d(rng), d(rng)}, Quat::from_axis_angle({0, 0, 1}, d(rng)), {1, 1 + d(rng) * 0.1f, 1}};
}

struct Case {
    const char* name;
    unsigned seed;
    int frames;
    int moves, same_value_writes, reparents, unparents, spawns, despawns;
};

const Case cases[] = {
    {"moves only", 11, 20, 5, 0, 0, 0, 0, 0},
    {"same-value writes mark nothing", 12, 20, 0, 10, 0, 0, 0, 0},
    {"reparenting", 13, 20, 2, 2, 4, 0, 0, 0},
    {"roots made and unmade", 14, 20, 2, 0, 3, 3, 0, 0},
    {"entities come and go", 15, 30, 3, 1, 2, 1, 4, 2},
};

TEST(TransformPropagation, MatchesAFullRecomputeAfterPartialChanges) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(c.seed);
        Frames f;
        std::vector<Entity> all;
        // all must not be empty, or size() - 1 would wrap round.
        auto pick = [&] { return all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng)]; };
        auto spawn = [&] {
            const Entity e = f.w.spawn(random_transform(rng));
            // The first entity is a root; later ones get a parent about three times in four. e
            // joins all after the pick, so it can't become its own parent here.
            if (!all.empty() && rng() % 4 != 0) f.w.set_parent(e, pick());
            all.push_back(e);
        };
        for (int i = 0; i < 60; ++i) spawn();
        // A few entities without a transform of their own in the trees.
        for (int i = 0; i < 3; ++i) {
            // bare stays out of all, since the moves write through a Transform that it doesn't
            // have. It cuts the chain, so the entities below it act as roots.
            const Entity bare = f.w.spawn();
            f.w.set_parent(bare, pick());
            for (int k = 0; k < 2; ++k) {
                const Entity below = f.w.spawn(random_transform(rng));
                f.w.set_parent(below, bare);
                all.push_back(below);
            }
        }
        f.run();
        f.propagate("first frame");
        for (int frame = 0; frame < c.frames; ++frame) {
            f.run();
            for (int k = 0; k < c.moves; ++k) *f.w.get_mut<Transform>(pick()) = random_transform(rng);
            for (int k = 0; k < c.same_value_writes; ++k) {
                // Writing an equal value through the mutable handle must leave the global map
                // unmarked.
                auto t = f.w.get_mut<Transform>(pick());
                *t = t.read();
            }
            // The two picks may be the same entity, or the new parent a descendant of the child;
            // reference() ends only if set_parent leaves no cycle.
            for (int k = 0; k < c.reparents; ++k) f.w.set_parent(pick(), pick());
            for (int k = 0; k < c.unparents; ++k) f.w.remove_parent(pick());
            for (int k = 0; k < c.spawns; ++k) spawn();
            for (int k = 0; k < c.despawns && all.size() > 10; ++k) {
                f.w.despawn(pick());
                // Despawning may take descendants along, so every dead entity is dropped, not just
                // the picked one; a later pick() must find a live Transform to write to.
                std::erase_if(all, [&](Entity e) { return !f.w.alive(e); });
            }
            f.propagate("a later frame");
        }
    }
}

TEST(TransformPropagation, ARootRewrittenWithItsOwnValueLeavesItsSubtreeUnmarked) {
    Frames f;
    const Entity root = f.w.spawn(Transform::from_translation({1, 0, 0}));
    const Entity child = f.w.spawn(Transform::from_translation({0, 1, 0}));
    const Entity other = f.w.spawn(Transform::from_translation({5, 0, 0}));
    f.w.set_parent(child, root);
    f.run();
    f.propagate("first frame");

    f.run();
    f.w.get_mut<Transform>(root)->translation = {1, 0, 0};
    f.propagate("the root rewritten unchanged");
    auto& globals = f.w.storage<GlobalTransform>();
    EXPECT_LT(globals.changed_tick(globals.slot(child.index)), f.w.tick());

    f.run();
    f.w.get_mut<Transform>(root)->translation = {2, 0, 0};
    f.propagate("the root moved");
    EXPECT_EQ(globals.changed_tick(globals.slot(child.index)), f.w.tick());
    EXPECT_LT(globals.changed_tick(globals.slot(other.index)), f.w.tick());
    // The root's new (2, 0, 0) plus the child's own (0, 1, 0).
    EXPECT_EQ(f.w.get<GlobalTransform>(child)->translation, (Vec3{2, 1, 0}));
}

}  // namespace
