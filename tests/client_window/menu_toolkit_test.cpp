// The windowed client's menu on the renderer's NOOP backend: until the home
// shell replaces it, the stand-in shows the HUD toolkit's icons and a framed
// button, and the pointer over that button swaps its frame and shows its
// tooltip, as the program does.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

// The toolkit's headers name the renderer as render::, which a declared
// client::render would shadow: they come first.
#include "client/hud/frame/frames.h"
#include "client/hud/icon/icons.h"
#include "client/hud/tooltip/tooltip.h"
// clang-format off
#include "client/assembly.h"
#include "client/run.h"
// clang-format on
#include "client/startup.h"
#include "engine/assets.h"
#include "render/plugin.h"
#include "ui/node.h"
#include "ui/text/text.h"

namespace {

namespace fs = std::filesystem;
namespace hud = client::hud;

TEST(MenuToolkit, TheStandInButtonTakesItsHoverLookAndShowsItsTip) {
    auto started = client::start({"--data", (fs::path(VARNHOLT_FIXTURES) / "mini").string()},
                                 [](std::string_view) -> std::optional<std::string> { return std::nullopt; },
                                 std::nullopt);
    ASSERT_TRUE(started) << started.error().err;
    const fs::path art = fs::temp_directory_path() / ("varnholt_menu_toolkit_" + std::to_string(::getpid()));
    fs::create_directories(art);
    engine::App app;
    app.add_plugin(engine::AssetPlugin(art));
    app.add_plugin(::render::RenderPlugin(::render::Backend::noop, 1280, 720));
    client::assemble(app, std::move(*started), client::windowed_parts());
    auto& w = app.world();
    for (int i = 0; i < 3; ++i) app.update();

    EXPECT_EQ(w.query<const hud::icon::IconNode>().count(), 3u);
    std::optional<engine::Entity> button;
    for (auto [e, framed, tip] : w.query<engine::Entity, const hud::frame::Framed, const hud::tooltip::Tip>()) button = e;
    ASSERT_TRUE(button);
    const auto& frames = w.resource<hud::frame::Frames>();
    EXPECT_EQ(w.get<hud::frame::FrameNode>(*button)->handle, frames.get(hud::frame::Look::Button));
    std::optional<engine::Entity> panel;
    for (auto [e, p] : w.query<engine::Entity, const hud::tooltip::TipPanel>()) panel = e;
    ASSERT_TRUE(panel);
    EXPECT_EQ(w.get<ui::Node>(*panel)->display, ui::Display::none);

    const ui::ComputedNode& at = *w.get<ui::ComputedNode>(*button);
    const float k = at.inverse_scale_factor;
    engine::cursor_moved(w, std::make_pair(at.centre.x * k, at.centre.y * k));
    app.update();
    app.update();
    EXPECT_EQ(*w.get<ui::Interaction>(*button), ui::Interaction::hovered);
    EXPECT_EQ(w.get<hud::frame::FrameNode>(*button)->handle, frames.get(hud::frame::Look::ButtonHover));
    EXPECT_EQ(w.get<ui::Node>(*panel)->display, ui::Display::flex);
    bool titled = false;
    for (auto [kind, text] : w.query<const hud::tooltip::TipText, const ui::text::Text>())
        if (kind == hud::tooltip::TipText::title) titled = text.text == w.get<hud::tooltip::Tip>(*button)->title;
    EXPECT_TRUE(titled) << "the panel shows the button's title";
    fs::remove_all(art);
}

}  // namespace
