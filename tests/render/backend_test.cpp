/*
 * Checks how two user settings are read: the backend's name, where a wrong value is an error, and
 * the window size, where a wrong value is corrected and reported. Both tests run tables through
 * plain functions, and no window is opened.
 */
#include "render/backend.h"
#include "render/window.h"

#include <gtest/gtest.h>

namespace {

TEST(Backend, TheVariableNamesTheBackendAndOpenGlIsTheDefault) {
    struct Case {
        std::optional<std::string_view> value;
        std::optional<render::Backend> want;
    };
    // Names match exactly, case and trailing space included. An empty value is an error, unlike an
    // unset one, which gives OpenGL.
    const Case cases[] = {
        {std::nullopt, render::Backend::opengl}, {"opengl", render::Backend::opengl},
        {"noop", render::Backend::noop},
        {"metal", std::nullopt},                 {"", std::nullopt},
        {"OpenGL", std::nullopt},                {"opengl ", std::nullopt},
    };
    for (const Case& c : cases) {
        auto r = render::parse_backend(c.value);
        // Stops here on a mismatch, so the dereference below is reached only when there is a
        // value.
        ASSERT_EQ(r.has_value(), c.want.has_value()) << (c.value ? *c.value : "(unset)");
        if (c.want) {
            EXPECT_EQ(*r, *c.want);
        }
    }
    // Vulkan is taken only where its material packages were built.
    const auto vulkan = render::parse_backend("vulkan");
    // The expected result depends on how the build was configured, so both outcomes are covered.
    if (render::materials_built_for(render::Backend::vulkan)) {
        ASSERT_TRUE(vulkan.has_value());
        EXPECT_EQ(*vulkan, render::Backend::vulkan);
    } else {
        ASSERT_FALSE(vulkan.has_value());
        EXPECT_EQ(vulkan.error(),
                  "VARNHOLT_BACKEND=vulkan needs a build with the Vulkan materials (cmake -DVARNHOLT_VULKAN_MATERIALS=ON)");
    }
    EXPECT_TRUE(render::materials_built_for(render::Backend::opengl));
    EXPECT_TRUE(render::materials_built_for(render::Backend::noop));
    EXPECT_EQ(render::parse_backend("metal").error(), "VARNHOLT_BACKEND must be opengl, vulkan or noop, not metal");
    // The user's bytes go into a one-line message.
    EXPECT_EQ(render::parse_backend("a\nb").error(), "VARNHOLT_BACKEND must be opengl, vulkan or noop, not a?b");
}

TEST(WindowSize, OutOfRangeSizesAreClampedWithAWarning) {
    // uw and uh are the upper bounds; without them a large size is kept.
    struct Case {
        std::uint32_t w, h;
        std::optional<std::uint32_t> uw, uh;
        std::uint32_t want_w, want_h;
        bool warned;
    };
    // Width and height are clamped apart, and one change is enough to warn: 639x1000 becomes
    // 640x1000. Where the bounds lie below the 640x360 minimum, 800x600 passes unchanged.
    const Case cases[] = {
        {1600, 900, 3200, 1800, 1600, 900, false},
        {0, 0, 3200, 1800, 640, 360, true},
        {4294967295u, 4294967295u, 3200, 1800, 3200, 1800, true},
        {100000, 500, std::nullopt, std::nullopt, 100000, 500, false},
        {3200, 1800, 3200, 1800, 3200, 1800, false},
        {639, 1000, 1920, 1040, 640, 1000, true},
        {800, 600, 500, 300, 800, 600, false},  // a display smaller than the minimum
    };
    for (const Case& c : cases) {
        auto s = render::clamp_window_size(c.w, c.h, c.uw, c.uh);
        EXPECT_EQ(s.width, c.want_w) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.want_h) << c.w << "x" << c.h;
        EXPECT_EQ(s.warning.has_value(), c.warned) << c.w << "x" << c.h;
    }
    // The message gives the size asked for and the one used.
    EXPECT_EQ(*render::clamp_window_size(0, 0, 3200, 1800).warning,
              "profile resolution 0x0 is out of range, using 640x360");
}

}  // namespace
