// The frame-time bench's figures: the median and 95th-percentile frame time
// of one render setting and the line that reports them, as the bench file
// holds them (one line per setting, each ended by a line feed).
//
//   const std::string l = client::bench::line("Painted", "High", samples_ms, std::pair{1280u, 720u});
//   const std::string text = client::bench::file_text({l0, l1, l2, l3});
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client::bench {

// The element at ⌊q × n⌋ (truncated, never past the last) of a list of n
// sorted values; 0 for an empty list.
std::size_t rank(double q, std::size_t n);

// Sorted ascending in IEEE total order (NaNs at the ends, -0 before +0).
void sort_total(std::vector<double>& values);

struct Stats {
    double median = 0;  // milliseconds
    double p95 = 0;     // milliseconds
    friend bool operator==(const Stats&, const Stats&) = default;
};
// Both 0 without samples.
Stats stats(std::vector<double> samples_ms);

// "look {:<20} quality {:<6} {:>6.1} fps median, {:>6.2} ms median,
// {:>6.2} ms at 95%, {} frames, {} px, {} units" with the frames per second
// of the median (0 unless it is positive), the window's physical size as
// "{w}x{h}", or "?" when there is not exactly one window, and the median
// count of units in the battle over the measured frames (a frame time means
// little without the size of the battle it drew).
std::string line(std::string_view look, std::string_view quality, const std::vector<double>& samples_ms,
                 std::optional<std::pair<std::uint32_t, std::uint32_t>> window, std::vector<double> units = {});

// The lines joined by line feeds, with one after the last.
std::string file_text(const std::vector<std::string>& lines);

}  // namespace client::bench
