#include "render/input.h"
#include "render/runner.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

namespace {

TEST(FrameRate, TheLimiterHoldsTheRefreshRateUnlessUnthrottledAndSlowsDownInTheBackground) {
    struct Case {
        bool vsync, focused, minimized, continuous;
        double want;
    };
    const Case cases[] = {
        {true, true, false, false, 60},  {false, true, false, false, 0},  // unthrottled
        {true, false, false, false, 20}, {true, true, true, false, 20},   // unfocused, minimised
        {true, false, false, true, 60},  {false, false, false, true, 0},  // kept continuous
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::frame_rate_goal(c.vsync, 60, c.focused, c.minimized, c.continuous), c.want)
            << c.vsync << c.focused << c.minimized << c.continuous;
    EXPECT_EQ(render::frame_rate_goal(true, 0, true, false, false), 60);
}

TEST(Keys, PhysicalKeysMapByPlace) {
    using engine::Key;
    const std::pair<int, Key> cases[] = {
        {SDL_SCANCODE_A, Key::A},          {SDL_SCANCODE_Z, Key::Z},           {SDL_SCANCODE_1, Key::Digit1},
        {SDL_SCANCODE_0, Key::Digit0},     {SDL_SCANCODE_F12, Key::F12},       {SDL_SCANCODE_KP_0, Key::Numpad0},
        {SDL_SCANCODE_KP_9, Key::Numpad9}, {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_LSHIFT, Key::ShiftLeft},
        {SDL_SCANCODE_GRAVE, Key::Backquote},
    };
    for (auto [sc, key] : cases) EXPECT_EQ(render::key_of_scancode(sc), key) << sc;
    EXPECT_EQ(render::key_of_scancode(SDL_SCANCODE_MUTE), std::nullopt);
}

}  // namespace
