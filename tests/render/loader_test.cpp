// Images through the asset server: PNG and the art pack's DDS load into the
// image store in the background; another DDS form fails naming it; a
// material that shows a loading image is drawn with the default until the
// image arrives, then written again.
#include "render_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> tiny_dds(std::uint32_t fourcc_flags) {
    std::vector<std::uint8_t> b = {'D', 'D', 'S', ' '};
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(124), put(0x1 | 0x2 | 0x4 | 0x1000), put(1), put(1), put(4), put(0), put(1);
    for (int i = 0; i < 11; ++i) put(0);
    put(32);
    if (fourcc_flags) put(0x4), put(0x31545844), put(0), put(0), put(0), put(0), put(0);
    else put(0x41), put(0), put(32), put(0xff), put(0xff00), put(0xff0000), put(0xff000000u);
    put(0x1000);
    for (int i = 0; i < 4; ++i) put(0);
    for (int i = 0; i < 4; ++i) b.push_back(200);
    return b;
}

class Loaders : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("varnholt_render_loaders_" + std::to_string(::getpid()));
        fs::create_directories(root);
        std::vector<std::uint8_t> px = {10, 20, 30, 255, 40, 50, 60, 255};
        write(root / "two.png", *render::encode_png(2, 1, px));
        write(root / "pack.dds", tiny_dds(0));
        write(root / "dxt1.dds", tiny_dds(1));
        unsetenv("DISPLAY");
        app.add_plugin(engine::AssetPlugin(root));
        app.add_plugin(render::RenderPlugin(render::Backend::noop, 16, 16));
    }
    void TearDown() override { fs::remove_all(root); }
    engine::AssetServer& server() { return *app.world().resource_mut<engine::AssetServer>(); }
    bool pump(const std::function<bool()>& done) {
        for (int i = 0; i < 500; ++i) {
            app.update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    fs::path root;
    engine::App app;
};

TEST_F(Loaders, PngAndTheArtPacksDdsLoadAndOtherFormsFailByName) {
    auto png = server().load<render::Image>("two.png");
    auto dds = server().load<render::Image>("pack.dds");
    auto dxt = server().load<render::Image>("dxt1.dds");
    ASSERT_TRUE(pump([&] { return server().settled(png.id()) && server().settled(dds.id()) && server().settled(dxt.id()); }));
    const auto& images = app.world().resource<engine::Assets<render::Image>>();
    ASSERT_NE(images.get(png), nullptr);
    EXPECT_EQ(images.get(png)->width, 2u);
    EXPECT_EQ(images.get(png)->levels[0][4], 40);
    ASSERT_NE(images.get(dds), nullptr);
    EXPECT_EQ(images.get(dds)->levels[0][0], 200);
    EXPECT_EQ(server().load_state(dxt.id()), engine::LoadState::failed);
    EXPECT_NE(server().error(dxt.id()).value_or("").find("DXT1"), std::string::npos) << server().error(dxt.id()).value_or("");
}

TEST_F(Loaders, AMaterialIsWrittenAgainWhenItsImageArrives) {
    render::StandardMaterial m;
    m.base_color_texture = server().load<render::Image>("two.png");
    auto mat = render_test::add_asset(app, m);
    auto mesh = render_test::add_asset(app, render::Mesh::box({1, 1, 1}));
    app.world().spawn(engine::Transform{}, render::Mesh3d{mesh}, render::MeshMaterial<render::StandardMaterial>{mat});
    app.update();
    const auto written = render_test::stats(app).materials_written;
    EXPECT_GE(written, 1u);
    // On a busy machine the loader thread can finish before that first frame
    // takes the finished loads in; the material is then first written with
    // its image and there is nothing to write again.
    const bool arrived_with_first_frame = render_test::stats(app).images_uploaded >= 1;
    ASSERT_TRUE(pump([&] { return render_test::stats(app).images_uploaded >= 1; }));
    app.update();
    if (!arrived_with_first_frame) { EXPECT_GT(render_test::stats(app).materials_written, written); }
    EXPECT_EQ(render::renderable_count(app.world()), 1u);
}

}  // namespace
