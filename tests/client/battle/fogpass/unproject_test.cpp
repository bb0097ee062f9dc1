// The fog pass's arithmetic: a pixel's depth turned back into the world
// point it shows, and where that point reads the fog image.
#include <gtest/gtest.h>

#include <cmath>

#include "client/battle/camera/camera.h"
#include "client/battle/fogpass/unproject.h"
#include "client/battle/orders/picking.h"

namespace {

using namespace client::battle;
using fogpass::Mat4;

// Where a world point lands in the picture: x and y run from 0 to 1 across it, with y 0 at the top
// edge, and depth stays as the matrix gives it.
struct Projected {
    float x = 0, y = 0, depth = 0;
};

// The matrix is column-major, so row r of column c sits at c * 4 + r. After the divide by w, y is
// flipped because clip space points up while the picture runs down: clip y 1 becomes 0 and -1
// becomes 1. In perspective the point must not lie in the eye's own plane, where w is 0.
Projected project(const Mat4& m, engine::Vec3 p) {
    float clip[4] = {0, 0, 0, 0};
    const float in[4] = {p.x, p.y, p.z, 1};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) clip[r] += m[c * 4 + r] * in[c];
    return {(clip[0] / clip[3] + 1) / 2, (1 - clip[1] / clip[3]) / 2, clip[2] / clip[3]};
}

struct Eye {
    render::Camera3d camera;
    engine::GlobalTransform at;
    float aspect = 16.0f / 9.0f;
};

Eye battle_eye(engine::Vec3 focus, float pitch = camera::battle_pitch) {
    Eye e;
    camera::RtsCamera rts;
    rts.focus = focus;
    rts.pitch = pitch;
    // The far distance of 1000 leaves no trace in the depths expected below, which depend on the
    // near distance of 0.1 alone.
    e.camera.projection = render::Perspective{camera::battle_fov, 0.1f, 1000.0f};
    e.at = engine::GlobalTransform::from(rts.transform());
    return e;
}

TEST(FogPassUnproject, DepthAndScreenPointGiveBackTheWorldPoint) {
    const Eye eyes[] = {battle_eye({0, 0, 0}), battle_eye({40, 0, -70}), battle_eye({0, 0, 0}, 0.2f)};
    const engine::Vec3 points[] = {{0, 0, 0}, {5, 0, -3}, {-12, 2.5f, 8}, {30, 0, -60}, {0, 0, -300}};
    int checked = 0, on_screen = 0;
    for (const Eye& e : eyes) {
        const Mat4 clip = fogpass::clip_from_world(e.camera, e.aspect, e.at);
        const auto inv = fogpass::inverse(clip);
        ASSERT_TRUE(inv);
        const render::Perspective& p = std::get<render::Perspective>(e.camera.projection);
        for (const engine::Vec3 w : points) {
            const engine::Vec3 rel = w - e.at.translation;
            // The camera looks along its negative z axis, so this is the distance in the viewing
            // direction, not the straight-line distance. At 50 m the depth should be 0.1 / 50 =
            // 0.002.
            const float ahead = -engine::dot(rel, e.at.z_axis);
            // Points behind the eye or nearer than the near plane have no usable pixel, so they
            // are left out before project divides by w.
            if (ahead <= p.near) continue;
            const Projected s = project(clip, w);
            // Reversed depth with the far plane at infinity: near / distance.
            EXPECT_NEAR(s.depth, p.near / ahead, 1e-6f * (1 + p.near / ahead));
            // The same pixel the orders' own projection finds.
            const auto screen = orders::to_screen({e.camera, e.at, {1600, 900}}, w);
            // A point can lie ahead of the eye and still have no screen position, so the pixel
            // comparison is conditional and counted separately.
            if (screen) {
                ++on_screen;
                EXPECT_NEAR(s.x * 1600, screen->first, 0.05f);
                EXPECT_NEAR(s.y * 900, screen->second, 0.05f);
            }
            const engine::Vec3 back = fogpass::world_point(*inv, s.x, s.y, s.depth);
            // Depth is near / distance, so a relative rounding error in it becomes the same
            // relative error in distance. The tolerance therefore grows, to about 0.3 m at 300 m.
            const float tol = 1e-3f * (1 + ahead);
            EXPECT_NEAR(back.x, w.x, tol);
            EXPECT_NEAR(back.y, w.y, tol);
            EXPECT_NEAR(back.z, w.z, tol);
            ++checked;
        }
    }
    // Three eyes and five points make 15 pairs. These floors keep the test from passing because
    // the skips above dropped nearly everything.
    EXPECT_GE(checked, 12);
    EXPECT_GE(on_screen, 8);
}

TEST(FogPassUnproject, TheFogImageIsReadInsideTheMapClampedNearItAndNotFarBeyond) {
    const float size = 220;
    // Scale then offset: u = x / 220 + 0.5 and v = z / 220 + 0.5, so the map reaches 110 m each
    // way. Ground at z -219 gives v -0.495, which clamps to 0, while -222 gives -0.509, past the
    // half-map limit.
    const std::array<float, 4> area{1 / size, 1 / size, 0.5f, 0.5f};
    const Eye e = battle_eye({0, 0, 0}, 0.15f);
    const auto inv = *fogpass::inverse(fogpass::clip_from_world(e.camera, e.aspect, e.at));
    struct Case {
        const char* what;
        engine::Vec3 ground;
        std::optional<std::array<float, 2>> uv;
    };
    const Case cases[] = {
        {"map centre", {0, 0, 0}, std::array<float, 2>{0.5f, 0.5f}},
        {"north-east quarter", {55, 0, -55}, std::array<float, 2>{0.75f, 0.25f}},
        {"just past the north edge takes the edge", {20, 0, -150}, std::array<float, 2>{0.5f + 20 / size, 0.0f}},
        {"almost half a map beyond", {0, 0, -219}, std::array<float, 2>{0.5f, 0.0f}},
        {"more than half a map beyond", {0, 0, -222}, std::nullopt},
        {"far east", {240, 0, -100}, std::nullopt},
        {"far beyond", {0, 0, -600}, std::nullopt},
    };
    for (const Case& c : cases) {
        const Projected s = project(fogpass::clip_from_world(e.camera, e.aspect, e.at), c.ground);
        // A depth of 0 or less gives no fog position either, so without this check the cases that
        // expect none could pass for the wrong reason.
        ASSERT_GT(s.depth, 0) << c.what;
        const auto uv = fogpass::fog_uv(inv, area, s.x, s.y, s.depth);
        // Both optionals must agree before either is dereferenced; a mismatch ends the test here.
        ASSERT_EQ(uv.has_value(), c.uv.has_value()) << c.what;
        if (!uv) continue;
        EXPECT_NEAR((*uv)[0], (*c.uv)[0], 2e-3f) << c.what;
        EXPECT_NEAR((*uv)[1], (*c.uv)[1], 2e-3f) << c.what;
    }
    // Nothing drawn: depth 0 (and anything below) is never veiled.
    EXPECT_FALSE(fogpass::fog_uv(inv, area, 0.5f, 0.1f, 0.0f));
    EXPECT_FALSE(fogpass::fog_uv(inv, area, 0.5f, 0.1f, -1e-4f));
    // NaN compares false with everything, so a plain "depth <= 0" rejection would let it through.
    EXPECT_FALSE(fogpass::fog_uv(inv, area, 0.5f, 0.1f, std::nanf("")));
}

TEST(FogPassUnproject, AnOrthographicCameraAndADegenerateMatrix) {
    Eye e;
    e.camera.projection = render::Orthographic{50, -100, 100};
    // A quarter turn about x takes the view direction from -z to -y and the picture's up from +y
    // to -z, which is north.
    e.at = engine::GlobalTransform::from({{0, 40, 0}, engine::Quat::from_axis_angle({1, 0, 0}, -1.5707964f), {1, 1, 1}});
    e.aspect = 1;
    const auto inv = fogpass::inverse(fogpass::clip_from_world(e.camera, e.aspect, e.at));
    ASSERT_TRUE(inv);
    // Looking straight down: the picture's centre is under the eye, its top edge 50 m north.
    const auto top = fogpass::world_point(*inv, 0.5f, 0.0f, project(fogpass::clip_from_world(e.camera, 1, e.at), {0, 0, -50}).depth);
    EXPECT_NEAR(top.x, 0, 1e-3);
    EXPECT_NEAR(top.z, -50, 1e-3);
    // A matrix of zeros has no inverse, and the empty result is how callers learn that.
    EXPECT_FALSE(fogpass::inverse(Mat4{}));
}

}  // namespace
