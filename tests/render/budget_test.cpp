// The renderer holds no more driver objects than its budget: what does not
// fit waits, and is made once room is freed.
#include "render/budget.h"
#include "render_helpers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using engine::Entity;
using engine::Transform;
using render::Mesh;
using render::Mesh3d;
using render::MeshMaterial;
using render::StandardMaterial;
using render_test::add_asset;

struct Scene {
    std::unique_ptr<engine::App> app = render_test::noop_app();
    engine::Handle<StandardMaterial> mat = add_asset(*app, StandardMaterial{});

    std::vector<Entity> spawn(std::size_t n, bool own_meshes) {
        auto shared = add_asset(*app, Mesh::box({1, 1, 1}));
        std::vector<Entity> out;
        for (std::size_t i = 0; i < n; ++i) {
            auto mesh = own_meshes ? add_asset(*app, Mesh::box({1, 1, 1})) : shared;
            out.push_back(app->world().spawn(Transform{}, Mesh3d{mesh}, MeshMaterial<StandardMaterial>{mat}));
        }
        return out;
    }
    // n boxes on one mesh below one parent marked as dressing.
    std::pair<Entity, std::vector<Entity>> spawn_dressing(std::size_t n) {
        auto& w = app->world();
        const Entity root = w.spawn(Transform{}, render::Decoration{});
        std::vector<Entity> boxes = spawn(n, false);
        for (Entity e : boxes) w.set_parent(e, root);
        return {root, boxes};
    }
    std::size_t drawn() const { return render::renderable_count(app->world()); }
    std::size_t held() const { return render::handles_held(app->world()); }
    std::size_t waiting() const { return render::renderables_waiting(app->world()); }
};

// More than the budget, with one mesh for all and with a mesh each (the
// two ways the driver ran out): the renderer stops at the budget, the rest
// wait, and freeing some lets as many of the waiting in.
TEST(HandleBudget, ObjectsPastTheBudgetWaitAndComeInWhenRoomIsFreed) {
    struct Case {
        const char* name;
        std::size_t count;
        bool own_meshes;
    };
    for (const Case c : {Case{"shared mesh", render::handle_budget + 500, false},
                         Case{"a mesh each", render::handle_budget / 2, true}}) {
        SCOPED_TRACE(c.name);
        Scene s;
        std::vector<Entity> all = s.spawn(c.count, c.own_meshes);
        s.app->update();
        EXPECT_LE(s.held(), render::handle_budget);
        EXPECT_GT(s.held(), render::handle_budget - 20);  // nearly full: refused only at the edge
        const std::size_t drawn = s.drawn();
        ASSERT_LT(drawn, c.count);
        EXPECT_EQ(drawn + s.waiting(), c.count);
        // Later frames neither make more nor lose the waiting ones.
        s.app->update();
        EXPECT_EQ(s.drawn(), drawn);
        EXPECT_EQ(s.waiting(), c.count - drawn);
        // Free room: the first hundred drawn go, as many waiting come in.
        std::size_t gone = 0;
        for (std::size_t i = 0; i < all.size() && gone < 100; ++i) {
            s.app->world().despawn(all[i]);
            ++gone;
        }
        s.app->update();  // frees them
        s.app->update();  // the waiting take the room
        EXPECT_LE(s.held(), render::handle_budget);
        EXPECT_EQ(s.drawn(), drawn);
        EXPECT_EQ(s.drawn() + s.waiting(), c.count - gone);
        // Despawning the waiting ones forgets them.
        for (Entity e : all) s.app->world().despawn(e);
        s.app->update();
        s.app->update();
        EXPECT_EQ(s.drawn(), 0u);
        EXPECT_EQ(s.waiting(), 0u);
    }
}

// Dressing takes no more than its share: past it, the rest of the scenery
// waits apart, and the objects of play made after it are still drawn.
// Waiting dressing comes in only while the renderer holds less than the
// share, and nothing waits once the scenery is gone.
TEST(HandleBudget, DressingLeavesRoomForTheObjectsOfPlay) {
    Scene s;
    auto [root, dressing] = s.spawn_dressing(render::handle_budget);
    s.app->update();
    s.app->update();
    EXPECT_LE(s.held(), render::decoration_budget);
    EXPECT_GT(s.held(), render::decoration_budget - 20);
    const std::size_t dressed = s.drawn();
    EXPECT_EQ(dressed + render::decorations_waiting(s.app->world()), dressing.size());

    // Play comes after the scenery and finds its room.
    std::vector<Entity> play = s.spawn(1000, false);
    s.app->update();
    EXPECT_EQ(s.drawn(), dressed + play.size());
    EXPECT_EQ(s.waiting(), 0u);
    // A frame later the waiting dressing has not crept into that room.
    s.app->update();
    EXPECT_EQ(s.drawn(), dressed + play.size());

    // Freed dressing is not replaced while play holds the room past the
    // dressing's share; once play goes, waiting dressing fills the share.
    for (std::size_t i = 0; i < 200; ++i) s.app->world().despawn(dressing[i]);
    s.app->update();
    s.app->update();
    EXPECT_EQ(s.drawn(), dressed - 200 + play.size());
    for (Entity e : play) s.app->world().despawn(e);
    s.app->update();
    s.app->update();
    EXPECT_EQ(s.drawn(), dressed);
    EXPECT_LE(s.held(), render::decoration_budget);
    play = s.spawn(10, false);

    // The whole scenery goes: nothing waits any more.
    for (Entity e : dressing) s.app->world().despawn(e);
    s.app->world().despawn(root);
    s.app->update();
    s.app->update();
    EXPECT_EQ(s.drawn(), play.size());
    EXPECT_EQ(render::decorations_waiting(s.app->world()), 0u);
}

}  // namespace
