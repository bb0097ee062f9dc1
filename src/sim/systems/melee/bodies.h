// The fight's own view of the units round its targets: every unit's body
// radius, the units standing still (the bodies a walk must go round) bucket
// by bucket, and the units attacking each target. The neighbour index it is
// made from knows only where units are; what the melee searches weigh per
// body is kept here, worked out once per fight.
//
// Like the neighbour index, a snapshot: the index and the unit map it was
// built from must outlive it unchanged.
//
//   const melee::Bodies bodies = melee::Bodies::build(world, index);
//   bodies.visit_settled(centre, 6.0f, [&](UnitId id, const Unit& u, float radius, Vec2 at) { ... });
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "sim/ids.h"
#include "sim/spatial.h"
#include "sim/state/unit.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::melee {

class Bodies {
public:
    // Every unit of the index with its body radius from the game data.
    static Bodies build(const world::World& world, const spatial::SpatialIndex& index);

    const spatial::SpatialIndex& index() const { return *index_; }

    // Calls `fn(UnitId, const state::Unit&, float radius, Vec2 position)`
    // for every unit the index's `visit` hands out, in no particular order.
    template <class Fn>
    void visit(Vec2 point, float radius_m, Fn&& fn) const {
        index_->each_bucket_of(point, radius_m, [&](std::uint32_t b) {
            const auto [begin, end] = index_->entries_of(b);
            for (std::uint32_t i = begin; i < end; ++i) fn(index_->id_at(i), index_->unit_at(i), radii_[i], index_->position_at(i));
        });
    }

    // `visit` less the units walking somewhere (with a goal and not
    // engaged), which will have moved on by the time an attacker passes:
    // they are left out by lists made once, without reaching into them.
    template <class Fn>
    void visit_settled(Vec2 point, float radius_m, Fn&& fn) const {
        index_->each_bucket_of(point, radius_m, [&](std::uint32_t b) { settled_in(b, fn); });
    }

    // `visit_settled` over the buckets that hold some point of the box from
    // `lo` to `hi`, in no particular order: every such unit standing in the
    // box is handed out, and some near it.
    template <class Fn>
    void visit_settled_box(Vec2 lo, Vec2 hi, Fn&& fn) const {
        index_->each_bucket_of_box(lo, hi, [&](std::uint32_t b) { settled_in(b, fn); });
    }

    // The units `visit` would hand out whose `target` is `target`, in
    // ascending index order: a rule that cares only about the attackers of
    // one target need not walk the whole crowd round it.
    template <class Fn>
    void visit_targeting(Vec2 point, float radius_m, const state::Target& target, Fn&& fn) const {
        const spatial::SpatialIndex::Square sq = spatial::SpatialIndex::square(point, radius_m);
        if (sq.n < 0) return;
        const std::uint64_t key = target_key(target);
        auto it = std::lower_bound(by_target_.begin(), by_target_.end(), std::pair<std::uint64_t, std::uint32_t>{key, 0});
        for (; it != by_target_.end() && it->first == key; ++it) {
            const std::uint32_t i = it->second;
            const Vec2 at = index_->position_at(i);
            if (!sq.has(spatial::bucket_of(at))) continue;
            fn(index_->id_at(i), index_->unit_at(i), radii_[i], at);
        }
    }

private:
    // A unit standing still, with what the searches read of it side by side.
    struct Settled {
        ids::UnitId id;
        const state::Unit* unit = nullptr;
        float radius = 0;
        Vec2 at;
    };

    template <class Fn>
    void settled_in(std::uint32_t bucket, Fn& fn) const {
        for (std::uint32_t k = settled_begin_[bucket]; k < settled_begin_[bucket + 1]; ++k) {
            const Settled& s = settled_[k];
            fn(s.id, *s.unit, s.radius, s.at);
        }
    }

    static std::uint64_t target_key(const state::Target& t) {
        if (const auto* u = std::get_if<state::Target::Unit>(&t.value)) return std::uint64_t{u->id.value};
        return (std::uint64_t{1} << 32) | std::get<state::Target::Structure>(t.value).id.value;
    }

    const spatial::SpatialIndex* index_ = nullptr;
    // The body radius of each entry of the index.
    std::vector<float> radii_;
    // The entries whose unit is not walking somewhere (has no goal, or is
    // engaged), bucket by bucket in ascending entry order: bucket b's are
    // settled_[settled_begin_[b], settled_begin_[b + 1]). A crowd round a
    // fight is mostly attackers walking to their places.
    std::vector<Settled> settled_;
    std::vector<std::uint32_t> settled_begin_;
    // (target key, entry) for every unit with a target, ascending.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> by_target_;
};

}  // namespace sim::systems::melee
