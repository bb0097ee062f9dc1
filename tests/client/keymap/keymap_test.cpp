// The key map's defaults and its queries against the keyboard state.
#include <gtest/gtest.h>

#include "client/keymap/keymap.h"

namespace {

using client::keymap::Action;
using client::keymap::Keymap;
using engine::Key;

TEST(Keymap, DefaultsByActionAndFallbackForUnboundActions) {
    struct Case {
        Action action;
        Key key;
    };
    for (auto c : {Case{Action::Power1, Key::Q}, Case{Action::SelectArmy, Key::E}, Case{Action::Island, Key::Tab},
                   Case{Action::Home, Key::Space}, Case{Action::CameraUp, Key::Up},
                   Case{Action::CameraRight, Key::Right}, Case{Action::StanceHold, Key::S}, Case{Action::Debug, Key::F3}})
        EXPECT_EQ(Keymap::standard().key(c.action), c.key);
    EXPECT_EQ(Keymap::standard().keys.size(), client::keymap::action_count);
    Keymap empty;
    EXPECT_EQ(empty.key(Action::Tale), Key::H);
}

TEST(Keymap, PressedAndJustPressedFollowTheBoundKey) {
    Keymap m = Keymap::standard();
    m.keys[Action::CameraUp] = Key::W;
    engine::Input<Key> keyboard;
    keyboard.press(Key::W);
    EXPECT_TRUE(m.pressed(Action::CameraUp, keyboard));
    EXPECT_TRUE(m.just_pressed(Action::CameraUp, keyboard));
    keyboard.clear_edges();
    EXPECT_TRUE(m.pressed(Action::CameraUp, keyboard));
    EXPECT_FALSE(m.just_pressed(Action::CameraUp, keyboard));
    keyboard.press(Key::Up);
    EXPECT_FALSE(m.just_pressed(Action::CameraUp, keyboard));  // the default key no longer counts
}

TEST(Keymap, KeyNamesLabelTheBindableKeysAndQuestionTheRest) {
    struct Case {
        Key key;
        const char* want;
    };
    const Case cases[] = {{Key::A, "A"},       {Key::Z, "Z"},        {Key::Digit1, "1"},     {Key::Digit0, "0"},
                          {Key::F1, "F1"},     {Key::F12, "F12"},    {Key::Up, "Up"},        {Key::Right, "Right"},
                          {Key::Space, "Space"}, {Key::Tab, "Tab"},  {Key::Backquote, "`"},  {Key::BracketLeft, "["},
                          {Key::Period, "."},  {Key::Enter, "?"},    {Key::Numpad5, "?"},    {Key::ControlLeft, "?"},
                          {Key::Backslash, "?"}, {Key::Escape, "?"}};
    for (const Case& c : cases) EXPECT_EQ(client::keymap::key_name(c.key), c.want) << c.want;
}

}  // namespace
