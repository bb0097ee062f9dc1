// In the battle view, mossy rocks and swaying trees fade like plain props:
// a veiled prop's moss and wind parts show see-through copies of their own
// look, and get their solid look back when the veil lifts.
#include <gtest/gtest.h>

#include "battle_helpers.h"
#include "client/battle/fade/marks.h"
#include "client/battle/fade/veil.h"
#include "client/kit/moss/moss.h"
#include "client/kit/plugin.h"
#include "client/kit/wind/wind.h"
#include "render/components.h"

namespace {

namespace fade = client::battle::fade;
namespace moss = client::kit::moss;
namespace wind = client::kit::wind;

// Takes one material type through a whole fade, so moss and wind get the same checks. The veil
// level sits on the parent while the mesh and material sit on the child, so the test passes only
// if the fade reaches parts through the parent link.
template <class M>
void expect_veiled_and_restored(engine::App& app, M look) {
    auto& w = app.world();
    const auto solid = w.resource_mut<engine::Assets<M>>()->add(std::move(look));
    const auto mesh = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::box({1, 1, 1}));
    const engine::Entity prop = w.spawn(engine::Transform{}, fade::Veiled{0});
    const engine::Entity part = w.spawn(engine::Transform{}, render::Mesh3d{mesh}, render::MeshMaterial<M>{solid});
    w.set_parent(part, prop);
    // A frame at level 0 comes first, so the later step to 2 is a change on a part that was
    // already there.
    app.update();

    w.insert(prop, fade::Veiled{2});
    app.update();
    const auto* shown = w.get<render::MeshMaterial<M>>(part);
    ASSERT_TRUE(shown);
    ASSERT_NE(shown->handle, solid);
    // Looked up after the update through the handle now on the part, as the see-through copy is an
    // asset of its own.
    const M* ghost = w.resource<engine::Assets<M>>().get(shown->handle);
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->base.alpha_mode, render::AlphaMode::blend);
    EXPECT_LT(ghost->base.base_color.a, 1.0f);
    // The look itself is kept.
    EXPECT_EQ(ghost->extension, w.resource<engine::Assets<M>>().get(solid)->extension);

    w.insert(prop, fade::Veiled{0});
    app.update();
    // Compares handles, not looks: an opaque copy under another handle would fail here.
    EXPECT_EQ(w.get<render::MeshMaterial<M>>(part)->handle, solid);
}

TEST(KitVeiledLooks, MossAndWindPartsFadeLikePlainProps) {
    engine::App app;
    battle_test::battle_app(app);
    app.add_plugin(client::kit::KitPlugin{});
    app.update();
    // Checked before the helper runs, so a missing registration stops the test here instead of
    // showing up as an unchanged handle.
    ASSERT_TRUE(app.world().has<fade::Variants<moss::MossMaterial>>());
    ASSERT_TRUE(app.world().has<fade::Variants<wind::WindMaterial>>());
    expect_veiled_and_restored(app, moss::MossMaterial{{}, {moss::rocks_settings}});
    expect_veiled_and_restored(app, wind::WindMaterial{{}, {wind::wind_settings}});
}

// With no battle setup in the app, the fade resource is absent while the kit's own two resources
// exist, so the kit must not rely on the fade being there.
TEST(KitVeiledLooks, WithoutTheBattleViewTheKitStillRuns) {
    engine::App app;
    app.add_plugin(client::kit::KitPlugin{});
    app.update();
    EXPECT_FALSE(app.world().has<fade::Variants<moss::MossMaterial>>());
    EXPECT_TRUE(app.world().has<moss::Moss>());
    EXPECT_TRUE(app.world().has<wind::Wind>());
}

}  // namespace
