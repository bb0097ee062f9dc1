// The loading veil: its percentage (39 with nothing to load, 100 after
// 0.6 s settled, never falling, capped to 100 only after 75 s), its
// reports to the server, its lift (the tenth quiet frame or 3 s, never
// under a preview), the bars (a server's byte above 100 fills the whole
// bar) and the nodes it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "client/screens/loading/loading.h"
#include "logging/logging.h"
#include "screen_helpers.h"
#include "ui/text/case.h"

namespace {

using namespace screen_test;
namespace loading = client::screens::loading;
using loading::LoadProgress;
using loading::Readiness;

// The four zeros are two empty pairs of counts, so only the two flags can add to the share.
Readiness nothing_to_load(bool settled) { return {0, 0, 0, 0, true, settled}; }

TEST(LoadingShare, NothingToLoadShows39UntilSettledForLongEnoughThen100AndNeverFalls) {
    // The expected values add up as 5 to start with, 60 for the loaded share, 20 for the fifth
    // field and 14 for being settled. With nothing to load the 60 is missing: 5 + 20 + 14 = 39,
    // and 25 when not settled.
    EXPECT_EQ(loading::raw_percent(nothing_to_load(true)), 39);
    EXPECT_EQ(loading::raw_percent(nothing_to_load(false)), 25);
    EXPECT_EQ(loading::raw_percent({10, 10, 5, 5, true, true}), 99) << "the formula alone never gives 100";
    EXPECT_EQ(loading::raw_percent({5, 10, 0, 0, false, false}), 35);

    LoadProgress p;
    float now = 0;
    // Stops while the settled time is still short of 0.6 s. The two steps after the loop carry the
    // sum to about 0.65 s, so float rounding at the limit cannot decide the result.
    for (; now < 0.55f; now += 0.05f) {
        loading::advance(p, nothing_to_load(true), now, 0.05f);
        EXPECT_EQ(p.shown, 39) << now;
    }
    loading::advance(p, nothing_to_load(true), now, 0.05f);
    loading::advance(p, nothing_to_load(true), now + 0.05f, 0.05f);
    EXPECT_EQ(p.shown, 100);

    // A share that drops (a new handle asked for) never lowers what shows;
    // a break in settling starts the 0.6 s again.
    LoadProgress q;
    // 5 + 60 * 8/10 + 20 = 73. With 20 handles the same sum gives 49, which must not show.
    loading::advance(q, {8, 10, 0, 0, true, false}, 1, 0.1f);
    EXPECT_EQ(q.shown, 73);
    loading::advance(q, {8, 20, 0, 0, true, false}, 1.1f, 0.1f);
    EXPECT_EQ(q.shown, 73);
    // Settled for 0.5 s, then broken, then 0.5 s again. Were the two stretches added, the total of
    // 1 s would have shown 100.
    loading::advance(q, nothing_to_load(true), 1.2f, 0.5f);
    loading::advance(q, nothing_to_load(false), 1.3f, 0.1f);
    loading::advance(q, nothing_to_load(true), 1.4f, 0.5f);
    EXPECT_EQ(q.shown, 73) << "0.5 s + 0.5 s with a break is not 0.6 s settled";
}

TEST(LoadingShare, TheCapAppliesOnlyAfterSeventyFiveSeconds) {
    LoadProgress p;
    // A start that is not zero proves that the limit counts from the start of loading: 85 - 10 is
    // exactly 75, still uncapped, and the next frame is past it.
    p.started = 10;
    loading::advance(p, {0, 4, 0, 0, false, false}, 85.0f, 0.016f);
    EXPECT_EQ(p.shown, 5) << "exactly 75.0 s does not cap";
    loading::advance(p, {0, 4, 0, 0, false, false}, 85.016f, 0.016f);
    EXPECT_EQ(p.shown, 100);
}

TEST(LoadingReports, TheFirstThenEveryRiseOfFiveAndAlwaysTheLast) {
    struct Step {
        std::uint8_t shown;
        bool due;
    };
    LoadProgress p;
    // A rise is measured from the last report, not from the last frame: 29 is 4 above 25 and
    // waits, 30 is 5 above and goes. 100 is only 3 above 97 but is due as the last one, and just
    // once.
    for (const Step s : {Step{25, true}, Step{29, false}, Step{30, true}, Step{34, false}, Step{97, true},
                         Step{100, true}, Step{100, false}}) {
        p.shown = s.shown;
        EXPECT_EQ(loading::report_due(p), s.due) << int(s.shown);
        // The caller records what it sent. Without this the next step would still count as the
        // first report.
        if (loading::report_due(p)) p.reported = true, p.last_reported = p.shown;
    }
}

TEST(LoadingLift, TheTenthQuietFrameOrThreeSecondsPlayingAndNeverUnderAPreview) {
    struct Case {
        const char* what;
        std::vector<bool> compiling;  // per frame
        float dt;
        bool preview;
        int lifts_on;  // frame index, -1 never
    };
    const std::vector<bool> calm(40, false);
    std::vector<bool> busy(40, true);
    std::vector<bool> one(40, false);
    // Frame 5 breaks the run, so ten quiet frames are frames 6 to 15 and the lift falls on index
    // 15.
    one[5] = true;
    // Indices count from 0, so the tenth frame is 9. 24 frames of 0.125 s make 3 s, hence 23, and
    // 12 of 0.25 s make 3 s, hence 11; both steps are exact in binary, so the sum meets 3 without
    // rounding. The preview case passes both limits, with 40 quiet frames and 4 s, and still keeps
    // the veil.
    const std::vector<Case> cases{
        {"ten quiet frames", calm, 0.016f, false, 9},
        {"a compiling frame restarts the count", one, 0.016f, false, 15},
        {"three seconds while always compiling", busy, 0.125f, false, 23},
        {"a compiling frame does not restart the 3 s", one, 0.25f, false, 11},
        {"a preview keeps the veil", calm, 0.1f, true, -1},
    };
    for (const Case& c : cases) {
        LoadProgress p;
        p.shown = 100;
        int lifted = -1;
        for (int i = 0; i < 40 && lifted < 0; ++i)
            if (loading::lift_due(p, true, c.compiling[i], c.preview, c.dt)) lifted = i;
        EXPECT_EQ(lifted, c.lifts_on) << c.what;
    }
    // Below 100 %, or with no frames to play, the counts start again.
    LoadProgress p;
    p.shown = 100;
    // Nine quiet frames, one short of the lift, so the next call has something to clear.
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(loading::lift_due(p, true, false, false, 0.016f));
    EXPECT_FALSE(loading::lift_due(p, false, false, false, 0.016f));
    EXPECT_EQ(p.quiet_frames, 0u);
    EXPECT_EQ(p.playing, 0.0f);
}

TEST(LoadingBars, EachSeatShowsItsOwnShareAndTheServersByteIsClampedTo100) {
    client::net::MatchInfo info;
    info.seat = 2;
    // Pairs of seat and percentage. Seat 2 is the local one and carries a differing server value,
    // so the test can tell which source was used; seat 3 is left out.
    info.loading = {{0, 250}, {1, 40}, {2, 3}};
    LoadProgress p;
    p.shown = 61;
    EXPECT_EQ(loading::seat_percent(0, info, p, nullptr), 100);
    EXPECT_EQ(loading::seat_percent(1, info, p, nullptr), 40);
    EXPECT_EQ(loading::seat_percent(2, info, p, nullptr), 61) << "the local share, not the server's";
    EXPECT_EQ(loading::seat_percent(3, info, p, nullptr), 0) << "nothing reported";
    const loading::LoadingPreview preview{{10, 20}};
    EXPECT_EQ(loading::seat_percent(1, info, p, &preview), 20);
    // A preview replaces every other source, the local share included: seat 2 gives 0 here
    // although 61 is shown without it.
    EXPECT_EQ(loading::seat_percent(2, info, p, &preview), 0) << "beyond the preview";
}

// Fixture with the veil already up. Time comes from a hand-driven clock, so real time passing
// during a test cannot move anything. Neither the local seat 1 nor seat 3 has a reported share,
// which tests the two ways a seat can be without one.
struct Veil : Screens {
    engine::ManualSource clock;
    Veil() {
        w.resource_mut<engine::Time>()->set_source(clock.source());
        auto& info = w.resource_mut<client::net::MatchInfo>().get();
        info.seat = 1;
        info.lineup = {{0, "Ada", std::string("aldric"), false},
                       {1, "Bea", std::string("morvath"), false},
                       {2, "Bot 3", std::nullopt, true},
                       {3, "Bot 4", std::string("no_such_hero"), true}};
        info.loading = {{0, 250}, {2, 100}};
        Runner{ENGINE_SYSTEM(client::screens::loading::show), {}}(w);
    }
};

TEST(LoadingVeil, FourSeatsGiveFourCardsAndBarsWithTheHeroLinesAndTheTipInCapitals) {
    Veil v;
    ASSERT_EQ(v.with<loading::LoadingVeil>().size(), 1u);
    const engine::Entity root = v.with<loading::LoadingVeil>()[0];
    EXPECT_EQ(v.w.get<ui::GlobalZIndex>(root)->value, 400);
    EXPECT_EQ(v.with<loading::SeatBar>().size(), 4u);
    EXPECT_EQ(v.with<loading::SeatPercent>().size(), 4u);
    // The title and the line of players come first in the tree, so they are checked by position;
    // the rest is searched for.
    const auto words = v.texts(root);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], "THE HEROES GATHER");
    EXPECT_EQ(words[1], "Free for all  -  4 players");
    const auto& data = mini_game().world->data();
    auto has = [&](const std::string& s) { return std::find(words.begin(), words.end(), s) != words.end(); };
    EXPECT_TRUE(has(data.heroes.at("morvath").name));
    EXPECT_TRUE(has("No hero"));
    EXPECT_FALSE(has("no_such_hero")) << "a key the data lacks is no hero";
    EXPECT_TRUE(has("BOT"));
    // Counts the tips to prove that exactly one is shown.
    std::size_t tip = 0;
    for (const std::string& s : words)
        if (s.rfind("TIP  -  ", 0) == 0) {
            ++tip;
            EXPECT_EQ(s, ui::text::to_upper(s)) << "the tip's title in capitals";
        }
    EXPECT_EQ(tip, 1u);
    EXPECT_TRUE(v.w.has<LoadProgress>());

    // The bars: the server's 250 shows as a full bar and "100%".
    v.w.resource_mut<LoadProgress>()->shown = 42;
    Runner{ENGINE_SYSTEM(client::screens::loading::bars), {}}(v.w);
    // Joins two separate queries by seat, so each bar's width is compared together with the text
    // that belongs to it.
    std::map<int, std::pair<ui::Val, std::string>> seen;
    for (auto [bar, node] : v.w.query<const loading::SeatBar, const ui::Node>()) seen[bar.seat].first = node.width;
    for (auto [pct, text] : v.w.query<const loading::SeatPercent, const ui::text::Text>()) seen[pct.seat].second = text.text;
    EXPECT_EQ(seen[0], (std::pair{ui::Val::Percent(100), std::string("100%")}));
    EXPECT_EQ(seen[1], (std::pair{ui::Val::Percent(42), std::string("42%")}));
    EXPECT_EQ(seen[2], (std::pair{ui::Val::Percent(100), std::string("100%")}));
    EXPECT_EQ(seen[3], (std::pair{ui::Val::Percent(0), std::string("0%")}));
}

TEST(LoadingVeil, ARejoinIsTitledReturning) {
    client::net::MatchInfo info;
    info.rejoin = true;
    EXPECT_STREQ(loading::title(info), "RETURNING TO THE BATTLE");
    info.rejoin = false;
    EXPECT_STREQ(loading::title(info), "THE HEROES GATHER");
}

}  // namespace
