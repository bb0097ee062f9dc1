/*
 * Turns per-frame sound mix figures into text. Each figure is pulled out of the samples into a
 * sorted column of its own, and medians, percentiles and maxima are read from that column by
 * position. The loudest frame is searched for in the samples themselves, because sorted columns no
 * longer tell which values belonged to one frame. Nothing is kept between calls: the caller holds
 * the samples and both skip counts.
 */
#include "client/soundcheck/report.h"

#include <algorithm>
#include <compare>

#include <fmt/format.h>

#include "client/audio/battle/loudness.h"
#include "client/bench/line.h"

namespace client::soundcheck {

namespace {

constexpr float near_m = 30.0f;
constexpr double order_every_s = 4.0;

template <class T, class Less>
std::vector<T> sorted(const std::vector<Sample>& samples, T Sample::*field, Less less) {
    std::vector<T> out;
    out.reserve(samples.size());
    for (const Sample& s : samples) out.push_back(s.*field);
    std::sort(out.begin(), out.end(), less);
    return out;
}

template <class T>
T at(const std::vector<T>& sorted, double q) {
    // The empty test comes first, as no index is valid then. By the header's rule four samples
    // give index 2 for the median, the upper of the middle two.
    return sorted.empty() ? T{} : sorted[bench::rank(q, sorted.size())];
}

template <class T>
T largest(const std::vector<T>& sorted) {
    return sorted.empty() ? T{} : sorted.back();
}

// Plain `<` is no strict weak ordering once a NaN is present, and std::sort needs one; the total
// order places NaN as well.
bool total_less(float a, float b) { return std::strong_order(a, b) < 0; }

}  // namespace

Sample sample_of(const audio::battle::Loudness& loudness, std::uint64_t near) {
    // Filled by position: the first three fields share a type, so a swapped order would still
    // compile.
    return {loudness.playing, loudness.combat, near, loudness.gain, loudness.din, loudness.flat};
}

bool fighting_near(sim::Vec2 at, bool has_target, sim::Vec2 centre) {
    if (!has_target) return false;
    const float dx = at.x - centre.x, dy = at.y - centre.y;
    // Squares are compared, so no root is needed: an offset of (18, 24) gives 324 + 576 = 900,
    // which still counts.
    return dx * dx + dy * dy <= near_m * near_m;
}

std::string report(const std::vector<Sample>& samples, std::uint64_t skipped_now, std::uint64_t skipped_at_start) {
    const auto less = std::less<std::uint64_t>{};
    const auto near = sorted(samples, &Sample::near, less);
    const auto playing = sorted(samples, &Sample::playing, less);
    const auto combat = sorted(samples, &Sample::combat, less);
    const auto gain = sorted(samples, &Sample::gain, total_less);
    const auto din = sorted(samples, &Sample::din, total_less);
    // A gain of exactly 1.0 is not counted.
    const auto above = std::count_if(samples.begin(), samples.end(), [](const Sample& s) { return s.gain > 1.0f; });
    // The later of equal gains: a sample replaces the loudest so far unless
    // it is quieter in total order.
    const Sample* loudest = nullptr;
    for (const Sample& s : samples)
        if (!loudest || !total_less(s.gain, loudest->gain)) loudest = &s;
    const Sample top = loudest ? *loudest : Sample{};
    // The counts are unsigned, so a plain difference would wrap: 12 and 8 give 4, but 3 and 8 give
    // 0.
    const std::uint64_t skipped = skipped_now > skipped_at_start ? skipped_now - skipped_at_start : 0;
    return fmt::format(
        "frames {}\n"
        "units fighting near the camera: median {}, max {}\n"
        "sounds playing: median {}, max {}\n"
        "combat sounds: median {}, max {}\n"
        "mix gain: median {:.2f}, 95% {:.2f}, max {:.2f}, frames above 1.0: {}\n"
        "din level: median {:.2f}, max {:.2f}\n"
        "cues skipped by the budget: {}\n"
        "loudest frame: gain {:.2f}, of it flat (music, din, voices, interface) {:.2f}, {} sounds\n",
        samples.size(), at(near, 0.5), largest(near), at(playing, 0.5), largest(playing), at(combat, 0.5),
        largest(combat), at(gain, 0.5), at(gain, 0.95), largest(gain), above, at(din, 0.5), largest(din), skipped,
        top.gain, top.flat, top.playing);
}

bool order_due(double now, double last_order, bool has_link) { return has_link && now - last_order > order_every_s; }

}  // namespace client::soundcheck
