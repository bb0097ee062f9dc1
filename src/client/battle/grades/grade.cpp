/*
 * Derives how a structure should look from the frame's view of it: tier, damage, crown progress
 * and, for a gate, the state of its two flanking towers. `of` is the entry that gathers these by
 * kind. Flanking towers are not linked to their gate in the data, so they are found by owner, kind
 * and closeness to the posts of the owner's base. Everything is worked out afresh from the
 * arguments.
 */
#include "client/battle/grades/grade.h"

#include <algorithm>
#include <cmath>

#include "core/num.h"

namespace client::battle::grades {

using protocol::frame::StructureView;
using sim::state::StructureKind;

namespace {

// A gate tower belongs to a post when it stands this close to it; the map
// puts them exactly there, the centimetre positions of the frame a little off.
constexpr float post_reach_m = 0.5f;

// Null for a seat beyond the known bases; callers then report no flanking towers.
const sim::map::Base* base_of(const Context& at, std::uint8_t seat) {
    return seat < at.bases.size() ? &at.bases[seat] : nullptr;
}

// Frame positions are centimetres and posts metres. Comparing squares avoids the root.
bool at_post(const StructureView& s, sim::Vec2 post) {
    const float dx = static_cast<float>(s.pos.x) / 100.0f - post.x;
    const float dy = static_cast<float>(s.pos.y) / 100.0f - post.y;
    return dx * dx + dy * dy <= post_reach_m * post_reach_m;
}

bool flank_of(const StructureView& s, std::uint8_t owner, sim::Vec2 post) {
    return s.kind == StructureKind::GateTower && s.owner == owner && at_post(s, post);
}

}  // namespace

std::uint8_t works(const StructureView& s) { return std::min(s.grade, top_tower_tier); }

std::uint8_t gate_works(const StructureView& s) { return std::min(s.grade, top_gate_tier); }

// Stages are 0, 1 below 66 % and 2 below 33 %: 50 of 100 hit points gives 1, 20 gives 2. A fallen
// structure gives 0, so the stage alone cannot tell it from an intact one.
std::uint8_t damage_stage(const StructureView& s) {
    if (!s.standing) return 0;
    // A maximum of 0 is read as 1 to avoid dividing by zero.
    const float most = static_cast<float>(std::max<std::uint16_t>(s.max_hp, 1));
    const float h = static_cast<float>(s.hp) / most;
    return static_cast<std::uint8_t>((h < 0.66f ? 1 : 0) + (h < 0.33f ? 1 : 0));
}

// 0 without a crown, 0 to 3 while it is being built, 4 once ready. Started at 100 and ready at
// 200, time 150 gives share 0.5 and stage 2.
std::uint8_t crown_stage(double time, const StructureView& s) {
    if (!s.crown) return 0;
    const std::uint64_t r = core::num::sat_cast<std::uint64_t>(time);
    const std::uint64_t start = s.crown->started;
    const std::uint64_t finish = s.crown->ready;
    // An empty or reversed span counts as finished, which also keeps the divisor below above zero.
    if (!(start < finish && r < finish)) return 4;
    // The values are unsigned, so a time before the start must be caught here or the difference
    // would wrap.
    const std::uint64_t done = r > start ? r - start : 0;
    const double share = static_cast<double>(done) / static_cast<double>(finish - start);
    return core::num::sat_cast<std::uint8_t>(std::floor(share * 4.0));
}

// Bit 0 stands for the first post and bit 1 for the second, so both down gives 3. A post with no
// matching tower leaves its bit clear.
std::uint8_t fallen_towers(const Context& at, const StructureView& gate) {
    const sim::map::Base* base = base_of(at, gate.owner);
    if (base == nullptr) return 0;
    std::uint8_t bits = 0;
    for (std::size_t spot = 0; spot < 2; ++spot) {
        for (const auto& [id, s] : at.structures) {
            if (!s.standing && flank_of(s, gate.owner, base->gate_towers[spot])) {
                bits |= static_cast<std::uint8_t>(1u << spot);
                break;
            }
        }
    }
    return bits;
}

Flanks tower_wear(const Context& at, const StructureView& gate) {
    Flanks out;
    const sim::map::Base* base = base_of(at, gate.owner);
    if (base == nullptr) return out;
    for (std::size_t spot = 0; spot < 2; ++spot) {
        for (const auto& [id, s] : at.structures) {
            // Takes the first tower at the post, standing or not. A fallen one reports stage 0,
            // and fallen_towers is what marks it as down; a post without a tower keeps its default
            // entry.
            if (flank_of(s, gate.owner, base->gate_towers[spot])) {
                out[spot] = Flank{id, damage_stage(s)};
                break;
            }
        }
    }
    return out;
}

// The first gate found for the seat decides; none is different from a gate of tier 0.
std::optional<std::uint8_t> gate_tier(Structures structures, std::uint8_t seat) {
    for (const auto& [id, s] : structures) {
        if (s.kind == StructureKind::Gate && s.owner == seat) return gate_works(s);
    }
    return std::nullopt;
}

Grade of(const Context& at, const StructureView& s) {
    Grade g;
    g.damage = damage_stage(s);
    switch (s.kind) {
        case StructureKind::Tower:
            g.tier = works(s);
            if (s.crown) g.crown = s.crown->crown;
            g.build = crown_stage(at.time, s);
            break;
        case StructureKind::Gate:
            g.tier = gate_works(s);
            g.fallen = fallen_towers(at, s);
            g.sides = tower_wear(at, s);
            break;
        // These kinds carry only the damage stage set above; the other fields keep their defaults.
        case StructureKind::Wonder:
        case StructureKind::Pillar:
        case StructureKind::GateTower:
            break;
    }
    return g;
}

}  // namespace client::battle::grades
