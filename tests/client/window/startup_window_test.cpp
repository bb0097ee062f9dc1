// What start-up decides before the window opens: the window description,
// the render look, the frame pacing, the art root, and the order in which
// the assembly adds the client's plugins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/assembly.h"
#include "client/art/root.h"
#include "client/profile/profile.h"
#include "client/startup.h"
#include "client/window/description.h"
#include "logging/logging.h"
#include "render/window.h"

namespace {

namespace fs = std::filesystem;
// VARNHOLT_FIXTURES has to be a string literal defined by the build. Every start in these tests
// reads its game data from this folder.
const fs::path mini = fs::path(VARNHOLT_FIXTURES) / "mini";

// Gives each test its own temporary folder holding a saved profile, and one helper that runs the
// real start-up on a list of options. gtest builds a new fixture object per test, so files one
// test writes are not there for the next.
class StartupWindow : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/varnholt-window-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        client::profile::Profile high;
        // Both values differ from what a start without a profile gives (medium, 1600 x 900), so a
        // case can tell whether the profile was read.
        high.quality = client::render::Quality::high;
        high.resolution = {1280, 720};
        client::profile::save(dir / "high", high);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs client::start with the fixture data put in front of the options, so "--look 0" becomes
    // "--data", the mini folder, "--look 0". The callback answers nullopt to every string, so
    // nothing reaches the result through it.
    client::Startup start(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data", mini.string()});
        auto started = client::start(args, [](std::string_view) -> std::optional<std::string> { return std::nullopt; },
                                     std::nullopt);
        // ASSERT macros work only in functions that return void, so the error is added as a
        // failure and an empty Startup goes back to the caller.
        if (!started) ADD_FAILURE() << started.error().err;
        return started ? std::move(*started) : client::Startup{};
    }
    fs::path dir;
};

TEST_F(StartupWindow, DescriptionLookAndPacingFollowTheOptionsAndTheProfile) {
    using ::render::PresentMode;
    using ::render::WindowLevel;
    using client::render::Quality;
    struct Case {
        const char* name;
        std::vector<std::string> args;  // "{high}" is the profile folder with a high-quality 1280 x 720 profile
        std::uint32_t width, height;
        PresentMode present;
        WindowLevel level;
        bool continuous;
        std::size_t preset;
        Quality quality;
        std::optional<float> scale;
    };
    // Present mode, window level and continuous redraw are separate decisions: the frame log
    // presents immediately at normal level, capture and the gear sheet keep vsync but stay on top,
    // and the bench is both immediate and on top. All four redraw continuously.
    const std::vector<Case> cases{
        {"no profile folder", {}, 1600, 900, PresentMode::vsync, WindowLevel::normal, false, 1, Quality::medium, {}},
        {"profile", {"--profile", "{high}"}, 1280, 720, PresentMode::vsync, WindowLevel::normal, false, 1,
         Quality::high, {}},
        {"quality over the profile's", {"--profile", "{high}", "--quality", "low"}, 1280, 720, PresentMode::vsync,
         WindowLevel::normal, false, 1, Quality::low, {}},
        {"look preset", {"--look", "0"}, 1600, 900, PresentMode::vsync, WindowLevel::normal, false, 0,
         Quality::medium, {}},
        {"bench", {"--bench", "b.json"}, 1600, 900, PresentMode::immediate, WindowLevel::always_on_top, true, 1,
         Quality::medium, {}},
        {"frame log", {"--frame-log"}, 1600, 900, PresentMode::immediate, WindowLevel::normal, true, 1,
         Quality::medium, {}},
        {"capture", {"--capture", "shots"}, 1600, 900, PresentMode::vsync, WindowLevel::always_on_top, true, 1,
         Quality::medium, {}},
        {"gear sheet", {"--gear-sheet", "g"}, 1600, 900, PresentMode::vsync, WindowLevel::always_on_top, true, 1,
         Quality::medium, {}},
        {"scale factor", {"--scale-factor", "2"}, 1600, 900, PresentMode::vsync, WindowLevel::normal, false, 1,
         Quality::medium, 2.0f},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(a == "{high}" ? (dir / "high").string() : a);
        client::Startup s = start(args);
        const auto sw = client::window::switches(s.launch, s.command_line.frame_log);
        const auto d = client::window::describe(sw, s.profile, s.command_line.scale_factor);
        EXPECT_EQ(d.title, "Varnholt") << c.name;
        EXPECT_EQ(d.width, c.width) << c.name;
        EXPECT_EQ(d.height, c.height) << c.name;
        EXPECT_EQ(d.present, c.present) << c.name;
        EXPECT_EQ(d.level, c.level) << c.name;
        EXPECT_EQ(d.scale_factor_override, c.scale) << c.name;
        EXPECT_TRUE(d.resizable) << c.name;
        EXPECT_EQ(client::window::continuous(sw), c.continuous) << c.name;
        EXPECT_EQ(s.look.preset, c.preset) << c.name;
        EXPECT_EQ(s.look.quality, c.quality) << c.name;
        EXPECT_FALSE(s.look.island) << c.name;

        engine::App app;
        // The Assembly is empty, so the resources checked below do not come from a plugin handed
        // in. Since s is moved from here, its own fields have to be checked before this call.
        client::assemble(app, std::move(s), {});
        EXPECT_EQ(app.world().has<::render::UpdateMode>(), c.continuous) << c.name;
        if (c.continuous) {
            EXPECT_TRUE(app.world().resource<::render::UpdateMode>().continuous_unfocused) << c.name;
        }
        EXPECT_EQ(app.world().resource<client::render::RenderLook>().preset, c.preset) << c.name;
        EXPECT_TRUE(app.world().has<client::art::ArtRoot>()) << c.name;
    }
}

// --look-tune: a good file becomes the Tuning resource; a broken or missing
// one is logged once at error level and the game starts untuned.
TEST_F(StartupWindow, TheLookTuneFileIsReadOnceAndABrokenOneIsLogged) {
    {
        std::ofstream(dir / "good.json") << R"({"exposure": 0.7})";
        // This is well-formed JSON, so the refusal comes from its content and not from a syntax
        // error.
        std::ofstream(dir / "bad.json") << R"({"fog": [1, 2, 3]})";
    }
    struct Case {
        std::string file;
        bool tuned;
    } cases[] = {{"good.json", true}, {"bad.json", false}, {"missing.json", false}};
    for (const Case& c : cases) {
        // Set up before start, because the file is read there, and made anew per case so that the
        // count of one record covers this case alone.
        logging::Capture log;
        auto s = start({"--look-tune", (dir / c.file).string()});
        EXPECT_EQ(s.tuning.tune.has_value(), c.tuned) << c.file;
        const auto records = log.records();
        if (c.tuned) {
            EXPECT_EQ(s.tuning.tune->exposure, 0.7f);
            EXPECT_TRUE(records.empty()) << c.file;
        } else {
            ASSERT_EQ(records.size(), 1u) << c.file;
            EXPECT_EQ(records[0].level, logging::Level::error);
            // rfind with position 0 matches only at the very start, so this is a prefix check; the
            // reason after the colon may vary.
            EXPECT_EQ(records[0].message.rfind("cannot read look tune " + (dir / c.file).string() + ": ", 0), 0u)
                << records[0].message;
        }
        engine::App app;
        client::assemble(app, std::move(s), {});
        // An untuned game has the resource too, with an empty tune, so its presence says nothing
        // about whether a file was read.
        ASSERT_TRUE(app.world().has<client::render::Tuning>()) << c.file;
        EXPECT_EQ(app.world().resource<client::render::Tuning>().tune.has_value(), c.tuned) << c.file;
    }
}

TEST_F(StartupWindow, ArtRootBesideTheProgramElseTheBuildsOwnAndCanonicalWhenItCanBe) {
    const fs::path exe = dir / "bin" / "varnholt";
    fs::create_directories(dir / "bin");
    // The bin folder exists but has no assets folder in it, so the build's own root is the answer.
    // This has to run before the assets folder is made below.
    EXPECT_EQ(client::art::default_root(exe), client::art::build_root());
    EXPECT_EQ(client::art::default_root(std::nullopt), client::art::build_root());
    EXPECT_EQ(client::art::build_root().filename(), "assets");
    EXPECT_TRUE(client::art::build_root().is_absolute());
    fs::create_directories(dir / "bin" / "assets");
    // The same call now finds the folder. default_root gives the path as joined, while
    // resolve_root also makes it canonical.
    EXPECT_EQ(client::art::default_root(exe), dir / "bin" / "assets");

    EXPECT_EQ(client::art::resolve_root(std::nullopt, exe).path, fs::canonical(dir / "bin" / "assets"));
    // Given, through a detour: made canonical.
    EXPECT_EQ(client::art::resolve_root(dir / "bin" / ".." / "bin" / "assets", exe).path,
              fs::canonical(dir / "bin" / "assets"));
    // A folder that is not there is kept as written, bytes and all.
    const fs::path odd = dir / "no\xff-such";
    // The byte 0xff is not valid in UTF-8, so a trip through text conversion could alter the name;
    // comparing paths shows that it was not touched.
    EXPECT_EQ(client::art::resolve_root(odd, exe).path, odd);
    EXPECT_EQ(client::art::resolve_root(fs::path("rel/none"), exe).path, fs::path("rel/none"));
}

}  // namespace

// Stand-ins named like the real plugins, in the client's namespace as they
// are, so the order check sees them.
namespace client::fake {
struct ArtPlugin : engine::Plugin {
    void build(engine::App&) override {}
};
struct RenderPlugin : engine::Plugin {
    // Adds its helper during its own build, so the helper must be listed right after RenderPlugin
    // and before the next slot.
    void build(engine::App& app) override { app.add_plugin(Helper{}); }
    struct Helper : engine::Plugin {
        void build(engine::App&) override {}
    };
};
struct LivePlugin : engine::Plugin {
    void build(engine::App&) override {}
};
}  // namespace client::fake

namespace {

// Lives outside the client namespace, so client_plugin_order must leave it out although it is
// added first.
struct Outside : engine::Plugin {
    void build(engine::App&) override {}
};

TEST_F(StartupWindow, PluginsGoInTheirSlotsWhateverOrderTheyAreGivenIn) {
    client::Assembly parts;
    // Named alphabetically out of slot order (Live before Render).
    parts.plugins["LivePlugin"] = [](engine::App& a) { a.add_plugin(client::fake::LivePlugin{}); };
    parts.plugins["RenderPlugin"] = [](engine::App& a) { a.add_plugin(client::fake::RenderPlugin{}); };
    parts.plugins["ArtPlugin"] = [](engine::App& a) { a.add_plugin(client::fake::ArtPlugin{}); };
    engine::App app;
    app.add_plugin(Outside{});
    client::assemble(app, start({}), parts);
    // By name alone Live would come before Render; the slots put it last.
    const std::vector<std::string> want{"ArtPlugin", "RenderPlugin", "Helper", "LivePlugin"};
    EXPECT_EQ(client::client_plugin_order(app), want);

    client::Assembly unknown;
    // The builder does nothing, so the exception comes from the name, which has no slot.
    unknown.plugins["MenuPlugin"] = [](engine::App&) {};
    engine::App other;
    EXPECT_THROW(client::assemble(other, start({}), unknown), std::logic_error);
}

}  // namespace
