// Veil levels on material values: shared variants, one shadow copy per part,
// the no-shadow marker restored as it was, other kinds left alone.
#include "client/battle/fade/veil.h"
#include "client/battle/wear/wear.h"

#include <gtest/gtest.h>

namespace {

namespace fade = client::battle::fade;
using engine::Entity;
using render::StandardMaterial;
using Std = render::MeshMaterial<StandardMaterial>;

// Stands for a part whose material is of another type: without MeshMaterial<StandardMaterial> it
// is outside what this veil system handles.
struct OtherKind {};

// Runs the veil system alone, with levels written by hand, so material swaps are tested apart from
// cameras and easing. Every resource inserted below is there before the first update.
struct Veil : ::testing::Test {
    engine::App app;
    engine::Handle<render::Mesh> mesh;

    Veil() {
        app.insert_resource(engine::Assets<StandardMaterial>{});
        app.insert_resource(engine::Assets<render::ShadowOnlyMaterial>{});
        app.insert_resource(engine::Assets<render::Mesh>{});
        app.insert_resource(fade::Variants<StandardMaterial>{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(fade::veil<StandardMaterial>));
        mesh = app.world().resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::box({1, 1, 1}));
    }
    engine::Handle<StandardMaterial> material(render::Color c) {
        StandardMaterial m;
        m.base_color = c;
        return app.world().resource_mut<engine::Assets<StandardMaterial>>()->add(m);
    }
    Entity root() { return app.world().spawn(fade::Fades{}, fade::Veiled{}); }
    // Extra components go in with the spawn, so a marker such as NotShadowReceiver is already on
    // the part when the veil first sees it.
    template <class... Extra>
    Entity part(Entity parent, engine::Handle<StandardMaterial> m, Extra... extra) {
        Entity p = app.world().spawn(render::Mesh3d{mesh}, Std{m}, extra...);
        app.world().set_parent(p, parent);
        return p;
    }
    // Writes the level and runs one update, so the swap is complete when this returns. Levels may
    // jump; they need not pass through those between.
    void set_level(Entity r, std::uint8_t level) {
        app.world().get_mut<fade::Veiled>(r)->level = level;
        app.update();
    }
    // Looks up whatever handle the part holds now, so it has to be called again after a level
    // change: the part may then show another ghost.
    const StandardMaterial* shown(Entity p) {
        return app.world().resource<engine::Assets<StandardMaterial>>().get(app.world().get<Std>(p)->handle);
    }
    // Looks at direct children only, which is where the veil hangs the shadow copy.
    std::vector<Entity> copies(Entity p) {
        std::vector<Entity> out;
        for (Entity k : app.world().children(p))
            if (app.world().contains<fade::ShadowProxy>(k)) out.push_back(k);
        return out;
    }
};

TEST_F(Veil, ObjectsShareOneVariantPerMaterialAndLevel) {
    const auto stone = material(render::Color::linear(0.5f, 0.4f, 0.3f));
    const Entity a = root(), b = root();
    const Entity pa = part(a, stone), pb = part(b, stone);
    app.update();
    set_level(a, 2);
    set_level(b, 2);
    // Variants are kept by solid material and level, not by object, so both parts hold the very
    // same handle and one ghost serves them.
    EXPECT_EQ(app.world().get<Std>(pa)->handle, app.world().get<Std>(pb)->handle);
    EXPECT_NE(app.world().get<Std>(pa)->handle, stone);
    EXPECT_EQ(app.world().resource<fade::Variants<StandardMaterial>>().ghosts.size(), 1u);
    const StandardMaterial* ghost = shown(pa);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->alpha_mode, render::AlphaMode::blend);
    // Alpha falls with the level: 0.62 at 2, 0.45 at 3 and 0.32 at 4. The colour itself is carried
    // over from the solid material.
    EXPECT_FLOAT_EQ(ghost->base_color.a, 0.62f);
    EXPECT_FLOAT_EQ(ghost->base_color.r, 0.5f);
    set_level(b, 4);
    EXPECT_FLOAT_EQ(shown(pb)->base_color.a, 0.32f);
    // The ghost for level 2 stays, as the first object still shows it; level 4 adds a second.
    EXPECT_EQ(app.world().resource<fade::Variants<StandardMaterial>>().ghosts.size(), 2u);
}

TEST_F(Veil, LevelStepsKeepOneShadowCopyAndTheSolidMaterial) {
    const auto wood = material(render::Color::white());
    const Entity r = root();
    const Entity p = part(r, wood);
    app.update();
    set_level(r, 2);
    // The see-through part no longer stands for the solid one in the shadows, so a child with the
    // same mesh takes over the casting.
    ASSERT_EQ(copies(p).size(), 1u);
    const Entity copy = copies(p)[0];
    EXPECT_NE(app.world().get<client::battle::shafts::Lengthened>(copy), nullptr);
    EXPECT_EQ(app.world().get<render::Mesh3d>(copy)->handle, mesh);
    EXPECT_EQ(app.world().get<render::NotShadowReceiver>(copy), nullptr);  // else it would cast nothing
    EXPECT_NE(app.world().get<render::NotShadowReceiver>(p), nullptr);
    // A step between two faded levels must reuse the copy, since a second one would be left behind
    // or cast twice.
    set_level(r, 3);
    EXPECT_EQ(copies(p).size(), 1u);
    // Solid keeps the handle from before any fading. Were it overwritten with the ghost of level
    // 2, going back to 0 would leave the part see-through.
    EXPECT_EQ(app.world().get<fade::Solid<StandardMaterial>>(p)->handle, wood);
    EXPECT_FLOAT_EQ(shown(p)->base_color.a, 0.45f);
    // Level 0 has to undo every trace: the copy, the ghost handle, the Solid record and the
    // receiver marker.
    set_level(r, 0);
    EXPECT_TRUE(copies(p).empty());
    EXPECT_EQ(app.world().get<Std>(p)->handle, wood);
    EXPECT_EQ(app.world().get<fade::Solid<StandardMaterial>>(p), nullptr);
    EXPECT_EQ(app.world().get<render::NotShadowReceiver>(p), nullptr);
}

TEST_F(Veil, RestoreKeepsANoShadowMarkerThePartHadBefore) {
    const auto m = material(render::Color::white());
    const Entity r = root();
    // Both parts carry NotShadowReceiver while faded, but only one had it from the start.
    const Entity had = part(r, m, render::NotShadowReceiver{});
    const Entity plain = part(r, m);
    app.update();
    set_level(r, 1);
    // Unshaded records that the veil itself added the marker. The part that came with one gets no
    // record, so level 0 knows to leave its marker in place.
    EXPECT_EQ(app.world().get<fade::Unshaded>(had), nullptr);
    EXPECT_NE(app.world().get<fade::Unshaded>(plain), nullptr);
    set_level(r, 0);
    EXPECT_NE(app.world().get<render::NotShadowReceiver>(had), nullptr);
    EXPECT_EQ(app.world().get<render::NotShadowReceiver>(plain), nullptr);
    EXPECT_EQ(app.world().get<fade::Unshaded>(plain), nullptr);
}

TEST_F(Veil, OtherKindsStayOpaqueAndShadowlessPartsGainNoShadow) {
    const auto m = material(render::Color::white());
    const Entity r = root();
    const Entity dyed = app.world().spawn(render::Mesh3d{mesh}, OtherKind{});
    app.world().set_parent(dyed, r);
    // This part never cast a shadow. It fades like the others, but a shadow copy would give it a
    // shadow it lacked when solid.
    const Entity shadowless = part(r, m, render::NotShadowCaster{});
    app.update();
    set_level(r, 3);
    // Neither a copy nor a receiver marker: the veil must not half-treat a part whose material it
    // cannot swap.
    EXPECT_TRUE(copies(dyed).empty());
    EXPECT_EQ(app.world().get<render::NotShadowReceiver>(dyed), nullptr);
    EXPECT_NE(app.world().get<Std>(shadowless)->handle, m);
    EXPECT_TRUE(copies(shadowless).empty());
}

TEST_F(Veil, AMissingSolidMaterialIsTriedAgainOnTheNextLevel) {
    // A handle whose material is not loaded yet.
    const auto later = material(render::Color::white());
    // Removing the asset leaves the handle as it is, so the part points at an id with nothing
    // behind it.
    app.world().resource_mut<engine::Assets<StandardMaterial>>()->remove(later.id());
    const Entity r = root();
    const Entity p = part(r, later);
    app.update();
    set_level(r, 1);
    // With no solid material to copy from, the part keeps its own handle and no ghost is stored;
    // an entry made now would stand in the way of the real one later.
    EXPECT_EQ(app.world().get<Std>(p)->handle, later);
    EXPECT_TRUE(app.world().resource<fade::Variants<StandardMaterial>>().ghosts.empty());
    // Put back under the same id, so the handle the part already holds finds it; the change to
    // level 2 then brings the second try.
    app.world().resource_mut<engine::Assets<StandardMaterial>>()->insert(later.id(), StandardMaterial{});
    set_level(r, 2);
    EXPECT_NE(app.world().get<Std>(p)->handle, later);
    EXPECT_EQ(copies(p).size(), 1u);
}

}  // namespace

namespace {

// Weathered parts fade like plain ones: the ghost keeps the wear level and
// makes only the base see-through.
TEST(VeilWear, AWeatheredPartGetsAWeatheredGhost) {
    using client::battle::wear::WearMaterial;
    engine::App app;
    app.insert_resource(engine::Assets<WearMaterial>{});
    app.insert_resource(engine::Assets<render::ShadowOnlyMaterial>{});
    // Each material type has its own Variants and its own instance of the veil system, so the
    // resources of the plain kind would not do here.
    app.insert_resource(fade::Variants<WearMaterial>{});
    app.add_systems(engine::Update, ENGINE_SYSTEM(fade::veil<WearMaterial>));
    WearMaterial worn;
    // A wear level other than zero, so that a ghost built from a fresh material instead of a copy
    // would be noticed.
    worn.extension.wear = 0.6f;
    auto solid = app.world().resource_mut<engine::Assets<WearMaterial>>()->add(worn);
    const Entity root = app.world().spawn(fade::Fades{}, fade::Veiled{});
    const Entity part =
        app.world().spawn(render::Mesh3d{}, render::MeshMaterial<WearMaterial>{solid});
    app.world().set_parent(part, root);
    app.update();
    // Straight from 0 to 3: the ghost is made for the level asked for, with none needed for 1 or
    // 2.
    app.world().get_mut<fade::Veiled>(root)->level = 3;
    app.update();
    const auto& shown = app.world().get<render::MeshMaterial<WearMaterial>>(part)->handle;
    ASSERT_NE(shown, solid);
    const WearMaterial* ghost = app.world().resource<engine::Assets<WearMaterial>>().get(shown);
    ASSERT_NE(ghost, nullptr);
    EXPECT_FLOAT_EQ(ghost->extension.wear, 0.6f);
    EXPECT_EQ(ghost->base.alpha_mode, render::AlphaMode::blend);
    // The same alpha as a plain part at level 3, written to the base inside the extended material.
    EXPECT_FLOAT_EQ(ghost->base.base_color.a, 0.45f);
}

}  // namespace
