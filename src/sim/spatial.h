// Which units are near a point. Rule systems take a snapshot of the unit map
// when they start their work and ask it as often as they like; the snapshot
// is not updated when units move afterwards.
//
// Units are sorted into square buckets of 4 m. `near` answers with every
// unit of the buckets that can hold a point within the radius, with no
// distance test: callers measure the actual distances themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "sim/ids.h"
#include "sim/state/unit.h"
#include "sim/vec2.h"

namespace sim::spatial {

// A bucket's coordinates: floor(position / 4 m) on each axis, saturated to
// the i32 range (NaN gives 0).
struct BucketKey {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const BucketKey&) const = default;
};

BucketKey bucket_of(Vec2 position);

class SpatialIndex {
public:
    static constexpr float bucket_m = 4.0f;

    // Every unit goes into the bucket of its position, whatever its kind,
    // owner, health or state.
    static SpatialIndex build(const std::map<sim::ids::UnitId, sim::state::Unit>& units);

    // The units of the (2n + 1) x (2n + 1) buckets centred on the point's
    // bucket, n = ceil(radius_m / 4) saturated to i32 (NaN gives 0), in
    // ascending identifier order. A negative n gives nothing.
    std::vector<sim::ids::UnitId> near(Vec2 point, float radius_m) const;
    // The same into a caller's vector (cleared first), so a rule asking once
    // per unit per tick reuses one allocation.
    void near_into(Vec2 point, float radius_m, std::vector<sim::ids::UnitId>& out) const;

private:
    struct KeyHash {
        std::size_t operator()(const BucketKey& k) const {
            const auto packed = (std::uint64_t{static_cast<std::uint32_t>(k.x)} << 32) |
                                std::uint64_t{static_cast<std::uint32_t>(k.y)};
            return std::hash<std::uint64_t>{}(packed);
        }
    };

    // A bucket's units are ids_[begin, end), ascending. One flat array keeps
    // a build to a handful of allocations however many buckets there are.
    struct Bucket {
        BucketKey key;
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    // Buckets in the order their first unit was met; this order, not the
    // hash map's, is what a wide query walks.
    std::vector<Bucket> buckets_;
    std::vector<sim::ids::UnitId> ids_;
    // Bucket key -> position in `buckets_`. Looked up only, never walked.
    std::unordered_map<BucketKey, std::uint32_t, KeyHash> slot_unordered_;
};

}  // namespace sim::spatial
