// The balance batch: medians and the summary on hand-made samples, the hero
// line-up, and batches over the default content and over stand-in per-seed
// functions (failures, faults, thread counts, seeds at the top of the range).
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "default_content.h"
#include "sim/play/balance.h"

namespace {

using sim::play::balance::BatchError;
using sim::play::balance::Sample;
using sim::play::balance::SampleResult;
using sim::game_match::SetupError;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();

// Same value, or both absent; NaN equals NaN of the same sign.
bool same(std::optional<float> a, std::optional<float> b) {
    if (!a || !b) return !a && !b;
    return std::bit_cast<std::uint32_t>(*a) == std::bit_cast<std::uint32_t>(*b) || *a == *b;
}

TEST(BalanceMedian, MiddleOfTheTotalOrder) {
    struct Case {
        const char* name;
        std::vector<float> values;
        std::optional<float> median;
    };
    const Case cases[] = {
        {"two values", {3, 1}, 2.0f},
        {"one value", {5}, 5.0f},
        {"none", {}, std::nullopt},
        {"odd count, unsorted", {9, -2, 4, 7, 1}, 4.0f},
        {"even count", {4, 1, 3, 2}, 2.5f},
        // NaN sorts after +inf and -NaN before -inf, so each moves the
        // middle one step instead of poisoning the result.
        {"NaN sorts last", {nan, 2, 1}, 2.0f},
        {"negative NaN sorts first", {2, -nan, 1}, 1.0f},
        {"only NaN", {nan}, nan},
        {"infinities", {std::numeric_limits<float>::infinity(), 1, -std::numeric_limits<float>::infinity()}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = sim::play::balance::median(c.values);
        EXPECT_TRUE(same(got, c.median)) << (got ? std::to_string(*got) : "absent");
    }
}

Sample hand_made(std::uint64_t seed, std::vector<float> xp, float minutes, bool finished,
                 std::optional<std::uint8_t> winner, std::optional<std::uint8_t> leader,
                 std::optional<float> first_fall) {
    return Sample{seed, std::move(xp), first_fall, minutes, winner, leader, finished};
}

TEST(BalanceSummarize, CountsSharesAndMedians) {
    const std::vector<Sample> samples{
        // A leader who won; exactly 60 minutes is not a long match.
        hand_made(0, {1, 1, 1, 1}, 60.0f, true, 2, 2, 10.0f),
        // A leader who lost; only two seats.
        hand_made(1, {3, 1}, 30.0f, true, 0, 1, 20.0f),
        // Finished without a winner: the leader did not win. Nobody earned
        // anything, so every share is 0, not NaN.
        hand_made(2, {0, 0, 0, 0}, 60.5f, true, std::nullopt, 0, std::nullopt),
        // Unfinished: long, and out of the forecast.
        hand_made(3, {2, 0, 2}, 45.0f, false, std::nullopt, 1, 5.0f),
        // Finished without a checkpoint leader: out of the forecast.
        hand_made(4, {1, 1, 1, 1}, 20.0f, true, 1, std::nullopt, std::nullopt),
    };
    const auto s = sim::play::balance::summarize(samples);
    EXPECT_EQ(s.samples, 5u);
    EXPECT_EQ(s.finished, 4u);
    ASSERT_TRUE(s.forecast);
    EXPECT_FLOAT_EQ(*s.forecast, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(s.long_share, 0.4f);
    ASSERT_EQ(s.xp_shares.size(), 4u);
    EXPECT_FLOAT_EQ(s.xp_shares[0], 0.35f);  // (.25 + .75 + 0 + .5 + .25) / 5
    EXPECT_FLOAT_EQ(s.xp_shares[1], 0.15f);
    EXPECT_FLOAT_EQ(s.xp_shares[2], 0.2f);
    EXPECT_FLOAT_EQ(s.xp_shares[3], 0.1f);  // seat 3 only in three samples
    EXPECT_FLOAT_EQ(s.spread, 0.2f);  // (0 + .5 + 0 + .5 + 0) / 5
    ASSERT_TRUE(s.median_minutes);
    EXPECT_FLOAT_EQ(*s.median_minutes, 45.0f);  // of 20, 30, 60, 60.5
    ASSERT_TRUE(s.median_first_fall);
    EXPECT_FLOAT_EQ(*s.median_first_fall, 10.0f);
}

TEST(BalanceSummarize, EmptyAndUndecidedBatches) {
    const auto empty = sim::play::balance::summarize({});
    EXPECT_EQ(empty, sim::play::balance::Summary{});
    EXPECT_TRUE(empty.xp_shares.empty());
    EXPECT_FALSE(empty.median_minutes || empty.forecast || empty.median_first_fall);

    // Nothing finished: every match is long, and there is nothing to forecast.
    const auto open = sim::play::balance::summarize({hand_made(0, {1, 3}, 10.0f, false, std::nullopt, 1, std::nullopt)});
    EXPECT_EQ(open.finished, 0u);
    EXPECT_FALSE(open.forecast);
    EXPECT_FALSE(open.median_minutes);
    EXPECT_EQ(open.long_share, 1.0f);
    EXPECT_EQ(open.spread, 0.5f);
}

// Wins are counted per seat and per hero of each line-up, an unfinished
// match counting as played and lost by everyone; the armies add up per hero.
TEST(BalanceSummarize, WinsPerSeatAndHeroArmiesAndUnfinishedSeeds) {
    Sample a = hand_made(7, {1, 1, 1, 1}, 30.0f, true, 2, std::nullopt, std::nullopt);
    a.heroes = {"abel", "bryn", "cora", "dane"};
    a.armies = {{{"north", 3}}, {{"south", 2}, {"", 1}}, {}, {{"north", 1}}};
    a.kinds = {{"pike", 4}, {"bow", 3}};
    a.late = 5;
    a.late_top = 2;
    Sample b = hand_made(3, {1, 1, 1, 1}, 60.0f, false, std::nullopt, std::nullopt, std::nullopt);
    b.heroes = {"bryn", "cora", "dane", "abel"};
    b.armies = {{{"south", 4}}, {}, {}, {{"north", 2}}};
    b.kinds = {{"pike", 6}};
    b.late = 1;
    Sample c = hand_made(1, {1, 1, 1, 1}, 20.0f, true, 0, std::nullopt, std::nullopt);
    c.heroes = {"cora", "dane", "abel", "bryn"};
    const auto s = sim::play::balance::summarize({a, b, c});

    using Wins = sim::play::balance::Wins;
    EXPECT_EQ(s.seat_wins, (std::vector<Wins>{{3, 1}, {3, 0}, {3, 1}, {3, 0}}));
    EXPECT_EQ(s.hero_wins, (std::map<std::string, Wins>{{"abel", {3, 0}}, {"bryn", {3, 0}}, {"cora", {3, 2}}, {"dane", {3, 0}}}));
    EXPECT_EQ(s.unfinished, (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(s.hero_armies.at("abel"), (std::map<std::string, std::uint64_t>{{"north", 5}}));
    EXPECT_EQ(s.hero_armies.at("bryn"), (std::map<std::string, std::uint64_t>{{"", 1}, {"south", 6}}));
    EXPECT_EQ(s.kinds, (std::map<std::string, std::uint64_t>{{"bow", 3}, {"pike", 10}}));
    EXPECT_EQ(s.late, 6u);
    EXPECT_EQ(s.late_top, 2u);
}

// Exact two-sided binomial p values, against a table worked out by hand
// and the symmetric cases.
TEST(BalanceBinomial, TwoSidedExactPValues) {
    struct Case {
        std::uint64_t k, n;
        double p, want;
    };
    const Case cases[] = {
        {5, 10, 0.5, 1.0},
        {0, 10, 0.5, 2.0 / 1024.0},
        {10, 10, 0.5, 2.0 / 1024.0},
        {1, 10, 0.5, 22.0 / 1024.0},
        // 0.75^4 = 0.3164 for none of four; 4 x 0.25 x 0.75^3 = 0.4219 for one:
        // two is 6 x 0.0625 x 0.5625 = 0.2109, three 0.0469, four 0.0039.
        {0, 4, 0.25, 0.31640625 + 0.2109375 + 0.046875 + 0.00390625},
        {3, 4, 0.25, 0.046875 + 0.00390625},
        {0, 0, 0.25, 1.0},
        {3, 2, 0.25, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(sim::play::balance::binomial_p(c.k, c.n, c.p), c.want, 1e-9) << c.k << " of " << c.n;
    // Far from an even share over many trials: tiny, but not zero.
    const double far = sim::play::balance::binomial_p(40, 64, 0.25);
    EXPECT_GT(far, 0.0);
    EXPECT_LT(far, 1e-9);
}

// The armies of a real match: every raised unit counted once by kind and
// once in its seat's army, the late ones a part of them.
TEST(BalanceSample, CountsTheUnitsEachSeatRaises) {
    auto s = sim::play::balance::sample(sim_test::default_data(), 2, 3.0f, 15.0f);
    ASSERT_TRUE(s) << s.error().message();
    EXPECT_EQ(s->heroes, sim::play::balance::line_up(sim_test::default_data(), 2));
    std::uint64_t by_kind = 0, by_army = 0;
    for (const auto& [kind, n] : s->kinds) by_kind += n;
    for (const auto& army : s->armies)
        for (const auto& [faction, n] : army) by_army += n;
    EXPECT_GT(by_kind, 0u);
    EXPECT_EQ(by_kind, by_army);
    EXPECT_EQ(s->late, 0u);  // three minutes never reach minute 20
}

TEST(BalanceLineUp, SeatsRotateThroughTheHeroesInNameOrder) {
    data::model::GameData data;
    for (const char* name : {"cora", "abel", "bryn"}) data.heroes[name];
    using Names = std::vector<std::string>;
    EXPECT_EQ(sim::play::balance::line_up(data, 0), (Names{"abel", "bryn", "cora", "abel"}));
    EXPECT_EQ(sim::play::balance::line_up(data, 1), (Names{"bryn", "cora", "abel", "bryn"}));
    // 2^64 - 1 is a multiple of 3: the rotation must not wrap through 0.
    EXPECT_EQ(sim::play::balance::line_up(data, top), (Names{"abel", "bryn", "cora", "abel"}));
    EXPECT_TRUE(sim::play::balance::line_up(data::model::GameData{}, 3).empty());
}

// One short match: three seconds of play, in which no seat can fall and
// nobody earns experience, so every seat ties at the checkpoint.
TEST(BalanceSample, CheckpointNamesALeaderOnlyWhenReached) {
    struct Case {
        const char* name;
        float checkpoint;
        std::optional<std::uint8_t> leader;
    };
    const Case cases[] = {
        {"inside the match: the tie goes to the later seat", 0.02f, 3},
        {"at the start", 0.0f, std::nullopt},
        {"after the end", 1.0f, std::nullopt},
        {"NaN", nan, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = sim::play::balance::sample(sim_test::default_data(), 5, 0.05f, c.checkpoint);
        ASSERT_TRUE(s) << s.error().message();
        EXPECT_EQ(s->seed, 5u);
        EXPECT_EQ(s->xp, (std::vector<float>{0, 0, 0, 0}));
        EXPECT_EQ(s->leader, c.leader);
        EXPECT_FLOAT_EQ(s->minutes, 0.05f);
        EXPECT_FALSE(s->finished);
        EXPECT_FALSE(s->first_fall);
    }
}

TEST(BalanceRun, ThreadCountDoesNotChangeTheSamples) {
    std::vector<std::pair<std::size_t, std::size_t>> told;
    const auto note = [&told](std::size_t done, std::size_t total) { told.emplace_back(done, total); };
    auto one = sim::play::balance::run(sim_test::default_data(), 3, 6, 0.05f, 0.02f, 1, note);
    auto four = sim::play::balance::run(sim_test::default_data(), 3, 6, 0.05f, 0.02f, 4);
    ASSERT_TRUE(one) << one.error().message();
    ASSERT_TRUE(four) << four.error().message();
    EXPECT_EQ(*one, *four);
    ASSERT_EQ(one->size(), 3u);
    for (std::size_t i = 0; i < one->size(); ++i) {
        EXPECT_EQ((*one)[i].seed, 3 + i);
        EXPECT_TRUE((*one)[i].leader);
    }
    const decltype(told) expected{{1, 3}, {2, 3}, {3, 3}};
    EXPECT_EQ(told, expected);
}

TEST(BalanceRun, MatchesThatCannotBeSetUpFailTheBatch) {
    data::model::GameData no_heroes = sim_test::default_data();
    no_heroes.heroes.clear();
    auto r = sim::play::balance::run(no_heroes, 0, 2, 0.05f, 0.02f, 2);
    ASSERT_FALSE(r);
    const auto* setup = std::get_if<SetupError>(&r.error().value);
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(std::holds_alternative<SetupError::HeroCount>(setup->value));
    EXPECT_EQ(r.error().message(), "expected one hero per seat (4), got 0");
}

// Stand-in matches: instant samples, so the tests are about the batch alone.
SampleResult instant(std::uint64_t seed) { return Sample{.seed = seed, .xp = {1, 2, 3, 4}}; }

TEST(BalanceRun, HandsOutEverySeedOnceToTheWorkers) {
    struct Case {
        const char* name;
        std::uint64_t first, end;
        std::size_t threads;
        std::size_t workers;  // distinct threads that played
    };
    const Case cases[] = {
        {"no seeds", 5, 5, 4, 0},
        {"end below first", 6, 5, 4, 0},
        {"no threads means one", 0, 6, 0, 1},
        {"one thread", 10, 14, 1, 1},
        // The counter stops at the end: handing out past it would wrap
        // around to seed 0.
        {"top of the range", top - 3, top, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mutex lock;
        std::multiset<std::uint64_t> played;
        std::set<std::thread::id> threads;
        const auto per_seed = [&](std::uint64_t seed) {
            const std::lock_guard<std::mutex> guard(lock);
            played.insert(seed);
            threads.insert(std::this_thread::get_id());
            return instant(seed);
        };
        std::multiset<std::uint64_t> wanted;
        for (std::uint64_t s = c.first; s < c.end; ++s) wanted.insert(s);
        // A seed handed out twice would keep the batch going: end it.
        const auto over = [&wanted](std::size_t done, std::size_t) {
            if (done > wanted.size()) throw std::runtime_error("more matches than seeds");
        };
        auto r = sim::play::balance::run(c.first, c.end, c.threads, per_seed, over);
        ASSERT_TRUE(r) << r.error().message();
        EXPECT_EQ(played, wanted);
        ASSERT_EQ(r->size(), wanted.size());
        auto it = wanted.begin();
        for (const Sample& s : *r) {
            EXPECT_EQ(s.seed, *it++);
        }
        if (c.workers > 0) {
            EXPECT_EQ(threads.size(), c.workers);
        }
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    }
}

TEST(BalanceRun, FirstFailureReportedWinsAfterEverySeedRan) {
    struct Case {
        const char* name;
        std::size_t threads;
        std::function<SampleResult(std::uint64_t)> per_seed;
        std::string message;
    };
    const Case cases[] = {
        {"set-up errors, the first appended wins", 1,
         [](std::uint64_t seed) -> SampleResult {
             if (seed == 2) return core::unexpected(SetupError{SetupError::UnknownHero{"zed"}});
             if (seed == 4) return core::unexpected(SetupError{SetupError::HeroCount{3}});
             return instant(seed);
         },
         "unknown hero zed"},
        // A fault in a worker thread would otherwise end the whole process.
        {"a worker throws", 4,
         [](std::uint64_t seed) -> SampleResult {
             if (seed == 3) throw std::runtime_error("out of paths");
             return instant(seed);
         },
         "seed 3: out of paths"},
        {"a worker throws something odd", 2,
         [](std::uint64_t seed) -> SampleResult {
             if (seed == 5) throw 42;
             return instant(seed);
         },
         "seed 5: an unknown fault"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> calls = 0;
        std::size_t last_done = 0;
        const auto counted = [&](std::uint64_t seed) {
            ++calls;
            return c.per_seed(seed);
        };
        auto r = sim::play::balance::run(0, 10, c.threads, counted,
                                   [&](std::size_t done, std::size_t) { last_done = done; });
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(), c.message);
        EXPECT_EQ(calls.load(), 10);
        EXPECT_EQ(last_done, 10u);
    }
}

TEST(BalanceRun, AFailingProgressCallbackStopsTheBatch) {
    std::atomic<int> calls = 0;
    auto r = sim::play::balance::run(
        0, 10, 1,
        [&](std::uint64_t seed) {
            ++calls;
            return instant(seed);
        },
        [](std::size_t done, std::size_t) {
            if (done == 2) throw std::runtime_error("the terminal went away");
        });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "recording seed 1 failed: the terminal went away");
    EXPECT_EQ(calls.load(), 2);
}

}  // namespace
