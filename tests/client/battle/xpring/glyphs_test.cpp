// The glyph stones and crystals: which props convert, one material per
// source, meshes that arrive late, and the levels reaching new materials.
#include "client/battle/xpring/glyphs.h"

#include <gtest/gtest.h>

#include "client/kit/components.h"
#include "render/components.h"
#include "xpring_helpers.h"

namespace {

namespace xpring = client::battle::xpring;
using render::MeshMaterial;
using render::StandardMaterial;
using xpring_test::Battle;

TEST(GlyphProps, NamesThatMakeGlyphAndCrystalProps) {
    struct Case {
        const char* name;
        xpring::PropKind kind;
    };
    // The match is on the start of the name and minds case. A rune needs its underscore, so Runes
    // stays other, while Crystal needs nothing after it.
    for (const Case& c : {Case{"Rune", xpring::PropKind::other}, Case{"Runes", xpring::PropKind::other},
                          Case{"Rune_", xpring::PropKind::glyph}, Case{"Rune_01", xpring::PropKind::glyph},
                          Case{"rune_01", xpring::PropKind::other}, Case{"Crystal", xpring::PropKind::crystal},
                          Case{"Crystal4", xpring::PropKind::crystal}, Case{"Crysta", xpring::PropKind::other},
                          Case{"BigCrystal", xpring::PropKind::other}, Case{"", xpring::PropKind::other}})
        EXPECT_EQ(xpring::kind_of(c.name), c.kind) << c.name;
}

struct Props : Battle {
    engine::Handle<StandardMaterial> stone, gem;

    Props() {
        auto& m = *world().resource_mut<engine::Assets<StandardMaterial>>();
        StandardMaterial s;
        s.base_color = render::Color::linear(0.5f, 0.4f, 0.3f);
        stone = m.add(s);
        // The same struct is added twice, so gem differs from stone only in its alpha mode, yet it
        // is a source of its own.
        s.alpha_mode = render::AlphaMode::blend;
        gem = m.add(s);
        // Two frames before any prop exists, as many as the ring tests give the ring to be built.
        frame();
        frame();
    }
    // The global transform is filled in by hand, so the prop's place is right at once and does not
    // wait for a pass that works it out.
    engine::Entity prop(const char* name, engine::Vec3 at) {
        const auto t = engine::Transform::from_translation(at);
        return world().spawn(client::kit::KitProp{name}, t, engine::GlobalTransform::from(t));
    }
    engine::Entity mesh(engine::Entity parent, const engine::Handle<StandardMaterial>& m) {
        const engine::Entity e = world().spawn(MeshMaterial<StandardMaterial>{m}, engine::Transform{});
        world().set_parent(e, parent);
        return e;
    }
    // Glyph marks converted crystals as well as runes, so this does not tell which material a mesh
    // got.
    bool converted(engine::Entity e) { return world().contains<xpring::Glyph>(e); }
};

TEST(GlyphProps, RunesConvertAndShareOneMaterialPerSource) {
    Props p;
    const engine::Entity rune = p.prop("Rune_01", {20, 0, 5});
    const engine::Entity a = p.mesh(rune, p.stone);
    // Both a mesh of the rune and the parent of another, so b is found only if the search goes
    // below the direct children.
    const engine::Entity group = p.mesh(rune, p.gem);
    const engine::Entity b = p.mesh(group, p.stone);  // a grandchild
    const engine::Entity other = p.prop("Runes", {0, 0, 0});
    const engine::Entity c = p.mesh(other, p.stone);
    p.frame();
    EXPECT_TRUE(p.converted(a) && p.converted(b) && p.converted(group));
    EXPECT_FALSE(p.converted(c));
    EXPECT_FALSE(p.world().contains<MeshMaterial<StandardMaterial>>(a));
    const auto* ma = p.world().get<MeshMaterial<xpring::GlyphMaterial>>(a);
    const auto* mb = p.world().get<MeshMaterial<xpring::GlyphMaterial>>(b);
    ASSERT_TRUE(ma && mb);
    EXPECT_EQ(ma->handle, mb->handle);
    EXPECT_NE(p.world().get<MeshMaterial<xpring::GlyphMaterial>>(group)->handle, ma->handle);
    // Three meshes converted, but from two sources: stone for a and b, gem for the group.
    EXPECT_EQ(p.world().resource<xpring::Glyphs>().glyphs.size(), 2u);
    // The copy keeps the source's settings.
    const auto* copy = p.world().resource<engine::Assets<xpring::GlyphMaterial>>().get(ma->handle);
    EXPECT_EQ(copy->base.base_color, render::Color::linear(0.5f, 0.4f, 0.3f));
    EXPECT_TRUE(p.world().contains<xpring::GlyphChecked>(rune));
    // The mark means looked at, not converted: this prop has it though its mesh kept the standard
    // material.
    EXPECT_TRUE(p.world().contains<xpring::GlyphChecked>(other));
}

TEST(GlyphProps, CrystalsConvertOnlyNearTheCentre) {
    Props p;
    // A distance of exactly 6 still converts and 6.1 does not. The rune at (20, 0, 5) in the test
    // above converts, so the limit is for crystals alone.
    const engine::Entity near = p.prop("Crystal2", {6, 0, 0});
    const engine::Entity far = p.prop("Crystal2", {0, 0, -6.1f});
    const engine::Entity a = p.mesh(near, p.stone), b = p.mesh(far, p.stone);
    p.frame();
    EXPECT_TRUE(p.converted(a));
    EXPECT_TRUE(p.world().contains<MeshMaterial<xpring::CrystalMaterial>>(a));
    EXPECT_FALSE(p.converted(b));
    EXPECT_TRUE(p.world().contains<MeshMaterial<StandardMaterial>>(b));
    EXPECT_TRUE(p.world().contains<xpring::GlyphChecked>(far));
    // The far crystal must not leave a material behind that nothing draws.
    EXPECT_EQ(p.world().resource<xpring::Glyphs>().crystals.size(), 1u);
}

TEST(GlyphProps, MeshesThatArriveLaterConvertWhenTheyArrive) {
    Props p;
    const engine::Entity rune = p.prop("Rune_03", {3, 0, 3});
    for (int i = 0; i < 3; ++i) p.frame();
    // Three frames without a mesh leave the prop unmarked; the mark comes in the frame that finds
    // one.
    EXPECT_FALSE(p.world().contains<xpring::GlyphChecked>(rune));
    const engine::Entity a = p.mesh(rune, p.stone);
    p.frame();
    EXPECT_TRUE(p.converted(a));
    EXPECT_TRUE(p.world().contains<xpring::GlyphChecked>(rune));
}

TEST(GlyphProps, NewMaterialsShowTheCurrentLevelsTheNextFrame) {
    Props p;
    p.earn(Battle::pool());
    // 7.5 s at the full pool. The ring climbs 0.18 a second to 0.8, which takes about 4.4 s, so
    // its level has settled by the end.
    for (int i = 0; i < 150; ++i) p.frame(50);
    ASSERT_NE(p.ring(), nullptr);
    // Read before the new props are spawned, which works because settled levels no longer move in
    // the two frames that follow.
    const float level = p.ring()->level, glyph = p.ring()->glyph_level;
    ASSERT_NEAR(glyph, 1.0f, 1e-4f);
    const engine::Entity a = p.mesh(p.prop("Rune_02", {1, 0, 1}), p.stone);
    const engine::Entity b = p.mesh(p.prop("Crystal5", {1, 0, -1}), p.gem);
    // The first frame makes the materials; the levels are only expected in them after the next.
    p.frame();
    p.frame();
    const auto* g = p.world().resource<engine::Assets<xpring::GlyphMaterial>>().get(
        p.world().get<MeshMaterial<xpring::GlyphMaterial>>(a)->handle);
    const auto* c = p.world().resource<engine::Assets<xpring::CrystalMaterial>>().get(
        p.world().get<MeshMaterial<xpring::CrystalMaterial>>(b)->handle);
    // The last colour component carries the strength, 2.5 at a full glyph level.
    EXPECT_NEAR(g->extension.colour[3], 2.5f * glyph, 1e-4f);
    EXPECT_NEAR(g->extension.colour[1], xpring::teal().g, 1e-6f);
    // Crystals keep 0.5 even at level 0. At the settled 0.8 this is 0.9 * 0.8 + 0.5 = 1.22.
    EXPECT_NEAR(c->extension.colour[3], 0.9f * level + 0.5f, 1e-4f);
}

}  // namespace
