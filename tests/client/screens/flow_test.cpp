// The match flow's frame: the watchdog that ends a match on the client (a
// result while connecting at once, in the match 3 s after it, a rejoin
// given up after 20 s), on the engine's clock as the test drives it, and
// the window's mode for a match.
#include <gtest/gtest.h>

#include "client/net/match_info.h"
#include "client/screens/watchdog.h"
#include "render/window.h"
#include "screens_helpers.h"

namespace {

using namespace screens_test;
using client::net::MatchInfo;
using client::net::Outcome;
using client::screens::Watch;

MatchInfo info(bool decided, bool rejoin = false) {
    MatchInfo m;
    if (decided) m.outcome = Outcome::won_by(0);
    m.rejoin = rejoin;
    return m;
}

// A run of frames: from t = 0 the state and the match facts as given, the
// watchdog's answer at the last frame.
struct Case {
    const char* name;
    AppState state;
    bool decided;
    bool rejoin;
    float at_s;
    std::optional<AppState> want;
};

TEST(Watchdog, EndsTheMatchOrGivesUpTheRejoinAfterStrictPeriods) {
    const Case cases[] = {
        {"a result while connecting goes at once", AppState::Connecting, true, false, 0.0f, AppState::Results},
        {"2.9 s after a result in the match: nothing", AppState::InGame, true, false, 2.9f, std::nullopt},
        {"exactly 3 s: nothing", AppState::InGame, true, false, 3.0f, std::nullopt},
        {"3.1 s after a result: the results", AppState::InGame, true, false, 3.1f, AppState::Results},
        {"rejoining 21 s without a result: the menu", AppState::Connecting, false, true, 21.0f, AppState::Menu},
        {"rejoining exactly 20 s: nothing", AppState::Connecting, false, true, 20.0f, std::nullopt},
        {"a first connection never times out", AppState::Connecting, false, false, 60.0f, std::nullopt},
        {"no result in the match: nothing", AppState::InGame, false, false, 600.0f, std::nullopt},
        {"the menu is not watched", AppState::Menu, true, true, 60.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        Watch w;
        const MatchInfo m = info(c.decided, c.rejoin);
        client::screens::Verdict v;
        for (float t = 0; t < c.at_s; t += 0.5f) v = client::screens::watch(w, c.state, m, t);
        v = client::screens::watch(w, c.state, m, c.at_s);
        EXPECT_EQ(v.next, c.want) << c.name;
        EXPECT_EQ(v.rejoin_failed, c.want == AppState::Menu) << c.name;
    }
}

TEST(Watchdog, ARejoinResultAfter19sGoesToTheResultsAndLeavingForgetsThePeriod) {
    Watch w;
    using client::screens::watch;
    EXPECT_FALSE(watch(w, AppState::Connecting, info(false, true), 0).next);
    EXPECT_EQ(watch(w, AppState::Connecting, info(true, true), 19).next, AppState::Results);

    // 15 s in the match after a result, a stay in the menu, then back: the
    // period starts again.
    Watch v;
    EXPECT_FALSE(watch(v, AppState::InGame, info(false), 0).next);
    EXPECT_FALSE(watch(v, AppState::InGame, info(true), 1).next);  // the result arrives: a new period
    EXPECT_FALSE(watch(v, AppState::InGame, info(true), 3.9f).next);
    EXPECT_EQ(watch(v, AppState::InGame, info(true), 4.1f).next, AppState::Results);
    watch(v, AppState::Menu, info(true), 5);
    EXPECT_EQ(v.period, Watch::Period::none);
    EXPECT_FALSE(watch(v, AppState::InGame, info(true), 6).next);
    EXPECT_FALSE(watch(v, AppState::InGame, info(true), 8.9f).next);
    EXPECT_EQ(watch(v, AppState::InGame, info(true), 9.1f).next, AppState::Results);
}

TEST(Watchdog, InTheClientAResultOnEnteringTheMatchSwitches3sLaterAndAFailedRejoinLeavesTheNotice) {
    {
        Client c;
        c.edit<MatchInfo>().outcome = Outcome::won_by(1);
        c.enter(AppState::InGame);
        for (int i = 0; i < 28; ++i) c.frame(100ms);  // 2.8 s
        EXPECT_EQ(c.state(), AppState::InGame);
        for (int i = 0; i < 4; ++i) c.frame(100ms);
        EXPECT_EQ(c.state(), AppState::Results);
    }
    {
        Client c;
        c.edit<MatchInfo>().rejoin = true;
        c.enter(AppState::Connecting);
        c.frame();  // the first frame in Connecting starts the period
        for (int i = 0; i < 19; ++i) c.frame(1000ms);
        EXPECT_EQ(c.state(), AppState::Connecting);
        c.frame(2000ms);
        c.frame();
        EXPECT_EQ(c.state(), AppState::Menu);
        EXPECT_EQ(c.get<client::net::LobbyView>().notice, std::optional<std::string>("Could not rejoin the match."));
    }
}

// The window the runner would apply; the client sees only the component.
struct Windowed {
    Client c;
    engine::Entity window;
    explicit Windowed(client::config::Launch launch = {}, bool fullscreen = true)
        : c(std::move(launch), [&] {
              client::net::ProfileStore s;
              s.profile.fullscreen_match = fullscreen;
              return s;
          }()) {
        window = c.app.world().spawn(render::Window{1280, 720}, render::PrimaryWindow{});
        c.frame();
    }
    render::WindowMode mode() { return c.app.world().get<render::Window>(window)->mode; }
    // Whether the frame into the state wrote the window.
    bool written_entering(AppState s) {
        engine::World& w = c.app.world();
        const std::uint64_t before = w.tick();
        c.enter(s);
        return engine::Query<engine::Entity, engine::Changed<render::Window>>(w, before, w.tick()).count() > 0;
    }
};

TEST(WindowMode, AMatchIsFullScreenUnlessAnAutomationRecordsOrTheProfileSaysNo) {
    {
        Windowed w;
        w.c.enter(AppState::Connecting);
        EXPECT_EQ(w.mode(), render::WindowMode::borderless_fullscreen);
        w.c.enter(AppState::InGame);
        EXPECT_EQ(w.mode(), render::WindowMode::borderless_fullscreen);
        w.c.enter(AppState::Results);
        EXPECT_EQ(w.mode(), render::WindowMode::windowed);
    }
    {
        client::config::Launch studio;
        studio.studio = "/tmp/studio";
        Windowed w(studio);
        w.c.enter(AppState::Connecting);
        EXPECT_EQ(w.mode(), render::WindowMode::windowed);
    }
    {
        Windowed w({}, false);
        EXPECT_FALSE(w.written_entering(AppState::Connecting));
        EXPECT_EQ(w.mode(), render::WindowMode::windowed);
        // Leaving a match windowed writes nothing either.
        EXPECT_FALSE(w.written_entering(AppState::Results));
    }
}

}  // namespace
