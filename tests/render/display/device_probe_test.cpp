// The device probe reads the OpenGL renderer's name from a context of its
// own and leaves the window system as it found it: the renderer opened
// after it still draws.
#include <gtest/gtest.h>

#include "display_helpers.h"
#include "render/device.h"
#include "render/draw.h"

namespace {

TEST(DeviceProbe, NamesTheRendererAndTheRendererStillDrawsAfterIt) {
    auto app = display_test::window_app({.title = "probe", .width = 640, .height = 360});
    ASSERT_TRUE(app);
    // The window above started the video subsystem; probe a second time
    // now that the engine's own context exists too.
    const auto name = render::probe_gl_renderer();
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->empty());
    EXPECT_EQ(render::limits_for(name).software, render::is_software_renderer(*name)) << *name;
    app->update();
    int drawn = 0;
    for (int i = 0; i < 20 && drawn == 0; ++i)
        if (render::draw_frame(app->world()) == render::FrameResult::drawn) ++drawn;
    EXPECT_EQ(drawn, 1);
}

}  // namespace
