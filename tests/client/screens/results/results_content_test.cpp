// What the results screen says, from ledgers and match facts built here:
// the outcome, match times, the overview's cells, the army and economy
// lines and the timeline's bars and moments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../net/net_fixture.h"
#include "client/screens/results/ink.h"
#include "client/screens/results/sheets/sheets.h"
#include "client/screens/results/timeline/timeline.h"

namespace {

using namespace client::screens::results;
using client::ledger::Ledger;
using client::net::MatchInfo;
using client::net::Outcome;

// The tests fill a match's facts and ledger by hand and ask the results functions for the text or
// numbers they would show. This fixture owns what an Ink is built from: seat 0 is the local
// player, seat 2 has no hero, and 20 ticks make a second. Tests edit the ledger or the facts, then
// usually call ink() again before the next question, so each answer reflects the latest edits.
struct Fixture {
    client::theme::chisel::Chisels chisels;
    client::screens::Fonts fonts;
    MatchInfo info;
    Ledger ledger;
    Fixture() {
        ledger.tick_rate = 20;
        info.seat = 0;
        info.lineup = {{0, "Ada", "aldric", false}, {1, "Bot 2", "morvath", true}, {2, "Bot 3", std::nullopt, true}};
    }
    Ink ink() const { return Ink{chisels, fonts, net_test::mini_game(), info, ledger}; }
};

TEST(ResultsOutcome, EachMatchEndReadsAsThePlayerSawIt) {
    struct Row {
        const char* name;
        // Two types share this name: unqualified, it is the network's outcome, brought in by the
        // using declaration above, while the screen's own needs its full name or the alias R.
        Outcome outcome;
        bool local_eliminated;
        client::screens::results::Outcome want;
    };
    using R = client::screens::results::Outcome;
    // The rows fix the precedence. A decided match without a winner is MatchOver even for an
    // eliminated player, and a winning seat gives Victory or Defeat. Only an undecided match looks
    // at the elimination, which turns Left into Defeat.
    const Row rows[] = {
        {"no winner, whatever the eliminations", Outcome::won_by(std::nullopt), true, R::MatchOver},
        {"the local seat won", Outcome::won_by(0), false, R::Victory},
        {"another seat won, the local never eliminated", Outcome::won_by(2), false, R::Defeat},
        {"left a running match", Outcome::undecided(), false, R::Left},
        {"eliminated, then left", Outcome::undecided(), true, R::Defeat},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.info.outcome = row.outcome;
        if (row.local_eliminated) f.ledger.eliminated[0] = 900;
        EXPECT_EQ(outcome_of(f.info, f.ledger), row.want);
    }
    EXPECT_EQ(colour(R::MatchOver), text_colour());
    EXPECT_EQ(title_size(R::Left), 40.0f);
    EXPECT_EQ(subtitle(R::Left), "Stats run until you left.");
    for (R o : {R::Victory, R::Defeat, R::MatchOver}) EXPECT_EQ(title_size(o), 58.0f);
}

TEST(ResultsTimes, MatchTimesAndTheBattleLength) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double rate;
        std::uint64_t ticks;
        const char* want;
    };
    // Minutes are not folded into hours, so 125 minutes and 7 seconds stay 125:07, and part
    // seconds are dropped: 1199 ticks at 20 are 59.95 seconds and read 00:59. A rate that is not a
    // number also counts as 1. The last row is the largest 64-bit count, whose remainder by 60 is
    // 15, so it must not wrap or round up.
    const Row rows[] = {
        {20, 0, "00:00"},
        {20, (125 * 60 + 7) * 20, "125:07"},
        {20, 100 * 60 * 20, "100:00"},
        {20, 59 * 20 + 19, "00:59"},
        {0.5, 75, "01:15"},  // a rate below 1 counts as 1
        {nan, 61, "01:01"},
        {1, std::numeric_limits<std::uint64_t>::max(), "307445734561825860:15"},
    };
    for (const Row& row : rows) {
        Fixture f;
        f.ledger.tick_rate = row.rate;
        EXPECT_EQ(f.ink().time(row.ticks), row.want) << row.ticks << " at " << row.rate;
    }

    Fixture f;
    f.ledger.last_tick = 5000;
    EXPECT_EQ(f.ink().battle_ticks(), 0u) << "no start recorded";
    f.ledger.started = 1000;
    EXPECT_EQ(f.ink().battle_ticks(), 4000u) << "no end: to the newest frame";
    f.ledger.finished = 3000;
    EXPECT_EQ(f.ink().battle_ticks(), 2000u);
    // Tick 400 lies before the start at 1000; the unsigned difference must stop at 0 instead of
    // wrapping to a huge time.
    EXPECT_EQ(f.ink().since_start(400), 0u);
}

TEST(ResultsOverview, ResultCellsLevelsAndSeatOrder) {
    Fixture f;
    f.info.outcome = Outcome::won_by(1);
    f.ledger.started = 100;
    f.ledger.finished = 9000;
    // Seat 1 is both winner and eliminated, to test which rule wins. Seat 2 fell at tick 2500,
    // 2400 ticks after the start at 100, which at 20 ticks a second is 120 seconds.
    f.ledger.eliminated = {{1, 500}, {2, 2500}};
    auto ink = f.ink();
    EXPECT_EQ(sheets::result_cell(ink, 1).text, "Winner") << "the winner rule comes first";
    EXPECT_EQ(sheets::result_cell(ink, 2).text, "Fell at 02:00");
    EXPECT_EQ(sheets::result_cell(ink, 3).text, "Standing at the end");

    Fixture left;
    left.ledger.left = true;
    auto lk = left.ink();
    EXPECT_EQ(sheets::result_cell(lk, 0).text, "Left the match");
    EXPECT_EQ(sheets::result_cell(lk, 1).text, "Still fighting");
    // An elimination outranks having left. No start is recorded, so the raw 40 ticks count and
    // give 2 seconds.
    left.ledger.eliminated[0] = 40;
    EXPECT_EQ(sheets::result_cell(left.ink(), 0).text, "Fell at 00:02");

    // Levels are shown from 1 up: a recorded 0 and a seat with no record both read 1.
    f.ledger.level_now = {{0, 0}, {1, 7}};
    EXPECT_EQ(sheets::shown_level(f.ink(), 0), 1u);
    EXPECT_EQ(sheets::shown_level(f.ink(), 1), 7u);
    EXPECT_EQ(sheets::shown_level(f.ink(), 2), 1u);
    EXPECT_EQ(level_name(0), "Level I");

    // The lineup is out of order and has seat 1 twice. Rows are sorted by seat, and the two
    // entries of equal seat keep their lineup order.
    f.info.lineup = {{3, "D", {}, true}, {1, "B", {}, true}, {1, "B2", {}, true}, {0, "A", {}, false}};
    std::vector<std::string> order;
    for (const auto& e : sheets::rows(f.ink())) order.push_back(e.name);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "B2", "D"}));
    // A seat outside the lineup falls back to its number counted from 1.
    EXPECT_EQ(f.ink().seat_name(9), "Player 10");
    EXPECT_EQ(f.ink().hero_name(std::string("aldric")), "Aldric");
    EXPECT_EQ(f.ink().hero_name(std::string("nobody")), "No hero");
}

TEST(ResultsSheets, KindsUpgradesRivalsAndNumbers) {
    Fixture f;
    // Eleven kinds plus the militia make twelve, and the list keeps ten. After the militia with 9
    // come the fives by name, so a to i fit, while j is cut despite its equal count and k with 1
    // is cut as well.
    for (char c = 'a'; c <= 'k'; ++c) f.ledger.spawned[std::string(1, c)] = c == 'k' ? 1 : 5;
    f.ledger.spawned["wk_militia"] = 9;
    const auto kinds = sheets::spawned_order(f.ink());
    ASSERT_EQ(kinds.size(), 10u);
    EXPECT_EQ(kinds[0], (std::pair<std::string, std::uint32_t>{"wk_militia", 9}));
    EXPECT_EQ(kinds[1].first, "a") << "equal counts by name";
    EXPECT_EQ(kinds[9].first, "i");
    EXPECT_EQ(sheets::kind_name(f.ink(), "wk_militia"), "Militia");
    EXPECT_EQ(sheets::kind_name(f.ink(), "ghost_kind"), "ghost_kind");

    f.ledger.started = 0;
    // Ten purchases one minute apart, with tiers cycling 0, 1, 2. The list shows nine, newest
    // first: the purchase of minute 9 leads with tier 0, minute 8 follows with tier 2, and the one
    // at minute 0 drops out.
    for (std::uint32_t i = 0; i < 10; ++i)
        f.ledger.bought.push_back({i == 9 ? "armor" : "no_such_line", i * 20 * 60, i % 3, sim::state::Shop::Armory});
    f.ledger.bought.back().shop = sim::state::Shop::Armory;
    const auto bought = sheets::upgrade_lines(f.ink());
    ASSERT_EQ(bought.size(), 9u);
    EXPECT_EQ(bought[0].label, "Armour   -  Armory") << "tier 0 has an empty numeral";
    EXPECT_EQ(bought[0].value, "09:00");
    // An upgrade the game does not know is shown by its raw name with the underscores turned into
    // spaces.
    EXPECT_EQ(bought[1].label, "no such line II  -  Armory");
    EXPECT_EQ(bought[8].value, "01:00");
    EXPECT_EQ(sheets::upgrade_name(f.ink(), sim::state::Shop::Workshop, "armor"), "armor") << "the other shop's line";

    // A rival gets a row when it appears in any of the three maps, with 0 for what is missing:
    // seat 2 is known only from losses. Kills without a seat go last, in a row that has no
    // buildings figure.
    f.ledger.kills = {{1, 4}, {std::nullopt, 7}};
    f.ledger.losses = {{2, 3}};
    f.ledger.razed = {{1, 2}};
    const auto rivals = sheets::rival_lines(f.ink());
    ASSERT_EQ(rivals.size(), 3u);
    EXPECT_EQ(rivals[0].label, "Bot 2");
    EXPECT_EQ(rivals[0].value, "slain 4, lost 0, buildings 2");
    EXPECT_EQ(rivals[1].value, "slain 0, lost 3, buildings 0");
    EXPECT_EQ(rivals[2].label, "Camps, guardians and bosses");
    EXPECT_EQ(rivals[2].value, "slain 7, lost 0");

    f.ledger.camp_gold = 1200;
    f.ledger.earned = 1200;
    f.ledger.spent = -40;
    const auto economy = sheets::economy_tiles(f.ink());
    EXPECT_EQ(economy[0].value, "1,200");
    EXPECT_EQ(economy[1].value, "0");
    EXPECT_EQ(economy[3].value, "1200");
    EXPECT_EQ(economy[5].value, "Level I");
    EXPECT_EQ(sheets::income_lines(f.ink())[3].value, "1200");
    // The temporary fixture lives until the end of the whole expression, so the Ink built from it
    // may be used here, though not kept beyond it.
    EXPECT_EQ(sheets::army_tiles(Fixture{}.ink())[0].value, "0");
}

TEST(ResultsTimeline, BarsScaleAndMoments) {
    using namespace timeline;
    auto samples = [](std::size_t n) {
        std::vector<client::ledger::Sample> out;
        for (std::size_t i = 0; i < n; ++i) out.push_back({i * 100, 0, 0, 1});
        return out;
    };
    EXPECT_TRUE(chosen(samples(0)).empty());
    EXPECT_EQ(chosen(samples(240)).size(), 240u);
    // Up to 240 samples each get a bar. One more makes the bars cover two samples each: 120 pairs
    // and a single one left over, 121 in all.
    EXPECT_EQ(chosen(samples(241)).size(), 121u);
    auto s = samples(241);
    // A bar stands for the sample with the largest army of its pair, and chosen returns that
    // sample's index: 5 against 5 takes the later, index 1, and 3 against 9 takes index 3.
    s[0].units = 5;
    s[1].units = 5;
    s[2].units = 3;
    s[3].units = 9;
    const auto bars = chosen(s);
    EXPECT_EQ(bars[0], 1u) << "the later of equal armies";
    EXPECT_EQ(bars[1], 3u);
    EXPECT_EQ(scale(Series::Army, samples(10), chosen(samples(10))), 1.0f);
    // Heights are fractions of the scale held between 0 and 1, so 250 of 100 fills the bar, and a
    // value that is not a number draws nothing.
    EXPECT_EQ(height(-30, 100), 0.0f);
    EXPECT_EQ(height(250, 100), 1.0f);
    EXPECT_EQ(height(std::nanf(""), 100), 0.0f);
    auto gold = samples(3);
    gold[1].gold = std::nanf("");
    gold[2].gold = 50;
    // The sample that is not a number is skipped when the largest gold is sought; otherwise it
    // could spoil the scale of the whole chart.
    EXPECT_EQ(scale(Series::Gold, gold, chosen(gold)), 50.0f);

    Fixture f;
    // Three moments share tick 600, so their order comes from their kind: level, then fall, then
    // purchase. The twelve levels added below start at tick 901 and so cannot come before the
    // first four.
    f.ledger.levels[0] = {{2, 600}, {3, 800}};
    f.ledger.eliminated = {{1, 600}};
    f.ledger.bought = {{"armor", 600, 1, sim::state::Shop::Armory}};
    for (std::uint64_t t = 1; t <= 12; ++t) f.ledger.levels[0].push_back({t + 3, 900 + t});
    const auto all = moments(f.ink());
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0].text, "You reached Level II");
    EXPECT_EQ(all[1].text, "Bot 2 fell");
    EXPECT_EQ(all[2].text, "Armour I bought");
    EXPECT_EQ(all[3].tick, 800u);
    EXPECT_EQ(f.ink().time(f.ink().since_start(600)), "00:30") << "raw ticks without a battle start";
}

}  // namespace
