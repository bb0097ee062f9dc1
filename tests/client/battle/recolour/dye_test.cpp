/*
 * Checks how a colour reaches a mesh, from a source material and a colour to a recoloured material
 * swapped in on the entity. Dyes turns those inputs into a cached handle, and two routes put such
 * a handle on meshes: an observer run by SceneInstanceReady, and a pass in app.update() over
 * entities marked DyePart. The observer acts once on what it finds, while the marked route keeps
 * trying until the source material exists. The tests build a scene, trigger or update, then look
 * at which of the two material components each entity holds.
 */
#include "client/battle/recolour/recolour.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

namespace recolour = client::battle::recolour;
using engine::Entity;
using recolour::RecolourMaterial;
using render::Color;
using render::MeshMaterial;
using render::StandardMaterial;

const Color blue = Color::srgb(0.18f, 0.45f, 0.95f);
const Color red = Color::srgb(0.86f, 0.20f, 0.20f);

// Each test makes its own, so the sizes read from the dye cache count only that test's materials.
struct DyeApp {
    engine::App app;
    DyeApp() {
        // The store has to exist before standard() or pending() is called, since both dereference
        // it.
        engine::init_asset<StandardMaterial>(app);
        app.add_plugin(recolour::RecolourPlugin{});
    }
    engine::World& w() { return app.world(); }
    engine::Assets<StandardMaterial>& standard() { return *w().resource_mut<engine::Assets<StandardMaterial>>(); }
    engine::Assets<RecolourMaterial>& dyed() { return *w().resource_mut<engine::Assets<RecolourMaterial>>(); }
    recolour::Dyes& dyes() { return *w().resource_mut<recolour::Dyes>(); }
    engine::Handle<StandardMaterial> material(Color c = Color::white()) { return standard().add(StandardMaterial{c}); }
    // A handle whose material has not arrived yet, as while a model loads.
    engine::Handle<StandardMaterial> pending() {
        // Takes a new id without adding an asset, so a lookup finds nothing until a test inserts a
        // material under loading.id().
        return engine::Handle<StandardMaterial>::strong(
            std::make_shared<engine::detail::StrongRef>(engine::detail::next_asset_id(), standard().drops()));
    }
    Entity mesh(const engine::Handle<StandardMaterial>& m, Entity parent) {
        const Entity e = w().spawn(MeshMaterial<StandardMaterial>{m});
        if (!parent.is_null()) w().set_parent(e, parent);
        return e;
    }
    // Null both when the entity has no recoloured material and when its handle finds nothing in
    // the store, so one ASSERT_TRUE covers the two.
    const RecolourMaterial* dyed_of(Entity e) {
        const auto* mm = w().get<MeshMaterial<RecolourMaterial>>(e);
        return mm ? w().resource<engine::Assets<RecolourMaterial>>().get(mm->handle) : nullptr;
    }
    // Looks at both components because dyeing is a swap: an entity holding the two at once, or
    // neither, fails here.
    bool standard_kept(Entity e) {
        return w().contains<MeshMaterial<StandardMaterial>>(e) && !w().contains<MeshMaterial<RecolourMaterial>>(e);
    }
};

TEST(Dyes, EqualInputsToEightBitsShareOneMaterial) {
    DyeApp t;
    const auto source = t.material(Color::srgb(0.5f, 0.4f, 0.3f));
    const auto other = t.material();
    // An empty handle is reported by the EXPECT and becomes id 0, so the comparisons below can go
    // on without dereferencing it.
    auto get = [&](const engine::Handle<StandardMaterial>& m, Color c, bool cloth) {
        auto h = t.dyes().material(m, c, cloth, t.standard(), t.dyed());
        EXPECT_TRUE(h);
        return h ? h->id() : 0;
    };
    const auto first = get(source, blue, false);
    // Below 8-bit sRGB precision (0.95 and 0.9505 both round to 242 of 255).
    EXPECT_EQ(get(source, Color::srgb(0.18f, 0.45f, 0.9505f), false), first);
    // 0.1805 and 0.18 both round to 46 of 255, 0.4495 and 0.45 both to 115. In the next check 0.96
    // gives 245 against 242, which is a new key.
    EXPECT_EQ(get(source, Color::srgb(0.1805f, 0.4495f, 0.95f), false), first);
    // Anything else is a material of its own.
    EXPECT_NE(get(source, Color::srgb(0.18f, 0.45f, 0.96f), false), first);
    const auto waving = get(source, blue, true);
    EXPECT_NE(waving, first);
    EXPECT_NE(get(other, blue, false), first);
    // Six requests made four entries: the first, the bluer one, the waving one and the one from
    // the other source. The two near-equal colours reused the first.
    EXPECT_EQ(t.dyes().materials.size(), 4u);

    // The dyed copy: the source unchanged, the dye in linear colour, the
    // cloth flag as a float.
    const RecolourMaterial* still = t.dyed().get(first);
    const RecolourMaterial* cloth = t.dyed().get(waving);
    ASSERT_TRUE(still && cloth);
    EXPECT_EQ(still->base.base_color, Color::srgb(0.5f, 0.4f, 0.3f));
    EXPECT_EQ(still->extension.colour, blue);
    EXPECT_EQ(still->extension.strength, 2.8f);
    EXPECT_EQ(still->extension.glow, 1.5f);
    EXPECT_EQ(still->extension.cloth, 0.0f);
    EXPECT_EQ(cloth->extension.cloth, 1.0f);

    // A source still loading gives nothing and is not cached.
    EXPECT_FALSE(t.dyes().material(t.pending(), blue, false, t.standard(), t.dyed()));
    // A remembered miss would go on answering with nothing after the material had arrived.
    EXPECT_EQ(t.dyes().materials.size(), 4u);
}

TEST(Dyes, VariantFollowsTheSourcesBlendingAndCulling) {
    StandardMaterial opaque, masked, clear, two_sided;
    masked.alpha_mode = render::AlphaMode::mask;
    clear.alpha_mode = render::AlphaMode::blend;
    two_sided.culling = render::Culling::none;
    const recolour::RecolourLayers layers;
    const auto a = layers.source(opaque).package, b = layers.source(masked).package,
               c = layers.source(clear).package, d = layers.source(two_sided).package;
    EXPECT_FALSE(a.empty());
    // Compares addresses, not contents: a different pointer means a different compiled package was
    // chosen.
    for (const auto& x : {b, c, d}) EXPECT_NE(x.data(), a.data());
    EXPECT_NE(b.data(), c.data());
}

TEST(DyeObserver, TheRootsOrItsParentsColourDyesEveryMeshBelow) {
    DyeApp t;
    const auto m = t.material();
    // Parent and root carry different colours, so the dye found on a mesh tells which mark was
    // used.
    struct Case {
        const char* what;
        bool parent_dyed, root_dyed;
        std::optional<Color> colour;
    } cases[] = {
        {"root marked", false, true, red},
        {"parent marked", true, false, blue},
        {"both: the root's", true, true, red},
        {"neither", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const Entity parent = t.w().spawn();
        if (c.parent_dyed) t.w().insert(parent, recolour::Dyed{blue});
        // The root is itself a mesh here, which shows that dyeing starts with its children.
        const Entity root = t.mesh(m, parent);  // the root's own material stays
        if (c.root_dyed) t.w().insert(root, recolour::Dyed{red});
        const Entity node = t.w().spawn();
        t.w().set_parent(node, root);
        // One mesh hangs right under the root and one below a plain node, so a walk that stopped
        // at the first level would miss the second.
        const Entity direct = t.mesh(m, root), deep = t.mesh(m, node);
        // Triggered only once the tree is complete, because the observer handles what is below the
        // root at that moment. The checks follow without an update, so the swap must already be
        // applied when trigger returns.
        t.w().trigger(render::gltf::SceneInstanceReady{root});

        EXPECT_TRUE(t.standard_kept(root)) << c.what;
        for (Entity e : {direct, deep}) {
            if (!c.colour) {
                EXPECT_TRUE(t.standard_kept(e)) << c.what;
                continue;
            }
            const RecolourMaterial* d = t.dyed_of(e);
            ASSERT_TRUE(d) << c.what;
            EXPECT_FALSE(t.w().contains<MeshMaterial<StandardMaterial>>(e)) << c.what;
            EXPECT_EQ(d->extension.colour, *c.colour) << c.what;
            EXPECT_EQ(d->extension.cloth, 0.0f) << c.what;
        }
        EXPECT_FALSE(t.w().contains<MeshMaterial<RecolourMaterial>>(node)) << c.what;
    }
    // One source, two colours: two dyed materials for all the meshes.
    EXPECT_EQ(t.dyes().materials.size(), 2u);
}

TEST(DyeObserver, ClothOnTheParentWavesAndAMaterialStillLoadingIsLeftForGood) {
    DyeApp t;
    const auto loaded = t.material();
    const auto loading = t.pending();
    // Both marks sit on the parent and none on the root, so the cloth flag has to be looked up
    // there just as the colour is.
    const Entity parent = t.w().spawn(recolour::Dyed{blue}, recolour::Cloth{});
    const Entity root = t.w().spawn();
    t.w().set_parent(root, parent);
    const Entity banner = t.mesh(loaded, root), late = t.mesh(loading, root);
    t.w().trigger(render::gltf::SceneInstanceReady{root});
    ASSERT_TRUE(t.dyed_of(banner));
    EXPECT_EQ(t.dyed_of(banner)->extension.cloth, 1.0f);
    EXPECT_TRUE(t.standard_kept(late));

    // The material arrives later: the scene was dyed when it was ready.
    t.standard().insert(loading.id(), StandardMaterial{});
    // Several frames pass to show that no later pass picks the mesh up: it carries no DyePart, and
    // the ready event is not sent again.
    for (int i = 0; i < 3; ++i) t.app.update();
    EXPECT_TRUE(t.standard_kept(late));
}

TEST(DyeParts, AMarkedMeshIsDyedOnceItsMaterialLoads) {
    DyeApp t;
    const auto loading = t.pending();
    const auto loaded = t.material();
    const Entity waiting = t.w().spawn(MeshMaterial<StandardMaterial>{loading}, recolour::DyePart{red}, recolour::Cloth{});
    const Entity ready = t.w().spawn(MeshMaterial<StandardMaterial>{loaded}, recolour::DyePart{blue});
    // No event is needed on this route; one update visits both marked meshes and finishes the one
    // whose material is loaded.
    t.app.update();
    ASSERT_TRUE(t.dyed_of(ready));
    EXPECT_EQ(t.dyed_of(ready)->extension.colour, blue);
    EXPECT_EQ(t.dyed_of(ready)->extension.cloth, 0.0f);
    // Removing the mark ends the retries, so a dyed mesh is not handled again.
    EXPECT_FALSE(t.w().contains<recolour::DyePart>(ready));
    EXPECT_FALSE(t.w().contains<MeshMaterial<StandardMaterial>>(ready));

    // Still loading: tried again each frame, mark kept.
    t.app.update();
    EXPECT_TRUE(t.standard_kept(waiting));
    EXPECT_TRUE(t.w().contains<recolour::DyePart>(waiting));

    // Inserting under the handle's own id stands for the load finishing; the entity itself is not
    // touched.
    t.standard().insert(loading.id(), StandardMaterial{Color::srgb(0.3f, 0.3f, 0.3f)});
    t.app.update();
    const RecolourMaterial* d = t.dyed_of(waiting);
    ASSERT_TRUE(d);
    // The base comes from the material that arrived, so nothing was copied while the source was
    // empty.
    EXPECT_EQ(d->base.base_color, Color::srgb(0.3f, 0.3f, 0.3f));
    EXPECT_EQ(d->extension.colour, red);
    EXPECT_EQ(d->extension.cloth, 1.0f);
    EXPECT_FALSE(t.w().contains<recolour::DyePart>(waiting));
    EXPECT_FALSE(t.w().contains<MeshMaterial<StandardMaterial>>(waiting));

    // A second mark on the same source and colour shares the material.
    const Entity again = t.w().spawn(MeshMaterial<StandardMaterial>{loaded}, recolour::DyePart{blue});
    t.app.update();
    EXPECT_EQ(t.w().get<MeshMaterial<RecolourMaterial>>(again)->handle,
              t.w().get<MeshMaterial<RecolourMaterial>>(ready)->handle);
}

}  // namespace
