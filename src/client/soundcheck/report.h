// The sound check's measure: one sample of the battle's sound mix per frame
// of its window, and the eight-line report made of them (how many sounds
// play, how loud the mix gets, how often the budget dropped a cue).
//
//   samples.push_back(client::soundcheck::sample_of(loudness, near));
//   const std::string text = client::soundcheck::report(samples, skipped_now, skipped_at_start);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/vec2.h"

namespace client::audio::battle {
struct Loudness;
}

namespace client::soundcheck {

struct Sample {
    std::uint64_t playing = 0;
    std::uint64_t combat = 0;
    std::uint64_t near = 0;  // units fighting near the centre
    float gain = 0;
    float din = 0;
    float flat = 0;  // the part of the gain that is not spatial
    friend bool operator==(const Sample&, const Sample&) = default;
};

Sample sample_of(const audio::battle::Loudness& loudness, std::uint64_t near);

// Whether a unit at `at` counts as fighting near `centre`: it has a target
// and stands at most 30 m away in the match plane.
bool fighting_near(sim::Vec2 at, bool has_target, sim::Vec2 centre);

// The report's text, eight lines each ended by a line feed. Medians at
// ⌊0.5 n⌋, the 95th percentile at ⌊0.95 n⌋, gains and din in IEEE total
// order; the loudest frame is the last of those with the greatest gain;
// cues skipped are `skipped_now` − `skipped_at_start`, 0 when the count went
// back (the loudness was reset); every figure is 0 without samples.
std::string report(const std::vector<Sample>& samples, std::uint64_t skipped_now, std::uint64_t skipped_at_start);

// When the own army is next ordered to the centre: more than 4 s after the
// last order, and only with a game link to send it through.
bool order_due(double now, double last_order, bool has_link);

}  // namespace client::soundcheck
