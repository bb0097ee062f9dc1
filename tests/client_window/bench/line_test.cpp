/*
 * Checks the text the bench reports, from raw frame times to the finished file. The statistics
 * pick samples by rank from a sorted list; line() formats them with the look, the quality, the
 * window size and the unit count, and file_text() joins the lines. Expected strings are compared
 * exactly or against one pattern, so a change to the format must be made here too.
 */
#include "client/bench/line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "client/sheet/match.h"
#include "engine/app.h"
#include "render/window.h"

namespace {

using client::bench::line;

// The line a bench file holds, as a user or a script reads it back.
const std::regex line_form(
    R"(look .{20,} quality .{6,} +[0-9.]+ fps median, +[0-9.]+ ms median, +[0-9.]+ ms at 95%, [0-9]+ frames, ([0-9]+x[0-9]+|\?) px, [0-9]+ units)");

TEST(BenchLine, MedianAndNinetyFifthArePickedByTruncatedRank) {
    // 600 frames of 1 ... 600 ms, shuffled: the median is at index 300.
    std::vector<double> samples;
    // 7919 shares no factor with 600, so the remainders take each value from 0 to 599 once and the
    // samples are exactly 1 to 600.
    for (int i = 600; i >= 1; --i) samples.push_back((i * 7919) % 600 + 1);
    const auto s = client::bench::stats(samples);
    EXPECT_EQ(s.median, 301.0);
    EXPECT_EQ(s.p95, 571.0);

    struct Case {
        double q;
        std::size_t n, at;
    };
    // The rank is q times n cut down to a whole number and capped at the last index: 0.5 of 101
    // gives 50, and 1.0 of 10 gives 9, not 10. An empty list gives 0.
    for (const Case& c : {Case{0.5, 600, 300}, Case{0.95, 600, 570}, Case{0.5, 1, 0}, Case{0.95, 1, 0},
                          Case{0.95, 100, 95}, Case{0.5, 101, 50}, Case{0.95, 0, 0}, Case{1.0, 10, 9}})
        EXPECT_EQ(client::bench::rank(c.q, c.n), c.at) << c.q << " of " << c.n;

    EXPECT_EQ(client::bench::stats({}), (client::bench::Stats{0, 0}));
    // Total order: a NaN sorts above every number and -0 below +0.
    std::vector<double> odd{std::numeric_limits<double>::quiet_NaN(), 2.0, -0.0, 0.0, 1.0};
    // Plain less-than is no valid ordering for std::sort once a NaN is present, hence a sort of
    // its own.
    client::bench::sort_total(odd);
    EXPECT_TRUE(std::signbit(odd[0]));
    EXPECT_EQ(odd[3], 2.0);
    EXPECT_TRUE(std::isnan(odd[4]));
}

TEST(BenchLine, LineFormatGolden) {
    std::vector<double> samples(600, 16.0);
    samples[599] = 40.0;
    // Sorted, the indices 0 to 569 hold 16.0 and index 570 is the first 20.5, exactly the one
    // picked for 95%. The median of 16 ms gives 1000 / 16 = 62.5 fps.
    for (int i = 570; i < 599; ++i) samples[i] = 20.5;
    // The unit counts sort to 2, 480, 500, 520, and rank 0.5 of 4 is index 2, so the line says
    // 500.
    const std::string painted = line("Painted", "High", samples, std::pair{1280u, 720u}, {480, 520, 500, 2});
    EXPECT_EQ(painted,
              "look Painted              quality High     62.5 fps median,  16.00 ms median,  20.50 ms at 95%, 600 "
              "frames, 1280x720 px, 500 units");
    EXPECT_TRUE(std::regex_match(painted, line_form)) << painted;

    // A name over 20 characters is written whole and pushes the rest right.
    const std::string long_name = line("Warm sun, cool shade and more", "Low", samples, std::pair{1u, 2u});
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(long_name.rfind("look Warm sun, cool shade and more quality Low    ", 0), 0u) << long_name;
    EXPECT_TRUE(std::regex_match(long_name, line_form)) << long_name;

    // Without exactly one window the size is a question mark.
    const std::string unknown = line("Arena", "Medium", samples, std::nullopt);
    EXPECT_EQ(unknown.substr(unknown.size() - 15), ", ? px, 0 units");
    EXPECT_TRUE(std::regex_match(unknown, line_form)) << unknown;

    // No samples: zeros and no division by zero.
    EXPECT_EQ(line("Painted", "Low", {}, std::pair{8u, 6u}),
              "look Painted              quality Low       0.0 fps median,   0.00 ms median,   0.00 ms at 95%, 0 "
              "frames, 8x6 px, 0 units");
}

TEST(BenchLine, TheSizeColumnIsTheOneWindowsPhysicalSize) {
    engine::App app;
    auto size = [&] { return client::sheet::match::window_size(app.world()); };
    EXPECT_EQ(size(), std::nullopt);
    const engine::Entity first = app.world().spawn();
    app.world().insert(first, ::render::Window{1280, 720});
    EXPECT_EQ(size(), (std::pair{1280u, 720u}));
    const engine::Entity second = app.world().spawn();
    app.world().insert(second, ::render::Window{640, 360});
    // A second window makes the size ambiguous, so none is given rather than the first one's.
    EXPECT_EQ(size(), std::nullopt);
    const std::string two = line("Painted", "Low", {16.0}, size());
    EXPECT_EQ(two.substr(two.size() - 14), " ? px, 0 units") << two;
}

TEST(BenchLine, TheFileEndsEveryLineWithALineFeed) {
    EXPECT_EQ(client::bench::file_text({"a", "b", "c", "d"}), "a\nb\nc\nd\n");
    // The last line feed is written even when there are no lines.
    EXPECT_EQ(client::bench::file_text({}), "\n");
}

}  // namespace
