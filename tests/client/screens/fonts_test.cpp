// The interface fonts: with the faces in the art folder all five load and
// the default font is replaced; an empty folder leaves them absent without
// a word; bytes that are no font keep the built-in default with a warning.
#include "client/screens/fonts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../theme/theme_helpers.h"
#include "logging/logging.h"

namespace {

using client::screens::Fonts;
using theme_testing::TempDir;
using theme_testing::ThemeApp;

// A path that cannot be opened gives an empty string instead of an error, because its buffer hands
// over no characters; callers therefore check for empty.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The serial stands for whichever face the text pipeline holds as its default at this moment, so
// two readings tell whether it was replaced. The pipeline resource must already be in the world.
std::uint64_t default_serial(ThemeApp& t) {
    return ui::text::face_serial(*t.w.resource_mut<ui::text::TextPipeline>()->fonts.default_face());
}

TEST(InterfaceFonts, WithTheFacesAllFiveLoadAndTheDefaultIsReplaced) {
    const std::string regular = read(std::string(VARNHOLT_FONT_DIR) + "/NotoSans-Regular.ttf");
    const std::string bold = read(std::string(VARNHOLT_FONT_DIR) + "/NotoSans-Bold.ttf");
    // Without these two checks an unreadable source would be written into the art folder as an
    // empty file and show up later as a confusing load failure.
    ASSERT_FALSE(regular.empty());
    ASSERT_FALSE(bold.empty());
    TempDir art;
    // Four faces share the same bytes, since this test is about each path being loaded and not
    // about how the letters look.
    for (const char* f : {"fonts/display.ttf", "fonts/ornate.ttf", "fonts/small_caps.ttf", "fonts/sans.ttf"})
        art.write(f, regular);
    art.write("fonts/sans_bold.ttf", bold);
    // This file is none of the five faces of Fonts; it feeds the replacement of the pipeline's
    // default.
    art.write("fonts/default.ttf", bold);

    // The capture starts before the app exists, so messages from setting it up count too.
    logging::Capture log;
    ThemeApp t(art.path, false);
    // The built-in serial has to be read before the plugins that bring in the fonts are added, or
    // there would be nothing to compare the new default with.
    const std::uint64_t built_in = default_serial(t);
    t.app.add_plugin(theme_testing::LoadFonts{});
    t.app.add_plugin(client::theme::ThemePlugin{});
    // A handle alone does not prove a loaded font, so the loads are settled before the store is
    // asked for the data.
    t.settle_loads();
    const Fonts& fonts = t.w.resource<Fonts>();
    const auto& store = t.w.resource<engine::Assets<ui::text::Font>>();
    // The list holds pointers to optionals: face-> reaches the optional, and **face is the handle
    // inside it.
    for (const auto* face : {&fonts.display, &fonts.ornate, &fonts.small_caps, &fonts.sans, &fonts.sans_bold}) {
        ASSERT_TRUE(face->has_value());
        EXPECT_TRUE(store.get(**face)) << "loaded";
    }
    // The store check cannot tell one face from another, so the path ties this member to its own
    // file.
    EXPECT_EQ(t.w.resource<engine::AssetServer>().path(fonts.sans_bold->id()), "fonts/sans_bold.ttf");
    EXPECT_NE(default_serial(t), built_in) << "the default font was replaced";
    EXPECT_TRUE(log.at(logging::Level::warn).empty());
    EXPECT_TRUE(log.at(logging::Level::error).empty());
}

TEST(InterfaceFonts, AnEmptyArtFolderGivesFiveAbsentFacesAndNoMessage) {
    TempDir art;
    logging::Capture log;
    ThemeApp t(art.path);
    t.frame();
    // Equality with a default Fonts covers all five faces at once and also shows that the resource
    // is there, only empty.
    EXPECT_EQ(t.w.resource<Fonts>(), Fonts{});
    EXPECT_TRUE(log.at(logging::Level::warn).empty());
    EXPECT_TRUE(log.at(logging::Level::error).empty());
    // Info is checked for this one target only, so the test makes no claim about what other
    // modules report at that level.
    EXPECT_TRUE(log.at(logging::Level::info, "client::screens").empty());
}

TEST(InterfaceFonts, BytesThatAreNoFontKeepTheBuiltInDefaultWithAWarning) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The length 6 is spelled out because the bytes start with a zero: built from the pointer
    // alone, the string would end there and be empty.
    for (const Case& c : {Case{"text", "no font here"}, Case{"truncated", std::string("\0\1\0\0\0\x0f", 6)}}) {
        TempDir art;
        art.write("fonts/default.ttf", c.bytes);
        logging::Capture log;
        ThemeApp t(art.path, false);
        const std::uint64_t built_in = default_serial(t);
        t.app.add_plugin(theme_testing::LoadFonts{});
        t.app.add_plugin(client::theme::ThemePlugin{});
        t.frame();
        const auto warnings = log.at(logging::Level::warn, "client::screens");
        // This must stop the case on a mismatch, since the next line reads warnings[0].
        ASSERT_EQ(warnings.size(), 1u) << c.name;
        // rfind with position 0 can match only at the very start, so it tests the prefix and
        // leaves the reason after the colon open.
        EXPECT_EQ(warnings[0].message.rfind("could not replace the default font: ", 0), 0u) << warnings[0].message;
        EXPECT_EQ(default_serial(t), built_in) << c.name;
        EXPECT_TRUE(t.w.has<Fonts>());
    }
    // A folder where the file should be is passed over silently.
    TempDir art;
    // The path exists but is a directory, so a loader that only asked whether something is there
    // would go on to read it.
    std::filesystem::create_directories(art.path / "fonts/default.ttf");
    logging::Capture log;
    ThemeApp t(art.path);
    t.frame();
    EXPECT_TRUE(log.at(logging::Level::warn).empty());
}

TEST(InterfaceFonts, WithoutTheAssetServerTheLoaderIsReportedAndSkipped) {
    TempDir art;
    // The app is put together by hand because ThemeApp's world holds an AssetServer, and this case
    // needs one without it.
    engine::App app;
    app.insert_resource(client::art::ArtRoot{art.path});
    app.init_state(client::states::AppState::Menu);
    app.add_plugin(ui::UiPlugin{});
    app.add_plugin(theme_testing::LoadFonts{});
    app.add_plugin(client::theme::ThemePlugin{});
    logging::Capture log;
    app.update();
    // The fonts and the backdrop need the asset server.
    const auto fonts = log.at(logging::Level::error, "client::screens");
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].message, "could not load the fonts: resource engine::AssetServer does not exist");
    const auto errors = log.at(logging::Level::error, "client::theme");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message.rfind("could not prepare the menu backdrop: ", 0), 0u);
    // A failed loader leaves no Fonts at all, unlike the empty folder, which leaves a Fonts with
    // absent faces. The chisels are still made, so one failure does not stop the rest of the
    // theme.
    EXPECT_FALSE(app.world().has<Fonts>());
    EXPECT_TRUE(app.world().has<client::theme::chisel::Chisels>());
    // Nothing is checked after this second update; it is here to show that later frames also run
    // with Fonts missing.
    app.update();
}

}  // namespace
