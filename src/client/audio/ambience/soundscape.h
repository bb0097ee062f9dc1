// The ambience's memory of a battle: what the survey found around the
// battlefield and the smoothed level of each bed.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/vec2.h"

namespace client::audio::ambience {

enum class Bed : std::uint8_t { Forest, Water, Fire, Crystal, Night, Wind };
inline constexpr std::size_t bed_count = 6;

// The bed's own gain on top of the profile's.
float gain_of(Bed b);

// The bed kind of one bed sink.
struct BedPlayer {
    Bed bed = Bed::Forest;
    bool operator==(const BedPlayer&) const = default;
};

struct Soundscape {
    std::vector<sim::Vec2> water;
    std::vector<sim::Vec2> fires;
    std::vector<sim::Vec2> dens;
    std::vector<sim::Vec2> perches;  // sorted
    std::map<std::pair<std::int32_t, std::int32_t>, float> trees;
    std::map<Bed, float> levels;
    sim::Vec2 centre{0, 0};
    std::uint64_t rng = 0;
    float next_call = 0;
    bool surveyed = false;
};

}  // namespace client::audio::ambience
