// The key map's defaults, its labels and stored names, the swap rule of
// bind, and its queries against the keyboard state.
#include <gtest/gtest.h>

#include <set>

#include "client/keymap/keymap.h"

namespace {

using client::keymap::Action;
using client::keymap::Keymap;
using engine::Key;

// Lookup goes per action, and an action with no entry of its own answers with its default instead
// of failing.
TEST(Keymap, DefaultsByActionAndFallbackForUnboundActions) {
    struct Case {
        Action action;
        Key key;
    };
    // key() gives the bare key. StanceHold reads as S here, and its Alt shows up only in combo().
    for (auto c : {Case{Action::Power1, Key::Q}, Case{Action::SelectArmy, Key::E}, Case{Action::Island, Key::Tab},
                   Case{Action::Home, Key::Space}, Case{Action::CameraUp, Key::Up},
                   Case{Action::CameraRight, Key::Right}, Case{Action::StanceHold, Key::S}, Case{Action::Debug, Key::F3}})
        EXPECT_EQ(Keymap::standard().key(c.action), c.key);
    EXPECT_EQ(Keymap::standard().keys.size(), client::keymap::action_count);
    Keymap empty;
    // Nothing has been bound in this map, so H can only come from the defaults.
    EXPECT_EQ(empty.key(Action::Tale), Key::H);
}

TEST(Keymap, PressedAndJustPressedFollowTheBoundKey) {
    Keymap m = Keymap::standard();
    // Written straight into the map, past bind, so nothing is swapped: Power2 keeps its default W
    // as well.
    m.keys[Action::CameraUp] = Key::W;
    engine::Input<Key> keyboard;
    keyboard.press(Key::W);
    EXPECT_TRUE(m.pressed(Action::CameraUp, keyboard));
    EXPECT_TRUE(m.just_pressed(Action::CameraUp, keyboard));
    // Clearing the edges ends the "just" state but leaves W held down, which is why the next two
    // checks differ.
    keyboard.clear_edges();
    EXPECT_TRUE(m.pressed(Action::CameraUp, keyboard));
    EXPECT_FALSE(m.just_pressed(Action::CameraUp, keyboard));
    keyboard.press(Key::Up);
    EXPECT_FALSE(m.just_pressed(Action::CameraUp, keyboard));  // the default key no longer counts
}

// Keys that may not be bound still get a printable answer, "?", so a caller needs no separate
// error path. Enter, Escape and the numpad are among them.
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

TEST(Keymap, BindableIsExactlyTheLabelledKeys) {
    const auto& labels = client::keymap::labels();
    std::set<Key> labelled;
    std::set<std::string_view> texts;
    for (const auto& [key, label] : labels) {
        labelled.insert(key);
        texts.insert(label);
    }
    // A set drops duplicates, so a key or a text used twice in the 62 rows would make one of these
    // counts fall short. Texts must be unique because from_names finds a key by its label.
    EXPECT_EQ(labelled.size(), 62u);
    EXPECT_EQ(texts.size(), 62u);
    // The table's order matters to these checks: the letters fill 0 to 25, the digits run from "1"
    // at 26 to "0" at 26 + 9 = 35, and "." closes the table at 61.
    EXPECT_EQ(labels[26].second, "1");
    EXPECT_EQ(labels[35].second, "0");
    EXPECT_EQ(labels[61].second, ".");
    // Walks the enum by number up to and including Pause, so a key numbered after Pause would not
    // be covered here.
    for (unsigned k = 0; k <= static_cast<unsigned>(Key::Pause); ++k) {
        const Key key = static_cast<Key>(k);
        EXPECT_EQ(client::keymap::bindable(key), labelled.count(key) == 1) << k;
        // No label is "?" itself, so that answer marks exactly the keys that bindable refuses.
        EXPECT_EQ(client::keymap::key_name(key) != "?", labelled.count(key) == 1) << k;
    }
}

TEST(Keymap, NamesAndCombosOfEveryAction) {
    struct Case {
        Action action;
        const char* name;
        const char* combo;
    };
    const Case cases[] = {{Action::Power1, "Power1", "Q"},           {Action::AttackMove, "AttackMove", "A"},
                          {Action::Island, "Island", "Tab"},         {Action::Home, "Home", "Space"},
                          {Action::SelectArmy, "SelectArmy", "Ctrl + E"},
                          {Action::CameraDown, "CameraDown", "Down"}, {Action::FormationLine, "FormationLine", "Alt + L"},
                          {Action::StanceHold, "StanceHold", "Alt + S"}, {Action::Tale, "Tale", "H"},
                          {Action::Debug, "Debug", "F3"}};
    // The prefix in a combo comes from the action's modifier class and not from its key:
    // SelectArmy on E reads "Ctrl + E", while Tale on H has no prefix.
    const Keymap m = Keymap::standard();
    for (const Case& c : cases) {
        EXPECT_EQ(client::keymap::name(c.action), c.name);
        EXPECT_EQ(m.combo(c.action), c.combo) << c.name;
    }
    const auto names = m.names();
    EXPECT_EQ(names.size(), 23u);
    EXPECT_EQ(names.at("CameraDown"), "Down");
    // from_names undoes names, so a map survives being stored and loaded again.
    EXPECT_EQ(Keymap::from_names(names), m);
}

// When the wanted key is held by another action of the same modifier class, bind hands that action
// the key being given up. Actions of another class may share the key and are left alone.
TEST(Keymap, BindSwapsWithinTheModifierClassOnly) {
    struct Case {
        const char* what;
        Action action;
        Key key;
        std::vector<std::pair<Action, Key>> want;
    };
    // In "alt swap", StanceHold goes from S to L. FormationLine, also an Alt action, held L and
    // gets S, while LevelUp keeps its plain L. In "ctrl swaps nothing", SelectArmy takes Q
    // although Power1 has it, since Power1 needs no Ctrl.
    const Case cases[] = {
        {"plain swap", Action::Power1, Key::W, {{Action::Power1, Key::W}, {Action::Power2, Key::Q}}},
        {"alt swap", Action::StanceHold, Key::L, {{Action::StanceHold, Key::L}, {Action::FormationLine, Key::S},
                                                  {Action::LevelUp, Key::L}}},
        {"plain leaves alt", Action::Stop, Key::A, {{Action::Stop, Key::A}, {Action::AttackMove, Key::S},
                                                    {Action::StanceAggressive, Key::A}, {Action::StanceHold, Key::S}}},
        {"ctrl swaps nothing", Action::SelectArmy, Key::Q, {{Action::SelectArmy, Key::Q}, {Action::Power1, Key::Q}}},
        {"own key", Action::Rally, Key::T, {{Action::Rally, Key::T}}},
        {"free key", Action::CameraUp, Key::Period, {{Action::CameraUp, Key::Period}, {Action::CameraDown, Key::Down}}},
    };
    for (const Case& c : cases) {
        Keymap m = Keymap::standard();
        m.bind(c.action, c.key);
        for (const auto& [action, key] : c.want) EXPECT_EQ(m.key(action), key) << c.what << " " << client::keymap::name(action);
        // Every other action keeps its default, and each class keeps its keys apart.
        std::size_t moved = 0;
        // defaults() is indexed by the action's number, so its rows have to stay in the order of
        // the enum.
        for (std::size_t i = 0; i < client::keymap::action_count; ++i)
            moved += m.key(static_cast<Action>(i)) != client::keymap::defaults()[i];
        // Two is the most a bind may move: the action and its swap partner. A free key moves one,
        // and an action's own key none.
        EXPECT_LE(moved, 2u) << c.what;
        // Pairs of class and key: Alt with S beside plain S is fine, but a second plain S makes
        // emplace return false.
        std::set<std::pair<int, Key>> seen;
        for (const auto& [action, key] : m.keys)
            EXPECT_TRUE(seen.emplace(static_cast<int>(client::keymap::modifier(action)), key).second) << c.what;
    }
    Keymap m = Keymap::standard();
    m.bind(Action::SelectArmy, Key::Q);
    EXPECT_EQ(m.combo(Action::SelectArmy), "Ctrl + Q");
    m.reset();
    EXPECT_EQ(m, Keymap::standard());
}

// Loading starts from the defaults and lays over them the entries whose action name and label both
// match exactly. Unlike bind it never swaps, so two actions can end up on one key.
TEST(Keymap, FromNamesTakesExactLabelsAndResolvesNoConflict) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> names;
        std::vector<std::pair<Action, Key>> want;
    };
    // In "clash kept", Power1 takes W and Power2 stays on its default W. A bad entry is skipped by
    // itself: "Jump" is dropped, yet Tale beside it still moves to F5.
    const Case cases[] = {
        {"empty", {}, {{Action::Power1, Key::Q}, {Action::Debug, Key::F3}}},
        {"clash kept", {{"Power1", "W"}}, {{Action::Power1, Key::W}, {Action::Power2, Key::W}}},
        {"lower case", {{"Power1", "q"}}, {{Action::Power1, Key::Q}}},
        {"question", {{"Stop", "?"}}, {{Action::Stop, Key::S}}},
        {"unknown name", {{"Jump", "J"}, {"Tale", "F5"}}, {{Action::Tale, Key::F5}}},
        {"punctuation", {{"Home", "`"}, {"Rally", "0"}}, {{Action::Home, Key::Backquote}, {Action::Rally, Key::Digit0}}},
    };
    for (const Case& c : cases) {
        const Keymap m = Keymap::from_names(c.names);
        // However few or odd the stored names, the loaded map has an entry for all 23 actions.
        EXPECT_EQ(m.keys.size(), 23u) << c.what;
        for (const auto& [action, key] : c.want) EXPECT_EQ(m.key(action), key) << c.what;
    }
    engine::Input<Key> keyboard;
    keyboard.press(Key::W);
    // Each query looks only at its own action's key, so under a clash one press of W fires both
    // actions.
    const Keymap clash = Keymap::from_names({{"Power1", "W"}});
    EXPECT_TRUE(clash.just_pressed(Action::Power1, keyboard));
    EXPECT_TRUE(clash.just_pressed(Action::Power2, keyboard));
}

}  // namespace
