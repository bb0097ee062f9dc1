#pragma once

// A structure's look as a small value: the tier its models show, how
// damaged it looks, how far its crown has risen and, for a gate, which of
// the gate towers beside it still stand. The building synchroniser compares
// the grade of every structure with last frame's and rebuilds the building
// when any field differs, so everything here is a pure function of the
// picture and the map, the same every time it is asked.
//
//     grades::Context at{scene.time, scene.structures.entries(), game.world->map().bases};
//     for (const auto& [id, view] : at.structures)
//         if (grades::of(at, view) != last[id]) rebuild(id);

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "protocol/frame.h"
#include "sim/ids.h"
#include "sim/map/map.h"

namespace client::battle::grades {

// The structures of the picture in ascending id order.
using Structures = std::span<const std::pair<sim::ids::StructureId, protocol::frame::StructureView>>;

// What grading reads beyond the structure itself.
struct Context {
    double time = 0;  // the picture's render time in (fractional) ticks
    Structures structures;
    std::span<const sim::map::Base> bases;  // seat order; a seat past the end has no base
};

// A gate tower standing at one of a gate's two post points.
struct Flank {
    sim::ids::StructureId id;
    std::uint8_t damage = 0;  // its damage stage, 0 once it has fallen
    bool operator==(const Flank&) const = default;
};

using Flanks = std::array<std::optional<Flank>, 2>;

struct Grade {
    Flanks sides;                      // gates only
    std::optional<std::string> crown;  // towers only: the crown's name
    std::uint8_t tier = 0;             // towers up to 2, gates up to 3, others 0
    std::uint8_t damage = 0;           // 0 to 2
    std::uint8_t build = 0;            // towers only: crown stage, 0 to 4 (4 finished)
    std::uint8_t fallen = 0;           // gates only: bit i set when spot i's tower fell
    bool operator==(const Grade&) const = default;
};

// The highest model tier of a tower and of a gate.
inline constexpr std::uint8_t top_tower_tier = 2;
inline constexpr std::uint8_t top_gate_tier = 3;

Grade of(const Context& at, const protocol::frame::StructureView& s);

// The model tiers: min(tier, 2) and min(tier, 3).
std::uint8_t works(const protocol::frame::StructureView& s);
std::uint8_t gate_works(const protocol::frame::StructureView& s);

// 0 for a fallen structure; for a standing one with hit share h (a maximum
// of 0 counts as 1), (h < 0.66) + (h < 0.33).
std::uint8_t damage_stage(const protocol::frame::StructureView& s);

// 0 without a crown under way; with one built from tick s to tick f and the
// render time as a whole tick r (saturated, negative as 0): while s < f and
// r < f, floor(max(r - s, 0) / (f - s) * 4); otherwise 4.
std::uint8_t crown_stage(double time, const protocol::frame::StructureView& s);

// A gate's fallen flank towers: bit i is set when a fallen gate tower of the
// gate's owner lies within 0.5 m of the base's gate post i. 0 when the owner
// has no base.
std::uint8_t fallen_towers(const Context& at, const protocol::frame::StructureView& gate);

// For each of the gate's two posts, the first gate tower of the same owner
// within 0.5 m of it, standing or not; none when there is no such tower or
// the owner has no base.
Flanks tower_wear(const Context& at, const protocol::frame::StructureView& gate);

// The model tier of the seat's first gate in id order, standing or not;
// none when the seat has no gate in the picture.
std::optional<std::uint8_t> gate_tier(Structures structures, std::uint8_t seat);

}  // namespace client::battle::grades
