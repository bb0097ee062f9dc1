// What the unit voices remember within a battle; the portrait reads the
// last line and when it was said.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/resource.h"
#include "sim/ids.h"

namespace client::audio::voices {

struct Spoken {
    bool mark_seen = false;
    float mark_at = 0;
    bool click_seen = false;
    float click_at = 0;
    bool streak_on = false;
    sim::ids::UnitId streak_unit;
    std::uint64_t streak = 0;
    float streak_at = 0;
    bool annoyed_once = false;
    float annoyed_at = 0;
    std::set<sim::ids::UnitId> previous;
    std::map<std::string, std::uint64_t, std::less<>> counters;
    std::optional<std::string> line;
    float said_at = 0;
};

// On entering a battle: nothing said yet.
void reset(engine::ResMut<Spoken> spoken);

}  // namespace client::audio::voices
