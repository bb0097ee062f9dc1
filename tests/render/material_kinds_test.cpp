#include "render_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace {

using engine::Entity;
using render::MaterialSource;
using render::MeshMaterial;
using render::StandardMaterial;
using render_test::add_asset;
using render_test::stats;

// Stand-ins for compiled materials: only their addresses matter here.
const std::array<std::uint8_t, 4> glow_package{1, 2, 3, 4};
const std::array<std::uint8_t, 4> glow_masked_package{5, 6, 7, 8};

// An extension with a shader of its own, one variant per blending of its base.
struct Glow {
    float strength = 1;
    MaterialSource source(const StandardMaterial& base) const {
        return {base.alpha_mode == render::AlphaMode::mask ? std::span<const std::uint8_t>(glow_masked_package)
                                                           : std::span<const std::uint8_t>(glow_package)};
    }
};
// One without: it draws as its base does.
struct Marked {};

using Glowing = render::Extended<StandardMaterial, Glow>;
using MarkedStandard = render::Extended<StandardMaterial, Marked>;

TEST(MaterialKinds, AnExtensionWithAShaderOfItsOwnPicksItsVariantFromItsBase) {
    StandardMaterial base{render::Color::srgb(0.2f, 0.6f, 0.2f)};
    // The extension takes a copy: editing it leaves the source material.
    Glowing glowing{base, {}};
    glowing.base.perceptual_roughness = 0.9f;
    EXPECT_EQ(base.perceptual_roughness, 0.5f);
    EXPECT_EQ(glowing.source().package.data(), glow_package.data());
    glowing.base.alpha_mode = render::AlphaMode::mask;
    EXPECT_EQ(glowing.source().package.data(), glow_masked_package.data());
    const MarkedStandard marked{base, {}};
    EXPECT_EQ(marked.source().package.data(), base.source().package.data());
}

// Swaps every standard material for the marked kind, in one command batch.
struct Swap {
    engine::Handle<MarkedStandard> to;
    bool done = false;
};
void swap_kinds(engine::Commands cmd, engine::ResMut<Swap> swap,
                engine::Query<Entity, const MeshMaterial<StandardMaterial>> parts) {
    if (swap->done) return;
    for (auto [e, m] : parts) cmd.entity(e).remove<MeshMaterial<StandardMaterial>>().insert(MeshMaterial<MarkedStandard>{swap->to});
    swap->done = true;
}

// Counts the standard materials added since the system last ran.
struct Added {
    std::size_t count = 0;
};
void count_added(engine::ResMut<Added> added,
                 engine::Query<Entity, const MeshMaterial<StandardMaterial>, engine::Added<MeshMaterial<StandardMaterial>>> fresh) {
    for (auto [e, m] : fresh) ++added->count;
}

TEST(MaterialKinds, SwappingAPartsKindInOneBatchRebindsItsRenderableAndQueriesSeeTheNewKind) {
    auto app = render_test::noop_app();
    app->add_plugin(render::MaterialPlugin<MarkedStandard>{});
    auto& w = app->world();
    auto box = add_asset(*app, render::Mesh::box({1, 1, 1}));
    const StandardMaterial look{render::Color::srgb(0.8f, 0.1f, 0.1f)};
    auto standard = add_asset(*app, look);
    auto marked = add_asset(*app, MarkedStandard{look, {}});
    app->insert_resource(Swap{marked, true});
    app->insert_resource(Added{});
    app->add_systems(engine::Update, ENGINE_SYSTEM(swap_kinds));
    app->add_systems(engine::Update, ENGINE_SYSTEM(count_added).after(ENGINE_SYSTEM(swap_kinds)));
    const Entity a = w.spawn(engine::Transform{}, render::Mesh3d{box}, MeshMaterial<StandardMaterial>{standard});
    const Entity b = w.spawn(engine::Transform{}, render::Mesh3d{box}, MeshMaterial<StandardMaterial>{standard});
    app->update();
    app->update();
    EXPECT_EQ(w.resource<Added>().count, 2u);
    ASSERT_EQ(render::renderable_count(w), 2u);
    const auto before = stats(*app);

    w.resource_mut<Swap>()->done = false;
    app->update();
    // Queries tell the kinds apart.
    EXPECT_EQ((w.query<Entity, const MeshMaterial<StandardMaterial>>().count()), 0u);
    EXPECT_EQ((w.query<Entity, const MeshMaterial<MarkedStandard>>().count()), 2u);
    EXPECT_TRUE(w.contains<MeshMaterial<MarkedStandard>>(a) && w.contains<MeshMaterial<MarkedStandard>>(b));
    // The renderables stay and now show the other kind's instance.
    const auto after = stats(*app);
    EXPECT_EQ(render::renderable_count(w), 2u);
    EXPECT_EQ(after.renderables_created, before.renderables_created);
    EXPECT_EQ(after.renderables_destroyed, before.renderables_destroyed);
    EXPECT_EQ(after.bindings_written, before.bindings_written + 2);

    // A part given the standard kind again is a standard material added.
    w.remove<MeshMaterial<MarkedStandard>>(a);
    w.insert(a, MeshMaterial<StandardMaterial>{standard});
    app->update();
    EXPECT_EQ(w.resource<Added>().count, 3u);
    EXPECT_EQ(stats(*app).bindings_written, after.bindings_written + 1);
    EXPECT_EQ(render::renderable_count(w), 2u);
    // A part left without a material of any kind is not drawn.
    w.remove<MeshMaterial<MarkedStandard>>(b);
    app->update();
    EXPECT_EQ(render::renderable_count(w), 1u);
}

}  // namespace

namespace {

TEST(ShadowOnly, ACopyTakesTheCutOutCullingAndPlacementOfWhatItShadows) {
    StandardMaterial leaves{render::Color::srgb(0.2f, 0.5f, 0.2f, 0.8f)};
    leaves.alpha_mode = render::AlphaMode::mask;
    leaves.alpha_cutoff = 0.3f;
    leaves.culling = render::Culling::none;
    leaves.uv_transform.a = 2;
    const auto copy = render::ShadowOnlyMaterial::of(leaves);
    EXPECT_EQ(copy.alpha_mode, render::AlphaMode::mask);
    EXPECT_EQ(copy.alpha_cutoff, 0.3f);
    EXPECT_EQ(copy.alpha, 0.8f);
    EXPECT_EQ(copy.culling, render::Culling::none);
    EXPECT_EQ(copy.uv_transform.a, 2);
    // A translucent or additive look casts like an opaque one: the copy's
    // blending only says where its shadow falls.
    StandardMaterial glass = leaves;
    glass.culling = render::Culling::back;
    std::set<const std::uint8_t*> variants;
    for (auto mode : {render::AlphaMode::opaque, render::AlphaMode::blend, render::AlphaMode::premultiplied_additive}) {
        glass.alpha_mode = mode;
        EXPECT_EQ(render::ShadowOnlyMaterial::of(glass).alpha_mode, render::AlphaMode::opaque);
        variants.insert(render::ShadowOnlyMaterial::of(glass).source().package.data());
    }
    EXPECT_EQ(variants.size(), 1u);
    variants.insert(copy.source().package.data());
    glass.alpha_mode = render::AlphaMode::mask;
    variants.insert(render::ShadowOnlyMaterial::of(glass).source().package.data());
    glass.alpha_mode = render::AlphaMode::opaque;
    glass.culling = render::Culling::none;
    variants.insert(render::ShadowOnlyMaterial::of(glass).source().package.data());
    EXPECT_EQ(variants.size(), 4u);
}

}  // namespace
