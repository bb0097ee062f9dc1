/*
 * Builds small entity trees by hand, runs the app and checks which meshes trade their standard
 * material for a worn one, and how strong the wear is. Each test makes its own app with the
 * plugin, spawns chains of entities with optional levels above a mesh, updates the app and reads
 * the mesh back through worn(). The swap happens inside the update, so levels and marks have to be
 * in place before it. The fixture's one stone material is the source for nearly all the meshes,
 * which lets the tests see that worn copies are shared.
 */
#include "client/battle/wear/wear.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

namespace wear = client::battle::wear;
using engine::Entity;
using render::MeshMaterial;
using render::StandardMaterial;
using wear::WearMaterial;

struct WearApp {
    engine::App app;
    engine::Handle<StandardMaterial> stone;
    // standard() dereferences the asset resource without a check, so init_asset has to come before
    // the first add.
    WearApp() {
        engine::init_asset<StandardMaterial>(app);
        app.add_plugin(wear::WearPlugin{});
        stone = standard().add(StandardMaterial{render::Color::srgb(0.6f, 0.55f, 0.5f)});
    }
    engine::World& w() { return app.world(); }
    engine::Assets<StandardMaterial>& standard() { return *w().resource_mut<engine::Assets<StandardMaterial>>(); }
    // A chain of entities from the top down with these levels (none: no
    // Wear), the last one a mesh; returns the mesh.
    Entity chain(const std::vector<std::optional<std::size_t>>& levels, const engine::Handle<StandardMaterial>& m,
                 std::optional<std::size_t> own = std::nullopt) {
        // A default Entity is null, so the first link gets no parent, and an empty list leaves the
        // mesh without one.
        Entity above;
        for (const auto& l : levels) {
            const Entity e = w().spawn();
            // A level of 0 is inserted like the others and differs from none: in the cases below
            // it ends the search before the 2 above it is reached.
            if (l) w().insert(e, wear::Wear{*l});
            if (!above.is_null()) w().set_parent(e, above);
            above = e;
        }
        const Entity mesh = w().spawn(MeshMaterial<StandardMaterial>{m});
        if (own) w().insert(mesh, wear::Wear{*own});
        if (!above.is_null()) w().set_parent(mesh, above);
        return mesh;
    }
    // Gives none both for a mesh without a worn material and for a handle that finds no asset. A
    // swapped mesh that still has its standard material fails here.
    std::optional<float> worn(Entity e) {
        const auto* mm = w().get<MeshMaterial<WearMaterial>>(e);
        if (!mm) return std::nullopt;
        EXPECT_FALSE(w().contains<MeshMaterial<StandardMaterial>>(e));
        const WearMaterial* m = w().resource<engine::Assets<WearMaterial>>().get(mm->handle);
        return m ? std::optional<float>(m->extension.wear) : std::nullopt;
    }
};

TEST(Weather, TheNearestAncestorWithAWearLevelDecides) {
    WearApp t;
    using L = std::optional<std::size_t>;
    struct Case {
        const char* what;
        std::vector<L> levels;
        L own;
        std::optional<float> wear;
    } cases[] = {
        {"light", {L{1}}, {}, 0.55f},
        {"heavy", {L{2}}, {}, 0.9f},
        {"heavier is as heavy", {L{3}}, {}, 0.9f},
        {"far above", {L{2}, L{}, L{}}, {}, 0.9f},
        {"a 0 below a higher level", {L{2}, L{0}, L{}}, {}, std::nullopt},
        {"a level below a 0", {L{0}, L{1}}, {}, 0.55f},
        {"none above", {L{}, L{}}, {}, std::nullopt},
        {"only the mesh's own", {L{}}, L{2}, std::nullopt},
        {"the mesh's own is not read", {L{1}}, L{0}, 0.55f},
        {"no parent", {}, L{2}, std::nullopt},
    };
    std::vector<Entity> meshes;
    for (const Case& c : cases) meshes.push_back(t.chain(c.levels, t.stone, c.own));
    t.app.update();
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(t.worn(meshes[i]), c.wear) << c.what;
        if (!c.wear) { EXPECT_TRUE(t.w().contains<MeshMaterial<StandardMaterial>>(meshes[i])) << c.what; }
    }
    // One material per (source, level): levels 1, 2 and 3.
    EXPECT_EQ(t.w().resource<wear::Weathered>().materials.size(), 3u);
}

TEST(Weather, SharedPerSourceAndLevelAndTheCopyKeepsTheSource) {
    WearApp t;
    const Entity a = t.chain({2}, t.stone), b = t.chain({2}, t.stone);
    t.app.update();
    const auto* ma = t.w().get<MeshMaterial<WearMaterial>>(a);
    const auto* mb = t.w().get<MeshMaterial<WearMaterial>>(b);
    ASSERT_TRUE(ma && mb);
    EXPECT_EQ(ma->handle, mb->handle);
    const WearMaterial* m = t.w().resource<engine::Assets<WearMaterial>>().get(ma->handle);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->base.base_color, render::Color::srgb(0.6f, 0.55f, 0.5f));
    EXPECT_EQ(m->extension.ash, render::Color::linear(0.34f, 0.31f, 0.28f, 1.0f));
    EXPECT_EQ(m->extension.crack, render::Color::linear(0.05f, 0.045f, 0.04f, 0.9f));
    EXPECT_EQ(m->extension.scale, 0.9f);
}

TEST(Weather, UnwornMeshesAndLateMaterialsKeepTheirStandardMaterial) {
    WearApp t;
    const Entity ring = t.chain({2}, t.stone);
    t.w().insert(ring, wear::Unworn{});
    // A strong handle with a fresh id under which no material is stored yet.
    const auto loading = engine::Handle<StandardMaterial>::strong(
        std::make_shared<engine::detail::StrongRef>(engine::detail::next_asset_id(), t.standard().drops()));
    const Entity late = t.chain({2}, loading);
    t.app.update();
    EXPECT_FALSE(t.worn(ring));
    EXPECT_FALSE(t.worn(late));
    // Only meshes whose material was just added are visited: the late one
    // stays as it is once its material arrives.
    t.standard().insert(loading.id(), StandardMaterial{});
    t.app.update();
    t.app.update();
    EXPECT_FALSE(t.worn(late));
    EXPECT_TRUE(t.w().contains<MeshMaterial<StandardMaterial>>(late));
    // A mesh that gets a fresh standard material later is weathered then.
    t.w().remove<MeshMaterial<StandardMaterial>>(late);
    t.w().insert(late, MeshMaterial<StandardMaterial>{t.stone});
    t.app.update();
    EXPECT_EQ(t.worn(late), 0.9f);
}

}  // namespace
