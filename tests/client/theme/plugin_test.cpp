// ThemePlugin in the application: it prepares the plates and the backdrops
// and leaves the screens, the fonts and the interface camera to the screens
// plugin: alone it spawns no camera and no screen.
#include <gtest/gtest.h>

#include "client/theme/backdrop/backdrop.h"
#include "theme_helpers.h"

namespace {

using theme_testing::TempDir;
using theme_testing::ThemeApp;

TEST(ThemePlugin, PreparesItsLooksAndSpawnsNoScreenOrCamera) {
    TempDir art;
    ThemeApp t(art.path);
    t.frame();
    t.frame();
    EXPECT_EQ(t.chisels().handles.size(), client::theme::chisel::carve_count);
    EXPECT_TRUE(t.w.resource<client::theme::backdrop::Backdrops>().menu);
    EXPECT_EQ(t.w.query<const ui::UiCamera>().count(), 0u);
    EXPECT_EQ(t.w.query<const ui::MaterialNode<client::theme::backdrop::BackdropMaterial>>().count(), 0u);
}

}  // namespace
