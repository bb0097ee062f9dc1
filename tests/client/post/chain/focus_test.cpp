// The depth of field's circle of confusion: the look's softness is the
// blur at infinity in pixels of a 1080-line picture, nothing at the focal
// distance, more in front of it, never above the largest circle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/post/chain/focus.h"
#include "client/render/dress.h"

namespace {

using namespace client::post::chain;

constexpr float fov45 = 0.78539816f;
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(Focus, TheCircleFollowsTheLookSoftnessAndTheFocalDistance) {
    const auto dof = client::render::depth_of_field(2, fov45);
    ASSERT_TRUE(dof);
    EXPECT_NEAR(focus::focal_length(*dof, fov45), 0.022524f, 1e-6f);
    struct Case {
        const char* what;
        float height, distance, circle;
    };
    const Case cases[] = {
        {"the sky at 1080 lines: the softness", 1080, inf, 2},
        {"far away: nearly the softness", 1080, 1e5f, 2},
        {"a 540-line picture: half", 540, inf, 1},
        {"at the focal distance: sharp", 1080, 2.75f, 0},
        {"twice the distance: half the softness", 1080, 5.5f, 1},
        {"in front, at a third of it: twice the softness", 1080, 2.75f / 3, 4},
        {"at the lens: the largest circle", 1080, 0.001f, 64},
    };
    for (const Case& c : cases) {
        const focus::Lens l = focus::lens(*dof, fov45, 0.5f, c.height);
        EXPECT_NEAR(focus::circle(l, c.distance, dof->max_depth), c.circle, 0.01f) << c.what;
    }
    const focus::Lens l = focus::lens(*dof, fov45, 0.5f, 1080);
    EXPECT_EQ(l[2], 0.5f) << "the near plane goes with the lens";
    // Beyond the farthest distance that blurs more, the circle stays.
    EXPECT_NEAR(focus::circle(l, 1e5f, 5.5f), 1, 0.01f);
}

TEST(Focus, ALensThatCannotBlurGivesNoCircle) {
    render::DepthOfField flat;
    flat.aperture = 0;
    EXPECT_EQ(focus::circle(focus::lens(flat, fov45, 0.1f, 1080), 10, inf), 0);
    render::DepthOfField d;
    EXPECT_EQ(focus::circle(focus::lens(d, 0, 0.1f, 1080), 10, inf), 0) << "no field of view";
    EXPECT_EQ(focus::circle(focus::lens(d, fov45, 0.1f, 0), 10, inf), 0) << "no picture";
}

}  // namespace
