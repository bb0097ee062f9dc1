// The visibility propagation answers again only what may have changed:
// after random changes to Visibility (set, rewritten unchanged, added,
// removed), to the hierarchy and to what exists, every answer equals the
// one worked out from scratch and only changed answers are marked.
#include "render/components.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

using engine::Entity;
using engine::World;
using render::InheritedVisibility;
using render::Visibility;

// The nearest explicit value wins, starting at the entity itself, so a visible mesh under a hidden
// root is visible. Any other value, or no component, defers to the parent, and a chain without an
// explicit value ends as true. The recursion needs a hierarchy without cycles.
bool reference(World& w, Entity e) {
    if (const Visibility* v = w.get<Visibility>(e)) {
        if (*v == Visibility::visible) return true;
        if (*v == Visibility::hidden) return false;
    }
    const Entity p = w.parent(e);
    return p.is_null() ? true : reference(w, p);
}

struct Frames {
    World w;
    std::map<Entity, bool> before;

    // Call this before a frame's changes: it saves the old answers, then advances the tick so that
    // marks from the last propagation no longer equal w.tick().
    void run() {
        before.clear();
        for (auto [e, v] : w.query<Entity, const InheritedVisibility>()) before[e] = v.visible;
        w.advance_tick();
    }
    void propagate(const char* what) {
        render::propagate_visibility(w);
        auto& answers = w.storage<InheritedVisibility>();
        for (auto [e, m] : w.query<Entity, const render::Mesh3d>()) {
            (void)m;
            const InheritedVisibility* v = w.get<InheritedVisibility>(e);
            ASSERT_TRUE(v) << what << ": entity " << engine::to_string(e) << " has no answer";
            const bool want = reference(w, e);
            EXPECT_EQ(v->visible, want) << what << ": entity " << engine::to_string(e);
            auto old = before.find(e);
            // An entity without an earlier answer counts as differing, so a new mesh must be
            // marked even when its answer is plain true.
            const bool differs = old == before.end() || old->second != want;
            const bool marked = answers.changed_tick(answers.slot(e.index)) == w.tick();
            EXPECT_EQ(marked, differs) << what << ": change mark of entity " << engine::to_string(e);
        }
    }
};

Visibility random_visibility(std::mt19937& rng) {
    return static_cast<Visibility>(rng() % 3);
}

struct Case {
    const char* name;
    unsigned seed;
    int frames;
    // Counts are per frame. The last row, for example, runs 30 frames from seed 25, each with 2
    // sets, 2 rewrites, 1 removal, 2 reparents, 1 unparent, 4 spawns and up to 2 despawns.
    int sets, same_value_writes, removals, reparents, unparents, spawns, despawns;
};

const Case cases[] = {
    {"visibility set", 21, 20, 4, 0, 0, 0, 0, 0, 0},
    {"rewritten unchanged", 22, 20, 0, 8, 0, 0, 0, 0, 0},
    {"visibility taken away", 23, 20, 3, 0, 3, 0, 0, 0, 0},
    {"reparenting", 24, 20, 1, 0, 0, 4, 2, 0, 0},
    {"entities come and go", 25, 30, 2, 2, 1, 2, 1, 4, 2},
};

TEST(VisibilityPropagation, MatchesAFullRecomputeAfterPartialChanges) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(c.seed);
        Frames f;
        std::vector<Entity> all;
        // Needs a non-empty list, since size() - 1 would wrap around at zero.
        auto pick = [&] { return all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng)]; };
        auto spawn = [&] {
            // Meshes with and without a Visibility, and bare nodes between.
            const int kind = static_cast<int>(rng() % 3);
            const Entity e = kind == 0   ? f.w.spawn(render::Mesh3d{})
                             : kind == 1 ? f.w.spawn(render::Mesh3d{}, random_visibility(rng))
                                         : f.w.spawn(engine::Name{"node"});
            // The new entity joins the list only afterwards, so it can't be picked as its own
            // parent. About one in four stays a root.
            if (!all.empty() && rng() % 4 != 0) f.w.set_parent(e, pick());
            all.push_back(e);
        };
        for (int i = 0; i < 80; ++i) spawn();
        f.run();
        f.propagate("first frame");
        for (int frame = 0; frame < c.frames; ++frame) {
            f.run();
            for (int k = 0; k < c.sets; ++k) f.w.insert(pick(), random_visibility(rng));
            // Writes through mutable access without altering the value, so propagate expects no
            // mark from it. Picks without a Visibility are skipped.
            for (int k = 0; k < c.same_value_writes; ++k)
                if (auto v = f.w.get_mut<Visibility>(pick())) *v = v.read();
            for (int k = 0; k < c.removals; ++k) f.w.remove<Visibility>(pick());
            for (int k = 0; k < c.reparents; ++k) f.w.set_parent(pick(), pick());
            for (int k = 0; k < c.unparents; ++k) f.w.remove_parent(pick());
            for (int k = 0; k < c.spawns; ++k) spawn();
            for (int k = 0; k < c.despawns && all.size() > 10; ++k) {
                f.w.despawn(pick());
                // Filters by alive instead of erasing just the picked handle, so anything that
                // went with it leaves the list too and later picks don't return it.
                std::erase_if(all, [&](Entity e) { return !f.w.alive(e); });
            }
            f.propagate("a later frame");
        }
    }
}

// An answer written by someone else is put right on the next run.
TEST(VisibilityPropagation, AnAnswerWrittenElsewhereIsAnsweredAgain) {
    Frames f;
    const Entity root = f.w.spawn(Visibility::hidden);
    const Entity mesh = f.w.spawn(render::Mesh3d{});
    f.w.set_parent(mesh, root);
    f.run();
    f.propagate("first frame");
    EXPECT_FALSE(f.w.get<InheritedVisibility>(mesh)->visible);
    f.run();
    // The root is still hidden, so this true contradicts the hierarchy and the next run must turn
    // it back to false.
    f.w.get_mut<InheritedVisibility>(mesh)->visible = true;
    render::propagate_visibility(f.w);
    EXPECT_FALSE(f.w.get<InheritedVisibility>(mesh)->visible);

    // Written elsewhere to what it becomes anyway: what hangs below it is
    // answered again all the same.
    f.run();
    const Entity below = f.w.spawn(render::Mesh3d{});
    f.w.set_parent(below, mesh);
    f.propagate("a mesh hung below");
    f.run();
    f.w.insert(root, Visibility::visible);
    // The root's change would make this answer true anyway. A propagation that stopped descending
    // wherever the stored value already matched would leave the entity below at its old false.
    f.w.get_mut<InheritedVisibility>(mesh)->visible = true;
    render::propagate_visibility(f.w);
    EXPECT_TRUE(f.w.get<InheritedVisibility>(below)->visible);
}

}  // namespace
