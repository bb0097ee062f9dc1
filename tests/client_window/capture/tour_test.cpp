// The capture tours' scripts on a scripted rig and a driven game clock: the
// menu-pages walk, a whole local tour whose match reacts as the client's
// would, the hero-choice watch, a match that ends early or never, a wait
// that never ends, the online tour, and the count of pictures that decides
// the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "client/capture/tour.h"
#include "logging/logging.h"

namespace {

using namespace client::capture;
using client::states::AppState;
using Command = sim::command::Command;
using Page = client::screens::home::Page;

// A client that reacts to the script as the real one would, in brief.
struct FakeRig final : Rig {
    // What the client does; set by the test or by `react`.
    AppState now_state = AppState::Menu;
    bool built = true;
    bool frame = false, started = false, pending = false, ready = false;
    std::optional<sim::Vec2> base = sim::Vec2{40, 40};
    std::vector<sim::ids::UnitId> army{sim::ids::UnitId{3}, sim::ids::UnitId{5}};
    bool search = false, is_accepted = false, button = true;
    bool veil = false;  // the loading veil over the match
    std::optional<double> found;

    // What the script did.
    std::vector<std::string> shots;
    std::vector<std::string> log;  // every other act, in order
    std::vector<Command> sent;
    std::vector<Page> shown;
    std::optional<int> status;

    AppState state() override { return now_state; }
    bool menu_built() override { return built; }
    bool veiled() override { return veil; }
    bool has_frame() override { return frame; }
    bool battle_started() override { return started; }
    bool choice_pending() override { return pending; }
    bool level_ready() override { return ready; }
    std::optional<sim::Vec2> forecourt() override { return base; }
    sim::Vec2 map_centre() override { return {110, 110}; }
    std::vector<sim::ids::UnitId> own_units() override { return army; }
    std::optional<sim::ids::StructureId> own_structure() override { return sim::ids::StructureId{7}; }
    std::optional<std::string> first_power() override { return std::string("firebrand"); }
    bool searching() override { return search; }
    std::optional<double> found_for() override { return found; }
    bool accepted() override { return is_accepted; }

    void shoot(std::string_view name) override { shots.emplace_back(name); }
    void show_page(Page page) override { shown.push_back(page); }
    void show_entry(const client::screens::almanac::book::EntryId& e) override { log.push_back("entry " + e.key); }
    // Moves to Connecting because playing() counts its match time from the first frame on which it
    // sees that state.
    bool start_local() override {
        log.push_back("start local");
        now_state = AppState::Connecting;
        return true;
    }
    void play_online() override { log.push_back("play online"); }
    void send(const Command& c) override { sent.push_back(c); }
    // Only a press that found a button is logged, and the result tells the script so; with button
    // false the online tour stays at step 3 until its limit.
    bool press_accept() override {
        if (button) log.push_back("accept");
        return button;
    }
    void pick() override { log.push_back("pick"); }
    void unpin_pointer() override { log.push_back("unpin"); }
    void look_at(sim::Vec2 p) override { log.push_back("look " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y))); }
    void island_overview() override { log.push_back("island overview"); }
    void island_close() override { log.push_back("island close"); }
    void select_units(const std::vector<sim::ids::UnitId>& u) override { log.push_back("select " + std::to_string(u.size())); }
    void select_structure(std::optional<sim::ids::StructureId> s) override {
        log.push_back(s ? "structure " + std::to_string(s->value) : "no structure");
    }
    // The coordinates are cut to whole numbers, not rounded: 15 % of the way from 40 to 110 is
    // 50.5, which is logged as 50.
    void mark(sim::Vec2 p, float) override { log.push_back("mark " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y))); }
    void open_shop(std::optional<sim::state::Shop> s) override { log.push_back(s ? "shop" : "no shop"); }
    void debug_overlay(bool on) override { log.push_back(on ? "debug" : "no debug"); }
    void preview_first_power() override { log.push_back("preview"); }
    void exit(int s) override { status = s; }

    bool did(std::string_view what) const { return std::find(log.begin(), log.end(), what) != log.end(); }
    template <class V>
    std::size_t count_sent() const {
        return std::count_if(sent.begin(), sent.end(), [](const Command& c) { return std::holds_alternative<V>(c.value); });
    }
};

// The folder is only a name here: the fake rig keeps picture names in memory, and the tests hand
// reported() the paths that shot_path builds from this folder.
Tour fresh(bool local = true) {
    Tour t;
    t.folder = "shots";
    t.local = local;
    return t;
}

// Every picture ordered is reported written at once.
void report_all(Tour& tour, FakeRig& rig, std::size_t& reported_so_far, bool ok = true) {
    // The caller owns the counter and keeps it between frames, so each picture is reported once,
    // in the order taken.
    for (; reported_so_far < rig.shots.size(); ++reported_so_far)
        reported(tour, shot_path(tour.folder, rig.shots[reported_so_far]), ok, ok ? "" : "disk full");
}

// One frame at 60 a second of the three scripts, as the plugin runs them.
struct Drive {
    Tour& tour;
    FakeRig& rig;
    float now = 0;
    std::size_t reported_so_far = 0;
    bool report = true;
    // Called before each frame with the time: the match's reactions.
    std::function<void(float)> world = [](float) {};

    // The world function runs first, so the scripts see the state of this same frame; reports come
    // last, so a picture ordered now is reported before the next frame. The three scripts share
    // the one Tour and its step.
    void frame() {
        now += 1.0f / 60;
        world(now);
        pages_step(tour, rig, now);
        local_step(tour, rig, now);
        online_step(tour, rig, now);
        if (report) report_all(tour, rig, reported_so_far);
    }
    // Frames until the exit or `limit` seconds.
    void until_exit(float limit) {
        while (!rig.status && now < limit) frame();
    }
    // The condition is checked before each frame, so one that already holds runs none. limit is a
    // point on the drive's clock, not a length of time, and reaching it also returns, so callers
    // check the outcome afterwards.
    void until(const std::function<bool()>& done, float limit) {
        while (!done() && now < limit) frame();
    }
};

// A match that goes as the short-match run does: loading for 2 s, the
// opening for 2 s more, a level ready 20 s into the battle, a card choice
// open once LevelUp came, the results 30 s after the choice.
std::function<void(float)> playing(FakeRig& rig, float results_after = 30.0f) {
    // std::function needs a copyable callable, and its copies must share the two times; the shared
    // pointers give both. t is when Connecting was first seen, chose when a ChooseCard was first
    // found among the sent orders. rig is held by reference and must outlive the function.
    auto t = std::make_shared<std::optional<float>>();
    auto chose = std::make_shared<std::optional<float>>();
    return [&rig, t, chose, results_after](float now) {
        if (rig.now_state == AppState::Connecting) {
            if (!*t) *t = now;
            if (now - **t > 2.0f) rig.now_state = AppState::InGame;
        }
        // Not an else: on the frame that enters the match, has_frame is true at once. The times
        // below count from t, so Connecting has to come before InGame. With t at 34 s the match
        // opens after 36 s, the battle starts after 38 s and the level is ready after 58 s.
        if (rig.now_state == AppState::InGame) {
            rig.frame = true;
            rig.started = now - **t > 4.0f;
            // One level-up is offered in a match: sending LevelUp ends ready and opens the choice,
            // and ChooseCard closes it.
            rig.ready = now - **t > 24.0f && rig.count_sent<Command::LevelUp>() == 0;
            rig.pending = rig.count_sent<Command::LevelUp>() > 0 && rig.count_sent<Command::ChooseCard>() == 0;
            if (rig.count_sent<Command::ChooseCard>() > 0 && !*chose) *chose = now;
            if (*chose && now - **chose > results_after) rig.now_state = AppState::Results;
        }
    };
}

TEST(CaptureTour, ThePagesWalkSetsThirteenPagesAndShootsTwelve) {
    Tour tour = fresh();
    FakeRig rig;
    // No world function is set, so after start_local the match stays at Connecting and the tour
    // rests at step 2.
    Drive d{tour, rig};
    d.until([&] { return tour.step == 2; }, 60);
    ASSERT_EQ(tour.step, 2u);
    EXPECT_EQ(tour.page, 26u);
    ASSERT_EQ(rig.shown.size(), 13u);
    EXPECT_EQ(rig.shown.front(), Page::Modes);
    EXPECT_EQ(rig.shown[3], Page::Almanac);
    EXPECT_EQ(rig.shown.back(), Page::Front);
    const std::vector<std::string> want{"01-menu",           "01a-play",           "01b-profile",
                                        "01c-collection",    "01d-almanac",        "01d2-almanac-unit",
                                        "01d3-almanac-ability", "01d4-almanac-faction", "01f-how-to-play",
                                        "01g-store",         "01h-settings",       "01i-credits",
                                        "01j-home"};
    // Thirteen names for the walk's twelve pictures: 01-menu comes from the tour's own first step,
    // before the walk starts.
    EXPECT_EQ(rig.shots, want);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"entry hippeus", "entry firebrand", "entry undead", "start local"}));
    // 2 s for the menu, 26 sub-steps of 1.2 s, then the match no earlier
    // than 1 s after the last of them.
    EXPECT_GT(tour.last, 2.0f + 26 * 1.2f + 1.0f);
    // The bounds are 34.2 s and 34.7 s: each of the 27 waits may end a frame late, 0.45 s at 60 a
    // second, and 0.05 s is left for rounding.
    EXPECT_LT(tour.last, 2.0f + 26 * 1.2f + 1.0f + 27 * (1.0f / 60) + 0.05f);
}

TEST(CaptureTour, AWholeLocalTourTakesEveryPictureAndEndsWithSuccess) {
    Tour tour = fresh();
    FakeRig rig;
    Drive d{tour, rig};
    d.world = playing(rig);
    logging::Capture log;
    d.until_exit(600);
    // An empty status, when 600 s were not enough, fails here as well. The name of the first
    // missing picture is read only if there is one, since front() on an empty vector is undefined.
    ASSERT_EQ(rig.status, 0) << (missing(tour).empty() ? "" : missing(tour).front());
    // Both lists are sorted because a watched picture, such as the hero choice, is taken whenever
    // its moment comes and not at a fixed place among the others. Comparing whole lists also
    // catches a picture taken twice.
    std::vector<std::string> want(local_shots().begin(), local_shots().end()), got = rig.shots;
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(missing(tour).empty());
    EXPECT_TRUE(log.at(logging::Level::warn, "client::capture").empty());

    // The orders, in the order the steps give them.
    std::vector<std::size_t> kinds;
    // Only the variant's index is compared, against default-made commands, so the order of kinds
    // is checked without writing out numbers; selected contents follow below.
    for (const Command& c : rig.sent) kinds.push_back(c.value.index());
    auto index = [](Command c) { return c.value.index(); };
    EXPECT_EQ(kinds, (std::vector<std::size_t>{index(Command::WalkAvatar{}), index(Command::SetRally{}),
                                               index(Command::AttackMove{}), index(Command::SetRally{}),
                                               index(Command::BuyUpgrade{}), index(Command::CastPower{}),
                                               index(Command::LevelUp{}), index(Command::ChooseCard{})}));
    EXPECT_EQ(std::get<Command::WalkAvatar>(rig.sent[0].value), (Command::WalkAvatar{1, 0}));
    EXPECT_EQ(std::get<Command::SetRally>(rig.sent[1].value).point, (sim::Vec2{40, 40}));
    EXPECT_EQ(std::get<Command::AttackMove>(rig.sent[2].value).units.size(), 2u);
    EXPECT_EQ(std::get<Command::BuyUpgrade>(rig.sent[4].value).line, "weapons");
    EXPECT_EQ(std::get<Command::CastPower>(rig.sent[5].value), (Command::CastPower{"firebrand", {110, 110}}));
    EXPECT_EQ(std::get<Command::ChooseCard>(rig.sent[7].value).option, 0u);
    // The marker lies 15 % of the way from the forecourt to the centre.
    EXPECT_TRUE(rig.did("mark 50,50"));
    for (const char* act : {"unpin", "island overview", "island close", "shop", "no shop", "structure 7",
                            "no structure", "debug", "preview", "look 110,110", "look 40,40"})
        EXPECT_TRUE(rig.did(act)) << act;
}

// The loading veil lies over the first seconds of the match: the opening's
// picture waits until it has lifted.
TEST(CaptureTour, TheOpeningsPictureWaitsForTheLoadingVeilToLift) {
    Tour tour = fresh();
    FakeRig rig;
    Drive d{tour, rig};
    d.world = playing(rig);
    rig.veil = true;
    d.until([&] { return rig.now_state == AppState::InGame; }, 200);
    ASSERT_EQ(rig.now_state, AppState::InGame);
    const float in_game = d.now;
    // The battle has been under way for about 8 of these 10 s, so the picture is not held back for
    // want of a match. The single frame after the veil lifts then shows that nothing else was
    // holding it.
    d.until([&] { return d.now > in_game + 10; }, 300);
    EXPECT_EQ(std::count(rig.shots.begin(), rig.shots.end(), "02-opening"), 0);
    rig.veil = false;
    d.frame();
    EXPECT_EQ(std::count(rig.shots.begin(), rig.shots.end(), "02-opening"), 1);
}

TEST(CaptureTour, PicturesThatFailOrNeverComeAreNamedAndTheRunFails) {
    // A failed write reaches the tour as a report with ok false, a lost one as no report; both
    // must end with status 1. For the lost one the ok field plays no part.
    struct Case {
        const char* name;
        bool report;
        bool ok;
    } cases[] = {{"written badly", true, false}, {"never reported", false, true}};
    for (const Case& k : cases) {
        Tour tour = fresh();
        FakeRig rig;
        Drive d{tour, rig};
        // Drive's own reporting is switched off, or it would report 11-results as written at the
        // end of the frame.
        d.report = false;
        logging::Capture log;
        // Everything but "11-results" is written.
        d.world = [&, inner = playing(rig)](float now) {
            inner(now);
            // Since the world function runs at the start of a frame, each picture is reported one
            // frame after it was ordered. The skip still moves the counter on, so the picture left
            // out is not offered again.
            for (; d.reported_so_far < rig.shots.size(); ++d.reported_so_far) {
                const std::string& name = rig.shots[d.reported_so_far];
                if (name == "11-results" && !k.report) continue;
                const bool ok = name != "11-results" || k.ok;
                reported(tour, shot_path(tour.folder, name), ok, ok ? "" : "cannot write shots/11-results.png: disk full");
            }
        };
        d.until_exit(700);
        ASSERT_EQ(rig.status, 1) << k.name;
        EXPECT_EQ(missing(tour), std::vector<std::string>{"11-results"}) << k.name;
        bool named = false;
        for (const auto& r : log.at(logging::Level::warn, "client::capture"))
            named = named || r.message == "missing pictures: 11-results";
        EXPECT_TRUE(named) << k.name;
    }
}

TEST(CaptureTour, OnlyAHeroChoiceOpenLongerThanAThirdOfASecondIsPicturedAndOnlyOnce) {
    Tour tour = fresh();
    tour.step = 30;  // past the table: only the watches run
    FakeRig rig;
    rig.frame = true;
    // (seconds from, to) during which a choice is open.
    const std::vector<std::pair<float, float>> open{{1.0f, 1.25f}, {2.0f, 2.5f}, {3.0f, 4.0f}};
    Drive d{tour, rig};
    d.world = [&](float now) {
        // The first window lasts 0.25 s and closes too early, the second has been open for 0.3 s
        // at 2.3 s and gives the picture, and the third, though the longest, finds it already
        // taken.
        rig.pending = std::any_of(open.begin(), open.end(), [&](auto p) { return now >= p.first && now < p.second; });
    };
    d.until([] { return false; }, 5.0f);
    EXPECT_EQ(rig.shots, std::vector<std::string>{"08b-hero-choice"});
    EXPECT_EQ(tour.choice, -1.0f);
    ASSERT_EQ(tour.outputs.pending().size(), 0u);  // reported
    // Taken in the second window, 0.3 s after it opened.
    Tour again = fresh();
    again.step = 30;
    FakeRig second;
    second.frame = true;
    Drive e{again, second};
    e.world = [&](float now) { second.pending = now >= 2.0f && now < 2.5f; };
    e.until([&] { return !second.shots.empty(); }, 5.0f);
    EXPECT_NEAR(e.now, 2.3f, 0.05f);
}

TEST(CaptureTour, AMatchOverBeforeStep27PassesItAndShootsTheResultsLater) {
    Tour tour = fresh();
    FakeRig rig;
    Drive d{tour, rig};
    d.world = playing(rig, 0.5f);  // the results half a second after the choice
    d.until([&] { return tour.step == 27; }, 600);
    ASSERT_EQ(rig.now_state, AppState::Results);
    const float at27 = d.now;
    // A single frame moves past step 27, as the results are already up. at27 is taken before it,
    // so the 1.5 s below includes this frame.
    d.frame();
    EXPECT_EQ(tour.step, 28u);
    d.until([&] { return tour.step == 29; }, 600);
    EXPECT_NEAR(d.now - at27, 1.5f, 0.05f);
    EXPECT_EQ(rig.shots.back(), "11-results");
    d.until_exit(600);
    EXPECT_EQ(rig.status, 0);
}

TEST(CaptureTour, AMomentThatNeverCameIsNotAFailure) {
    // The match is over before the level-up: no hero choice is ever open.
    Tour tour = fresh();
    FakeRig rig;
    Drive d{tour, rig};
    auto inner = playing(rig);
    d.world = [&](float now) {
        inner(now);
        // Runs after inner and so overrides its state. The match ends at step 9, before any
        // LevelUp is sent, and playing() opens a choice only while InGame, so pending stays false
        // for the whole run.
        if (tour.step >= 9 && rig.now_state == AppState::InGame) rig.now_state = AppState::Results;
    };
    logging::Capture log;
    d.until_exit(600);
    EXPECT_EQ(rig.status, 0);
    EXPECT_EQ(std::count(rig.shots.begin(), rig.shots.end(), "08b-hero-choice"), 0);
    // A picture tied to a passing moment is listed here and logged as info, apart from missing(),
    // which must be empty for status 0.
    EXPECT_EQ(not_taken(tour), std::vector<std::string>{"08b-hero-choice"});
    EXPECT_TRUE(missing(tour).empty());
    bool said = false;
    for (const auto& r : log.at(logging::Level::info, "client::capture"))
        said = said || r.message == "08b-hero-choice was not taken: its moment did not come in this run";
    EXPECT_TRUE(said);
}

TEST(CaptureTour, NoResultsScreenWarnsAndFailsNamingTheMissingPicture) {
    Tour tour = fresh();
    FakeRig rig;
    Drive d{tour, rig};
    d.world = playing(rig, 1e9f);
    logging::Capture log;
    d.until_exit(900);
    ASSERT_EQ(rig.status, 1);
    const auto warnings = log.at(logging::Level::warn, "client::capture");
    ASSERT_FALSE(warnings.empty());
    // The time-out comes first in the log and the missing list last: the tour goes on after giving
    // up on the results and still ends by itself.
    EXPECT_EQ(warnings.front().message, "no results screen after 20 s; run the tour with --speed 10 to reach it");
    EXPECT_EQ(missing(tour), std::vector<std::string>{"11-results"});
    EXPECT_EQ(warnings.back().message, "missing pictures: 11-results");
}

TEST(CaptureTour, AWaitForTheClientGivesUpAfterFiveMinutesNamingTheStep) {
    struct Case {
        bool local;
        std::uint64_t step;
        std::function<void(FakeRig&)> setup;
        const char* says;
    } cases[] = {
        {true, 0, [](FakeRig& r) { r.built = false; }, "the local tour gave up at step 0: no menu on screen after 300 s"},
        {true, 2, [](FakeRig&) {}, "the local tour gave up at step 2: no match on screen after 300 s"},
        {true, 7, [](FakeRig& r) { r.frame = true; }, "the local tour gave up at step 7: no battle under way after 300 s"},
        {false, 1, [](FakeRig&) {}, "the online tour gave up at step 1: no lobby search after 300 s"},
        {false, 2, [](FakeRig&) {}, "the online tour gave up at step 2: no match found after 300 s"},
        {false, 3, [](FakeRig& r) { r.button = false; }, "the online tour gave up at step 3: no accept button after 300 s"},
        {false, 8, [](FakeRig&) {}, "the online tour gave up at step 8: no match on screen after 300 s"},
    };
    for (const Case& k : cases) {
        Tour tour = fresh(k.local);
        // Each case starts at a chosen step with just so much of the client in place that the
        // named wait is the one that holds; step 7, for example, has a frame but no battle. Page
        // 26 marks the pages walk as done, so it takes no part.
        tour.step = k.step;
        tour.page = 26;
        FakeRig rig;
        k.setup(rig);
        Drive d{tour, rig};
        logging::Capture log;
        d.until([&] { return tour.ending.has_value(); }, 400);
        // Nothing has moved the fresh tour's time on, so 300 s of waiting end at 300 s on the
        // drive's clock, give or take three frames.
        EXPECT_NEAR(d.now, 300.0f, 0.05f) << k.says;
        d.until_exit(400);
        EXPECT_EQ(rig.status, 1) << k.says;
        const auto warnings = log.at(logging::Level::warn, "client::capture");
        ASSERT_FALSE(warnings.empty()) << k.says;
        EXPECT_EQ(warnings.front().message, k.says);
    }
}

TEST(CaptureTour, TheOnlineTourAloneRunsWithItsFirstStepAfterTwoSeconds) {
    Tour tour = fresh(false);
    FakeRig rig;
    Drive d{tour, rig};
    d.until([&] { return rig.did("play online"); }, 10);
    EXPECT_NEAR(d.now, 2.0f, 0.05f);
    EXPECT_TRUE(rig.shown.empty());
    EXPECT_TRUE(rig.shots.empty());

    // The lobby answers; the tour follows it to the match.
    d.world = [&](float now) {
        // These lines run again on each frame, and the last one that applies sets the state. The
        // search is on from the start, the match is found at 20 s, accepting leads to hero select
        // after 30 s, and the pick leads to Connecting and, past 40 s, to the match.
        rig.search = true;
        if (now > 20) rig.found = now - 20;
        if (rig.did("accept")) rig.is_accepted = true;
        if (rig.is_accepted && now > 30) rig.now_state = AppState::HeroSelect;
        // The pick stays in the log, so past 40 s this sets Connecting on each frame and the next
        // line turns it into InGame before a script looks; swapping the two would keep the match
        // from ever opening.
        if (rig.did("pick")) rig.now_state = AppState::Connecting;
        if (rig.now_state == AppState::Connecting && now > 40) rig.now_state = AppState::InGame;
    };
    d.until_exit(200);
    EXPECT_EQ(rig.status, 0);
    EXPECT_EQ(rig.shots, (std::vector<std::string>{"11-queue", "12-match-found", "12b-accepted", "13-hero-select",
                                                   "14-loading", "15-in-game"}));
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_FALSE(rig.did("start local"));
}

TEST(CaptureTour, AnArmyOrderWithNoOwnUnitsStillSendsTheAttackMove) {
    Tour tour = fresh();
    // Step 11 gives the army its order. It is entered directly, so no earlier step has sent
    // anything and the two orders counted below are its own.
    tour.step = 11;
    FakeRig rig;
    rig.army.clear();
    rig.base.reset();
    Drive d{tour, rig};
    d.until([&] { return tour.step == 12; }, 5);
    ASSERT_EQ(rig.sent.size(), 2u);
    // The empty unit list is sent as it is, towards the centre.
    EXPECT_EQ(std::get<Command::AttackMove>(rig.sent[0].value), (Command::AttackMove{{}, {110, 110}}));
    // Without a base the camera and the marker go to the centre.
    EXPECT_TRUE(rig.did("look 110,110"));
    EXPECT_TRUE(rig.did("mark 110,110"));
}

TEST(CaptureTour, LevelReadyWantsTheNextLevelsExperience) {
    data::model::GameData data;
    // xp_required belongs to the level being reached, so a level 1 player needs the 100 of level
    // 2. No level 3 is entered, which makes 2 the top level.
    data.levels[1].xp_required = 0;
    data.levels[2].xp_required = 100;
    // Exactly 100 is enough and 99.5 is not; at the top level no amount of experience counts, and
    // without a frame the answer is no.
    struct Case {
        bool frame;
        std::uint32_t level;
        float xp;
        bool ready;
    } cases[] = {{false, 1, 500, false}, {true, 1, 99.5f, false}, {true, 1, 100, true}, {true, 2, 1e6f, false}};
    for (const Case& k : cases) {
        std::optional<protocol::frame::Frame> f;
        if (k.frame) {
            f.emplace();
            f->own.level = k.level;
            f->own.xp = k.xp;
        }
        EXPECT_EQ(level_ready(data, f), k.ready) << k.level << " " << k.xp;
    }
}

}  // namespace
