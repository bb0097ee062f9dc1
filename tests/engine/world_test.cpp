/*
 * Exercises an entity store from outside: ids, queries, change marks, deferred commands,
 * observers, parent links and transforms. Tests of plain storage call a World directly and check
 * at once; those that need systems build an App, register systems on Update and look at the world
 * after update(). Systems report by appending text to the Log resource, so the expected lines fix
 * what a system saw and in which order systems ran. Tests that use Log create it before the first
 * update.
 */
#include "engine_helpers.h"
#include "logging/logging.h"

#include <gtest/gtest.h>

namespace engine_test {
namespace {

using namespace engine;

struct Pos {
    int v = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
};
struct Tag {};
struct Hidden {};

TEST(Entities, StaleIdsFindNothingAndRespawnGetsANewId) {
    World w;
    Entity a = w.spawn(Pos{1});
    w.despawn(a);
    Entity b = w.spawn(Pos{2});
    // The index is reused while the ids differ, so an old copy of a cannot reach b although both
    // name the same place.
    EXPECT_EQ(a.index, b.index);
    EXPECT_NE(a, b);
    EXPECT_FALSE(w.alive(a));
    EXPECT_EQ(w.get<Pos>(a), nullptr);
    // An insert through the stale id reports false, and the next check shows the Tag did not land
    // on b, which now has that index.
    EXPECT_FALSE(w.insert(a, Tag{}));
    EXPECT_FALSE(w.contains<Tag>(b));
    EXPECT_EQ(w.get<Pos>(b)->v, 2);
}

TEST(Queries, FiltersOptionalsAndEntityOrder) {
    World w;
    std::vector<Entity> es;
    for (int i = 0; i < 6; ++i) es.push_back(w.spawn(Pos{i}));
    w.insert(es[1], Tag{});
    w.insert(es[4], Tag{});
    w.insert(es[3], Hidden{});
    // Entity 4 now has both Tag and Hidden, so the query below must drop it even though its
    // optional Tag is present.
    w.insert(es[4], Hidden{});
    // Despawn and respawn so that the store's insertion order is not entity order.
    w.despawn(es[0]);
    // Takes over index 0, so it is walked first although its Pos was stored last.
    Entity again = w.spawn(Pos{10});
    std::vector<int> seen;
    for (auto [e, p, tag] : w.query<Entity, const Pos, Opt<const Tag>>().without<Hidden>()) {
        // The sign records whether the optional Tag was there: entity 1 gives -1, entity 2 gives
        // 2.
        seen.push_back(p.v * (tag ? -1 : 1));
        (void)e;
    }
    // Index 0 holds the respawned 10, 1 is tagged, 2 and 5 are plain, and 3 and 4 are left out as
    // Hidden.
    EXPECT_EQ(seen, (std::vector<int>{10, -1, 2, 5}));
    EXPECT_EQ((w.query<Entity, With<Tag>>().count()), 2u);
    // Of the two tagged entities, 1 and 4, just entity 4 is Hidden as well.
    EXPECT_EQ((w.query<const Pos, With<Tag>, With<Hidden>>().count()), 1u);
    EXPECT_TRUE((w.query<const Pos>().get(again).has_value()));
    EXPECT_FALSE((w.query<const Pos, With<Tag>>().get(again).has_value()));
    EXPECT_EQ((w.query<const Pos, With<Name>>().count()), 0u);  // a type never stored
}

TEST(Queries, EmptyOnAFreshQueryAsksTheFilteredStore) {
    World w;
    for (int i = 0; i < 5; ++i) w.spawn(Pos{i});
    const Entity tagged = w.spawn(Pos{9}, Tag{});
    // Queries are made afresh each time, as a system's parameter is.
    EXPECT_FALSE((w.query<Entity, With<Tag>>().empty()));
    // Five entities with a Pos remain, so the next answer has to come from the Tag filter and not
    // from the number of entities.
    w.despawn(tagged);
    EXPECT_TRUE((w.query<Entity, With<Tag>>().empty()));
    EXPECT_TRUE((w.query<const Pos, With<Hidden>>().empty()));
    EXPECT_FALSE((w.query<const Pos>().empty()));
}

// Change detection, per system.
struct Log {
    std::vector<std::string> lines;
};
// Hands a test's entity to its systems, which receive it as a resource parameter.
struct Target {
    Entity e;
};

// Both counts are relative to this system's own previous run. A newly added Pos also counts as
// changed, so two fresh entities read "added 2 changed 2" on the first run.
void watch(Query<Entity, Added<Pos>> added, Query<const Pos, Changed<Pos>> changed, ResMut<Log> log) {
    log->lines.push_back("added " + std::to_string(added.count()) + " changed " + std::to_string(changed.count()));
}
// A query for a non-const Pos yields a wrapper: going through the arrow is write access and marks
// the component, while read() does not.
void touch_equal(Query<Pos> q) {
    for (auto [p] : q) p->v = p.read().v;  // writes the same value: still a change
}
// Takes the old value through read(), because the arrow would leave a mark before the comparison
// is made.
void set_same(Query<Pos> q) {
    for (auto [p] : q) p.set_if_changed(Pos{p.read().v});
}
void read_only(Query<const Pos> q) {
    for (auto [p] : q) (void)p;
}

TEST(ChangeDetection, AddedAndChangedPerSystem) {
    struct Case {
        const char* what;
        SystemConfig writer;
        std::string second;
    };
    std::vector<Case> cases = {
        {"mutable access marks an equal value", ENGINE_SYSTEM(touch_equal), "added 0 changed 2"},
        {"set_if_changed with an equal value marks nothing", ENGINE_SYSTEM(set_same), "added 0 changed 0"},
        {"read access marks nothing", ENGINE_SYSTEM(read_only), "added 0 changed 0"},
    };
    for (Case& c : cases) {
        App app;
        app.init_resource<Log>();
        app.world().spawn(Pos{1});
        app.world().spawn(Pos{2});
        // The explicit ordering puts watch behind the writer although watch is registered first,
        // so a frame's counts include that frame's writes.
        app.add_systems(Update, ENGINE_SYSTEM(watch).after(c.writer));
        app.add_systems(Update, c.writer);
        app.update();
        app.update();
        // In the first frame both entities are new whatever the writer does. The second line is
        // the one that tells the writers apart.
        EXPECT_EQ(app.world().resource<Log>().lines, (std::vector<std::string>{"added 2 changed 2", c.second}))
            << c.what;
    }
}

TEST(ChangeDetection, ASystemThatDidNotRunSeesTheChangeWhenItNextRuns) {
    struct Gate {
        bool open = true;
    };
    App app;
    app.init_resource<Log>();
    app.insert_resource(Gate{});
    Entity e = app.world().spawn(Pos{1});
    app.add_systems(Update, ENGINE_SYSTEM(watch).run_if([](Res<Gate> g) { return g->open; }));
    app.update();
    app.world().resource_mut<Gate>()->open = false;
    // Written while the gate is shut, so the next update passes without watch seeing it.
    app.world().get_mut<Pos>(e)->v = 5;  // a change made between frames
    app.update();
    app.world().resource_mut<Gate>()->open = true;
    app.update();
    app.update();
    // Four updates give three lines, as the second one was gated off. The third still reports the
    // write, because changes are counted from the last run of watch and not from the last frame;
    // the fourth finds nothing new.
    EXPECT_EQ(app.world().resource<Log>().lines,
              (std::vector<std::string>{"added 1 changed 1", "added 0 changed 1", "added 0 changed 0"}));
}

struct Scale {
    // Starts at the value both writers store, so the kind of access is the one difference between
    // them.
    float v = 1;
    friend bool operator==(const Scale&, const Scale&) = default;
};
void scale_equal(ResMut<Scale> s) { s.set_if_changed(Scale{1}); }
void scale_touch(ResMut<Scale> s) { s->v = 1; }
void scale_watch(Res<Scale> s, ResMut<Log> log) { log->lines.push_back(s.is_changed() ? "changed" : "same"); }

TEST(ChangeDetection, ResourcesMarkOnWriteAccessButNotOnAnEqualSetIfChanged) {
    for (bool touch : {false, true}) {
        App app;
        app.init_resource<Log>();
        app.init_resource<Scale>();
        if (touch) app.add_systems(Update, ENGINE_SYSTEM(scale_touch));
        else app.add_systems(Update, ENGINE_SYSTEM(scale_equal));
        app.add_systems(Update, ENGINE_SYSTEM(scale_watch));
        app.update();
        app.update();
        // The resource was created just before the first update, so the second frame is the one
        // that shows the writer's effect alone.
        EXPECT_EQ(app.world().resource<Log>().lines[1], touch ? "changed" : "same");
    }
}

// Deferred commands and observers.
struct Socket {
    // Counter to raise on destruction; null in an object that has been moved from, which then
    // counts nothing.
    int* closed;
    explicit Socket(int* c) : closed(c) {}
    Socket(Socket&& o) noexcept : closed(std::exchange(o.closed, nullptr)) {}
    Socket& operator=(Socket&& o) noexcept {
        // The old counter passes to o, so the resource replaced here is still counted when o is
        // destroyed.
        std::swap(closed, o.closed);
        return *this;
    }
    ~Socket() {
        if (closed) ++*closed;
    }
};

void drop_socket(Commands cmd, Res<Socket>) { cmd.remove_resource<Socket>(); }
// Asks for the resource as optional, since its absence is the expected case.
void after_drop(OptRes<Socket> s, ResMut<Log> log) { log->lines.push_back(s ? "still there" : "gone"); }

TEST(Commands, ARemovedResourceIsGoneAndDestroyedForTheNextSystem) {
    int closed = 0;
    App app;
    app.init_resource<Log>();
    app.insert_resource(Socket(&closed));
    // The chain fixes the order, and the expected "gone" needs the queued removal to be applied
    // between the two systems.
    app.add_systems(Update, group(ENGINE_SYSTEM(drop_socket), ENGINE_SYSTEM(after_drop)).chain());
    app.update();
    // Exactly one: the moves on the way into the world add nothing, and the removal destroys the
    // resource once.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(app.world().resource<Log>().lines, std::vector<std::string>{"gone"});
}

// The despawn is queued first, so the insert and the remove meet an entity that is already gone
// when their turn comes.
void despawn_target(Commands cmd, Res<Target> t) {
    cmd.entity(t->e).despawn();
    cmd.entity(t->e).insert(Tag{});
    cmd.entity(t->e).remove<Pos>();
}

TEST(Commands, ACommandForADespawnedEntityIsDroppedSilently) {
    logging::Capture cap;
    App app;
    Entity e = app.world().spawn(Pos{1});
    app.insert_resource(Target{e});
    app.add_systems(Update, ENGINE_SYSTEM(despawn_target));
    app.update();
    EXPECT_FALSE(app.world().alive(e));
    // A count of zero shows that the late insert did not bring the entity back.
    EXPECT_EQ(app.world().entity_count(), 0u);
    EXPECT_TRUE(cap.records().empty());
}

struct Ready {
    Entity scene;
};
void dress(const Ready& r, Commands cmd, ResMut<Log> log) {
    log->lines.push_back("dress");
    cmd.entity(r.scene).insert(Tag{});
}
// Tells by the Tag whether the command queued by dress has already taken effect.
void shadows(const Ready& r, Query<const Tag> tags, ResMut<Log> log) {
    log->lines.push_back(tags.contains(r.scene) ? "shadows after dress" : "shadows before dress");
}
void announce(Commands cmd, Res<Target> t) { cmd.trigger(Ready{t->e}); }

TEST(Observers, RunInRegistrationOrderWithTheirOwnCommandsApplied) {
    App app;
    app.init_resource<Log>();
    Entity e = app.world().spawn(Pos{1});
    app.insert_resource(Target{e});
    ENGINE_OBSERVE(app.world(), Ready, dress);
    ENGINE_OBSERVE(app.world(), Ready, shadows);
    app.add_systems(Update, ENGINE_SYSTEM(announce));
    app.update();
    // Running in order is not enough for the second text: the commands of dress must be applied
    // before shadows starts, not after all observers are done.
    EXPECT_EQ(app.world().resource<Log>().lines, (std::vector<std::string>{"dress", "shadows after dress"}));
    EXPECT_TRUE(app.world().contains<Tag>(e));
}

// Hierarchy and transforms.
TEST(Hierarchy, RecursiveDespawnLeavesNoOrphanAndNoDanglingChild) {
    World w;
    Entity root = w.spawn();
    Entity a = w.spawn();
    Entity b = w.spawn();
    Entity a1 = w.spawn();
    Entity a2 = w.spawn();
    ASSERT_TRUE(w.set_parent(a, root));
    ASSERT_TRUE(w.set_parent(b, root));
    ASSERT_TRUE(w.set_parent(a1, a));
    ASSERT_TRUE(w.set_parent(a2, a));
    // a1 is below a, which is below root, so this link would close a circle.
    EXPECT_FALSE(w.set_parent(root, a1)) << "a loop is refused";
    EXPECT_FALSE(w.set_parent(a, a));
    // Takes a1 and a2 along and also removes a from the list kept by root.
    w.despawn(a);
    for (Entity gone : {a, a1, a2}) EXPECT_FALSE(w.alive(gone));
    ASSERT_EQ(w.children(root).size(), 1u);
    EXPECT_EQ(w.children(root)[0], b);
    EXPECT_EQ(w.entity_count(), 2u);
    // Reparenting moves the child between lists.
    Entity c = w.spawn();
    w.set_parent(c, b);
    w.set_parent(c, root);
    EXPECT_TRUE(w.children(b).empty());
    // Losing the last child removes the Children component itself rather than leaving an empty
    // list.
    EXPECT_FALSE(w.contains<Children>(b));
    EXPECT_EQ(w.children(root).size(), 2u);
    w.remove_parent(c);
    EXPECT_EQ(w.parent(c), Entity::null());
    EXPECT_EQ(w.children(root).size(), 1u);
    // b goes with its parent, while c was detached above and is the one entity left.
    w.despawn(root);
    EXPECT_EQ(w.entity_count(), 1u);
}

void expect_near(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST(Transforms, ThreeLevelTreeAfterMovingTheRootAndReparenting) {
    App app;
    World& w = app.world();
    const float quarter = 1.5707963f;
    Entity root = w.spawn(Transform{{10, 0, 0}, Quat::from_axis_angle({0, 0, 1}, quarter), {2, 2, 2}});
    Entity mid = w.spawn(Transform::from_translation({1, 0, 0}));
    Entity leaf = w.spawn(Transform{{0, 1, 0}, {}, {1, 1, 1}});
    Entity other = w.spawn(Transform::from_translation({0, 0, 5}));
    w.set_parent(mid, root);
    w.set_parent(leaf, mid);
    app.update();
    // root: rotate a quarter turn about z, scale 2, move by 10 on x.
    // mid (1,0,0) -> rotated (0,1,0) * 2 + (10,0,0) = (10,2,0)
    // leaf (0,1,0) in mid: mid's point (1,1,0) -> rotated (-1,1,0) * 2 + (10,0,0) = (8,2,0)
    expect_near(w.get<GlobalTransform>(mid)->translation, {10, 2, 0}, "mid");
    expect_near(w.get<GlobalTransform>(leaf)->translation, {8, 2, 0}, "leaf");
    // The point is (1,1,0) in leaf, (2,1,0) after mid's shift, (-1,2,0) after the turn, then
    // doubled and moved by 10 to (8,4,0).
    expect_near(w.get<GlobalTransform>(leaf)->transform_point({1, 0, 0}), {8, 4, 0}, "leaf's x axis");

    // Rotation and scale stay, so mid's offset is still (0,2,0) and lands at (0,2,1).
    w.get_mut<Transform>(root)->translation = {0, 0, 1};
    w.set_parent(leaf, other);
    app.update();
    expect_near(w.get<GlobalTransform>(mid)->translation, {0, 2, 1}, "mid after the root moved");
    expect_near(w.get<GlobalTransform>(leaf)->translation, {0, 1, 5}, "leaf under other");

    // Nothing changed: nothing is rewritten.
    auto before = w.find_storage<GlobalTransform>()->changed_tick(w.find_storage<GlobalTransform>()->slot(mid.index));
    app.update();
    // Equal positions could not reveal a needless rewrite, so the changed tick is compared
    // instead.
    EXPECT_EQ(w.find_storage<GlobalTransform>()->changed_tick(w.find_storage<GlobalTransform>()->slot(mid.index)),
              before);
    w.remove_parent(leaf);
    app.update();
    expect_near(w.get<GlobalTransform>(leaf)->translation, {0, 1, 0}, "leaf as a root");
}

}  // namespace
}  // namespace engine_test
