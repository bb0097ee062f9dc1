// The menu backdrop: the cover fit of the painting, its two materials with
// and without a painting, the fall-back when the painting does not load,
// and the full-cover layer.
#include <gtest/gtest.h>

#include <cmath>

#include "client/theme/backdrop/backdrop.h"
#include "logging/logging.h"
#include "theme_helpers.h"

namespace {

using namespace client::theme;
using backdrop::Vec2;
using theme_testing::TempDir;
using theme_testing::ThemeApp;

TEST(BackdropCover, NarrowWindowsCutTheSidesWideOnesTheTopAndBottom) {
    // The arguments of `cover` are the position in the window from 0 to 1, the window's aspect,
    // the painting's aspect and the time.
    const float p = backdrop::painting_aspect;
    // A square window shows the painting's middle: its sides are cut.
    backdrop::Cover narrow = backdrop::cover({0, 0.5f}, 1.0f, p, 0);
    EXPECT_FLOAT_EQ(narrow.scale.y, 1.0f);
    EXPECT_NEAR(narrow.scale.x, 1.0f / p, 1e-6f);
    // With an aspect of 16 : 9 a square window shows 0.5625 of the width. A centred cut starts at
    // (1 - 0.5625) / 2, about 0.219, and the zoom moves that further in.
    EXPECT_GT(narrow.at.x, 0.2f) << "the window's left edge samples well inside the painting";
    // A window of 3 : 1 shows the painting's full width: top and bottom cut.
    backdrop::Cover wide = backdrop::cover({0.5f, 0}, 3.0f, p, 0);
    EXPECT_FLOAT_EQ(wide.scale.x, 1.0f);
    EXPECT_NEAR(wide.scale.y, p / 3.0f, 1e-6f);
    // The same sum for the height: 0.593 is shown, so a centred cut starts at about 0.204 before
    // the zoom.
    EXPECT_GT(wide.at.y, 0.2f);
    // At exactly 16 : 9 nothing but the zoom cuts.
    backdrop::Cover fit = backdrop::cover({0, 0}, p, p, 0);
    EXPECT_FLOAT_EQ(fit.scale.x, 1.0f);
    EXPECT_FLOAT_EQ(fit.scale.y, 1.0f);
    // The painting is always magnified at least 1.045 times, at most 1.095.
    float least = 10, most = 0;
    for (float time = 0; time < 400; time += 0.5f) {
        const float z = backdrop::cover({0.5f, 0.5f}, p, p, time).zoom;
        least = std::min(least, z), most = std::max(most, z);
    }
    EXPECT_GE(least, 1.045f);
    // The smallest zoom must also come close to its bound, which shows that the range is really
    // reached and not just kept.
    EXPECT_LT(least, 1.046f);
    EXPECT_LE(most, 1.095f);
    // The aspect of a node of height 0 counts its height as 1.
    EXPECT_FLOAT_EQ(backdrop::node_aspect({640, 0}), 640.0f);
    EXPECT_FLOAT_EQ(backdrop::node_aspect({640, 360}), 640.0f / 360.0f);
}

TEST(BackdropPrepare, WithoutAPaintingBothMaterialsPaintTheSky) {
    TempDir art;
    // Set up before the app, so that messages from its construction are caught too.
    logging::Capture log;
    ThemeApp t(art.path);
    t.frame();
    const auto& bd = t.w.resource<backdrop::Backdrops>();
    const auto& store = t.w.resource<engine::Assets<backdrop::BackdropMaterial>>();
    const backdrop::BackdropMaterial* menu = store.get(bd.menu);
    const backdrop::BackdropMaterial* dimmed = store.get(bd.dimmed);
    ASSERT_TRUE(menu && dimmed);
    // The first value tells whether there is a painting, the second is the painting's aspect and
    // the third the darkening, which is 0 for the menu and 0.28 for the dimmed material.
    EXPECT_EQ(menu->backdrop.look, (backdrop::Float4{0, 16.0f / 9.0f, 0, 1}));
    EXPECT_EQ(menu->backdrop.tint, (backdrop::Float4{1, 1, 1, 0.6f}));
    EXPECT_EQ(dimmed->backdrop.look, (backdrop::Float4{0, 16.0f / 9.0f, 0.28f, 1}));
    EXPECT_EQ(dimmed->backdrop.tint, (backdrop::Float4{1, 1, 1, 0}));
    EXPECT_FALSE(menu->art);
    EXPECT_EQ(menu->texture(), 0u);
    // The record follows the field order, look before tint; the shader's side has to read it in
    // the same order.
    EXPECT_EQ(menu->record(), (std::vector<backdrop::Float4>{menu->backdrop.look, menu->backdrop.tint}));
    const auto infos = log.at(logging::Level::info, "client::theme");
    // One message for the pair of materials, and at info level: a missing painting is a normal
    // state, not a warning.
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].message,
              "no menu painting at " + (art.path / "ui/menu/backdrop.png").string() + "; run tools/varnholt-art");
    EXPECT_TRUE(log.at(logging::Level::warn).empty());
    EXPECT_TRUE(log.at(logging::Level::error).empty());
}

TEST(BackdropPrepare, APaintingThatDoesNotLoadFallsBackToTheSkyWithOneWarning) {
    TempDir art;
    // The file exists, so this takes the loading path and not the missing-file path of the test
    // above; the failure shows up only once the bytes are decoded.
    art.write("ui/menu/backdrop.png", "these bytes are no picture");
    logging::Capture log;
    ThemeApp t(art.path);
    t.frame();
    const auto& bd = t.w.resource<backdrop::Backdrops>();
    const auto& store = t.w.resource<engine::Assets<backdrop::BackdropMaterial>>();
    // The load has to finish first; the frame after it is the one that reacts to the failure and
    // rewrites the materials.
    t.settle_loads();
    t.frame();
    for (const auto& h : {bd.menu, bd.dimmed}) {
        EXPECT_EQ(store.get(h)->backdrop.look[0], 0.0f);
        EXPECT_FALSE(store.get(h)->art);
    }
    EXPECT_EQ(store.get(bd.dimmed)->backdrop.look[2], 0.28f) << "the darkening stays";
    const auto warnings = log.at(logging::Level::warn, "client::theme");
    // Both materials use the one painting, yet its failure is told once.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].message.find("ui/menu/backdrop.png"), std::string::npos) << warnings[0].message;
    EXPECT_NE(warnings[0].message.find("procedural sky"), std::string::npos) << warnings[0].message;
    // The failed state persists, so a further frame must not warn again.
    t.frame();
    EXPECT_EQ(log.at(logging::Level::warn, "client::theme").size(), 1u);
}

TEST(BackdropLayer, CoversItsParentBeneathItsSiblingsAndIgnoresThePointer) {
    backdrop::Backdrops bd;
    engine::Assets<backdrop::BackdropMaterial> store;
    // No app is needed: `layer` just picks one of the two handles, so a bare store with looks for
    // no painting is enough.
    bd.menu = store.add({backdrop::menu_look(false), {}});
    bd.dimmed = store.add({backdrop::dimmed_look(false), {}});
    const backdrop::Layer menu = backdrop::layer(bd, false), dimmed = backdrop::layer(bd, true);
    EXPECT_EQ(menu.material.handle, bd.menu);
    EXPECT_EQ(dimmed.material.handle, bd.dimmed);
    EXPECT_EQ(menu.node.position_type, ui::PositionType::absolute);
    for (const auto& inset : {menu.node.left, menu.node.right, menu.node.top, menu.node.bottom})
        EXPECT_EQ(inset, ui::Val::Px(0));
    // A negative index puts the layer beneath siblings that keep the default of 0, wherever it
    // stands among the children.
    EXPECT_EQ(menu.z, ui::ZIndex{-10});
    EXPECT_EQ(menu.pickable, ui::Pickable::ignore);
    ui::Node plain;
    plain.position_type = ui::PositionType::absolute;
    plain.left = plain.right = plain.top = plain.bottom = ui::Val::Px(0);
    // Comparing whole nodes catches a field that `layer` sets beyond the position type and the
    // four insets.
    EXPECT_EQ(menu.node, plain) << "every other value is the default";
}

}  // namespace
