// The windowed client's assembly on the renderer's NOOP backend (no display,
// no GPU): the plugins that exist in their slots, the clear colour, the
// stage once the app has started; and what the window makes of the
// profile's resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "client/assembly.h"
#include "client/live/live.h"
#include "client/render/look.h"
#include "client/run.h"
#include "client/stage/stage.h"
#include "client/startup.h"
#include "client/window/description.h"
#include "render/color.h"
#include "render/plugin.h"
#include "render/window.h"

namespace {

namespace fs = std::filesystem;
// The small fixture data set, not the game's shipped data; VARNHOLT_FIXTURES must come from the
// build as a macro.
const fs::path mini = fs::path(VARNHOLT_FIXTURES) / "mini";

// Starts the client on the fixture data with a lookup that answers nullopt for every name, so
// nothing set on the test machine gets in through it. A failure is recorded with ADD_FAILURE
// because gtest's fatal assertions need a void function; the caller then carries on with a default
// Startup while the test still counts as failed.
client::Startup start() {
    auto started = client::start({"--data", mini.string()},
                                 [](std::string_view) -> std::optional<std::string> { return std::nullopt; },
                                 std::nullopt);
    if (!started) ADD_FAILURE() << started.error().err;
    return started ? std::move(*started) : client::Startup{};
}

// Checks the assembled app in two stages: the plugin order and clear colour must be right straight
// after assemble, while the stage, the live material assets and the look are read only after one
// update.
TEST(WindowedAssembly, PluginsThatExistInTheirSlotsWithClearColourAndStage) {
    engine::App app;
    // Put in by hand before assemble so that the app already has a render plugin on the noop
    // backend. Being added first does not move it in the recorded order below, which still names
    // it third, after ArtPlugin and LookPlugin.
    app.add_plugin(::render::RenderPlugin(::render::Backend::noop, 320, 180));
    client::assemble(app, start(), client::windowed_parts());

    // The recorded order is the slot table's, filtered to what exists; the
    // screens' slot holds the screens (which add the ledger) and the
    // stand-in of the match-flow screens.
    std::vector<std::string> slots;
    // Walks the slot table in its own order and keeps the slots that the windowed parts fill. A
    // slot without a part drops out silently, but filling a slot or moving one changes the list
    // expected next.
    for (std::string_view slot : client::plugin_slots)
        if (client::windowed_parts().plugins.count(slot)) slots.emplace_back(slot);
    EXPECT_EQ(slots, (std::vector<std::string>{"ArtPlugin", "LookPlugin", "RenderPlugin", "AudioPlugin", "NetPlugin", "ScreensPlugin", "BattlePlugin",
                                               "HudPlugin", "IslandPlugin", "CapturePlugin", "CameraSheetPlugin", "InputCheckPlugin", "BenchPlugin",
                                               "SoundCheckPlugin", "GearSheetPlugin", "KitPlugin", "PoseSheetPlugin", "HeroGearPlugin", "StudioPlugin", "LivePlugin", "WarmPlugin", "VeilPlugin", "OutlinePlugin",
                                               "ThemePlugin"}));
    // The battle's own sub-plugins follow it.
    EXPECT_EQ(client::client_plugin_order(app),
              (std::vector<std::string>{"ArtPlugin", "LookPlugin", "RenderPlugin", "DressPlugin", "PostPlugin",
                                        "ChainPlugin", "PaintedPlugin", "AudioPlugin", "NetPlugin", "ScreensPlugin", "LedgerPlugin", "AlmanacPlugin", "StandinPlugin",
                                        "BattlePlugin", "WearPlugin", "GearPlugin", "RecolourPlugin", "FadePlugin", "XrayPlugin", "AurasPlugin",
                                        "ParticlesPlugin", "SpellsPlugin", "XpRingPlugin", "WaterPlugin", "FogBankPlugin", "GroundPlugin", "DressingPlugin", "FogPassPlugin", "SigilsPlugin", "MarkerPlugin", "HudPlugin", "FramePlugin", "IconPlugin", "KeymapPlugin", "GaugePlugin", "PortraitPlugin", "IslandPlugin", "CapturePlugin", "CameraSheetPlugin", "InputCheckPlugin",
                                        "BenchPlugin", "SoundCheckPlugin", "GearSheetPlugin", "KitPlugin", "MossPlugin", "WindPlugin", "TerrainPlugin", "DemoPlugin", "CatalogPlugin", "PoseSheetPlugin", "HeroGearPlugin", "StudioPlugin", "LivePlugin",
                                        "WarmPlugin", "VeilPlugin", "OutlinePlugin", "ThemePlugin"}));

    // The studio orders its systems against these two by their names.
    const auto& names = app.plugin_order();
    // These names carry their namespaces, unlike the short ones above, so moving or renaming
    // either class fails here. Only their presence is checked, not which comes first.
    for (const char* name : {"render::RenderPlugin", "client::battle::BattlePlugin"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    // The resource holds linear light while the expected colour is given in sRGB, so each channel
    // is converted back and compared with a small tolerance for rounding. Alpha is not converted
    // and must be exactly 1.
    const auto& clear = app.world().resource<::render::ClearColor>().color;
    EXPECT_NEAR(::render::linear_to_srgb(clear.r), 0.04f, 1e-4f);
    EXPECT_NEAR(::render::linear_to_srgb(clear.g), 0.06f, 1e-4f);
    EXPECT_NEAR(::render::linear_to_srgb(clear.b), 0.10f, 1e-4f);
    EXPECT_EQ(clear.a, 1.0f);

    // The first update has to run before the stage and the other resources below are looked up.
    app.update();
    EXPECT_TRUE(app.world().has<client::stage::Stage>());
    EXPECT_TRUE(app.world().has<engine::Assets<client::live::LiveMaterial>>());
    EXPECT_EQ(app.world().resource<client::render::RenderLook>().quality, client::render::Quality::medium);
}

TEST(WindowedAssembly, ProfileResolutionIsClampedToWhatTheDisplayShows) {
    // One requested size, the display's usable size and the expected outcome. Empty usable sizes
    // stand for a display whose size is not known.
    struct Case {
        std::uint32_t width, height;
        std::optional<std::uint32_t> usable_w, usable_h;
        std::uint32_t want_w, want_h;
        bool warned;
    };
    // Width and height are limited separately, to at least 640x360 and at most the usable size:
    // 100x2000 on 3200x1800 becomes 640x1800. With no usable size there is no upper limit, so a
    // width of 4294967295 passes unchanged and without a warning.
    const std::vector<Case> cases{
        {1600, 900, 3200, 1800, 1600, 900, false},
        {0, 0, 3200, 1800, 640, 360, true},
        {4294967295u, 4294967295u, 3200, 1800, 3200, 1800, true},
        {100, 2000, 3200, 1800, 640, 1800, true},
        {4294967295u, 900, std::nullopt, std::nullopt, 4294967295u, 900, false},
    };
    for (const Case& c : cases) {
        client::profile::Profile p;
        p.resolution = {c.width, c.height};
        const auto d = client::window::describe({}, p, std::nullopt);
        // The description asks for the profile's value; the window clamps.
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        const auto got = ::render::clamp_window_size(d.width, d.height, c.usable_w, c.usable_h);
        EXPECT_EQ(got.width, c.want_w) << c.width << "x" << c.height;
        EXPECT_EQ(got.height, c.want_h) << c.width << "x" << c.height;
        // A warning is expected exactly in the rows where the size was changed.
        EXPECT_EQ(got.warning.has_value(), c.warned) << c.width << "x" << c.height;
        if (c.warned) {
            // The whole text is compared, with both the requested and the resulting size in it, so
            // any change of wording has to be made here too.
            EXPECT_EQ(*got.warning, "profile resolution " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                                        " is out of range, using " + std::to_string(c.want_w) + "x" +
                                        std::to_string(c.want_h));
        }
    }
}

}  // namespace
