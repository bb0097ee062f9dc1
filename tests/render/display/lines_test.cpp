#include "display_helpers.h"
#include "render/lines.h"

#include <gtest/gtest.h>

namespace {

using display_test::at;
using display_test::Picture;
using display_test::Px;
using engine::Transform;
using engine::Vec3;
using render::LineColor;
using render::Lines;

bool red(Px p) { return p.r > 150 && p.g < 60 && p.b < 60; }

// Rows of column x, from y0 to y1, that are red.
int red_rows(const Picture& p, int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) n += red(at(p, x, y));
    return n;
}

// The scene's lines, drawn again every frame as a system would.
void draw(engine::ResMut<Lines> lines) {
    // At the camera's distance of 6 with a 45° field the view is 4.97 m
    // high: y = +1 falls on row 76.5 and y = -1 on row 179.5 of 256.
    lines->segment({-2, 1, 0}, {2, 1, 0}, LineColor::linear(1, 0, 0));
    lines->strip({{-2.2f, -2, 0}, {-2.2f, 0, 0}, {-2.2f, 2, 0}}, LineColor::linear(0, 1, 0));
    // sRGB 0.5 is linear 0.2140 (and 0.5 linear is brighter).
    lines->segment({-2, -1, 0}, {-1.1f, -1, 0}, LineColor::srgb(0.5f, 0.5f, 0.5f));
    lines->segment({-0.9f, -1, 0}, {0.9f, -1, 0}, LineColor::linear(0.2140f, 0.2140f, 0.2140f));
    lines->segment({1.1f, -1, 0}, {2, -1, 0}, LineColor::linear(0.5f, 0.5f, 0.5f));
}

TEST(LinePicture, LinesAppearWhereTheyAreDrawnThreePixelsWideInTheirColourSpaceAndBehindNearerThings) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    auto& w = app->world();
    auto target = w.resource_mut<engine::Assets<render::Image>>()->add(render::Image::target(256, 256));
    render::Camera3d cam;
    cam.target = render::ImageTarget{target, 1};
    cam.clear_color = render::Color::black();
    w.spawn(Transform::from_translation({0, 0, 6}), cam);
    // An unlit blue box in front of the red line's middle.
    render::StandardMaterial blue{render::Color::linear(0, 0, 1)};
    blue.unlit = true;
    auto box = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::box({0.5f, 0.5f, 0.5f}));
    auto mat = w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(blue);
    w.spawn(Transform::from_translation({0, 1, 1}), render::Mesh3d{box}, render::MeshMaterial<render::StandardMaterial>{mat});
    app->add_systems(engine::Update, ENGINE_SYSTEM(draw));

    auto pic = display_test::shoot(*app, display_test::temp_file("lines.png"), target);
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, 256);
    // The red line crosses the picture at row 76.5, 3 pixels thick, in
    // columns clear of the box, and nowhere else in those columns.
    for (int x : {40, 80, 176, 216}) {
        EXPECT_GE(red_rows(*pic, x, 70, 84), 2) << x;
        EXPECT_LE(red_rows(*pic, x, 70, 84), 4) << x;
        EXPECT_EQ(red_rows(*pic, x, 0, 70) + red_rows(*pic, x, 84, 256), 0) << x;
    }
    // Behind the box it is hidden; the box shows blue.
    EXPECT_EQ(red_rows(*pic, 128, 0, 256), 0);
    EXPECT_GT(at(*pic, 128, 77).b, 200);
    // The green strip is a vertical line at x = -2.2 (column 14.7) through
    // both of its pieces.
    for (int y : {40, 128, 200}) {
        int green = 0;
        for (int x = 8; x < 22; ++x) green += at(*pic, x, y).g > 150;
        EXPECT_GE(green, 2) << y;
        EXPECT_LE(green, 4) << y;
    }
    // A colour written as sRGB looks like its linear equal.
    auto brightest = [&](int x) {
        int best = 0;
        for (int y = 170; y < 190; ++y) best = std::max(best, at(*pic, x, y).g);
        return best;
    };
    EXPECT_GT(brightest(40), 30);
    EXPECT_NEAR(brightest(40), brightest(128), 3);
    EXPECT_GT(brightest(216), brightest(128) + 30);

    // Wider lines on the next frames.
    w.resource_mut<Lines>()->width = 9;
    auto wide = display_test::shoot(*app, display_test::temp_file("lines_wide.png"), target, 1);
    ASSERT_TRUE(wide);
    EXPECT_GE(red_rows(*wide, 40, 60, 94), 8);
    EXPECT_LE(red_rows(*wide, 40, 60, 94), 10);
    // Still one set of buffers.
    EXPECT_EQ(w.resource<render::LineStats>().buffers_made, 1u);
}

}  // namespace
