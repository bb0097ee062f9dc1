// The renderer holds no more of each driver pool than its limit: what does
// not fit waits, and is made once room is freed.
#include "render/budget.h"
#include "render_helpers.h"

#include "logging/logging.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using engine::Entity;
using engine::Transform;
using render::Mesh;
using render::Mesh3d;
using render::MeshMaterial;
using render::Slots;
using render::StandardMaterial;
using render_test::add_asset;

struct Scene {
    std::unique_ptr<engine::App> app = render_test::noop_app();
    engine::Handle<StandardMaterial> mat = add_asset(*app, StandardMaterial{});

    // A first frame makes what the renderer holds whatever it draws (its
    // default textures, the overlay's quad, its own materials): those are
    // never refused, so a test that fills a pool starts after them.
    Scene() { app->update(); }

    std::vector<Entity> spawn(std::size_t n, bool own_meshes) {
        auto shared = add_asset(*app, Mesh::box({1, 1, 1}));
        std::vector<Entity> out;
        for (std::size_t i = 0; i < n; ++i) {
            auto mesh = own_meshes ? add_asset(*app, Mesh::box({1, 1, 1})) : shared;
            out.push_back(app->world().spawn(Transform{}, Mesh3d{mesh}, MeshMaterial<StandardMaterial>{mat}));
        }
        return out;
    }
    // n boxes on one mesh, each with a material of its own that nothing else
    // holds: it goes with its entity.
    std::vector<Entity> spawn_own_materials(std::size_t n) {
        auto shared = add_asset(*app, Mesh::box({1, 1, 1}));
        std::vector<Entity> out;
        for (std::size_t i = 0; i < n; ++i) {
            auto own = add_asset(*app, StandardMaterial{render::Color::srgb(float(i % 100) / 100.0f, 0.5f, 0.5f)});
            out.push_back(app->world().spawn(Transform{}, Mesh3d{shared}, MeshMaterial<StandardMaterial>{own}));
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
    void despawn(std::vector<Entity>& all, std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < std::min(first + count, all.size()); ++i) app->world().despawn(all[i]);
    }
    std::size_t drawn() const { return render::renderable_count(app->world()); }
    Slots held() const { return render::pool_use(app->world()).held; }
    std::size_t waiting() const { return render::renderables_waiting(app->world()); }
    std::size_t instances_waiting() const { return render::instances_waiting(app->world()); }
};

std::size_t pool_warnings(const logging::Capture& log) {
    std::size_t n = 0;
    for (const auto& r : log.at(logging::Level::warn, "render"))
        if (r.message.find("driver pools are full") != std::string::npos) ++n;
    return n;
}

// Each object the sync makes is counted in the pools the driver takes it
// from, and given back when it goes: nothing is left counted once the
// scene is empty again.
TEST(DriverPools, EachObjectIsCountedInItsPoolsUntilItGoes) {
    Scene s;
    auto shared = add_asset(*s.app, Mesh::box({1, 1, 1}));
    s.app->world().spawn(Transform{}, Mesh3d{shared}, MeshMaterial<StandardMaterial>{s.mat});
    s.app->update();
    const Slots empty_scene = s.held();
    EXPECT_GT(empty_scene.medium, 0u);

    Mesh skinned = Mesh::box({1, 1, 1});
    skinned.joints.assign(skinned.positions.size(), {0, 1, 0, 0});
    skinned.weights.assign(skinned.positions.size(), {0.5f, 0.5f, 0, 0});
    auto joints = std::make_shared<std::vector<std::array<float, 16>>>(
        2, std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    struct Case {
        const char* what;
        std::function<Entity(engine::World&)> spawn;
        Slots more;
    };
    const Case cases[] = {
        {"a renderable on a mesh and material already made",
         [&](engine::World& w) { return w.spawn(Transform{}, Mesh3d{shared}, MeshMaterial<StandardMaterial>{s.mat}); },
         render::renderable_slots(1, false)},
        {"with a mesh of its own",
         [&](engine::World& w) {
             return w.spawn(Transform{}, Mesh3d{add_asset(*s.app, Mesh::box({2, 1, 1}))},
                            MeshMaterial<StandardMaterial>{s.mat});
         },
         render::renderable_slots(1, false) + render::mesh_slots},
        {"with a material of its own",
         [&](engine::World& w) {
             return w.spawn(Transform{}, Mesh3d{shared},
                            MeshMaterial<StandardMaterial>{add_asset(*s.app, StandardMaterial{render::Color::srgb(1, 0, 0)})});
         },
         render::renderable_slots(1, false) + render::instance_slots(true)},
        {"with a material showing an image",
         [&](engine::World& w) {
             StandardMaterial m;
             m.base_color_texture = add_asset(*s.app, render::Image::solid(255, 255, 255, 255));
             return w.spawn(Transform{}, Mesh3d{shared}, MeshMaterial<StandardMaterial>{add_asset(*s.app, m)});
         },
         render::renderable_slots(1, false) + render::instance_slots(true) + render::texture_slots},
        {"skinned, with its bones",
         [&](engine::World& w) {
             return w.spawn(Transform{}, Mesh3d{add_asset(*s.app, skinned)}, MeshMaterial<StandardMaterial>{s.mat},
                            render::SkinPose{joints});
         },
         render::renderable_slots(1, true) + render::mesh_slots},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Slots before = s.held();
        const Entity e = c.spawn(s.app->world());
        s.app->update();
        ASSERT_EQ(s.drawn(), 2u);
        EXPECT_EQ(s.held(), before + c.more);
        s.app->world().despawn(e);
        // The assets nothing holds any more go in the frames after.
        for (int frame = 0; frame < 3; ++frame) s.app->update();
        EXPECT_EQ(s.held(), before);
    }
    EXPECT_EQ(s.held(), empty_scene);
}

// More than a pool holds, with one mesh for all and with a mesh each: the
// renderer stops at the limit of the pool that fills, warns once, the rest
// wait, and freeing some lets as many of the waiting in.
TEST(DriverPools, ObjectsPastAPoolsLimitWaitAndComeInWhenRoomIsFreed) {
    struct Case {
        const char* name;
        std::size_t count;
        bool own_meshes;
        std::size_t Slots::*fills;  // the pool that runs out first
        std::size_t per_entity;     // of that pool
    };
    for (const Case c : {Case{"shared mesh", render::pool_limits.medium + 500, false, &Slots::medium, 1},
                         Case{"a mesh each", render::pool_limits.small / 2 + 500, true, &Slots::small, 2}}) {
        SCOPED_TRACE(c.name);
        Scene s;
        logging::Capture log;
        std::vector<Entity> all = s.spawn(c.count, c.own_meshes);
        s.app->update();
        EXPECT_TRUE(s.held().within(render::pool_limits)) << s.held().small << " " << s.held().medium << " " << s.held().large;
        // Nearly full: refused only at the edge.
        EXPECT_GT(s.held().*c.fills + c.per_entity, render::pool_limits.*c.fills);
        const std::size_t drawn = s.drawn();
        ASSERT_LT(drawn, c.count);
        EXPECT_EQ(drawn + s.waiting(), c.count);
        // Later frames neither make more nor lose the waiting ones, nor warn
        // again.
        s.app->update();
        EXPECT_EQ(s.drawn(), drawn);
        EXPECT_EQ(s.waiting(), c.count - drawn);
        EXPECT_EQ(pool_warnings(log), 1u);
        // Free room: the first hundred drawn go, as many waiting come in.
        s.despawn(all, 0, 100);
        s.app->update();  // frees them
        s.app->update();  // the waiting take the room
        EXPECT_TRUE(s.held().within(render::pool_limits));
        EXPECT_EQ(s.drawn(), drawn);
        EXPECT_EQ(s.drawn() + s.waiting(), c.count - 100);
        // Despawning the waiting ones forgets them.
        s.despawn(all, 0, all.size());
        s.app->update();
        s.app->update();
        EXPECT_EQ(s.drawn(), 0u);
        EXPECT_EQ(s.waiting(), 0u);
    }
}

// Material instances are refused too, past their share of the pools: what
// is drawn with one waits with it, the renderables of the instances made
// still find room, and once room is freed every waiting one is made and
// drawn.
TEST(DriverPools, InstancesPastTheirShareWaitAndWhatIsDrawnWithThemToo) {
    Scene s;
    logging::Capture log;
    const std::size_t count = std::max(render::instance_limits.small, render::instance_limits.medium) + 1000;
    std::vector<Entity> all = s.spawn_own_materials(count);
    for (int frame = 0; frame < 3; ++frame) {
        s.app->update();
        EXPECT_TRUE(s.held().within(render::pool_limits)) << frame;
    }
    const std::size_t drawn = s.drawn();
    EXPECT_GT(drawn, count / 4);
    EXPECT_GT(s.instances_waiting(), 0u);
    EXPECT_EQ(drawn + s.waiting(), count);
    EXPECT_EQ(pool_warnings(log), 1u);

    // Half of them go, with their materials: every one left is drawn.
    s.despawn(all, 0, count / 2);
    for (int frame = 0; frame < 5; ++frame) s.app->update();
    EXPECT_TRUE(s.held().within(render::pool_limits));
    EXPECT_EQ(s.instances_waiting(), 0u);
    EXPECT_EQ(s.waiting(), 0u);
    EXPECT_EQ(s.drawn(), count - count / 2);
}

// The instances' share is of what they hold themselves: a scene whose
// renderables already fill most of a pool (a battlefield's scenery) still
// gets the instances of the units and colours that come after it, as long
// as everything together fits.
TEST(DriverPools, AFullSceneStillGetsTheInstancesOfWhatComesAfterIt) {
    Scene s;
    logging::Capture log;
    // Renderables on one mesh and one material, past the instances' share of
    // the medium pool but below its limit.
    std::vector<Entity> scenery = s.spawn(render::instance_limits.medium + 1000, false);
    s.app->update();
    ASSERT_GT(s.held().medium, render::instance_limits.medium);
    ASSERT_EQ(s.waiting(), 0u);
    // Then a few units, each in a colour of its own.
    std::vector<Entity> units = s.spawn_own_materials(50);
    s.app->update();
    s.app->update();
    EXPECT_EQ(s.instances_waiting(), 0u);
    EXPECT_EQ(s.waiting(), 0u);
    EXPECT_EQ(s.drawn(), scenery.size() + units.size());
    EXPECT_TRUE(s.held().within(render::pool_limits));
    EXPECT_EQ(pool_warnings(log), 0u);
}

// Textures past their share of their pool wait, shown meanwhile as the
// default, without holding back what is drawn with them (the meshes share
// the pool); once room is freed every waiting one is made.
TEST(DriverPools, TexturesPastTheirPoolsLimitWaitWithoutHoldingBackTheirRenderables) {
    Scene s;
    logging::Capture log;
    auto& w = s.app->world();
    auto shared = add_asset(*s.app, Mesh::box({1, 1, 1}));
    // Three images a material: more textures than their share, from fewer
    // instances and renderables than theirs.
    const std::size_t count = render::texture_limits.large / 3 + 500;
    std::vector<Entity> all;
    for (std::size_t i = 0; i < count; ++i) {
        StandardMaterial m;
        m.base_color_texture = add_asset(*s.app, render::Image::solid(255, 255, 255, 255));
        m.emissive_texture = add_asset(*s.app, render::Image::solid(0, 0, 0, 255));
        m.normal_map = add_asset(*s.app, render::Image::solid(128, 128, 255, 255, render::Encoding::linear));
        all.push_back(w.spawn(Transform{}, Mesh3d{shared}, MeshMaterial<StandardMaterial>{add_asset(*s.app, m)}));
    }
    for (int frame = 0; frame < 3; ++frame) {
        s.app->update();
        EXPECT_TRUE(s.held().within(render::pool_limits)) << frame;
        // The textures within their share, and the boxes' one mesh.
        EXPECT_LE(s.held().large, render::texture_limits.large + render::mesh_slots.large) << frame;
    }
    EXPECT_GT(render::textures_waiting(w), 0u);
    EXPECT_EQ(s.drawn(), count);
    EXPECT_EQ(pool_warnings(log), 1u);

    s.despawn(all, 0, count / 2);
    for (int frame = 0; frame < 5; ++frame) s.app->update();
    EXPECT_TRUE(s.held().within(render::pool_limits));
    EXPECT_EQ(render::textures_waiting(w), 0u);
    EXPECT_EQ(s.drawn(), count - count / 2);
}

// The objects of play come before the dressing: once the pools are full of
// scenery, dressing gives up its renderables to what arrives after it (the
// units of a battle), and comes back once they have gone and there is room
// to spare.
TEST(DriverPools, DressingGivesUpItsRoomToTheObjectsOfPlay) {
    Scene s;
    auto [root, dressing] = s.spawn_dressing(render::decoration_limits.medium);
    s.app->update();
    // What of it fits its share beside the renderer's own few objects.
    const std::size_t dressed = s.drawn();
    ASSERT_GT(dressed, dressing.size() - 20);
    // Scenery that is not dressing fills the pool close to its limit.
    std::vector<Entity> scenery = s.spawn(render::pool_limits.medium - render::decoration_limits.medium - 100, false);
    s.app->update();
    const std::size_t before = s.drawn();
    ASSERT_EQ(s.waiting(), 0u);
    // A thousand units arrive: every one is drawn, in the room dressing gave.
    std::vector<Entity> units = s.spawn(1000, false);
    s.app->update();
    EXPECT_EQ(s.waiting(), 0u);
    EXPECT_TRUE(s.held().within(render::pool_limits));
    EXPECT_GT(render::decorations_waiting(s.app->world()), 800u);
    EXPECT_LT(s.drawn(), before + 1000);
    // The units go, and then the scenery that is not dressing: the dressing
    // comes back.
    s.despawn(units, 0, units.size());
    s.despawn(scenery, 0, scenery.size());
    for (int frame = 0; frame < 4; ++frame) s.app->update();
    EXPECT_EQ(s.drawn(), dressed);
    EXPECT_EQ(render::decorations_waiting(s.app->world()), dressing.size() - dressed);
}

// Dressing takes no more than its share of each pool: past it, the rest of
// the scenery waits apart, and the objects of play made after it are still
// drawn. Waiting dressing comes in only while the pools hold less than the
// share, and nothing waits once the scenery is gone.
TEST(DriverPools, DressingLeavesRoomForTheObjectsOfPlay) {
    Scene s;
    auto [root, dressing] = s.spawn_dressing(render::pool_limits.medium);
    s.app->update();
    s.app->update();
    EXPECT_TRUE(s.held().within(render::decoration_limits));
    EXPECT_GT(s.held().medium, render::decoration_limits.medium - 20);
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
    s.despawn(dressing, 0, 200);
    s.app->update();
    s.app->update();
    EXPECT_EQ(s.drawn(), dressed - 200 + play.size());
    s.despawn(play, 0, play.size());
    s.app->update();
    s.app->update();
    EXPECT_EQ(s.drawn(), dressed);
    EXPECT_TRUE(s.held().within(render::decoration_limits));
    play = s.spawn(10, false);

    // The whole scenery goes: nothing waits any more.
    s.despawn(dressing, 0, dressing.size());
    s.app->world().despawn(root);
    s.app->update();
    s.app->update();
    EXPECT_EQ(s.drawn(), play.size());
    EXPECT_EQ(render::decorations_waiting(s.app->world()), 0u);
}

}  // namespace
