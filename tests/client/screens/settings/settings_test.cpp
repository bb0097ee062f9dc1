// The settings form in the windowless menu: the options selected from the
// profile, the volume bars and texts, the section tabs across a rebuilt
// form, the key texts during a capture and after a reset; the key capture
// itself (swaps, Ctrl, keys outside the set, Escape, several keys in one
// frame, the end of a capture when its form is left); and an idle frame
// that writes nothing.
#include <gtest/gtest.h>

#include "../screens_helpers.h"
#include "client/keymap/keymap.h"
#include "client/screens/home/page.h"
#include "client/screens/pause.h"
#include "client/screens/settings/form.h"
#include "client/theme/parts/parts.h"

namespace {

using namespace screens_test;
using namespace client::screens;
using client::keymap::Action;
using client::keymap::Keymap;
using client::net::ProfileStore;
using client::theme::chisel::Carve;
using client::theme::chisel::Carved;
using engine::Key;
using home::Page;
using settings::Choice;
using settings::Section;
using B = MenuButton;

engine::World& world(Client& c) { return c.app.world(); }

// The two looks of an option or a key cell. A selected one has ButtonOn where an unselected one
// changes to ButtonHover; both share ButtonDown.
const Carved on{Carve::ButtonOn, Carve::ButtonOn, Carve::ButtonDown};
const Carved off{Carve::Button, Carve::ButtonHover, Carve::ButtonDown};

// The client on the Settings page, its form refreshed.
struct Form {
    Client c;
    // The press runs a frame of its own, which applies the page change; the second frame lets the
    // form's refresh catch up, so the tests start from settled texts and carvings.
    explicit Form(ProfileStore store = {}) : c({}, std::move(store)) {
        press(c, B{B::Show{Page::Settings}});
        c.frame();
    }
    // Collects the carvings of the options that pick accepts, in the query's order. The tests
    // compare whole lists such as {off, off, on}, so they rely on that order being the one in
    // which the options are offered.
    std::vector<Carved> row(auto pick) {
        std::vector<Carved> out;
        for (auto [choice, carved] : world(c).query<const Choice, const Carved>())
            if (pick(choice)) out.push_back(carved);
        return out;
    }
    // A missing text gives "absent", which no test expects, so the comparison fails with a
    // readable value.
    std::string volume_text(std::uint8_t channel) {
        for (auto [v, text] : world(c).query<const settings::VolumeText, const ui::text::Text>())
            if (v.channel == channel) return text.text;
        return "absent";
    }
    // The widths expected are percentages, so -1 px can't be mistaken for a real bar.
    ui::Val fill(std::uint8_t channel) {
        for (auto [v, node] : world(c).query<const settings::VolumeFill, const ui::Node>())
            if (v.channel == channel) return node.width;
        return ui::Val::Px(-1);
    }
    // Returns text and colour together because a capture changes both: the cell that waits for a
    // key reads PRESS A KEY in cream, the others keep their key in pale gold.
    std::pair<std::string, ui::Color> key_text(Action a) {
        for (auto [k, text, colour] : world(c).query<const settings::KeyText, const ui::text::Text, const ui::text::TextColor>())
            if (k.action == a) return {text.text, colour.color};
        return {"absent", {}};
    }
    Carved key_cell(Action a) {
        for (auto [k, carved] : world(c).query<const settings::KeyCell, const Carved>())
            if (k.action == a) return carved;
        return {};
    }
    // Display::none is a value the tests expect of a hidden panel, so a panel that isn't there has
    // to be reported as a failure here; returning none alone would let those checks pass.
    ui::Display panel(Section s) {
        for (auto [p, node] : world(c).query<const settings::SectionPanel, const ui::Node>())
            if (p.section == s) return node.display;
        ADD_FAILURE() << "no panel";
        return ui::Display::none;
    }
    Carved tab(Section s) {
        for (auto [t, carved] : world(c).query<const settings::SectionTab, const Carved>())
            if (t.section == s) return carved;
        return {};
    }
    // One frame with the keys down, then one with them up.
    void keys(const std::vector<Key>& down) {
        // All the keys go down before the frame runs, so the form sees them in the same frame
        // whatever their order in the list. The frame after the release lets a later call press
        // the same key afresh.
        for (Key k : down) engine::key_event(world(c), k, true);
        c.frame();
        for (Key k : down) engine::key_event(world(c), k, false);
        c.frame();
    }
    // The press includes a frame, so the capture is already open when keys() is called next.
    void rebind(Action a) { press(c, B{B::Rebind{a}}); }
    const Keymap& keymap() { return c.get<Keymap>(); }
};

TEST(SettingsForm, BuildsEveryControlOnce) {
    Form f;
    // The counts are exact, so a control built twice fails as surely as one left out. Key cells
    // and key texts come in pairs, 23 of each, as do the five volume bars and their texts.
    EXPECT_EQ(world(f.c).query<const Choice>().count(), 16u);
    EXPECT_EQ(world(f.c).query<const settings::KeyCell>().count(), 23u);
    EXPECT_EQ(world(f.c).query<const settings::KeyText>().count(), 23u);
    EXPECT_EQ(world(f.c).query<const settings::VolumeFill>().count(), 5u);
    EXPECT_EQ(world(f.c).query<const settings::VolumeText>().count(), 5u);
    EXPECT_EQ(world(f.c).query<const settings::SectionTab>().count(), 4u);
    EXPECT_EQ(f.volume_text(0), "70%");
    EXPECT_EQ(f.fill(0), ui::Val::Percent(70));
    // The modifier is part of the text shown, although a capture replaces just the key.
    EXPECT_EQ(f.key_text(Action::SelectArmy).first, "Ctrl + E");
    EXPECT_EQ(f.key_text(Action::StanceHold).first, "Alt + S");
}

TEST(SettingsForm, OptionsFollowTheProfile) {
    struct Case {
        const char* what;
        // Edits the profile of a fresh store before the form is built, so a case tests what the
        // form shows from the start and not how it reacts to a press.
        std::function<void(client::profile::Profile&)> edit;
        std::function<bool(const Choice&)> pick;
        std::vector<Carved> want;
    };
    auto bot = [](const Choice& c) { return std::holds_alternative<Choice::BotFill>(c.value); };
    auto res = [](const Choice& c) { return std::holds_alternative<Choice::Resolution>(c.value); };
    auto quality = [](const Choice& c) { return std::holds_alternative<Choice::Quality>(c.value); };
    // A value that isn't on offer selects nothing rather than the nearest option: 45 s lights no
    // bot fill. A window size must match in both numbers, so 1920 x 900 doesn't light the 1920 x
    // 1080 option.
    const std::vector<Case> cases{
        {"bot fill absent", [](auto& p) { p.bot_fill_s.reset(); }, bot, {on, off, off, off}},
        {"bot fill 45", [](auto& p) { p.bot_fill_s = 45; }, bot, {off, off, off, off}},
        {"bot fill 120", [](auto& p) { p.bot_fill_s = 120; }, bot, {off, off, off, on}},
        {"window 1920", [](auto& p) { p.resolution = {1920, 1080}; }, res, {off, off, on}},
        {"window 2560", [](auto& p) { p.resolution = {2560, 1440}; }, res, {off, off, off}},
        {"window 1920 x 900", [](auto& p) { p.resolution = {1920, 900}; }, res, {off, off, off}},
        {"quality high", [](auto& p) { p.quality = client::render::Quality::high; }, quality, {off, off, on}},
    };
    for (const Case& k : cases) {
        ProfileStore store;
        k.edit(store.profile);
        Form f(store);
        EXPECT_EQ(f.row(k.pick), k.want) << k.what;
    }
    // A press shows by the next frame.
    Form f;
    // The empty value is the first option, the same one that an absent bot fill lights in the
    // table above.
    press(f.c, B{B::BotFill{std::nullopt}});
    f.c.frame();
    EXPECT_EQ(f.row(bot), (std::vector<Carved>{on, off, off, off}));
}

TEST(SettingsForm, VolumesStepByTenthsWithinTheirEnds) {
    // The second number in B::Volume is the channel: 0 is the profile's volume and 1 its music
    // volume. The first is the direction of the step. The two start at opposite ends, 100% and 0%,
    // so both limits can be tried at once.
    ProfileStore store;
    store.profile.music_volume = 0;
    store.profile.volume = 1;
    Form f(store);
    EXPECT_EQ(f.fill(1), ui::Val::Percent(0));
    // A step down from 0 has to stay at 0, in the bar as well as in the text.
    press(f.c, B{B::Volume{-1, 1}});
    f.c.frame();
    EXPECT_EQ(f.fill(1), ui::Val::Percent(0));
    EXPECT_EQ(f.volume_text(1), "0%");
    // Ten steps of a tenth must arrive at 100% even though a tenth has no exact binary form.
    for (int i = 0; i < 10; ++i) press(f.c, B{B::Volume{1, 1}});
    f.c.frame();
    EXPECT_EQ(f.volume_text(1), "100%");
    press(f.c, B{B::Volume{1, 0}});
    f.c.frame();
    EXPECT_EQ(f.volume_text(0), "100%");
    EXPECT_EQ(f.fill(0), ui::Val::Percent(100));
    // A single step down from the top gives 90%, which shows that the extra step up was dropped
    // and not stored.
    press(f.c, B{B::Volume{-1, 0}});
    f.c.frame();
    EXPECT_EQ(f.volume_text(0), "90%");
    EXPECT_EQ(settings::volume_text(0.7f), "70%");
    // 0.7f lies slightly below 0.7 and a sum of floats can be off as well, so the percentage has
    // to be rounded; cutting it off could show 69%.
    EXPECT_EQ(settings::volume_text(0.3f + 0.4f), "70%");
}

// The chosen section is kept in the world apart from the form's entities, which is why it is still
// there when a new form is built.
TEST(SettingsForm, TheSectionChosenOutlivesTheForm) {
    Form f;
    EXPECT_EQ(f.panel(Section::Graphics), ui::Display::flex);
    EXPECT_EQ(f.panel(Section::Keys), ui::Display::none);
    // The panels have switched by the end of the press's own frame; no further frame is run before
    // the checks.
    press(f.c, B{B::Section{Section::Keys}});
    EXPECT_EQ(f.panel(Section::Keys), ui::Display::flex);
    EXPECT_EQ(f.panel(Section::Graphics), ui::Display::none);
    // The chosen tab is RowOn in all three places, so it looks the same whatever the pointer does,
    // while another tab still has its hover carving.
    EXPECT_EQ(f.tab(Section::Keys), (Carved{Carve::RowOn, Carve::RowOn, Carve::RowOn}));
    EXPECT_EQ(f.tab(Section::Sound), (Carved{Carve::Row, Carve::RowHover, Carve::RowOn}));

    // Another page and back: the same form, still on Keys.
    press(f.c, B{B::Show{Page::Guide}});
    press(f.c, B{B::Show{Page::Settings}});
    EXPECT_EQ(f.panel(Section::Keys), ui::Display::flex);

    // A match and back: a new form, which shows Keys after one frame.
    f.c.enter(AppState::InGame);
    f.c.enter(AppState::Menu);
    f.c.frame();
    EXPECT_EQ(f.panel(Section::Keys), ui::Display::flex);
    EXPECT_EQ(f.panel(Section::Graphics), ui::Display::none);
    EXPECT_EQ(f.tab(Section::Keys), (Carved{Carve::RowOn, Carve::RowOn, Carve::RowOn}));
}

TEST(SettingsForm, ACaptureAsksForAKeyAndResetShowsTheDefaults) {
    Form f;
    press(f.c, B{B::Section{Section::Keys}});
    f.rebind(Action::CameraUp);
    f.c.frame();
    const auto cream = client::theme::parts::cream(), gold = client::theme::parts::pale_gold();
    EXPECT_EQ(f.key_text(Action::CameraUp), (std::pair<std::string, ui::Color>{"PRESS A KEY", cream}));
    EXPECT_EQ(f.key_cell(Action::CameraUp), on);
    // Walks through the remaining actions to show that a capture lights one cell and leaves the
    // others as they were.
    for (std::size_t i = 0; i < client::keymap::action_count; ++i) {
        const Action a = static_cast<Action>(i);
        if (a == Action::CameraUp) continue;
        EXPECT_EQ(f.key_text(a).second, gold) << i;
        EXPECT_EQ(f.key_cell(a), off) << i;
    }

    // CameraUp starts on Up and Power2 on W. Taking W for CameraUp hands Up to Power2, so no key
    // is left serving both.
    f.keys({Key::W});
    EXPECT_EQ(f.key_text(Action::CameraUp).first, "W");
    EXPECT_EQ(f.key_text(Action::Power2).first, "Up");
    EXPECT_EQ(f.key_cell(Action::CameraUp), off);

    // The reset comes while a capture is open. It has to end that capture too, or the cell for
    // Tale would still ask for a key and the next one typed would change the restored keymap.
    f.rebind(Action::Tale);
    press(f.c, B{B::ResetKeys{}});
    f.c.frame();
    EXPECT_FALSE(f.c.get<settings::Rebinding>().action);
    EXPECT_EQ(f.keymap(), Keymap::standard());
    for (std::size_t i = 0; i < client::keymap::action_count; ++i) {
        const Action a = static_cast<Action>(i);
        EXPECT_EQ(f.key_text(a), (std::pair<std::string, ui::Color>{Keymap::standard().combo(a), gold})) << i;
        EXPECT_EQ(f.key_cell(a), off) << i;
    }
}

TEST(SettingsForm, AnIdleFrameWritesNothing) {
    Form f;
    press(f.c, B{B::Section{Section::Keys}});
    // The capture stays open during the measured frame, so the prompt and the lit cell are
    // covered: they must not be written again while nothing changes.
    f.rebind(Action::Debug);
    f.c.frame();
    f.c.frame();
    engine::World& w = world(f.c);
    // The ticks are read on either side of one frame, after two frames that let the earlier
    // presses settle. The queries then count what was marked as changed between them; even writing
    // an equal value could count, so the form has to compare before it writes.
    const std::uint64_t before = w.tick();
    f.c.frame();
    const std::uint64_t now = w.tick();
    EXPECT_EQ((engine::Query<engine::Entity, engine::Changed<Carved>>(w, before, now).count()), 0u);
    EXPECT_EQ((engine::Query<engine::Entity, engine::Changed<ui::Node>>(w, before, now).count()), 0u);
    EXPECT_EQ((engine::Query<engine::Entity, engine::Changed<ui::text::Text>>(w, before, now).count()), 0u);
    EXPECT_EQ((engine::Query<engine::Entity, engine::Changed<ui::text::TextColor>>(w, before, now).count()), 0u);
}

TEST(KeyRebinding, CapturesTheNextBindableKey) {
    struct Case {
        const char* what;
        Action action;
        // The outer list is one entry per frame, the inner list the keys that go down together in
        // it.
        std::vector<std::vector<Key>> frames;
        std::vector<std::pair<Action, Key>> want;
        bool still_capturing = false;
    };
    // A swap happens when another action holds the same combination: Power1 taking W gives Q to
    // Power2. SelectArmy keeps its Ctrl, so it can take Q while Power1 keeps plain Q. Enter,
    // Numpad5 and a lone Ctrl are passed over and the capture goes on waiting. Escape beats a
    // bindable key in the same frame, and of Period and Z the latter is taken although Period is
    // listed first.
    const std::vector<Case> cases{
        {"swap", Action::Power1, {{Key::W}}, {{Action::Power1, Key::W}, {Action::Power2, Key::Q}}},
        {"ctrl", Action::SelectArmy, {{Key::Q}}, {{Action::SelectArmy, Key::Q}, {Action::Power1, Key::Q}}},
        {"enter then escape", Action::Power1, {{Key::Enter}, {Key::Escape}}, {{Action::Power1, Key::Q}}},
        {"outside keys wait", Action::Power1, {{Key::Enter, Key::Numpad5, Key::ControlLeft}}, {{Action::Power1, Key::Q}}, true},
        {"own key", Action::Stop, {{Key::S}}, {{Action::Stop, Key::S}, {Action::AttackMove, Key::A}}},
        {"escape wins", Action::Power1, {{Key::Z, Key::Escape}}, {{Action::Power1, Key::Q}}},
        {"lowest key wins", Action::Power1, {{Key::Period, Key::Z, Key::Enter}}, {{Action::Power1, Key::Z}}},
        {"modifier and key", Action::Power1, {{Key::ShiftLeft, Key::F5}}, {{Action::Power1, Key::F5}}},
    };
    for (const Case& k : cases) {
        Form f;
        press(f.c, B{B::Section{Section::Keys}});
        f.rebind(k.action);
        for (auto frame : k.frames) f.keys(frame);
        for (const auto& [a, key] : k.want) EXPECT_EQ(f.keymap().key(a), key) << k.what;
        EXPECT_EQ(f.c.get<settings::Rebinding>().action.has_value(), k.still_capturing) << k.what;
        // Escape during a capture ends just the capture. If the page saw the same key press, the
        // client would be on the front page here.
        EXPECT_EQ(f.c.get<Page>(), Page::Settings) << k.what;
        EXPECT_EQ(f.c.get<Section>(), Section::Keys) << k.what;
    }
}

TEST(KeyRebinding, MouseButtonsNeitherBindNorCancel) {
    Form f;
    f.rebind(Action::Power1);
    // The press and the release each get a frame, so neither half of a click may end the capture.
    engine::mouse_button_event(world(f.c), engine::MouseButton::Left, true);
    f.c.frame();
    engine::mouse_button_event(world(f.c), engine::MouseButton::Left, false);
    f.c.frame();
    EXPECT_EQ(f.c.get<settings::Rebinding>().action, Action::Power1);
}

TEST(KeyRebinding, EscapeWithoutACaptureLeavesForTheFrontPage) {
    Form f;
    // With no capture open the same key goes to the page, the counterpart of the Escape cases in
    // the table above.
    f.keys({Key::Escape});
    EXPECT_EQ(f.c.get<Page>(), Page::Front);
}

TEST(KeyRebinding, ACaptureSurvivesASectionSwitchButEndsWhenTheFormIsLeft) {
    {
        Form f;
        f.rebind(Action::Power1);
        // The key cells are hidden in the Sound section but the form still stands, so the capture
        // stays open and takes W.
        press(f.c, B{B::Section{Section::Sound}});
        f.keys({Key::W});
        EXPECT_EQ(f.keymap().key(Action::Power1), Key::W);
    }
    {
        // A key typed on another page never rebinds.
        Form f;
        f.rebind(Action::Power1);
        press(f.c, B{B::Show{Page::Almanac}});
        // Checked before the key is typed: leaving the page has to end the capture by itself, not
        // leave it for the next key to find.
        EXPECT_FALSE(f.c.get<settings::Rebinding>().action);
        f.keys({Key::W});
        EXPECT_EQ(f.keymap(), Keymap::standard());
    }
    {
        // The pause menu's form closing ends it as well.
        Form f;
        f.c.enter(AppState::InGame);
        // The second flag is what opens the settings form over the match; the later write clears
        // it and leaves the first one set, so the form closes while the pause menu stays.
        f.c.edit<pause::GameMenu>() = pause::GameMenu{true, true};
        f.c.frame();
        f.rebind(Action::Power1);
        f.c.frame();
        // Shows that the capture was really open in this form; without it the last check could
        // pass with nothing having been ended.
        EXPECT_TRUE(f.c.get<settings::Rebinding>().action);
        f.c.edit<pause::GameMenu>() = pause::GameMenu{true, false};
        f.c.frame();
        EXPECT_FALSE(f.c.get<settings::Rebinding>().action);
    }
}

}  // namespace
