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

// Up to this many results a straight insertion sort beats the general sort.
constexpr std::size_t insertion_sort_max = 20;
// The dense bucket table may always take this many cells.
constexpr std::int64_t dense_floor = 4096;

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

}  // namespace

SpatialIndex SpatialIndex::build(const std::map<UnitId, sim::state::Unit>& units) {
    SpatialIndex index;
    // Each unit's bucket key, in ascending identifier order.
    struct Placed {
        BucketKey key;
        std::uint32_t slot;
        UnitId id;
        const sim::state::Unit* unit;
    };
    std::vector<Placed> placed;
    placed.reserve(units.size());
    for (const auto& [id, unit] : units) placed.push_back(Placed{bucket_of(unit.position), 0, id, &unit});

    // The dense table, when the box of occupied buckets is small: at most a
    // few cells per unit, with a floor so that small crowds on a map always
    // get one. It then also hands out the slots, in the order buckets are
    // first met, and the hash map stays empty: it is only asked when there
    // is no table.
    bool dense = false;
    if (!placed.empty()) {
        std::int64_t x0 = placed.front().key.x;
        std::int64_t x1 = x0;
        std::int64_t y0 = placed.front().key.y;
        std::int64_t y1 = y0;
        for (const Placed& p : placed) {
            x0 = std::min<std::int64_t>(x0, p.key.x);
            x1 = std::max<std::int64_t>(x1, p.key.x);
            y0 = std::min<std::int64_t>(y0, p.key.y);
            y1 = std::max<std::int64_t>(y1, p.key.y);
        }
        const std::int64_t w = x1 - x0 + 1;
        const std::int64_t h = y1 - y0 + 1;
        const std::int64_t most = std::max<std::int64_t>(dense_floor, 8 * static_cast<std::int64_t>(units.size()));
        if (w <= most && h <= most && w * h <= most) {
            dense = true;
            index.dense_.assign(static_cast<std::size_t>(w * h), no_slot);
            index.dense_x_ = x0;
            index.dense_y_ = y0;
            index.dense_w_ = w;
            index.dense_h_ = h;
        }
    }
    if (!dense) index.slot_unordered_.reserve(units.size());
    for (Placed& p : placed) {
        std::uint32_t* slot;
        if (dense) {
            slot = &index.dense_[static_cast<std::size_t>((p.key.y - index.dense_y_) * index.dense_w_ +
                                                          (p.key.x - index.dense_x_))];
        } else {
            slot = &index.slot_unordered_.try_emplace(p.key, no_slot).first->second;
        }
        if (*slot == no_slot) {
            *slot = static_cast<std::uint32_t>(index.buckets_.size());
            index.buckets_.push_back(Bucket{p.key, 0, 0});
        }
        ++index.buckets_[*slot].end;  // a count until the offsets are laid out
        p.slot = *slot;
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
    index.units_.resize(units.size());
    index.positions_.resize(units.size());
    index.owners_.resize(units.size());
    for (const Placed& p : placed) {
        Bucket& b = index.buckets_[p.slot];
        const std::uint32_t at = b.end++;
        const std::uint16_t owner = owner_key(p.unit->owner);
        b.sole_owner = at == b.begin || b.sole_owner == owner ? owner : mixed_owners;
        index.ids_[at] = p.id;
        index.units_[at] = p.unit;
        index.positions_[at] = p.unit->position;
        index.owners_[at] = owner;
    }
    return index;
}

std::vector<UnitId> SpatialIndex::near(Vec2 point, float radius_m) const {
    std::vector<UnitId> out;
    near_into(point, radius_m, out);
    return out;
}

void SpatialIndex::near_into(Vec2 point, float radius_m, std::vector<UnitId>& out) const {
    out.clear();
    each_bucket(point, radius_m,
                [&](const Bucket& b) { out.insert(out.end(), ids_.begin() + b.begin, ids_.begin() + b.end); });
    sort_ascending(out);
}

}  // namespace sim::spatial
