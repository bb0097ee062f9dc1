// ThemePlugin in the application: until the menu shell exists the menu
// shows the backdrop with the logo panel, gone when the menu is left, and
// the interface camera is spawned once unless one exists.
#include <gtest/gtest.h>

#include "client/theme/backdrop/backdrop.h"
#include "theme_helpers.h"

namespace {

using client::states::AppState;
using theme_testing::TempDir;
using theme_testing::ThemeApp;

std::size_t cameras(engine::World& w) { return w.query<const ui::UiCamera>().count(); }

bool shows_logo(engine::World& w) {
    for (auto [t] : w.query<const ui::text::Text>())
        if (t.text == "Varnholt") return true;
    return false;
}

TEST(ThemePlugin, TheMenuShowsTheBackdropAndLogoUntilItIsLeft) {
    TempDir art;
    ThemeApp t(art.path);
    t.frame();
    EXPECT_EQ(cameras(t.w), 1u);
    EXPECT_TRUE(shows_logo(t.w));
    const auto& bd = t.w.resource<client::theme::backdrop::Backdrops>();
    std::size_t layers = 0;
    for (auto [m] : t.w.query<const ui::MaterialNode<client::theme::backdrop::BackdropMaterial>>())
        if (m.handle == bd.menu) ++layers;
    EXPECT_EQ(layers, 1u);

    t.w.resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
    t.frame();
    t.frame();
    EXPECT_FALSE(shows_logo(t.w));
    EXPECT_EQ(t.w.query<const ui::MaterialNode<client::theme::backdrop::BackdropMaterial>>().count(), 0u);
    EXPECT_EQ(cameras(t.w), 1u) << "the camera stays for the match";
}

TEST(ThemePlugin, AnInterfaceCameraThatExistsIsKept) {
    TempDir art;
    ThemeApp t(art.path);
    t.w.spawn(ui::UiCamera{3}, ui::IsDefaultUiCamera{});
    t.frame();
    t.frame();
    EXPECT_EQ(cameras(t.w), 1u);
}

}  // namespace
