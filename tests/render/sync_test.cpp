#include "render/budget.h"
#include "render/draw.h"
#include "render_helpers.h"

#include <gtest/gtest.h>

namespace {

using engine::Entity;
using engine::Transform;
using engine::Vec3;
using render::Mesh;
using render::Mesh3d;
using render::MeshMaterial;
using render::StandardMaterial;
using render_test::add_asset;
using render_test::stats;

class Sync : public ::testing::Test {
protected:
    void SetUp() override {
        app = render_test::noop_app();
        box = add_asset(*app, Mesh::box({1, 1, 1}));
        red = add_asset(*app, StandardMaterial{render::Color::srgb(1, 0, 0)});
    }
    Entity spawn_box(Vec3 at) {
        return app->world().spawn(Transform::from_translation(at), Mesh3d{box}, MeshMaterial<StandardMaterial>{red});
    }
    std::unique_ptr<engine::App> app;
    engine::Handle<Mesh> box;
    engine::Handle<StandardMaterial> red;
};

TEST_F(Sync, RenderablesFollowTheirEntitiesFromSpawnToDespawn) {
    auto& w = app->world();
    Entity a = spawn_box({0, 0, 0}), b = spawn_box({2, 0, 0}), c = spawn_box({4, 0, 0});
    app->update();
    EXPECT_EQ(render::renderable_count(w), 3u);
    ASSERT_NE(w.get<render::Aabb>(a), nullptr);
    EXPECT_EQ(w.get<render::Aabb>(a)->half_extents, (Vec3{1, 1, 1}));

    struct Step {
        const char* what;
        std::function<void()> change;
        std::uint64_t render::SyncStats::*counter;
        std::size_t count_after;
    };
    const Step steps[] = {
        {"moved", [&] { w.get_mut<Transform>(a)->translation = {0, 5, 0}; }, &render::SyncStats::transforms_written, 3},
        {"hidden", [&] { w.insert(b, render::Visibility::hidden); }, &render::SyncStats::renderables_destroyed, 2},
        {"shown", [&] { w.insert(b, render::Visibility::visible); }, &render::SyncStats::renderables_created, 3},
        {"re-layered", [&] { w.insert(c, render::RenderLayers{0x4}); }, &render::SyncStats::visibility_written, 3},
        {"no shadow", [&] { w.insert(c, render::NotShadowCaster{}); }, &render::SyncStats::shadows_written, 3},
        {"other mesh", [&] { w.insert(c, Mesh3d{add_asset(*app, Mesh::plane(3))}); }, &render::SyncStats::geometry_written, 3},
        {"despawned", [&] { w.despawn(a); }, &render::SyncStats::renderables_destroyed, 2},
        {"mesh removed", [&] { w.remove<Mesh3d>(b); }, &render::SyncStats::renderables_destroyed, 1},
        {"material removed", [&] { w.remove<MeshMaterial<StandardMaterial>>(c); }, &render::SyncStats::renderables_destroyed, 0},
    };
    for (const Step& s : steps) {
        const auto before = stats(*app);
        s.change();
        app->update();
        const auto after = stats(*app);
        EXPECT_EQ(after.*s.counter, before.*s.counter + 1) << s.what;
        EXPECT_EQ(render::renderable_count(w), s.count_after) << s.what;
    }
    // A new mesh's bounds replace the old ones.
    EXPECT_EQ(w.get<render::Aabb>(c)->half_extents, (Vec3{1.5f, 0, 1.5f}));
}

TEST_F(Sync, AnUnchangedFrameWritesNothing) {
    for (int i = 0; i < 20; ++i) spawn_box({float(i), 0, 0});
    app->world().spawn(Transform{}, render::DirectionalLight{});
    app->world().spawn(Transform::from_translation({0, 0, 10}), render::Camera3d{});
    app->world().insert_resource(render::AmbientLight{});
    app->update();
    app->update();
    const auto before = stats(*app);
    EXPECT_GT(before.writes(), 0u);
    for (int i = 0; i < 3; ++i) app->update();
    EXPECT_EQ(stats(*app).writes(), before.writes());
}

TEST_F(Sync, RenderablesOfOneMeshShareOneVertexBuffer) {
    for (int i = 0; i < 100; ++i) spawn_box({float(i), 0, 0});
    app->update();
    EXPECT_EQ(render::renderable_count(app->world()), 100u);
    EXPECT_EQ(render::vertex_buffer_count(app->world()), 1u);
    EXPECT_EQ(stats(*app).meshes_uploaded, 1u);
}

TEST_F(Sync, AModifiedMeshIsUploadedAgainAndAMaterialChangeRebinds) {
    Entity e = spawn_box({0, 0, 0});
    app->update();
    auto before = stats(*app);
    app->world().resource_mut<engine::Assets<Mesh>>()->get_mut(box)->positions[0].x = 3;
    app->update();
    app->update();
    EXPECT_EQ(stats(*app).meshes_uploaded, before.meshes_uploaded + 1);
    EXPECT_EQ(stats(*app).geometry_written, before.geometry_written + 1);
    EXPECT_EQ(render::vertex_buffer_count(app->world()), 1u);

    // Another blending mode is another Filament material: a new instance.
    before = stats(*app);
    app->world().resource_mut<engine::Assets<StandardMaterial>>()->get_mut(red)->alpha_mode = render::AlphaMode::blend;
    app->update();
    app->update();
    EXPECT_EQ(stats(*app).bindings_written, before.bindings_written + 1);
    EXPECT_EQ(render::renderable_count(app->world()), 1u);
    (void)e;
}

TEST_F(Sync, AMeshRewrittenEveryFrameRefillsItsBuffersWhileItFits) {
    auto& w = app->world();
    auto handle = add_asset(*app, Mesh::box({1, 1, 1}));
    w.spawn(Transform{}, Mesh3d{handle}, MeshMaterial<StandardMaterial>{red});
    app->update();
    const auto first = stats(*app);
    auto rewrite = [&](Mesh m) {
        *w.resource_mut<engine::Assets<Mesh>>()->get_mut(handle) = std::move(m);
        app->update();
    };
    struct Step {
        const char* what;
        Mesh mesh;
        std::uint64_t buffers_added;
    };
    Mesh grown = Mesh::box({1, 1, 1});
    grown.merge(Mesh::box({2, 2, 2}));
    const Step steps[] = {
        {"same size", Mesh::box({2, 1, 1}), 0},
        {"smaller", Mesh::plane(2), 0},
        {"back to the box", Mesh::box({1, 3, 1}), 0},
        {"larger than the buffers", grown, 1},
        {"fits the larger ones", Mesh::box({1, 1, 1}), 0},
    };
    std::uint64_t made = first.buffers_made;
    for (const Step& s : steps) {
        const auto before = stats(*app);
        rewrite(s.mesh);
        const auto after = stats(*app);
        made += s.buffers_added;
        EXPECT_EQ(after.buffers_made, made) << s.what;
        EXPECT_EQ(after.meshes_uploaded, before.meshes_uploaded + 1) << s.what;
        // The new index count and bounds reach the renderable.
        EXPECT_EQ(after.geometry_written, before.geometry_written + 1) << s.what;
        EXPECT_EQ(render::vertex_buffer_count(w), 1u) << s.what;
    }
}

// A mesh rewritten by a system of the frame (as the health bars and the
// ribbons are) is drawn in that frame, not a frame later: at a few frames a
// second a frame behind is a bar trailing its unit by a second.
struct Rewrites {
    engine::Handle<Mesh> mesh;
    float width = 1;
    bool on = false;
};
void rewrite_when_on(engine::ResMut<Rewrites> r, engine::ResMut<engine::Assets<Mesh>> meshes) {
    if (!r.read().on) return;
    r->on = false;
    r->width += 1;
    *meshes->get_mut(r.read().mesh) = Mesh::box({r.read().width, 1, 1});
}

TEST_F(Sync, AMeshChangedInTheFrameIsUploadedInThatFrame) {
    auto& w = app->world();
    auto handle = add_asset(*app, Mesh::box({1, 1, 1}));
    const Entity e = w.spawn(Transform{}, Mesh3d{handle}, MeshMaterial<StandardMaterial>{red});
    w.insert_resource(Rewrites{handle});
    app->add_systems(engine::Update, ENGINE_SYSTEM(rewrite_when_on));
    app->update();
    for (int change = 0; change < 3; ++change) {
        app->update();  // a quiet frame between changes
        const auto before = stats(*app);
        w.resource_mut<Rewrites>()->on = true;
        app->update();
        EXPECT_EQ(stats(*app).meshes_uploaded, before.meshes_uploaded + 1) << "change " << change;
        // The renderable's bounds are those of the mesh written this frame.
        ASSERT_NE(w.get<render::Aabb>(e), nullptr);
        EXPECT_EQ(w.get<render::Aabb>(e)->half_extents.x, w.resource<Rewrites>().width) << "change " << change;
    }
}

TEST_F(Sync, AnEntityWaitsForItsMaterialAndHiddenParentsHideChildren) {
    auto& w = app->world();
    Entity parent = w.spawn(Transform{}, render::Visibility::hidden);
    Entity child = spawn_box({0, 0, 0});
    w.set_parent(child, parent);
    Entity late = w.spawn(Transform{}, Mesh3d{box});
    app->update();
    // The hidden child gets no renderable until it is shown: the driver has
    // few objects to spare for copies that may never show.
    EXPECT_EQ(render::renderable_count(w), 0u);
    ASSERT_NE(w.get<render::InheritedVisibility>(child), nullptr);
    EXPECT_FALSE(w.get<render::InheritedVisibility>(child)->visible);
    w.insert(late, MeshMaterial<StandardMaterial>{add_asset(*app, StandardMaterial{})});
    app->update();
    EXPECT_EQ(render::renderable_count(w), 1u);
    w.insert(parent, render::Visibility::inherited);
    app->update();
    EXPECT_TRUE(w.get<render::InheritedVisibility>(child)->visible);
    app->update();
    EXPECT_EQ(render::renderable_count(w), 2u) << "shown, the child is drawn";
    // Hidden again it gives its renderable back: what is hidden holds none
    // of the driver's slots.
    const render::Slots shown = render::pool_use(w).held;
    w.insert(parent, render::Visibility::hidden);
    app->update();
    EXPECT_EQ(render::renderable_count(w), 1u);
    EXPECT_EQ(render::pool_use(w).held.medium, shown.medium - 1);
    w.insert(parent, render::Visibility::inherited);
    app->update();
    EXPECT_EQ(render::renderable_count(w), 2u) << "shown again, it is drawn again";
    EXPECT_EQ(render::pool_use(w).held, shown);
}

// Copies shown and hidden often (fading, x-ray doubles) are made and freed
// each time, by visibility or by layer, and always drawn where they are
// shown: the renderables follow, the pools come back to where they were and
// the frames draw.
TEST_F(Sync, EntitiesShownAndHiddenEveryFrameAreMadeAndFreedEachTime) {
    auto& w = app->world();
    w.spawn(Transform::from_translation({0, 0, 30}), render::Camera3d{});
    std::vector<Entity> flipping;
    for (int i = 0; i < 200; ++i) flipping.push_back(spawn_box({float(i % 20), float(i / 20), 0}));
    for (int i = 0; i < 50; ++i) spawn_box({float(i), -2, 0});  // always shown
    app->update();
    const render::Slots all_shown = render::pool_use(w).held;
    int drawn = 0;
    for (int frame = 1; frame <= 12; ++frame) {
        const bool hide = frame % 2 == 1;
        const bool by_layer = (frame - 1) / 2 % 2 == 1;  // hidden and shown again the same way
        for (std::size_t i = 0; i < flipping.size(); ++i) {
            if (by_layer) w.insert(flipping[i], render::RenderLayers{std::uint8_t(hide ? 0 : 1)});
            else w.insert(flipping[i], hide ? render::Visibility::hidden : render::Visibility::visible);
        }
        app->update();
        ASSERT_EQ(render::renderable_count(w), hide ? 50u : 250u) << frame;
        if (!hide) EXPECT_EQ(render::pool_use(w).held, all_shown) << frame;
        if (render::draw_frame(w) == render::FrameResult::drawn) ++drawn;
    }
    render::finish_gpu(w);
    EXPECT_GT(drawn, 0);
}

TEST(SyncLifetime, NoFilamentObjectOutlivesTheApp) {
    const auto baseline = render::live_filament_objects();
    {
        auto app = render_test::noop_app();
        auto mesh = add_asset(*app, Mesh::box({1, 1, 1}));
        auto mat = add_asset(*app, StandardMaterial{});
        auto target = add_asset(*app, render::Image::target(32, 32));
        auto& w = app->world();
        for (int i = 0; i < 10; ++i) w.spawn(Transform{}, Mesh3d{mesh}, MeshMaterial<StandardMaterial>{mat});
        w.spawn(Transform{}, render::DirectionalLight{});
        w.spawn(Transform{}, render::Camera3d{});
        render::Camera3d to_image;
        to_image.target = render::ImageTarget{target, 1};
        w.spawn(Transform{}, to_image);
        w.insert_resource(render::AmbientLight{});
        app->update();
        app->update();
        EXPECT_GT(render::live_filament_objects(), baseline + 20);
    }
    EXPECT_EQ(render::live_filament_objects(), baseline);
}

}  // namespace

namespace {

TEST(SyncChurn, MakingAndDroppingThousandsWithoutDrawingIsSafe) {
    // Filament queues commands until a frame is drawn; a headless app that
    // never draws must not overflow that queue.
    auto app = render_test::noop_app();
    auto mesh = add_asset(*app, Mesh::box({1, 1, 1}));
    auto mat = add_asset(*app, StandardMaterial{});
    std::vector<Entity> all;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 2000; ++i)
            all.push_back(app->world().spawn(Transform{}, Mesh3d{mesh}, MeshMaterial<StandardMaterial>{mat}));
        app->update();
        ASSERT_EQ(render::renderable_count(app->world()), 2000u);
        for (Entity e : all) app->world().despawn(e);
        all.clear();
        app->update();
        ASSERT_EQ(render::renderable_count(app->world()), 0u);
    }
}

}  // namespace

namespace {

// A battle's skins move every frame, and Filament copies each skin's bones
// into its command stream: hundreds of skins give more than the stream
// holds before the frame hands it over. Writes past its end overwrite
// commands the driver has not run yet, which then crashes the driver
// thread; the sync must hand the commands over before that.
TEST(SyncChurn, ManySkinsMovingEveryFrameDrawWithoutOverflowingTheCommandStream) {
    auto app = render_test::noop_app();
    auto& w = app->world();
    Mesh skinned = Mesh::box({1, 1, 1});
    skinned.joints.assign(skinned.positions.size(), {0, 1, 0, 0});
    skinned.weights.assign(skinned.positions.size(), {0.5f, 0.5f, 0, 0});
    auto mesh = add_asset(*app, std::move(skinned));
    auto mat = add_asset(*app, StandardMaterial{});
    constexpr std::size_t skins = 700;
    static constexpr std::size_t bones = 64;  // ~2.9 MB of bones a frame
    auto pose = [](float shift) {
        auto joints = std::make_shared<std::vector<std::array<float, 16>>>(bones);
        for (auto& m : *joints) m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, shift, 0, 0, 1};
        return render::SkinPose{std::move(joints)};
    };
    std::vector<Entity> all;
    for (std::size_t i = 0; i < skins; ++i)
        all.push_back(w.spawn(Transform::from_translation({float(i % 30), 0, float(i / 30)}), Mesh3d{mesh},
                              MeshMaterial<StandardMaterial>{mat}, pose(0)));
    w.spawn(Transform::from_translation({15, 5, 60}), render::Camera3d{});
    int drawn = 0;
    for (int frame = 1; frame <= 12; ++frame) {
        for (Entity e : all) w.insert(e, pose(0.01f * float(frame)));
        app->update();
        ASSERT_EQ(render::renderable_count(w), skins);
        if (render::draw_frame(w) == render::FrameResult::drawn) ++drawn;
    }
    render::finish_gpu(w);
    EXPECT_GT(drawn, 0);
    // Every frame's bones needed more than one hand-over.
    EXPECT_GE(render::command_handovers(w), 12u * 4u);
}

// Drawing a view writes its commands in one go: a big scene's view is
// more than Filament keeps free when the driver is behind, so the stream is
// emptied first; a small one draws without waiting.
TEST(SyncChurn, ABigSceneEmptiesTheCommandStreamBeforeEachViewIsDrawn) {
    for (const std::size_t boxes : {std::size_t{10}, std::size_t{3000}}) {
        SCOPED_TRACE(boxes);
        auto app = render_test::noop_app();
        auto& w = app->world();
        auto mesh = add_asset(*app, Mesh::box({1, 1, 1}));
        auto mat = add_asset(*app, StandardMaterial{});
        for (std::size_t i = 0; i < boxes; ++i)
            w.spawn(Transform::from_translation({float(i % 60), 0, -float(i / 60)}), Mesh3d{mesh},
                    MeshMaterial<StandardMaterial>{mat});
        w.spawn(Transform::from_translation({30, 5, 20}), render::Camera3d{});
        app->update();
        const auto before = render::command_handovers(w);
        int drawn = 0;
        for (int frame = 0; frame < 3; ++frame) {
            app->update();
            if (render::draw_frame(w) == render::FrameResult::drawn) ++drawn;
        }
        render::finish_gpu(w);
        ASSERT_GT(drawn, 0);
        if (boxes > 1000) {
            EXPECT_GE(render::command_handovers(w) - before, std::uint64_t(drawn));
        } else {
            EXPECT_EQ(render::command_handovers(w), before);
        }
    }
}

}  // namespace
