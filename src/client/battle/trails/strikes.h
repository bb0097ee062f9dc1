// The strikers waiting for a weapon-swing ribbon: the hit sparks append the
// unit that struck in melee, the weapon trails take them off the list.
#pragma once

#include "sim/ids.h"

#include <cstddef>
#include <vector>

namespace client::battle::trails {

struct Strikes {
    std::vector<sim::ids::UnitId> waiting;
    friend bool operator==(const Strikes&, const Strikes&) = default;
};

// A ribbon is only worth drawing for a recent swing, and nothing may take
// the list off for a whole match: past this many the oldest are dropped.
inline constexpr std::size_t strikes_kept = 256;

inline void note_strike(Strikes& strikes, sim::ids::UnitId striker) {
    if (strikes.waiting.size() >= strikes_kept)
        strikes.waiting.erase(strikes.waiting.begin(),
                              strikes.waiting.begin() + std::ptrdiff_t(strikes.waiting.size() - strikes_kept + 1));
    strikes.waiting.push_back(striker);
}

}  // namespace client::battle::trails
