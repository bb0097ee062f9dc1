// The placeholder pack's terrain under a real renderer with its plain
// layered material: seen from above, its four layers blend across it (many
// colours, not one); seen from the side, a shock written into the
// material's ground-shake record moves its silhouette within the shock's
// radius and nowhere else. The pictures stay in the build tree for a person
// to look at. The painted look's program takes the software renderer about
// three minutes to compile, so it is drawn once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <thread>

#include "client/art/root.h"
#include "client/kit/plugin.h"
#include "client/kit/materials/materials.h"
#include "client/kit/terrain/material.h"
#include "client/kit/terrain/mesh.h"
#include "display_helpers.h"
#include "render/clock.h"

namespace {

namespace fs = std::filesystem;
namespace terrain = client::kit::terrain;
using display_test::Picture;
using engine::Quat;
using engine::Transform;

const fs::path pack_root = VARNHOLT_ART_PACK;
constexpr int width = 640, height = 360;

struct Scene {
    std::unique_ptr<engine::App> app;
    engine::Handle<terrain::TerrainMaterial> material;
    terrain::Heightfield heights;
    terrain::TerrainSpec spec;
};

// The app with the pack's terrain spawned as the demo spawns it, a sun from
// high in the south and every image of the material loaded.
std::optional<Scene> pack_scene(render::Camera3d camera, const Transform& at) {
    auto window = render::open_window({.width = width, .height = height});
    if (!window) {
        ADD_FAILURE() << "cannot open the window: " << window.error();
        return std::nullopt;
    }
    Scene s;
    s.app = std::make_unique<engine::App>();
    auto& app = *s.app;
    app.add_plugin(engine::AssetPlugin{pack_root, 2});
    app.insert_resource(client::art::ArtRoot{pack_root});
    app.add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app.add_plugin(client::kit::KitPlugin{});
    auto& w = app.world();
    w.spawn(Transform{{0, 0, 0}, Quat::from_axis_angle({1, 0, 0}, -1.0f), {1, 1, 1}},
            render::DirectionalLight{.illuminance = 80000.0f, .shadows = false});
    w.insert_resource(render::AmbientLight{});
    w.spawn(at, camera);
    app.update();
    const auto dir = pack_root / "moba" / "terrain";
    auto spec = terrain::read_spec(dir);
    auto heights = spec ? terrain::read_heights(dir, *spec) : std::nullopt;
    if (!heights) {
        ADD_FAILURE() << "the pack's terrain does not read";
        return std::nullopt;
    }
    auto m = terrain::material(*spec, "moba/terrain", w.resource_mut<engine::AssetServer>().get());
    if (!m) {
        ADD_FAILURE() << "no material for the pack's terrain";
        return std::nullopt;
    }
    s.material = w.resource_mut<engine::Assets<terrain::TerrainMaterial>>()->add(std::move(*m));
    auto mesh = w.resource_mut<engine::Assets<render::Mesh>>()->add(terrain::mesh(*heights));
    w.spawn(Transform{}, render::Mesh3d{mesh}, render::MeshMaterial<terrain::TerrainMaterial>{s.material});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (w.resource<engine::AssetServer>().counts().loading > 0 && std::chrono::steady_clock::now() < until) {
        app.update();
        render::draw_frame(w);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (w.resource<engine::AssetServer>().counts().loading > 0) {
        ADD_FAILURE() << "the terrain's images never loaded";
        return std::nullopt;
    }
    s.heights = std::move(*heights);
    s.spec = *spec;
    return s;
}

bool sky(const std::uint8_t* p, const std::uint8_t* background) {
    return std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) < 12;
}

TEST(TerrainPicture, ThePacksLayersBlendAcrossItsTerrain) {
    if (!fs::exists(pack_root / "moba" / "terrain" / "terrain.json"))
        GTEST_SKIP() << "no placeholder art pack at " << pack_root << " (the build writes it with VARNHOLT_ART)";
    // From above: the 220 m square fills the picture's height.
    render::Camera3d camera;
    camera.projection = render::Orthographic{112};
    camera.clear_color = render::Color::srgb(1.0f, 0.0f, 1.0f);
    // The window shows linear light as it is: a brighter exposure keeps
    // the layers' colours apart.
    camera.ev100 = 13.0f;
    auto scene = pack_scene(camera, Transform{{-110, 60, 110}, Quat::from_axis_angle({1, 0, 0}, -std::numbers::pi_v<float> / 2), {1, 1, 1}});
    ASSERT_TRUE(scene);
    const auto dir = fs::path(VARNHOLT_TEST_OUTPUT);
    fs::create_directories(dir);
    auto pic = display_test::shoot(*scene->app, dir / "kit_terrain_layers.png", std::nullopt, 4);
    ASSERT_TRUE(pic);

    // The terrain square: the middle 360 x 360 pixels, less a margin.
    std::map<int, int> bins;
    int terrain_pixels = 0, magenta = 0;
    double r = 0, g = 0, b = 0;
    for (int y = 20; y < height - 20; ++y)
        for (int x = width / 2 - 160; x < width / 2 + 160; ++x) {
            const auto* p = &pic->rgba[(std::size_t(y) * width + x) * 4];
            if (p[0] > 200 && p[1] < 60 && p[2] > 200) {
                ++magenta;
                continue;
            }
            ++terrain_pixels;
            r += p[0], g += p[1], b += p[2];
            ++bins[(p[0] >> 4) * 256 + (p[1] >> 4) * 16 + (p[2] >> 4)];
        }
    ASSERT_GT(terrain_pixels, 0);
    EXPECT_LT(magenta, terrain_pixels / 50) << "the terrain does not fill its square";
    r /= terrain_pixels, g /= terrain_pixels, b /= terrain_pixels;
    // Textures, not the white of a fallback, and lit.
    EXPECT_LT(std::min({r, g, b}), 200) << "mean (" << r << ", " << g << ", " << b << ")";
    EXPECT_GT(r + g + b, 60) << "mean (" << r << ", " << g << ", " << b << ")";
    // Several colours across it, each on a fair share of the ground.
    int common = 0;
    for (const auto& [bin, n] : bins)
        if (n > terrain_pixels / 25) ++common;
    EXPECT_GE(common, 3) << bins.size() << " colour bins in all";
}

TEST(TerrainPicture, AShockMovesTheSilhouetteWithinItsRadiusOnly) {
    if (!fs::exists(pack_root / "moba" / "terrain" / "terrain.json"))
        GTEST_SKIP() << "no placeholder art pack at " << pack_root << " (the build writes it with VARNHOLT_ART)";
    // From the south, level with the ground, through a slab 40 m deep
    // around z = 110 (the shocks' centre line), so that the ridges behind
    // it make no silhouette of their own: 22 m across, 12.4 m high.
    render::Camera3d camera;
    camera.projection = render::Orthographic{6.2f, 0.0f, 40.0f};
    camera.clear_color = render::Color::srgb(1.0f, 0.0f, 1.0f);
    auto scene = pack_scene(camera, Transform{{-110, 3, 130}, Quat{}, {1, 1, 1}});
    ASSERT_TRUE(scene);
    auto& w = scene->app->world();
    const float radius = 20;
    auto silhouette = [&](const Picture& p) {
        std::vector<int> top(std::size_t(p.width), p.height);
        const std::uint8_t* background = &p.rgba[0];
        for (int x = 0; x < p.width; ++x)
            for (int y = 0; y < p.height; ++y)
                if (!sky(&p.rgba[(std::size_t(y) * p.width + x) * 4], background)) {
                    top[std::size_t(x)] = y;
                    break;
                }
        return top;
    };
    const auto dir = fs::path(VARNHOLT_TEST_OUTPUT);
    fs::create_directories(dir);
    auto shoot_pair = [&](float centre_x, const std::string& name) {
        // A strong wave of 60 s, started 15 s ago: looked at 1.5 s later,
        // when its envelope is past half and still rising, and a little
        // later. Frames slowed down by a busy machine still see it strong.
        const float now = w.resource<render::ShaderClock>().seconds;
        w.resource_mut<engine::Assets<terrain::TerrainMaterial>>()->get_mut(scene->material)->extension.tremor =
            terrain::Tremor{{centre_x, 110, radius, now - 15.0f}, {1.3f, 8.0f, 60.0f, 2.0f}};
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        auto a = display_test::shoot(*scene->app, dir / ("kit_terrain_shock_" + name + "_a.png"), std::nullopt, 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        auto b = display_test::shoot(*scene->app, dir / ("kit_terrain_shock_" + name + "_b.png"), std::nullopt, 1);
        return std::make_pair(std::move(a), std::move(b));
    };
    // Centred in the view: every column lies within 11 m of the centre.
    auto [a, b] = shoot_pair(-110, "centre");
    ASSERT_TRUE(a && b);
    const auto sa = silhouette(*a), sb = silhouette(*b);
    int moved = 0;
    for (std::size_t x = 0; x < sa.size(); ++x) moved += std::abs(sa[x] - sb[x]) >= 3;
    EXPECT_GT(moved, width / 4) << "the ground within the radius does not heave";
    // Centred 60 m away: the view's nearest point is 49 m off, beyond the
    // radius, and nothing in it moves.
    auto [c, d] = shoot_pair(-110 + 60, "away");
    ASSERT_TRUE(c && d);
    const auto sc = silhouette(*c), sd = silhouette(*d);
    int far_moved = 0;
    for (std::size_t x = 0; x < sc.size(); ++x) far_moved += std::abs(sc[x] - sd[x]) >= 2;
    EXPECT_EQ(far_moved, 0) << "ground beyond the radius moved";
}

}  // namespace

namespace {

// A 64 × 64 image of one colour, with a square of another over texels
// [x0, x1) × [y0, y1) per extra square.
struct Square {
    int x0, y0, x1, y1;
    std::array<std::uint8_t, 4> c;
};
render::Image painted_image(std::array<std::uint8_t, 4> fill, std::initializer_list<Square> squares) {
    render::Image img;
    img.width = img.height = 64;
    img.encoding = render::Encoding::linear;
    img.sampler.wrap_u = img.sampler.wrap_v = render::Wrap::clamp;
    img.sampler.mipmaps = false;
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            auto c = fill;
            for (const Square& s : squares)
                if (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1) c = s.c;
            px.insert(px.end(), c.begin(), c.end());
        }
    img.levels = {std::move(px)};
    return img;
}

TEST(TerrainPicture, TheLayeredLookShadesDarkAndGlowsWarmWhereItsShadeImageSays) {
    if (!fs::exists(pack_root / "moba" / "terrain" / "land.json"))
        GTEST_SKIP() << "no placeholder art pack at " << pack_root << " (the build writes it with VARNHOLT_ART)";
    render::Camera3d camera;
    camera.projection = render::Orthographic{112};
    camera.clear_color = render::Color::srgb(1.0f, 0.0f, 1.0f);
    camera.ev100 = 13.0f;
    auto scene = pack_scene(camera, Transform{{-110, 60, 110}, Quat::from_axis_angle({1, 0, 0}, -std::numbers::pi_v<float> / 2), {1, 1, 1}});
    ASSERT_TRUE(scene);
    auto& w = scene->app->world();
    auto& images = *w.resource_mut<engine::Assets<render::Image>>();
    // The images cover the terrain (x −220 … 0, z 0 … 220): u = (x + 220) / 220,
    // v = z / 220. A dark square at u, v 0.2 … 0.35 and a glowing one at
    // 0.65 … 0.8, both along v 0.4 … 0.6.
    const auto shade = images.add(painted_image({255, 128, 0, 0}, {{13, 26, 22, 38, {0, 128, 0, 0}}, {42, 26, 51, 38, {255, 128, 0, 255}}}));
    const auto flow = images.add(painted_image({255, 128, 128, 255}, {}));
    const auto none = images.add(painted_image({0, 0, 0, 0}, {}));
    const auto dir = pack_root / "moba" / "terrain";
    const auto land = terrain::read_land(dir);
    ASSERT_TRUE(land);
    auto& server = w.resource_mut<engine::AssetServer>().get();
    const auto stones = terrain::stone_maps(pack_root, *land, server);
    const auto control = client::kit::materials::control(server, "moba/terrain/splat.png");
    auto m = terrain::layered(scene->spec, land, {control, none, shade, flow}, stones, {-220, 0, 220}, server);
    ASSERT_TRUE(m);
    *w.resource_mut<engine::Assets<terrain::TerrainMaterial>>()->get_mut(scene->material) = std::move(*m);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (w.resource<engine::AssetServer>().counts().loading > 0 && std::chrono::steady_clock::now() < until) {
        scene->app->update();
        render::draw_frame(w);
    }
    const auto out = fs::path(VARNHOLT_TEST_OUTPUT);
    fs::create_directories(out);
    auto pic = display_test::shoot(*scene->app, out / "kit_terrain_layered.png", std::nullopt, 4);
    ASSERT_TRUE(pic);
    // Picture x from the terrain's u: the square spans pixels 140 … 500
    // (x = −220 on the left), picture y from v (z = 0 at the top).
    // The three squares, each along v 0.44 … 0.56.
    auto square = [&](const Picture& p, float u0, float u1) {
        return p.mean((140 + u0 * 360) / width, 0.44, (140 + u1 * 360) / width, 0.56);
    };
    const auto dark = square(*pic, 0.23f, 0.31f);
    const auto beside = square(*pic, 0.05f, 0.15f);
    const auto glow = square(*pic, 0.68f, 0.77f);
    const auto sum = [](const Picture::Mean& m) { return m.r + m.g + m.b; };
    EXPECT_LT(sum(dark), 0.85 * sum(beside)) << "dark " << sum(dark) << ", beside " << sum(beside);
    EXPECT_GT(dark.b / std::max(sum(dark), 1.0), beside.b / std::max(sum(beside), 1.0)) << "the shade is not bluer";
    // The glow is light exposed with the camera: the same view with the
    // glow switched off tells what it adds. It warms and brightens its
    // square, leaves the ground beside alone, and does not burn the square
    // out to white (an unexposed glow of 6500 fills every channel).
    terrain::TerrainMaterial unglowing = *w.resource<engine::Assets<terrain::TerrainMaterial>>().get(scene->material);
    unglowing.extension.settings.glow[3] = 0;
    *w.resource_mut<engine::Assets<terrain::TerrainMaterial>>()->get_mut(scene->material) = unglowing;
    auto off = display_test::shoot(*scene->app, out / "kit_terrain_layered_unglowing.png", std::nullopt, 2);
    ASSERT_TRUE(off);
    const auto glow_off = square(*off, 0.68f, 0.77f);
    const auto beside_off = square(*off, 0.05f, 0.15f);
    EXPECT_GT(glow.r - glow_off.r, 3.0) << "red with the glow " << glow.r << ", without " << glow_off.r;
    EXPECT_GE(glow.r - glow_off.r, glow.b - glow_off.b) << "the glow is not warm";
    EXPECT_NEAR(sum(beside), sum(beside_off), 3.0) << "the glow reached the ground beside its square";
    EXPECT_LT(std::max({glow.r, glow.g, glow.b}), 245.0) << "the glow burns its square out";

    // The same program over a control image of the test's own: grass on the
    // left half, dirt on the right, paving (layer c) along the bottom, with
    // neutral shade. The grass fringes the straight border of its image, and
    // the paving shows whole stones apart.
    const auto halves = images.add(painted_image({0, 255, 0, 0}, {{0, 0, 32, 50, {255, 0, 0, 0}}, {0, 50, 64, 64, {0, 0, 255, 0}}}));
    const auto plain = images.add(painted_image({255, 128, 0, 0}, {}));
    auto borders = terrain::layered(scene->spec, land, {halves, none, plain, flow}, stones, {-220, 0, 220}, server);
    ASSERT_TRUE(borders);
    *w.resource_mut<engine::Assets<terrain::TerrainMaterial>>()->get_mut(scene->material) = std::move(*borders);
    // One close-up, 24 m of ground across the picture's height, centred
    // where the border meets the paving (image row 50, z = 171.875): the
    // grass-dirt border above, the paving below.
    for (auto [transform, cam] : w.query<engine::Transform, render::Camera3d>()) {
        transform.get() = Transform{{-110, 60, 171.875f}, Quat::from_axis_angle({1, 0, 0}, -std::numbers::pi_v<float> / 2), {1, 1, 1}};
        cam->projection = render::Orthographic{12};
    }
    // A frame of this ground is slow on a software renderer: one frame to
    // take the new view and material, then the shot.
    auto close = display_test::shoot(*scene->app, out / "kit_terrain_close.png", std::nullopt, 1);
    ASSERT_TRUE(close);
    auto px = [&](int x, int y) { return &close->rgba[(std::size_t(y) * width + x) * 4]; };
    const auto luma = [](const std::uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; };
    {
        const auto grass = close->mean(0.05, 0.05, 0.25, 0.42), dirt = close->mean(0.75, 0.05, 0.95, 0.42);
        auto distance = [](const std::uint8_t* p, const Picture::Mean& m) {
            return std::abs(p[0] - m.r) + std::abs(p[1] - m.g) + std::abs(p[2] - m.b);
        };
        ASSERT_GT(std::abs(grass.r - dirt.r) + std::abs(grass.g - dirt.g) + std::abs(grass.b - dirt.b), 30)
            << "grass and dirt look alike";
        // Row by row, where the picture turns from grass to dirt.
        int lo = width, hi = 0;
        for (int y = height / 20; y < height * 42 / 100; ++y) {
            int x = width / 4;
            while (x < width * 3 / 4 && distance(px(x, y), grass) <= distance(px(x, y), dirt)) ++x;
            lo = std::min(lo, x), hi = std::max(hi, x);
        }
        EXPECT_GE(hi - lo, 6) << "the grass-dirt border is a straight line (" << lo << " ... " << hi << ")";
        EXPECT_GT(lo, width / 4) << "no grass left of the border";
        EXPECT_LT(hi, width * 3 / 4) << "no dirt right of the border";
    }
    // The paving: light stone faces between darker joints, so each row
    // crosses several joints.
    int joints = 0, rows = 0;
    for (int y = height * 58 / 100; y < height * 95 / 100; y += 6, ++rows) {
        std::vector<double> row;
        for (int x = 0; x < width; ++x) row.push_back(luma(px(x, y)));
        std::vector<double> sorted = row;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        bool dark = false;
        for (double l : row) {
            const bool now = l < 0.8 * median;
            if (now && !dark) ++joints;
            dark = now;
        }
    }
    EXPECT_GE(joints, 4 * rows) << "the paving shows no separate stones";
}

}  // namespace
