// The menu press handler: each button's effect on the menu's resources, the
// profile (saved only when the folder is known), the lobby requests, the
// pause menu, the ledger and the window; the two roads of Start; and two
// presses in one frame.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "client/ledger/ledger.h"
#include "client/net/lobby.h"
#include "client/render/look.h"
#include "client/screens/home/page.h"
#include "client/screens/lobby/chosen.h"
#include "client/screens/modes/mode.h"
#include "client/screens/pause.h"
#include "client/screens/results/tab.h"
#include "client/screens/settings.h"
#include "client/standin.h"
#include "render/window.h"
#include "screens_helpers.h"

namespace {

using namespace screens_test;
using client::config::Launch;
using client::net::LobbyLink;
using client::net::LobbyView;
using client::net::ProfileStore;
using client::screens::home::Page;
using client::screens::modes::Mode;
using B = MenuButton;
using R = protocol::lobby::ClientRequest;

// Most tests here set up resources, send one or more MenuButtons through press, and read the
// resources, the state or the requests recorded by a linked lobby. This helper compares the change
// stamp of resource T around a press, so it sees a write even when the value stays equal. The
// false argument leaves out the frame that otherwise follows, so systems running in that frame
// cannot move the stamp. T must already exist, since its slot is dereferenced unchecked.
template <class T>
bool changed_by(Client& c, const MenuButton& b) {
    const std::uint64_t before = c.app.world().resource_slot<T>()->changed;
    press(c, b, false);
    return c.app.world().resource_slot<T>()->changed != before;
}

TEST(MenuPress, EveryChoiceLandsInItsResourceAndMarksItEvenWhenEqual) {
    Client c;
    press(c, B{B::Show{Page::Credits}});
    EXPECT_EQ(c.get<Page>(), Page::Credits);
    press(c, B{B::Mode{Mode::Practice}});
    EXPECT_EQ(c.get<Mode>(), Mode::Practice);
    press(c, B{B::Section{client::screens::settings::Section::Keys}});
    EXPECT_EQ(c.get<client::screens::settings::Section>(), client::screens::settings::Section::Keys);
    press(c, B{B::Wardrobe{client::screens::collection::Wardrobe::Banners}});
    EXPECT_EQ(c.get<client::screens::collection::Wardrobe>(), client::screens::collection::Wardrobe::Banners);
    press(c, B{B::Sheet{{3}}});
    EXPECT_EQ(c.get<client::screens::results::Tab>().sheet, 3);
    // Looked at before a frame: off the Settings page a capture ends.
    press(c, B{B::Rebind{client::keymap::Action{}}}, false);
    EXPECT_TRUE(c.get<client::screens::settings::Rebinding>().action);
    // Emptying the keymap first gives the reset something to restore; an untouched standard map
    // would compare equal even if the button did nothing.
    c.edit<client::keymap::Keymap>().keys.clear();
    press(c, B{B::ResetKeys{}});
    EXPECT_EQ(c.get<client::keymap::Keymap>(), client::keymap::Keymap::standard());
    EXPECT_FALSE(c.get<client::screens::settings::Rebinding>().action);

    // Pressing the current tab again still marks Page: the tabs restyle.
    EXPECT_TRUE(changed_by<Page>(c, B{B::Show{Page::Credits}}));
    EXPECT_TRUE(changed_by<Mode>(c, B{B::Mode{Mode::Practice}}));
}

TEST(MenuPress, PauseMenuSettingsToggleAndResumeClosesBoth) {
    using client::screens::pause::GameMenu;
    Client c;
    c.edit<GameMenu>() = GameMenu{true, false};
    press(c, B{B::ToggleSettings{}});
    EXPECT_EQ(c.get<GameMenu>(), (GameMenu{true, true}));
    press(c, B{B::ToggleSettings{}});
    EXPECT_EQ(c.get<GameMenu>(), (GameMenu{true, false}));
    // The settings are opened once more so that Resume has both flags to clear; with only the menu
    // open, a handler that forgot the second flag would go unnoticed.
    press(c, B{B::ToggleSettings{}});
    press(c, B{B::Resume{}});
    EXPECT_EQ(c.get<GameMenu>(), GameMenu{});
}

TEST(MenuPress, ProfileEditsAreSavedWhenTheFolderIsKnownAndKeptInMemoryElse) {
    struct Case {
        const char* name;
        MenuButton button;
        // One predicate serves three checks: the profile in memory with a folder, the profile read
        // back from disk, and the profile in memory without a folder. A new case should pick a
        // value that differs from a fresh profile, or the predicate holds before the press.
        std::function<bool(const client::profile::Profile&)> holds;
    };
    const std::vector<Case> cases{
        {"quality", B{B::Quality{2}}, [](auto& p) { return p.quality == client::render::Quality::high; }},
        {"fullscreen", B{B::FullscreenMatch{false}}, [](auto& p) { return !p.fullscreen_match; }},
        {"xp numbers", B{B::XpNumbers{true}}, [](auto& p) { return p.xp_numbers; }},
        {"health bars", B{B::HealthBars{1}}, [](auto& p) { return p.health_bars == client::profile::HealthBars::Selected; }},
        {"bot fill never", B{B::BotFill{std::nullopt}}, [](auto& p) { return !p.bot_fill_s; }},
        {"emblem", B{B::Emblem{"wildfire"}}, [](auto& p) { return p.emblem == std::optional<std::string>("wildfire"); }},
        {"resolution", B{B::Resolution{1280, 720}}, [](auto& p) { return p.resolution[0] == 1280 && p.resolution[1] == 720; }},
    };
    for (const Case& k : cases) {
        // Each case gets its own folder, so a profile.json found there comes from this press and
        // not from an earlier case. The folder is declared before the client and therefore
        // outlives it.
        TempDir dir;
        ProfileStore saved;
        saved.dir = dir.path;
        Client with(Launch{}, saved);
        press(with, k.button);
        EXPECT_TRUE(k.holds(with.get<ProfileStore>().profile)) << k.name;
        std::ifstream in(dir.path / "profile.json");
        // A failed ASSERT returns from the whole test, so the remaining cases do not run; the case
        // name in the message tells where it stopped.
        ASSERT_TRUE(in) << k.name << ": nothing written";
        std::stringstream text;
        text << in.rdbuf();
        // Parsing the file with the profile's own reader shows that the saved change survives a
        // round trip, which the file's mere existence would not.
        auto read = client::profile::from_json(text.str());
        ASSERT_TRUE(read) << k.name;
        EXPECT_TRUE(k.holds(*read)) << k.name << ": the file lacks the change";

        // Without a folder the change stays in memory.
        Client without;
        press(without, k.button);
        EXPECT_TRUE(k.holds(without.get<ProfileStore>().profile)) << k.name;
        // The press must not make up a folder of its own: the store still has none afterwards.
        EXPECT_FALSE(without.get<ProfileStore>().dir) << k.name;
    }
    // The quality reaches the renderer's look at once.
    Client c;
    press(c, B{B::Quality{0}});
    EXPECT_EQ(c.get<client::render::RenderLook>().quality, client::render::Quality::low);
}

TEST(MenuPress, VolumesStepByTenthsClampedToZeroAndOne) {
    struct Case {
        float start;
        std::int8_t step;
        std::uint8_t channel;
        float want;
    };
    // One step is a tenth. From 0.95 a step up would give 1.05 and is held at 1; from 0.05 a step
    // down would give -0.05 and is held at 0; 0.5 moves freely to 0.6 or 0.4.
    const std::vector<Case> cases{{0.95f, 1, 0, 1.0f}, {0.05f, -1, 1, 0.0f}, {0.5f, 1, 2, 0.6f},
                                  {0.5f, -1, 3, 0.4f}, {1.0f, 1, 4, 1.0f}};
    for (const Case& k : cases) {
        Client c;
        auto& p = c.edit<ProfileStore>().profile;
        // The position in this array is the button's channel number: 0 is the overall volume, then
        // music, effects, voices and ambience. The array read after the press must keep the same
        // order.
        float* channels[] = {&p.volume, &p.music_volume, &p.effects_volume, &p.voices_volume, &p.ambience_volume};
        *channels[k.channel] = k.start;
        press(c, B{B::Volume{k.step, k.channel}});
        auto& q = c.edit<ProfileStore>().profile;
        float* after[] = {&q.volume, &q.music_volume, &q.effects_volume, &q.voices_volume, &q.ambience_volume};
        // The step is an int8_t, which a stream would print as a character, hence the cast to int.
        // The tolerance absorbs the rounding of float tenths.
        EXPECT_NEAR(*after[k.channel], k.want, 1e-6f) << k.start << " by " << int(k.step);
    }
}

TEST(MenuPress, ResolutionResizesTheOnlyWindowWithSaturatedProducts) {
    struct Case {
        std::uint32_t w, h;
        std::optional<float> override_;
        float system;
        std::uint32_t want_w, want_h;
    };
    // The wanted size is the chosen resolution times the scale factor, where an override beats the
    // system's: 1280 x 1.5 is 1920 although the system says 2. A product too large for 32 bits
    // stays at 4294967295 while the height still doubles from 10 to 20, and a negative factor
    // gives 0 instead of wrapping.
    const std::vector<Case> cases{
        {1280, 720, std::nullopt, 1.0f, 1280, 720},
        {1280, 720, std::nullopt, 2.0f, 2560, 1440},
        {1280, 720, 1.5f, 2.0f, 1920, 1080},
        {4294967295u, 10, 2.0f, 1.0f, 4294967295u, 20},
        {1280, 720, -1.0f, 1.0f, 0, 0},
    };
    for (const Case& k : cases) {
        Client c;
        render::Window win;
        // A starting size of 100 by 100 matches no expected result, so a window left untouched
        // fails in each case, including the one that expects 0.
        win.physical_width = 100;
        win.physical_height = 100;
        win.scale_factor_override = k.override_;
        win.system_scale_factor = k.system;
        const engine::Entity e = c.app.world().spawn(win, render::PrimaryWindow{});
        press(c, B{B::Resolution{k.w, k.h}});
        const render::Window* got = c.app.world().get<render::Window>(e);
        EXPECT_EQ(got->physical_width, k.want_w) << k.w;
        EXPECT_EQ(got->physical_height, k.want_h) << k.h;
    }
    // Two windows: the profile changes, no window does.
    Client c;
    // With two windows there is no single one to resize, so both keep their initial width of 0
    // while the profile still records the choice.
    const engine::Entity a = c.app.world().spawn(render::Window{}), b = c.app.world().spawn(render::Window{});
    press(c, B{B::Resolution{800, 600}});
    EXPECT_EQ(c.get<ProfileStore>().profile.resolution[0], 800u);
    EXPECT_EQ(c.app.world().get<render::Window>(a)->physical_width, 0u);
    EXPECT_EQ(c.app.world().get<render::Window>(b)->physical_width, 0u);
}

TEST(MenuPress, PlayAcceptsAFoundMatchOnceThenShowsTheModes) {
    Client c;
    auto lobby = c.link_lobby();
    press(c, B{B::Play{}});
    EXPECT_EQ(c.get<Page>(), Page::Modes);
    EXPECT_TRUE(lobby->sent.empty());

    // The page is moved off Modes so that the next check can tell whether Play changed it. While a
    // found match waits for an answer, Play sends Accept and leaves the page alone.
    c.edit<Page>() = Page::Guide;
    c.edit<LobbyView>().found = client::net::FoundView{c.now(), 10, 4};
    press(c, B{B::Play{}});
    ASSERT_EQ(lobby->sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<R::Accept>(lobby->sent[0].value));
    EXPECT_TRUE(c.get<LobbyView>().accepted_self);
    EXPECT_EQ(c.get<Page>(), Page::Guide);
    // The match is still found but already accepted, so this press sends no second Accept and
    // falls through to Play's ordinary effect, the modes page.
    press(c, B{B::Play{}});
    EXPECT_EQ(lobby->sent.size(), 1u);
    EXPECT_EQ(c.get<Page>(), Page::Modes);
}

TEST(MenuPress, StartDuringASearchCancelsItAndTheNextStartsANewOne) {
    Client c;
    auto lobby = c.link_lobby();
    // A set queued_since is what marks a running search; it decides whether Start sends Leave or
    // begins a new search.
    c.edit<LobbyView>().queued_since = c.now();
    press(c, B{B::Start{}});
    ASSERT_EQ(lobby->sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<R::Leave>(lobby->sent[0].value));
    EXPECT_FALSE(c.get<LobbyView>().queued_since);
    EXPECT_EQ(c.state(), AppState::Menu);

    c.edit<LobbyView>().notice = "old news";
    press(c, B{B::Start{}});
    // The count includes the earlier Leave at index 0. The new search adds two requests, and Hello
    // must come before Queue even though the link was open all along.
    ASSERT_EQ(lobby->sent.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<R::Hello>(lobby->sent[1].value));
    EXPECT_TRUE(std::holds_alternative<R::Queue>(lobby->sent[2].value));
    // The search begins at the time of the press, and the frame that follows has since moved the
    // clock on by 16 ms.
    EXPECT_EQ(c.get<LobbyView>().queued_since, c.now() - 16ms);
    EXPECT_FALSE(c.get<LobbyView>().notice) << "a new start clears the lobby's message";
}

TEST(MenuPress, StartWithoutALinkOpensOneAndGreetsItOnly) {
    Launch launch;
    launch.lobby = "ws://127.0.0.1:9/play";
    Client c(launch);
    // The checks come before any further frame, because a failed connection ends the search and
    // would clear queued_since again.
    press(c, B{B::Start{}}, false);
    EXPECT_TRUE(c.has<LobbyLink>());
    EXPECT_TRUE(c.get<LobbyView>().queued_since);
    EXPECT_EQ(c.state(), AppState::Menu);
}

TEST(MenuPress, PracticeOrTheLocalOptionStartsALocalMatch) {
    // Each round takes one road to a local match: false picks the Practice mode, true leaves the
    // mode as it was and relies on the launch option alone.
    for (bool local_option : {false, true}) {
        Client c;
        // Made local after the first menu frame, so that the stand-in's own
        // start stays out.
        c.edit<client::standin::Standin>().started = true;
        c.edit<Launch>().local = local_option;
        c.edit<Launch>().hero = "aldric";
        if (!local_option) press(c, B{B::Mode{Mode::Practice}});
        // The lobby is linked on purpose: only with a link present does an empty list of requests
        // show that Start chose not to ask.
        auto lobby = c.link_lobby();
        press(c, B{B::Start{}});
        c.frame();
        EXPECT_TRUE(c.has<client::net::GameLink>()) << local_option;
        EXPECT_EQ(c.state(), AppState::Connecting) << local_option;
        EXPECT_TRUE(lobby->sent.empty()) << "a local match asks the lobby nothing";
    }
}

TEST(MenuPress, LeaveAndToMenuEndTheSearchAndGoToTheMenu) {
    // Both buttons end the search and reach the menu, but they differ in the links. Leave sends
    // the lobby one request and keeps the game connection; ToMenu sends nothing and drops that
    // connection.
    for (const MenuButton& b : {B{B::Leave{}}, B{B::ToMenu{}}}) {
        Client c;
        auto lobby = c.link_lobby();
        c.link_game();
        c.enter(AppState::HeroSelect);
        c.edit<LobbyView>().queued_since = c.now();
        press(c, b);
        c.frame();
        EXPECT_EQ(c.state(), AppState::Menu);
        EXPECT_FALSE(c.get<LobbyView>().queued_since);
        const bool leave = std::holds_alternative<B::Leave>(b.value);
        EXPECT_EQ(lobby->sent.size(), leave ? 1u : 0u);
        EXPECT_EQ(c.has<client::net::GameLink>(), leave) << "ToMenu drops the game connection";
    }
}

TEST(MenuPress, LeaveMatchMarksTheLedgerLeftOnlyBeforeTheEnd) {
    for (bool ended : {false, true}) {
        Client c;
        c.link_game();
        c.enter(AppState::InGame);
        c.edit<client::screens::pause::GameMenu>() = {true, true};
        // A recorded finish means the match was over before the player left, so left must stay
        // false. The results screen reads that flag for its "Left the match" cell.
        if (ended) c.edit<client::ledger::Ledger>().finished = 100;
        press(c, B{B::LeaveMatch{}});
        c.frame();
        EXPECT_EQ(c.state(), AppState::Results);
        EXPECT_EQ(c.get<client::ledger::Ledger>().left, !ended);
        EXPECT_EQ(c.get<client::screens::pause::GameMenu>(), client::screens::pause::GameMenu{});
        EXPECT_FALSE(c.has<client::net::GameLink>());
    }
}

TEST(MenuPress, AHeroChoiceLocksInOnceAndThenStays) {
    using client::screens::lobby::Chosen;
    Client c;
    auto lobby = c.link_lobby();
    press(c, B{B::Hero{"ares"}});
    EXPECT_EQ(c.get<Chosen>().hero, std::optional<std::string>("ares"));
    press(c, B{B::LockIn{}});
    ASSERT_EQ(lobby->sent.size(), 1u);
    EXPECT_EQ(std::get<R::Pick>(lobby->sent[0].value).hero, "ares");
    EXPECT_TRUE(c.get<Chosen>().locked);
    // Once locked, another hero must not even mark Chosen as changed; checking the value alone
    // would miss a needless write.
    EXPECT_FALSE(changed_by<Chosen>(c, B{B::Hero{"zeus"}}));
    EXPECT_EQ(c.get<Chosen>().hero, std::optional<std::string>("ares"));
    press(c, B{B::LockIn{}});
    EXPECT_EQ(lobby->sent.size(), 1u);
}

TEST(MenuPress, TwoPressesInOneFrameAreBothApplied) {
    Client c;
    // The two buttons write different resources, so a handler that stopped after the first press
    // would leave one of the two checks failing.
    press(c, {B{B::Show{Page::Settings}}, B{B::Mode{Mode::Practice}}});
    EXPECT_EQ(c.get<Page>(), Page::Settings);
    EXPECT_EQ(c.get<Mode>(), Mode::Practice);
}

TEST(MenuPress, QuitAsksTheApplicationToEndWithSuccess) {
    Client c;
    press(c, B{B::Quit{}}, false);
    // Quitting only posts a message, which is read here before another frame runs; it must be
    // exactly one and carry success.
    const auto& exits = c.get<engine::Messages<engine::AppExit>>();
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_TRUE(exits.at(exits.oldest()).is_success());
}

}  // namespace
