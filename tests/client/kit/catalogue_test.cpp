// The prop effects catalogue and its attachment: the names that map to a
// kind, the catalogue built at start-up, and the children `light` hangs
// under each KitEffect entity (parts first, then the ground quad), once,
// with the entity's render layers copied.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "client/art/root.h"
#include "client/kit/effects/catalogue.h"
#include "client/kit/plugin.h"
#include "render/particles/components.h"

namespace {

namespace fx = client::kit::effects;
namespace rp = render::particles;
using fx::KitEffect;
using fx::Texture;
using engine::Entity;

// The whole name must match, including case and trailing blanks. Two names can share a kind, as
// the day and moon shafts do, and a kind need not have a name: KitEffect::Mist exists, but "Mist"
// maps to nothing.
TEST(KitCatalogue, ModelNamesMapExactly) {
    const std::pair<const char*, std::optional<KitEffect>> cases[] = {
        {"Campfire", KitEffect::Campfire},
        {"Fire_and_Light", KitEffect::Torch},
        {"Sparks", KitEffect::Fireflies},
        {"Lightshafts_Magic", KitEffect::ShaftMagic},
        {"Lightshafts_day", KitEffect::ShaftDay},
        {"Lightshafts_moon", KitEffect::ShaftDay},
        {"Lantern1", KitEffect::LanternGlow},
        {"campfire", std::nullopt},
        {"Lightshafts_Day", std::nullopt},
        {"Lightshafts_magic", std::nullopt},
        {"Campfire ", std::nullopt},
        {"Lantern", std::nullopt},
        {"Mist", std::nullopt},
        {"Frogs", std::nullopt},
        {"", std::nullopt},
    };
    // The quotes make the trailing blank and the empty name visible in a failure message.
    for (auto [name, kind] : cases) EXPECT_EQ(fx::of_kind(name), kind) << '"' << name << '"';
}

// life puts a LifeKind among the KitEffect values and life_of takes it out again. The named kinds
// give nothing, so the two groups must not overlap.
TEST(KitCatalogue, LifeKindsRoundTripThroughTheEffect) {
    for (auto k : client::kit::life::all_kinds) EXPECT_EQ(fx::life_of(fx::life(k)), k);
    for (KitEffect e : fx::named_kinds) EXPECT_EQ(fx::life_of(e), std::nullopt);
}

// The one update in SetUp runs the start-up work, so the catalogue is ready before a test spawns
// anything.
struct KitLighting : ::testing::Test {
    engine::App app;
    void SetUp() override {
        app.add_plugin(client::kit::KitPlugin{});
        app.update();
    }
    engine::World& w() { return app.world(); }
    const fx::Effects& effects() { return w().resource<fx::Effects>(); }
    // Returns a copy, so a list taken before an update can be compared with the one after it.
    std::vector<Entity> children(Entity e) {
        auto c = w().children(e);
        return {c.begin(), c.end()};
    }
};

TEST_F(KitLighting, TheCatalogueHoldsEveryKindTextureAndQuad) {
    // Stops the test here if the catalogue is missing, before effects() asks for it.
    ASSERT_TRUE(w().has<fx::Effects>());
    EXPECT_EQ(effects().part_lists.size(), 13u);
    EXPECT_EQ(effects().textures.size(), 8u);
    EXPECT_EQ(effects().glows.size(), 2u);
    const auto& images = w().resource<engine::Assets<render::Image>>();
    for (Texture t : {Texture::Ring, Texture::Leaf, Texture::Bird}) EXPECT_NE(images.get(effects().textures.at(t)), nullptr);
    const auto& materials = w().resource<engine::Assets<render::StandardMaterial>>();
    // The two ground quads differ in how they mix with the ground: the campfire's glow adds its
    // light to what is below, while the torch's coals are blended over it, with a tint of 2.2 that
    // brightens their texture.
    const auto* glow = materials.get(effects().glows.at(KitEffect::Campfire));
    const auto* coals = materials.get(effects().glows.at(KitEffect::Torch));
    ASSERT_TRUE(glow && coals);
    EXPECT_TRUE(glow->unlit);
    EXPECT_EQ(glow->alpha_mode, render::AlphaMode::premultiplied_additive);
    EXPECT_EQ(glow->base_color_texture, effects().textures.at(Texture::Glow1));
    EXPECT_TRUE(coals->unlit);
    EXPECT_EQ(coals->alpha_mode, render::AlphaMode::blend);
    EXPECT_EQ(coals->base_color, render::Color::linear(2.2f, 2.2f, 2.2f, 1.0f));
    EXPECT_NE(images.get(coals->base_color_texture), nullptr);
    const auto* plane = w().resource<engine::Assets<render::Mesh>>().get(effects().plane);
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->positions.size(), 4u);
    // The shared plane reaches 1 from its middle along x, so a quad's scale is its half width: 3.4
    // makes the campfire's glow 6.8 wide.
    EXPECT_FLOAT_EQ(std::fabs(plane->positions[0].x), 1.0f);
}

TEST_F(KitLighting, EachKindGetsItsPartsThenItsGroundQuad) {
    struct Case {
        KitEffect kind;
        std::size_t parts;
        std::optional<std::pair<float, float>> quad;  // height, scale
    };
    // A kind without a quad has only its emitters as children. The campfire gets 3 + 1 = 4
    // children, the fireflies just 1.
    const Case cases[] = {
        {KitEffect::Campfire, 3, std::pair{0.08f, 3.4f}},
        {KitEffect::Torch, 2, std::pair{0.015f, 0.3f}},
        {KitEffect::Fireflies, 1, {}},
        {KitEffect::ShaftMagic, 2, {}},
        {KitEffect::ShaftDay, 1, {}},
        {KitEffect::LanternGlow, 2, {}},
        {KitEffect::Mist, 1, {}},
        {fx::life(client::kit::life::LifeKind::Birds), 1, {}},
    };
    std::vector<Entity> spawned;
    // All are spawned first, so a single update has to light every one of them, whatever its kind.
    for (const Case& c : cases) spawned.push_back(w().spawn(c.kind, engine::Transform::from_translation({3, 0, 4})));
    app.update();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Entity e = spawned[i];
        EXPECT_TRUE(w().contains<fx::Lit>(e));
        const auto kids = children(e);
        // Has to be an ASSERT: the code below indexes kids by part and takes its last element.
        ASSERT_EQ(kids.size(), c.parts + (c.quad ? 1 : 0)) << int(c.kind);
        const auto& list = effects().part_lists.at(c.kind);
        // Children come in the order of the part list, which lets child k be checked against entry
        // k.
        for (std::size_t k = 0; k < c.parts; ++k) {
            const auto* em = w().get<rp::Emitter>(kids[k]);
            ASSERT_TRUE(em) << int(c.kind) << " child " << k;
            EXPECT_EQ(em->effect, list[k].effect);
            EXPECT_EQ(w().get<rp::EffectImages>(kids[k])->images.at(0), effects().textures.at(list[k].texture));
            const auto* t = w().get<engine::Transform>(kids[k]);
            // Offsets are relative to the parent, so the entity's own place at (3, 0, 4) does not
            // appear in them.
            EXPECT_EQ(t->translation, list[k].offset);
            EXPECT_EQ(t->rotation, engine::Quat{});
            // The parent was spawned without render layers, and the children must not be given any
            // either.
            EXPECT_FALSE(w().contains<render::RenderLayers>(kids[k]));
        }
        if (!c.quad) continue;
        // The quad is attached after the parts, so it is the last child.
        const Entity q = kids.back();
        EXPECT_TRUE(w().contains<render::Mesh3d>(q));
        EXPECT_EQ(w().get<render::MeshMaterial<render::StandardMaterial>>(q)->handle, effects().glows.at(c.kind));
        EXPECT_TRUE(w().contains<render::NotShadowCaster>(q));
        EXPECT_TRUE(w().contains<render::NotShadowReceiver>(q));
        const auto* t = w().get<engine::Transform>(q);
        EXPECT_EQ(t->translation, (engine::Vec3{0, c.quad->first, 0}));
        EXPECT_EQ(t->scale, (engine::Vec3{c.quad->second, c.quad->second, c.quad->second}));
    }
    // The campfire's two flames and sparks, the torch's flame and sparks.
    const auto& camp = effects().part_lists.at(KitEffect::Campfire);
    EXPECT_EQ(camp[0].texture, Texture::Fire);
    EXPECT_EQ(camp[1].texture, Texture::Fire);
    EXPECT_EQ(camp[2].texture, Texture::Spark);
    EXPECT_EQ(effects().part_lists.at(KitEffect::Mist)[0].offset, (engine::Vec3{0, 2.17f, 1.11f}));
}

TEST_F(KitLighting, RenderLayersAreCopiedToEveryChildAndALitEntityIsNeverLitAgain) {
    // A mask with only bit 7 set, so that children left without a copied mask are noticed.
    const Entity on7 = w().spawn(KitEffect::Campfire, engine::Transform{}, render::RenderLayers{1 << 7});
    app.update();
    const auto kids = children(on7);
    ASSERT_EQ(kids.size(), 4u);
    for (Entity k : kids) {
        ASSERT_TRUE(w().contains<render::RenderLayers>(k));
        EXPECT_EQ(w().get<render::RenderLayers>(k)->mask, 1 << 7);
    }
    // A new kind on a lit entity changes nothing.
    w().insert(on7, KitEffect::Torch);
    // The Lit marker from the first update keeps the entity out of the query, even though its kind
    // has changed. Comparing entities and not just their number also rules out children that were
    // removed and built anew.
    app.update();
    app.update();
    EXPECT_EQ(children(on7), kids);
}

// light is called by hand with no catalogue to read. It must leave the entity unmarked as well as
// childless, because an entity marked Lit is passed over from then on and would never get its
// effects.
TEST(KitCatalogueEarly, NothingIsLitBeforeTheCatalogueExists) {
    engine::World w;
    const Entity e = w.spawn(KitEffect::Torch, engine::Transform{});
    engine::CommandQueue queue;
    {
        // Commands only records into the queue. The inner scope ends its use of the world before
        // apply changes it.
        engine::Commands commands(w, queue);
        fx::light(commands, engine::OptRes<fx::Effects>{}, engine::Query<Entity, const KitEffect,
                                                                          engine::Opt<const render::RenderLayers>,
                                                                          engine::Without<fx::Lit>>(w, 0, w.tick()));
    }
    // Without this step the checks below would pass even if light had recorded something.
    queue.apply(w);
    EXPECT_FALSE(w.contains<fx::Lit>(e));
    EXPECT_TRUE(w.children(e).empty());
}

}  // namespace
