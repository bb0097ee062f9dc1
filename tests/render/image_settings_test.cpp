// Images loaded with settings: one file loaded two ways is two assets, each
// with its encoding and sampler, and a mip chain made when the sampler asks
// for one; the chain averages in linear light for sRGB pictures.
#include "render_helpers.h"
#include "render/image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

class ImageSettingsLoad : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("varnholt_render_settings_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::vector<std::uint8_t> px(4 * 3 * 4, 255);
        auto png = *render::encode_png(4, 3, px);
        std::ofstream(root / "tex.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        unsetenv("DISPLAY");
        app.add_plugin(engine::AssetPlugin(root));
        app.add_plugin(render::RenderPlugin(render::Backend::noop, 16, 16));
    }
    void TearDown() override { fs::remove_all(root); }
    engine::AssetServer& server() { return *app.world().resource_mut<engine::AssetServer>(); }
    bool pump(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            app.update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    fs::path root;
    engine::App app;
};

TEST_F(ImageSettingsLoad, OneFileTwoWaysIsTwoAssetsEachAsAsked) {
    render::ImageSettings data;
    data.encoding = render::Encoding::linear;
    data.sampler.wrap_u = data.sampler.wrap_v = data.sampler.wrap_w = render::Wrap::clamp;
    data.sampler.anisotropy = 1;
    render::ImageSettings colour;
    colour.sampler.wrap_w = render::Wrap::clamp;
    colour.sampler.anisotropy = 8;
    ASSERT_NE(data.key(), colour.key());

    auto a = server().load_with<render::Image>("tex.png", data.key(), data);
    auto b = server().load_with<render::Image>("tex.png", colour.key(), colour);
    auto again = server().load_with<render::Image>("tex.png", colour.key(), colour);
    auto plain = server().load<render::Image>("tex.png");
    EXPECT_NE(a.id(), b.id());
    EXPECT_EQ(b.id(), again.id());
    EXPECT_NE(plain.id(), a.id());
    EXPECT_NE(plain.id(), b.id());

    ASSERT_TRUE(pump([&] { return server().settled(a.id()) && server().settled(b.id()) && server().settled(plain.id()); }));
    const auto& images = app.world().resource<engine::Assets<render::Image>>();
    const render::Image* ia = images.get(a);
    const render::Image* ib = images.get(b);
    const render::Image* ip = images.get(plain);
    ASSERT_TRUE(ia && ib && ip);
    EXPECT_EQ(ia->encoding, render::Encoding::linear);
    EXPECT_EQ(ia->sampler, data.sampler);
    EXPECT_EQ(ib->encoding, render::Encoding::srgb);
    EXPECT_EQ(ib->sampler.anisotropy, 8);
    // 4 x 3, 2 x 1, 1 x 1.
    EXPECT_EQ(ia->levels.size(), 3u);
    EXPECT_TRUE(ia->valid());
    EXPECT_EQ(ip->levels.size(), 1u);  // a plain load keeps what the file has
}

TEST(ImageMipmaps, SrgbAveragesInLinearLightAndDataAsStored) {
    // Black and white side by side: the half-way grey of linear light is
    // about 188 in sRGB, the stored average 128.
    auto two = [](render::Encoding e) {
        render::Image img;
        img.width = 2;
        img.height = 1;
        img.encoding = e;
        img.levels = {{0, 0, 0, 255, 255, 255, 255, 255}};
        render::generate_mipmaps(img);
        return img;
    };
    const render::Image s = two(render::Encoding::srgb);
    ASSERT_EQ(s.levels.size(), 2u);
    EXPECT_NEAR(s.levels[1][0], 188, 1);
    EXPECT_EQ(s.levels[1][3], 255);
    const render::Image l = two(render::Encoding::linear);
    EXPECT_NEAR(l.levels[1][0], 128, 1);
    EXPECT_TRUE(l.valid());

    // A chain that was already there is made anew from level 0.
    render::Image odd;
    odd.width = 5;
    odd.height = 1;
    odd.levels = {std::vector<std::uint8_t>(5 * 4, 9)};
    render::generate_mipmaps(odd);
    EXPECT_EQ(odd.levels.size(), 3u);  // 5, 2, 1
    EXPECT_TRUE(odd.valid());
    EXPECT_EQ(odd.levels[2][0], 9);
}

}  // namespace
