// The team dye and the weathering under a real renderer, in one scene seen
// by an orthographic camera straight down -z (so world x and y map to the
// picture linearly): a green-and-red quad dyed blue beside the same quad
// undyed, a box at wear 2 beside one at wear 0, and a dyed cloth strip on
// its pole that waves between two pictures only where it is cloth. The
// pictures stay in the build tree for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <thread>

#include "client/battle/recolour/recolour.h"
#include "client/battle/wear/wear.h"
#include "display_helpers.h"

namespace {

using namespace std::chrono_literals;
namespace recolour = client::battle::recolour;
namespace wear = client::battle::wear;
using display_test::Picture;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using render::Color;
using render::Mesh;
using render::Mesh3d;
using render::MeshMaterial;
using render::StandardMaterial;

constexpr int width = 640, height = 360;
constexpr float half_height = 4.0f;
constexpr float half_width = half_height * width / height;

// A world rectangle (x0, y0)-(x1, y1) on the z = 0 plane as picture fractions.
struct Area {
    float x0, y0, x1, y1;
    double fx(float x) const { return (x / half_width + 1) / 2; }
    double fy(float y) const { return (1 - y / half_height) / 2; }
    Picture::Mean mean(const Picture& p) const { return p.mean(fx(x0), fy(y1), fx(x1), fy(y0)); }
    // The mean difference of two pictures inside the area, summed over RGB;
    // in `b` the area is `shift` pixels further right.
    double change(const Picture& a, const Picture& b, int shift = 0) const {
        double sum = 0;
        int n = 0;
        for (int y = int(fy(y1) * height); y < int(fy(y0) * height); ++y)
            for (int x = int(fx(x0) * width); x < int(fx(x1) * width); ++x, ++n) {
                const std::size_t i = (std::size_t(y) * width + x) * 4, j = i + std::size_t(shift) * 4;
                for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[j + c]));
            }
        return n ? sum / n : 0;
    }
};

// 8 x 8 texels: the left half clear green (the dye key), the right half red.
render::Image keyed_texture() {
    render::Image img;
    img.width = img.height = 8;
    img.sampler = {render::Filter::nearest, render::Filter::nearest, false};
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool green = x < 4;
            px.insert(px.end(), {std::uint8_t(green ? 50 : 220), std::uint8_t(green ? 210 : 40), std::uint8_t(green ? 40 : 40), 255});
        }
    img.levels = {px};
    return img;
}

// Checks of green and grey for the cloth, so that its waving shows inside it.
render::Image checked_texture() {
    render::Image img;
    img.width = img.height = 4;
    img.sampler = {render::Filter::nearest, render::Filter::nearest, false};
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool green = (x + y) % 2 == 0;
            px.insert(px.end(), {std::uint8_t(green ? 40 : 200), std::uint8_t(green ? 220 : 200), std::uint8_t(green ? 40 : 200), 255});
        }
    img.levels = {px};
    return img;
}

// A banner in the mesh's own frame as the cloth shader takes it: a pole
// along z through |x|, |y| <= 0.08 from z = -0.2 to -4.6, and beside it a
// strip from x = 0.25 to 1.9 hanging from z = -0.4 to -4.3 (so it reaches
// above the moving part, which lies between z = -1.0 and -3.9, and below
// it), finely divided so that it can bend.
Mesh banner() {
    Mesh m = Mesh::box({0.08f, 0.08f, 2.2f});
    for (auto& p : m.positions) p.z -= 2.4f;
    for (auto& uv : m.uvs) uv = {0.9f, 0.9f};  // a grey texel: the pole keeps its colour
    const int nx = 12, nz = 40;
    const float x0 = 0.25f, x1 = 1.9f, z0 = -0.4f, z1 = -4.3f;
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            const float x = x0 + (x1 - x0) * float(i) / nx, z = z0 + (z1 - z0) * float(j) / nz;
            m.positions.push_back({x, 0, z});
            m.normals.push_back({0, 1, 0});
            m.uvs.push_back({x * 2.5f, z * 2.5f});
        }
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const std::uint32_t a = first + std::uint32_t(j * (nx + 1) + i), b = a + 1, c = a + nx + 1, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

TEST(LooksPicture, DyeWearAndWavingCloth) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    app->add_plugin(wear::WearPlugin{});
    app->add_plugin(recolour::RecolourPlugin{});
    auto& w = app->world();
    w.spawn(Transform{}, render::DirectionalLight{});
    w.insert_resource(render::AmbientLight{});
    render::Camera3d camera;
    camera.projection = render::Orthographic{half_height};
    w.spawn(Transform::from_translation({0, 0, 10}), camera);

    auto meshes = w.resource_mut<engine::Assets<Mesh>>();
    auto materials = w.resource_mut<engine::Assets<StandardMaterial>>();
    auto images = w.resource_mut<engine::Assets<render::Image>>();
    const Color blue = Color::srgb(0.18f, 0.45f, 0.95f);
    // Facing the camera: the plane's +y turned to +z.
    const Quat upright = Quat::from_axis_angle({1, 0, 0}, std::numbers::pi_v<float> / 2);

    // The keyed quads, dyed at (-5.5, 2) and undyed at (-3, 2).
    const auto quad = meshes->add(Mesh::plane(2.0f));
    StandardMaterial keyed;
    keyed.base_color_texture = images->add(keyed_texture());
    keyed.perceptual_roughness = 0.9f;
    const auto keyed_material = materials->add(keyed);
    w.spawn(Transform{{-5.5f, 2, 0}, upright, {1, 1, 1}}, Mesh3d{quad}, MeshMaterial<StandardMaterial>{keyed_material},
            recolour::DyePart{blue});
    w.spawn(Transform{{-3, 2, 0}, upright, {1, 1, 1}}, Mesh3d{quad}, MeshMaterial<StandardMaterial>{keyed_material});

    // The boxes, worn at (-5.5, -2) and unworn at (-3, -2), each below a
    // building with its level.
    const auto box = meshes->add(Mesh::box({1, 1, 1}));
    const auto stone = materials->add(StandardMaterial{Color::srgb(0.85f, 0.62f, 0.35f)});
    for (auto [x, level] : {std::pair{-5.5f, std::size_t{2}}, std::pair{-3.0f, std::size_t{0}}}) {
        const auto building = w.spawn(Transform::from_translation({x, -2, 0}), wear::Wear{level});
        const auto part = w.spawn(Transform{}, Mesh3d{box}, MeshMaterial<StandardMaterial>{stone});
        w.set_parent(part, building);
    }

    // The banner at (2.5, -2.4): its z hangs down the picture, turned 45
    // degrees about y so that the cloth's waving (along its y) shows.
    StandardMaterial cloth;
    cloth.base_color_texture = images->add(checked_texture());
    cloth.culling = render::Culling::none;
    const Quat turned = Quat::from_axis_angle({0, 1, 0}, std::numbers::pi_v<float> / 4) * upright;
    w.spawn(Transform{{2.5f, -2.4f, 0}, turned, {1, 1, 1}}, Mesh3d{meshes->add(banner())},
            MeshMaterial<StandardMaterial>{materials->add(cloth)}, recolour::DyePart{blue}, recolour::Cloth{});

    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto first = display_test::shoot(*app, dir / "looks_first.png", std::nullopt, 10);
    ASSERT_TRUE(first);
    // The shader clock is the renderer's own: let it move on.
    std::this_thread::sleep_for(700ms);
    auto second = display_test::shoot(*app, dir / "looks_second.png");
    ASSERT_TRUE(second);
    const Picture& p = *first;

    // Dye: the green half turns blue, the red half stays red, as on the
    // undyed quad.
    const auto dyed_green = Area{-6.3f, 1.2f, -5.7f, 2.8f}.mean(p), plain_green = Area{-3.8f, 1.2f, -3.2f, 2.8f}.mean(p);
    const auto dyed_red = Area{-5.3f, 1.2f, -4.7f, 2.8f}.mean(p), plain_red = Area{-2.8f, 1.2f, -2.2f, 2.8f}.mean(p);
    EXPECT_GT(dyed_green.b, dyed_green.g + 30) << dyed_green.r << " " << dyed_green.g << " " << dyed_green.b;
    EXPECT_GT(dyed_green.b, dyed_green.r + 60);
    EXPECT_GT(plain_green.g, plain_green.b + 60) << plain_green.r << " " << plain_green.g << " " << plain_green.b;
    EXPECT_GT(dyed_red.r, dyed_red.b + 60) << dyed_red.r << " " << dyed_red.g << " " << dyed_red.b;
    EXPECT_NEAR(dyed_red.r, plain_red.r, 12);
    EXPECT_NEAR(dyed_red.b, plain_red.b, 12);

    // Wear: the worn box is darker and greyer than the unworn one.
    const auto worn = Area{-6.4f, -2.9f, -4.6f, -1.1f}.mean(p), whole = Area{-3.9f, -2.9f, -2.1f, -1.1f}.mean(p);
    auto sum = [](const Picture::Mean& m) { return m.r + m.g + m.b; };
    EXPECT_LT(sum(worn), sum(whole) - 30) << "worn " << sum(worn) << ", unworn " << sum(whole);
    EXPECT_LT(worn.r - worn.b, whole.r - whole.b - 10) << "worn " << worn.r << " " << worn.b << ", unworn " << whole.r
                                                       << " " << whole.b;

    // The cloth: dyed, waving between z -1.0 and -3.9 (here y -1.4 to 1.5),
    // still on its pole, above and below that, and nothing else moves.
    const Area waving{2.8f, -1.0f, 3.7f, 1.2f};
    const auto banner_colour = waving.mean(p);
    EXPECT_GT(banner_colour.b, banner_colour.g) << banner_colour.r << " " << banner_colour.g << " " << banner_colour.b;
    const double moved = waving.change(*first, *second);
    EXPECT_GT(moved, 6.0) << "the cloth did not wave";
    struct Still {
        const char* what;
        Area area;
    } still[] = {
        {"the pole", {2.47f, -2.1f, 2.53f, 2.1f}},
        {"the strip above z -1.0", {2.8f, -1.95f, 3.7f, -1.7f}},
        {"the strip below z -3.9", {2.8f, 1.62f, 3.7f, 1.85f}},
        {"the quads", {-6.5f, 1.0f, -2.0f, 3.0f}},
        {"the boxes", {-6.5f, -3.0f, -2.0f, -1.0f}},
    };
    for (const Still& s : still) EXPECT_LT(s.area.change(*first, *second), moved / 4) << s.what;

    // The wear hangs on the world, not on the camera: a camera moved 1 m
    // to the left (45 pixels) sees the same cracks 45 pixels further right.
    for (auto [cam] : w.query<Transform>().with<render::Camera3d>()) cam->translation.x -= 1;
    auto moved_camera = display_test::shoot(*app, dir / "looks_moved_camera.png");
    ASSERT_TRUE(moved_camera);
    const Area worn_box{-6.4f, -2.9f, -4.6f, -1.1f};
    const double same = worn_box.change(*first, *moved_camera, 45);
    const double unshifted = worn_box.change(*first, *moved_camera);
    EXPECT_LT(same, 6.0) << "the worn pattern moved with the camera";
    EXPECT_GT(unshifted, 4 * same + 10);
}

}  // namespace
