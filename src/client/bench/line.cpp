/*
 * Turns raw frame times into the text of the bench file. line has stats sort a copy of the samples
 * and pick two ranks from it, and file_text joins the finished lines.
 */
#include "client/bench/line.h"

#include <algorithm>
#include <compare>

#include <fmt/format.h>

namespace client::bench {

// With n = 10, q = 0.5 gives index 5, the upper of the two middle values, and q = 0.95 gives 9.
std::size_t rank(double q, std::size_t n) {
    if (n == 0) return 0;
    const double at = q * static_cast<double>(n);
    // Truncated toward zero; a negative or NaN product is the first element.
    const std::size_t i = at > 0 ? static_cast<std::size_t>(at) : 0;
    return std::min(n - 1, i);
}

void sort_total(std::vector<double>& values) {
    // A plain less-than is no valid ordering for std::sort once a NaN is present; the total order
    // is.
    std::sort(values.begin(), values.end(), [](double a, double b) { return std::strong_order(a, b) < 0; });
}

Stats stats(std::vector<double> samples_ms) {
    if (samples_ms.empty()) return {};
    sort_total(samples_ms);
    const std::size_t n = samples_ms.size();
    return {samples_ms[rank(0.5, n)], samples_ms[rank(0.95, n)]};
}

std::string line(std::string_view look, std::string_view quality, const std::vector<double>& samples_ms,
                 std::optional<std::pair<std::uint32_t, std::uint32_t>> window, std::vector<double> units) {
    const Stats s = stats(samples_ms);
    // A median of 20 ms gives 50 fps; a zero or NaN median fails the test and gives 0.
    const double fps = s.median > 0 ? 1000.0 / s.median : 0.0;
    const std::string size = window ? fmt::format("{}x{}", window->first, window->second) : std::string("?");
    return fmt::format(
        "look {:<20} quality {:<6} {:>6.1f} fps median, {:>6.2f} ms median, {:>6.2f} ms at 95%, {} frames, {} px, {:.0f} units",
        look, quality, fps, s.median, s.p95, samples_ms.size(), size, stats(std::move(units)).median);
}

std::string file_text(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    // Added even for an empty list, which yields a single line feed.
    out += '\n';
    return out;
}

}  // namespace client::bench
