#include "sim/spatial.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/num.h"

namespace sim::spatial {

namespace {

using sim::ids::UnitId;

constexpr float inverse_bucket_m = 0.25f;
// Up to this many results a straight insertion sort beats the general sort.
constexpr std::size_t insertion_sort_max = 20;

void sort_ascending(std::vector<UnitId>& ids) {
    if (ids.size() <= insertion_sort_max) {
        for (std::size_t i = 1; i < ids.size(); ++i) {
            const UnitId v = ids[i];
            std::size_t j = i;
            for (; j > 0 && v < ids[j - 1]; --j) ids[j] = ids[j - 1];
            ids[j] = v;
        }
    } else {
        std::sort(ids.begin(), ids.end());
    }
}

bool within(std::int32_t a, std::int32_t centre, std::int32_t n) {
    const std::int64_t d = std::int64_t{a} - std::int64_t{centre};
    return d >= -std::int64_t{n} && d <= std::int64_t{n};
}

}  // namespace

BucketKey bucket_of(Vec2 position) {
    return BucketKey{core::num::sat_cast<std::int32_t>(std::floor(position.x * inverse_bucket_m)),
                     core::num::sat_cast<std::int32_t>(std::floor(position.y * inverse_bucket_m))};
}

SpatialIndex SpatialIndex::build(const std::map<UnitId, sim::state::Unit>& units) {
    SpatialIndex index;
    index.slot_unordered_.reserve(units.size());
    // Each unit's bucket, in ascending identifier order.
    std::vector<std::pair<std::uint32_t, UnitId>> placed;
    placed.reserve(units.size());
    for (const auto& [id, unit] : units) {
        const BucketKey key = bucket_of(unit.position);
        const auto [it, fresh] =
            index.slot_unordered_.try_emplace(key, static_cast<std::uint32_t>(index.buckets_.size()));
        if (fresh) index.buckets_.push_back(Bucket{key, 0, 0});
        ++index.buckets_[it->second].end;  // a count until the offsets are laid out
        placed.emplace_back(it->second, id);
    }
    std::uint32_t offset = 0;
    for (Bucket& b : index.buckets_) {
        const std::uint32_t count = b.end;
        b.begin = offset;
        b.end = offset;
        offset += count;
    }
    // Filling in ascending identifier order leaves every bucket sorted.
    index.ids_.resize(units.size());
    for (const auto& [slot, id] : placed) index.ids_[index.buckets_[slot].end++] = id;
    return index;
}

std::vector<UnitId> SpatialIndex::near(Vec2 point, float radius_m) const {
    std::vector<UnitId> out;
    near_into(point, radius_m, out);
    return out;
}

void SpatialIndex::near_into(Vec2 point, float radius_m, std::vector<UnitId>& out) const {
    out.clear();
    const std::int32_t n = core::num::sat_cast<std::int32_t>(std::ceil(radius_m * inverse_bucket_m));
    if (n < 0 || buckets_.empty()) return;
    const BucketKey centre = bucket_of(point);

    // A huge radius (up to infinity, which saturates n to the i32 maximum)
    // would mean billions of lookups; once the square holds more buckets
    // than exist, testing each existing bucket gives the same set far
    // cheaper.
    const std::uint64_t side = 2 * static_cast<std::uint64_t>(n) + 1;
    if (side > buckets_.size() || side * side > buckets_.size()) {
        for (const Bucket& b : buckets_) {
            if (within(b.key.x, centre.x, n) && within(b.key.y, centre.y, n)) {
                out.insert(out.end(), ids_.begin() + b.begin, ids_.begin() + b.end);
            }
        }
    } else {
        // Neighbour coordinates are formed in 64 bits: next to a saturated
        // bucket they step outside the i32 range, where no bucket can be.
        constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
        for (std::int64_t dy = -n; dy <= n; ++dy) {
            const std::int64_t y = std::int64_t{centre.y} + dy;
            if (y < lo || y > hi) continue;
            for (std::int64_t dx = -n; dx <= n; ++dx) {
                const std::int64_t x = std::int64_t{centre.x} + dx;
                if (x < lo || x > hi) continue;
                const auto it = slot_unordered_.find(
                    BucketKey{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
                if (it == slot_unordered_.end()) continue;
                const Bucket& b = buckets_[it->second];
                out.insert(out.end(), ids_.begin() + b.begin, ids_.begin() + b.end);
            }
        }
    }
    sort_ascending(out);
}

}  // namespace sim::spatial
