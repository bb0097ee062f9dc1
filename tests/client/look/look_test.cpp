// The look images with a loader stand-in: each file holds "W H" (an image
// of that size) or "fail". What is absent stays absent, a strip of six
// squares becomes a cube, a failed sky still lets the loading finish, and
// the battle cameras get the sky of the view they show.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/look/look.h"
#include "client/look/sky.h"
#include "logging/logging.h"

namespace {

namespace fs = std::filesystem;
namespace look = client::look;
using client::battle::camera::RtsCamera;

// Reads two numbers from the file's text and makes an image of that size with every byte 7. Text
// that does not begin with two numbers, such as "fail", gives an error, which is how the tests
// bring about a failed load.
core::Result<render::Image, std::string> stand_in(engine::LoadContext& ctx) {
    std::istringstream in(ctx.bytes());
    std::uint32_t w = 0, h = 0;
    if (!(in >> w >> h)) return core::unexpected(std::string("not an image"));
    render::Image img;
    img.width = w;
    img.height = h;
    img.sampler.mipmaps = false;
    // Four bytes a pixel, multiplied as size_t so that the product is not worked out in 32 bits.
    img.levels = {std::vector<std::uint8_t>(std::size_t(w) * h * 4, 7)};
    // The pointer form of any_cast gives null for settings of another type, and the sampler set
    // above then stays. It has to come after the mipmaps line, since it replaces the sampler as a
    // whole.
    if (const auto* s = std::any_cast<render::ImageSettings>(&ctx.settings())) img.sampler = s->sampler;
    return img;
}

// Gives each test its own temporary folder and app. Files are written first, then start() adds the
// plugins, then settle() or single updates run frames; a file written after start() could be
// missed.
class LookImages : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the chosen name into it in place.
        char tmpl[] = "/tmp/varnholt-look-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up does not fail the
        // test.
        fs::remove_all(dir, ec);
    }
    void file(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the app looks for it.
        std::ofstream(dir / rel) << text;
    }
    // The look plugin comes after the asset server, the image type, the loader and both resources,
    // so all of them exist by the time it is added. The camera has no sky box of its own; one
    // found on it later was put there by the plugin.
    engine::App& start() {
        app.add_plugin(engine::AssetPlugin{dir, 2});
        engine::init_asset<render::Image>(app);
        app.world().get_resource_mut<engine::AssetServer>()->register_loader<render::Image>({"png"}, stand_in);
        app.insert_resource(client::art::ArtRoot{dir});
        app.insert_resource(client::render::RenderLook{});
        app.add_plugin(look::LookPlugin{});
        camera = app.world().spawn(RtsCamera{});
        return app;
    }
    const look::Look& the_look() { return app.world().resource<look::Look>(); }
    bool ready() { return the_look().ready(app.world().resource<engine::AssetServer>()); }
    // Frames until the look is ready, at most 10 s, then one more.
    void settle() {
        // Loading takes real time, so the wait is bounded by a clock and not by a number of
        // frames. Running out of time raises no failure here, so a test that needs the images has
        // to check for them itself.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        app.update();
        while (!ready() && std::chrono::steady_clock::now() < until) {
            app.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more frame after the look is ready, so that what follows from it, such as the sky on
        // the cameras, has happened before a test looks.
        app.update();
    }
    const render::SkyBox* sky(engine::Entity e) { return app.world().get<render::SkyBox>(e); }
    const render::Image* image(const look::ImageHandle& h) {
        return app.world().resource<engine::Assets<render::Image>>().get(h);
    }
    void island(bool on) { app.world().resource_mut<client::render::RenderLook>()->island = on; }

    fs::path dir;
    engine::App app;
    engine::Entity camera;
};

TEST_F(LookImages, NoFilesAreReadyAtOnceAndGiveNoSky) {
    // Set up before start() so that messages from adding the plugins are caught as well.
    logging::Capture log;
    start();
    // A single frame instead of settle(): with no files there is nothing to wait for, and
    // readiness must not take longer.
    app.update();
    EXPECT_TRUE(ready());
    const look::Look& l = the_look();
    EXPECT_FALSE(l.sky || l.olympus || l.grass || l.stone || l.dirt || l.floor);
    app.update();
    EXPECT_FALSE(sky(camera));
    EXPECT_TRUE(log.records().empty());
}

TEST_F(LookImages, AStripBecomesACubeAndOnlyTheIslandSkyIsShownOnTheIsland) {
    // 3072 is 6 x 512, so the strip holds six squares and turns into a cube of six 512 x 512
    // layers.
    file(look::olympus_file, "512 3072");
    start();
    settle();
    ASSERT_TRUE(ready());
    const look::Look& l = the_look();
    EXPECT_FALSE(l.sky);
    ASSERT_TRUE(l.olympus);
    EXPECT_TRUE(l.olympus_ready);
    const render::Image* img = image(*l.olympus);
    ASSERT_TRUE(img);
    EXPECT_TRUE(img->cube);
    EXPECT_EQ(img->layers, 6u);
    EXPECT_EQ(img->width, 512u);
    EXPECT_EQ(img->height, 512u);
    EXPECT_TRUE(img->valid());
    // The battle has no sky box; the island view gets the island sky.
    EXPECT_FALSE(sky(camera));
    island(true);
    app.update();
    ASSERT_TRUE(sky(camera));
    EXPECT_EQ(sky(camera)->image, *l.olympus);
    // The sky box takes the product of the look's own brightness and the renderer's unit factor.
    EXPECT_EQ(sky(camera)->brightness, look::olympus_brightness * look::renderer_units);
}

TEST_F(LookImages, OtherShapesStayPlainAndCamerasAddedLaterGetTheSky) {
    // Six squares of width 512 would need a height of 3072, so 3000 leaves the image flat at its
    // full height. The island sky below does fit, as 6 x 64 = 384.
    file(look::sky_file, "512 3000");
    file(look::olympus_file, "64 384");
    start();
    settle();
    const look::Look& l = the_look();
    ASSERT_TRUE(l.sky && l.sky_ready);
    const render::Image* img = image(*l.sky);
    ASSERT_TRUE(img);
    EXPECT_FALSE(img->cube);
    EXPECT_EQ(img->height, 3000u);
    ASSERT_TRUE(sky(camera));
    EXPECT_EQ(sky(camera)->image, *l.sky);
    EXPECT_EQ(sky(camera)->brightness, look::sky_brightness * look::renderer_units);
    // A new battle camera, and a camera that is not one.
    const auto later = app.world().spawn(RtsCamera{});
    // Has a 3D camera but no RtsCamera, so it must stay without a sky although it is spawned in
    // the same frame as the battle camera.
    const auto other = app.world().spawn(render::Camera3d{});
    app.update();
    ASSERT_TRUE(sky(later));
    EXPECT_EQ(sky(later)->image, *l.sky);
    EXPECT_FALSE(sky(other));
    // Switching views replaces the sky box once per switch.
    island(true);
    app.update();
    EXPECT_EQ(sky(camera)->image, *l.olympus);
    // Left as it is while it shows the chosen image.
    app.world().get_mut<render::SkyBox>(camera)->brightness = 1.0f;
    // The brightness of 1 serves as a mark: a frame that wrote the sky box again without a switch
    // would overwrite it.
    app.update();
    EXPECT_EQ(sky(camera)->brightness, 1.0f) << "written again without a switch";
    island(false);
    app.update();
    EXPECT_EQ(sky(camera)->image, *l.sky);
}

// The two failures are treated differently. A failed sky loses its handle, so that no camera gets
// an image that does not exist, while a failed grass keeps its handle and merely stops holding up
// readiness.
TEST_F(LookImages, AFailedSkyIsReadyWithOneWarningAndAFailedGrassCountsAsDone) {
    file(look::sky_file, "fail");
    file(look::grass_file, "fail");
    file(look::stone_file, "8 8");
    logging::Capture log;
    start();
    settle();
    EXPECT_TRUE(ready());
    const look::Look& l = the_look();
    EXPECT_FALSE(l.sky) << "a sky that cannot load is dropped";
    EXPECT_TRUE(l.sky_ready);
    EXPECT_TRUE(l.grass) << "a failed ground texture keeps its handle";
    EXPECT_FALSE(sky(camera));
    // Counts warnings from the look that name the sky file; records about the failed grass do not
    // enter the count.
    std::size_t warnings = 0;
    for (const auto& r : log.records())
        if (r.level == logging::Level::warn && r.target == "client::look" &&
            r.message.find(look::sky_file) != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1u);
    // The repeating sampler of the ground textures.
    const render::Image* stone = image(*l.stone);
    ASSERT_TRUE(stone);
    EXPECT_EQ(stone->sampler.wrap_u, render::Wrap::repeat);
    EXPECT_EQ(stone->sampler.wrap_w, render::Wrap::repeat);
    EXPECT_FALSE(stone->sampler.mipmaps);
}

TEST_F(LookImages, AFolderNamedLikeAFileIsNoFile) {
    // The path exists but is a folder. A bare check for existence would take it for an image and
    // start a load.
    fs::create_directories(dir / look::grass_file);
    start();
    app.update();
    EXPECT_FALSE(the_look().grass);
    EXPECT_TRUE(ready());
}

// The texture scale is the map's side divided by 6, so one copy of the grass covers 6 m. Without a
// grass handle the fallback texture is used with a white tint and an unscaled transform.
TEST(GroundMaterial, GrassRepeatsEverySixMetresElseTheFallback) {
    const auto& game = battle_test::game();
    const float side = game.world->map().size_m;
    engine::Assets<render::Image> images;
    look::Look with;
    with.grass = images.add(render::Image::solid(1, 2, 3, 255));
    const auto fallback = images.add(render::Image::solid(9, 9, 9, 255));
    const auto grass = look::ground_material(with, game, fallback);
    EXPECT_EQ(grass.base_color_texture, *with.grass);
    EXPECT_EQ(grass.base_color, render::Color::srgb(0.92f, 1.0f, 0.88f, 1));
    EXPECT_FLOAT_EQ(grass.uv_transform.a, side / 6.0f);
    EXPECT_FLOAT_EQ(grass.uv_transform.d, side / 6.0f);
    EXPECT_EQ(grass.uv_transform.tx, 0.0f);
    EXPECT_EQ(grass.perceptual_roughness, 0.95f);
    const auto plain = look::ground_material(look::Look{}, game, fallback);
    EXPECT_EQ(plain.base_color_texture, fallback);
    EXPECT_EQ(plain.base_color, render::Color::white());
    EXPECT_EQ(plain.uv_transform, render::UvTransform{});
    EXPECT_EQ(plain.metallic, 0.0f);
    EXPECT_EQ(plain.reflectance, 0.5f);
}

TEST(GroundMaterial, A240MetreMapScalesByForty) {
    engine::Assets<render::Image> images;
    look::Look with;
    with.grass = images.add(render::Image::solid(1, 2, 3, 255));
    // This overload takes the side in metres directly: 240 / 6 = 40 repeats. The fallback may be
    // empty because the grass is set, and zero b and c mean that the texture is neither turned nor
    // skewed.
    const auto m = look::ground_material(with, 240.0f, {});
    EXPECT_FLOAT_EQ(m.uv_transform.a, 40.0f);
    EXPECT_FLOAT_EQ(m.uv_transform.d, 40.0f);
    EXPECT_EQ(m.uv_transform.b, 0.0f);
    EXPECT_EQ(m.uv_transform.c, 0.0f);
}

}  // namespace
