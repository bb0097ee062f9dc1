// Placed props given their part children: which material each part shows
// (glow, tint, moss, wind), team dye and cloth, shadows by size, render
// layers, tags with their rest pose, and one dressing per prop.
#include <gtest/gtest.h>

#include <functional>

#include "client/battle/recolour/marks.h"
#include "client/kit/chain.h"
#include "client/kit/kit.h"
#include "client/kit/moss/moss.h"
#include "client/kit/wind/wind.h"
#include "kit_helpers.h"
#include "render/components.h"

namespace {

using client::battle::recolour::Cloth;
using client::battle::recolour::Dyed;
using client::battle::recolour::DyePart;
using client::kit::Caster;
using client::kit::Dressed;
using client::kit::Kit;
using client::kit::KitGlow;
using client::kit::KitNode;
using client::kit::KitProp;
using client::kit::KitTint;
using client::kit::Part;
using client::kit::Shadeless;
using client::kit::moss::MossMaterial;
using client::kit::wind::WindMaterial;
using engine::Entity;
using engine::Transform;
using engine::World;
using Material = engine::Handle<render::StandardMaterial>;
using Standard = render::MeshMaterial<render::StandardMaterial>;

// A world holding a small kit of known materials and models, enough to call dress without loading
// files. The handles are kept as members so that tests can check exactly which material a part
// shows.
struct Scene {
    World w;
    Material stone, bark, leaves, cloth;
    engine::Handle<MossMaterial> mossy;
    engine::Handle<WindMaterial> swaying;
    engine::Handle<render::Mesh> mesh;

    Scene() {
        // The stores come first, since the lines below dereference the material and mesh stores
        // without checking for them.
        kit_test::add_stores(w);
        w.insert_resource(engine::Assets<MossMaterial>{});
        w.insert_resource(engine::Assets<WindMaterial>{});
        Kit kit;
        auto& standard = *w.resource_mut<engine::Assets<render::StandardMaterial>>();
        kit.fallback = standard.add({});
        stone = kit.materials["Rocks"] = standard.add({});
        bark = kit.materials["Bark"] = standard.add({});
        leaves = kit.materials["Tree_leaves"] = standard.add({});
        cloth = kit.materials["Banner_cloth"] = standard.add({});
        mesh = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::box({1, 1, 1}));

        // Registries that hand out test materials, as the looks will.
        client::kit::moss::Moss moss;
        client::kit::wind::Wind wind;
        // Every kit material is offered to both registries under its name, and the registries
        // choose. The tests below show the outcome: Rocks takes moss, Tree_leaves takes wind and
        // Bark takes neither.
        for (const auto& [name, m] : kit.materials) moss.register_material(name, m), wind.register_material(name, m);
        // The caches are keyed by the id of the base material. Filling them in advance makes
        // dressing hand out these known handles for stone and leaves instead of making new
        // materials.
        mossy = moss.cache[stone.id()] = w.resource_mut<engine::Assets<MossMaterial>>()->add({});
        swaying = wind.cache[leaves.id()] = w.resource_mut<engine::Assets<WindMaterial>>()->add({});
        w.insert_resource(std::move(moss));
        w.insert_resource(std::move(wind));

        const Transform lifted = Transform::from_translation({0, 1, 0});
        // The last argument is the model's height, which decides whether it casts a shadow: the
        // posts lie near the 0.9 m limit and the pebble far below it. Only Rock has a tagged part,
        // and Tree has a second part whose material can sway.
        model(kit, "Rock", {{lifted, "Ring", mesh, stone}}, 2.0f);
        model(kit, "Tree", {{{}, {}, mesh, bark}, {lifted, {}, mesh, leaves}}, 3.0f);
        model(kit, "Banner", {{{}, {}, mesh, cloth}, {{}, {}, mesh, bark}}, 2.0f);
        model(kit, "Banner_pole", {{{}, {}, mesh, bark}}, 2.0f);
        model(kit, "Pebble", {{{}, {}, mesh, bark}}, 0.1f);
        model(kit, "Post15", {{{}, {}, mesh, bark}}, 1.5f);
        model(kit, "Post09", {{{}, {}, mesh, bark}}, 0.9f);
        model(kit, "Empty", {}, 0.0f);
        w.insert_resource(std::move(kit));
    }

    // Writes straight into `prepared`, as if the model had already been loaded and unpacked.
    static void model(Kit& kit, const std::string& name, std::vector<Part> parts, float height) {
        kit.prepared[name] = client::kit::Prepared{std::move(parts), height};
    }

    Entity prop(const std::string& name, Transform t = {}) { return w.spawn(KitProp{name}, t); }
    // Copies the child list, so the result does not depend on later changes to the world.
    std::vector<Entity> children(Entity e) {
        auto c = w.children(e);
        return {c.begin(), c.end()};
    }
    const Kit& kit() { return w.resource<Kit>(); }
};

// The kind of material component expected on a child.
enum class Shows { standard, moss, wind };

// One prop and what its children must look like. `mark` adds components after the spawn and before
// dressing. The length of `shows` is also the expected number of children, while the other
// expectations hold for each child alike. Empty `layers` means a child must have no RenderLayers
// at all.
struct Case {
    const char* what;
    const char* model;
    std::function<void(World&, Entity)> mark;
    std::vector<Shows> shows;  // per child
    bool casts = true;
    bool dyed = false;
    bool cloth = false;
    std::optional<std::uint8_t> layers;
};

// Walks through the rules one prop at a time. Render layers take away both moss and wind, while
// dye takes away only wind. Every child inherits the prop's dye and layers, and cloth needs both
// dye and a banner model.
TEST(KitDress, EachPropsOptionsDecideItsChildren) {
    const render::Color red = render::Color::srgb(1, 0, 0);
    auto none = [](World&, Entity) {};
    auto dye = [red](World& w, Entity e) { w.insert(e, Dyed{red}); };
    auto scale_y = [](float s) {
        // Only y is scaled, as the shadow limit is about height: 1.5 m * 0.5 = 0.75 m, under 0.9
        // m.
        return [s](World& w, Entity e) { w.get_mut<Transform>(e)->scale = {1, s, 1}; };
    };
    // Banner_pole has nothing but bark and still counts as cloth, while a dyed tree with the same
    // bark does not. Cloth therefore follows the model, not the material of the part.
    const std::vector<Case> cases{
        {"a plain stone gets moss", "Rock", none, {Shows::moss}},
        {"on render layers, no moss", "Rock", [](World& w, Entity e) { w.insert(e, render::RenderLayers{4}); },
         {Shows::standard}, true, false, false, 4},
        {"a plain tree's leaves sway", "Tree", none, {Shows::standard, Shows::wind}},
        {"a dyed tree does not sway", "Tree", dye, {Shows::standard, Shows::standard}, true, true, false},
        {"a tree on render layers does not sway", "Tree", [](World& w, Entity e) { w.insert(e, render::RenderLayers{2}); },
         {Shows::standard, Shows::standard}, true, false, false, 2},
        {"a dyed banner is cloth", "Banner", dye, {Shows::standard, Shows::standard}, true, true, true},
        {"a dyed pole is cloth", "Banner_pole", dye, {Shows::standard}, true, true, true},
        {"a banner without dye is neither", "Banner", none, {Shows::standard, Shows::standard}},
        {"a dyed stone is not cloth", "Rock", dye, {Shows::moss}, true, true, false},
        {"a pebble casts no shadow", "Pebble", none, {Shows::standard}, false},
        {"Caster alone casts even when tiny", "Pebble", [](World& w, Entity e) { w.insert(e, Caster{}); },
         {Shows::standard}, true},
        {"Shadeless beats Caster", "Rock", [](World& w, Entity e) { w.insert(e, Caster{}), w.insert(e, Shadeless{}); },
         {Shows::moss}, false},
        {"1.5 m at scale 0.5 is below 0.9 m", "Post15", scale_y(0.5f), {Shows::standard}, false},
        {"1.5 m at scale 1 casts", "Post15", none, {Shows::standard}, true},
        {"exactly 0.9 m casts", "Post09", none, {Shows::standard}, true},
        {"a parent's scale counts", "Post15",
         [](World& w, Entity e) {
             // The prop's own scale stays 1 and only the holder is halved, so the 0.75 m comes out
             // right only if the parent's scale is multiplied in.
             const Entity holder = w.spawn(Transform{{}, {}, {0.5f, 0.5f, 0.5f}});
             w.set_parent(e, holder);
         },
         {Shows::standard}, false},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so no prop, tint or cached material carries over.
        Scene s;
        const Entity prop = s.prop(c.model);
        c.mark(s.w, prop);
        client::kit::dress(s.w);
        ASSERT_TRUE(s.w.contains<Dressed>(prop)) << c.what;
        const auto kids = s.children(prop);
        ASSERT_EQ(kids.size(), c.shows.size()) << c.what;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const Entity k = kids[i];
            const auto* standard = s.w.get<Standard>(k);
            const auto* moss = s.w.get<render::MeshMaterial<MossMaterial>>(k);
            const auto* wind = s.w.get<render::MeshMaterial<WindMaterial>>(k);
            // `!!` turns each pointer into 0 or 1, so the sum counts the material components. Two
            // at once would draw the part twice, none would leave it undrawn.
            EXPECT_EQ(!!standard + !!moss + !!wind, 1) << c.what << ": exactly one material";
            switch (c.shows[i]) {
                case Shows::standard:
                    ASSERT_TRUE(standard) << c.what << " child " << i;
                    // Children come in the order of the model's parts, which lets index i serve
                    // for both.
                    EXPECT_EQ(standard->handle, s.kit().ready(c.model)->parts[i].material) << c.what;
                    break;
                case Shows::moss:
                    ASSERT_TRUE(moss) << c.what << " child " << i;
                    EXPECT_EQ(moss->handle, s.mossy) << c.what;
                    break;
                case Shows::wind:
                    ASSERT_TRUE(wind) << c.what << " child " << i;
                    EXPECT_EQ(wind->handle, s.swaying) << c.what;
                    break;
            }
            // The component marks the exception: a part casts unless NotShadowCaster is present.
            EXPECT_EQ(!s.w.contains<render::NotShadowCaster>(k), c.casts) << c.what;
            EXPECT_EQ(s.w.contains<DyePart>(k), c.dyed) << c.what;
            if (c.dyed) {
                EXPECT_EQ(s.w.get<DyePart>(k)->colour, red) << c.what;
            }
            EXPECT_EQ(s.w.contains<Cloth>(k), c.cloth) << c.what;
            const auto* layers = s.w.get<render::RenderLayers>(k);
            // A missing component and an expected empty value both become nullopt, so this one
            // comparison also catches layers that should not be there.
            EXPECT_EQ(layers ? std::optional(layers->mask) : std::nullopt, c.layers) << c.what;
            EXPECT_EQ(s.w.parent(k), prop) << c.what;
            EXPECT_EQ(s.w.get<render::Mesh3d>(k)->handle, s.mesh) << c.what;
        }
    }
}

// A prop with both a glow and a tint shows the glow. Coloured variants are kept in the kit's
// `glows` and `tints` maps and shared, so many props of one colour do not each add a material.
TEST(KitDress, GlowBeatsTintAndVariantsAreMadeOncePerColour) {
    Scene s;
    const render::Color gold = render::Color::srgb(1, 0.8f, 0), green = render::Color::srgb(0, 1, 0);
    const Entity glowing = s.prop("Pebble");
    s.w.insert(glowing, KitGlow{gold});
    s.w.insert(glowing, KitTint{green});
    std::vector<Entity> tinted;
    // Three trees of two parts ask for six tinted materials; sharing brings that down to the two
    // entries counted below.
    for (int i = 0; i < 3; ++i) tinted.push_back(s.prop("Tree")), s.w.insert(tinted.back(), KitTint{green});
    client::kit::dress(s.w);

    // Must hold before begin() is dereferenced.
    ASSERT_EQ(s.kit().glows.size(), 1u);
    const auto* shown = s.w.get<Standard>(s.children(glowing)[0]);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->handle, s.kit().glows.begin()->second);
    EXPECT_EQ(s.w.resource<engine::Assets<render::StandardMaterial>>().get(shown->handle)->base_color, gold);
    // The trees' two materials, tinted once each for all three trees.
    EXPECT_EQ(s.kit().tints.size(), 2u);
    for (Entity t : tinted) {
        const auto kids = s.children(t);
        ASSERT_EQ(kids.size(), 2u);
        // The first child is the bark, which keeps a standard material. It must be the same handle
        // on all three trees, and not the kit's untinted bark.
        EXPECT_EQ(s.w.get<Standard>(kids[0])->handle, s.w.get<Standard>(s.children(tinted[0])[0])->handle);
        EXPECT_NE(s.w.get<Standard>(kids[0])->handle, s.bark);
    }
}

// Whether a part takes moss is looked up by its kit material, and the moss is then built on the
// tinted copy. Looking up the copy instead would find nothing registered, and a tinted rock would
// lose its moss.
TEST(KitDress, MossIsDecidedOnTheKitMaterialAndMadeFromTheTintedOne) {
    Scene s;
    const render::Color grey = render::Color::srgb(0.5f, 0.5f, 0.5f);
    const Entity rock = s.prop("Rock");
    s.w.insert(rock, KitTint{grey});
    const Entity bark = s.prop("Pebble");
    s.w.insert(bark, KitTint{grey});
    client::kit::dress(s.w);
    const auto* moss = s.w.get<render::MeshMaterial<MossMaterial>>(s.children(rock)[0]);
    ASSERT_TRUE(moss);
    // The cached moss belongs to the untinted stone. The tinted copy has an id of its own, so it
    // needs a moss material of its own.
    EXPECT_NE(moss->handle, s.mossy);
    const auto* made = s.w.resource<engine::Assets<MossMaterial>>().get(moss->handle);
    ASSERT_TRUE(made);
    // The white stone times the tint.
    EXPECT_EQ(made->base.base_color, render::Color::linear(grey.r, grey.g, grey.b, 1));
    // Bark is neither moss nor wind, tinted or not.
    EXPECT_TRUE(s.w.contains<Standard>(s.children(bark)[0]));
}

// Swapping the standard material for moss must not cost a part its tag, nor the pose it was placed
// in.
TEST(KitDress, ATaggedPartKeepsItsTagAndRestPoseUnderMoss) {
    Scene s;
    const Entity rock = s.prop("Rock");
    client::kit::dress(s.w);
    // at() throws when there is no child, where [] would read past the end.
    const Entity ring = s.children(rock).at(0);
    EXPECT_TRUE(s.w.contains<render::MeshMaterial<MossMaterial>>(ring));
    const auto* node = s.w.get<KitNode>(ring);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->tag, "Ring");
    EXPECT_EQ(node->rest, Transform::from_translation({0, 1, 0}));
    // Right after dressing, the part stands in its rest pose; the two may differ only once
    // something moves it.
    EXPECT_EQ(*s.w.get<Transform>(ring), node->rest);
    // An untagged part has no node.
    const Entity tree = s.prop("Tree");
    // A later call picks up props spawned since the last one and leaves the rock alone.
    client::kit::dress(s.w);
    for (Entity k : s.children(tree)) EXPECT_FALSE(s.w.contains<KitNode>(k));
}

TEST(KitDress, APropIsDressedOnceAndAModelWithoutPartsGetsNoChildren) {
    Scene s;
    const Entity empty = s.prop("Empty");
    const Entity rock = s.prop("Rock");
    // No model of this name is prepared. The prop must stay unmarked, so that a later call can
    // still dress it once the model is there.
    const Entity waiting = s.prop("Not_loaded");
    client::kit::dress(s.w);
    // The second call must add nothing; without the Dressed mark the rock would end up with two
    // children.
    client::kit::dress(s.w);
    // A model without parts is still marked, so it counts as finished and not as waiting.
    EXPECT_TRUE(s.w.contains<Dressed>(empty));
    EXPECT_TRUE(s.children(empty).empty());
    EXPECT_EQ(s.children(rock).size(), 1u);
    EXPECT_FALSE(s.w.contains<Dressed>(waiting));
    EXPECT_TRUE(s.children(waiting).empty());
}

TEST(KitDress, AModelThatLoadedIsUnpackedAndDressedInTheSameFrame) {
    Scene s;
    // The material name Rocks is the link to the kit: the moss expected at the end appears only if
    // the loaded part ends up with the kit's own stone.
    kit_test::File file{{"Rocks"}, {kit_test::NodeSpec{"Ring", {}, {kit_test::box({0, 1, 0}, {1, 1, 1}, 0)}, {}}}};
    // The file goes into `models`, not `prepared`, so this is the one test here that depends on
    // unpacking.
    s.w.resource_mut<Kit>()->models["Rock2"] = kit_test::add_file(s.w, file);
    const Entity prop = s.prop("Rock2");
    // unpack must run before dress, as it fills the prepared models that dress reads. The other
    // way round, the prop would stay bare until the next frame.
    client::kit::unpack(s.w);
    client::kit::dress(s.w);
    ASSERT_TRUE(s.w.contains<Dressed>(prop));
    const auto kids = s.children(prop);
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(s.w.get<KitNode>(kids[0])->tag, "Ring");
    EXPECT_TRUE(s.w.contains<render::MeshMaterial<MossMaterial>>(kids[0]));
}

}  // namespace
