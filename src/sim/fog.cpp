#include "sim/fog.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "core/num.h"
#include "sim/forest.h"
#include "sim/map/geometry.h"
#include "sim/rules/heroes.h"

namespace sim::fog {

namespace {

using data::model::progression::CardStat;
using state::StructureKind;

// floor(v / 24) saturated to i32, NaN giving 0.
std::int32_t cell_coordinate(float v) { return core::num::sat_cast<std::int32_t>(std::floor(v / cell_m)); }

std::uint64_t key(std::int64_t column, std::int64_t row) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(column)) << 32) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(row));
}

std::int64_t column_of(std::uint64_t key) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32)); }
std::int64_t row_of(std::uint64_t key) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(key)); }

bool in_i32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

bool covers(const Source& s, Vec2 point) { return map::geometry::length(point - s.centre) <= s.radius_m; }

float structure_sight(const data::model::GameData& data, StructureKind kind) {
    const auto& s = data.structures;
    switch (kind) {
        case StructureKind::Tower:
            return s.tower.stats.los_m;
        case StructureKind::Gate:
            return s.gate.stats.los_m;
        case StructureKind::Wonder:
            return s.wonder.stats.los_m;
        case StructureKind::Pillar:
            return s.pillar.stats.los_m;
        case StructureKind::GateTower:
            return s.gate_tower.stats.los_m;
    }
    return 0.0f;
}

// The watch fortifications raise the sight of the defences only.
bool watches(StructureKind kind) {
    return kind == StructureKind::Tower || kind == StructureKind::Gate || kind == StructureKind::GateTower;
}

}  // namespace

Observers Observers::of(const world::World& world, const state::State& state, std::uint8_t seat) {
    const auto& data = world.data();
    std::vector<Source> sources;
    for (const auto& [id, unit] : state.units) {
        if (unit.owner.seat != seat) continue;
        const auto* def = world.facts(unit.kind).def;
        if (!def) continue;
        float radius = def->stats.los_m;
        if (unit.in_woods) radius = radius + rules::heroes::bonus(data, state, unit, CardStat::WoodsSight);
        sources.push_back({unit.position, radius});
    }
    // Looked up once: the fortification total is the same for every defence.
    std::optional<float> watch;
    for (const auto& [id, s] : state.structures) {
        if (s.seat != seat || !s.standing) continue;
        float radius = structure_sight(data, s.kind);
        if (watches(s.kind)) {
            if (!watch) watch = rules::heroes::fortified(data, state, seat, rules::heroes::Pick::TowerSight);
            radius = radius + *watch;
        }
        sources.push_back({s.position, radius});
    }
    for (const state::Reveal& r : state.reveals)
        if (r.seat == seat && r.until > state.tick) sources.push_back({r.at, r.radius_m});
    for (const state::PlayerState& p : state.players) {
        if (p.seat != seat) continue;
        if (p.centre_sight_until > state.tick)
            sources.push_back({world.map().centre, world.map().centre_zone_radius_m});
        break;
    }

    Observers out;
    float largest = 0.0f;
    for (const Source& s : sources) largest = core::num::fmax(largest, s.radius_m);
    out.reach_ = core::num::sat_cast<std::int32_t>(std::ceil(largest / cell_m));
    for (const Source& s : sources)
        out.cells_[key(cell_coordinate(s.centre.x), cell_coordinate(s.centre.y))].push_back(s);
    return out;
}

Observers Observers::everything() {
    Observers out;
    out.all_ = true;
    return out;
}

bool Observers::sees(Vec2 point) const {
    if (all_) return true;
    if (cells_.empty()) return false;
    const std::int64_t cx = cell_coordinate(point.x);
    const std::int64_t cy = cell_coordinate(point.y);
    const std::int64_t reach = reach_;
    const std::uint64_t side = 2 * static_cast<std::uint64_t>(reach) + 1;
    const std::uint64_t filled = cells_.size();
    // A huge radius (an infinite one from bad data) would make the square of
    // cells around the point astronomically large; past the number of filled
    // cells it is cheaper, and gives the same answer, to walk those instead.
    if (side > filled || side * side > filled) {
        for (const auto& [k, list] : cells_) {
            if (std::abs(column_of(k) - cx) > reach || std::abs(row_of(k) - cy) > reach) continue;
            for (const Source& s : list)
                if (covers(s, point)) return true;
        }
        return false;
    }
    for (std::int64_t i = -reach; i <= reach; ++i) {
        const std::int64_t c = cx + i;
        // Cells beyond the i32 range hold nothing: source cells saturate.
        if (!in_i32(c)) continue;
        for (std::int64_t j = -reach; j <= reach; ++j) {
            const std::int64_t r = cy + j;
            if (!in_i32(r)) continue;
            const auto it = cells_.find(key(c, r));
            if (it == cells_.end()) continue;
            for (const Source& s : it->second)
                if (covers(s, point)) return true;
        }
    }
    return false;
}

bool Observers::spots(const state::State& state, const state::Unit& unit, std::uint8_t seat) const {
    if (unit.owner.seat == seat) return true;
    if (all_) return true;
    if (!sees(unit.position)) return false;
    if (!unit.in_woods) return true;
    if (unit.revealed_until > state.tick) return true;
    return (unit.detected_by & forest::party_bit(ids::Owner::of_seat(seat))) != 0;
}

Sight sight(const world::World& world, const state::State& state, std::uint8_t seat) {
    const Observers eyes = Observers::of(world, state, seat);
    Sight out;
    for (const auto& [id, unit] : state.units)
        if (eyes.spots(state, unit, seat)) out.units.insert(out.units.end(), id);
    if (seat < state.remembered.size()) out.remembered = state.remembered[seat];
    for (const auto& [id, s] : state.structures) {
        if (s.seat == seat || !s.fogged || eyes.sees(s.position) || out.remembered.contains(id))
            out.structures.insert(out.structures.end(), id);
    }
    return out;
}

}  // namespace sim::fog
