// Which units are near a point. Rule systems take a snapshot of the unit map
// when they start their work and ask it as often as they like; the snapshot
// is not updated when units move afterwards.
//
// Units are sorted into square buckets of 4 m. `near` answers with every
// unit of the buckets that can hold a point within the radius, with no
// distance test: callers measure the actual distances themselves.
//
// `visit` walks the same units without sorting them, for callers whose
// result does not hang on the order they meet the units in; it hands out
// the units of the map the index was built from, so that map must outlive
// the index unchanged while `visit` is used. Rules that keep facts of their
// own per unit read the index's entries and buckets directly (`entries_of`,
// `each_bucket_of`).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/num.h"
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

// Inline: every query and build asks it, and floor by a cast and a
// comparison is far cheaper than the library call.
inline BucketKey bucket_of(Vec2 position) {
    constexpr float inverse_bucket_m = 0.25f;  // 1 / 4 m, exact
    return BucketKey{core::num::floor_i32(position.x * inverse_bucket_m),
                     core::num::floor_i32(position.y * inverse_bucket_m)};
}

class SpatialIndex {
public:
    static constexpr float bucket_m = 4.0f;

    // Every unit goes into the bucket of its position, whatever its kind,
    // owner, health or state.
    static SpatialIndex build(const std::map<sim::ids::UnitId, sim::state::Unit>& units);
    // The square of buckets `near(point, radius_m)` walks: a unit is among
    // those it lists exactly when the square has the unit's bucket
    // (`bucket_of` its position).
    struct Square {
        BucketKey centre;
        std::int64_t n = -1;
        bool has(const BucketKey& key) const {
            const std::int64_t dx = std::int64_t{key.x} - std::int64_t{centre.x};
            const std::int64_t dy = std::int64_t{key.y} - std::int64_t{centre.y};
            return n >= 0 && dx >= -n && dx <= n && dy >= -n && dy <= n;
        }
    };
    static Square square(Vec2 point, float radius_m) {
        return Square{bucket_of(point), core::num::sat_cast<std::int32_t>(std::ceil(radius_m * 0.25f))};
    }

    // The units of the (2n + 1) x (2n + 1) buckets centred on the point's
    // bucket, n = ceil(radius_m / 4) saturated to i32 (NaN gives 0), in
    // ascending identifier order. A negative n gives nothing.
    std::vector<sim::ids::UnitId> near(Vec2 point, float radius_m) const;
    // The same into a caller's vector (cleared first), so a rule asking once
    // per unit per tick reuses one allocation.
    void near_into(Vec2 point, float radius_m, std::vector<sim::ids::UnitId>& out) const;

    // Calls `fn(UnitId, const state::Unit&, Vec2 position)` for every unit
    // `near` would list, in no particular order. The position is the
    // unit's, kept in the index so that a caller that judges by distance
    // first need not reach into the unit at all.
    template <class Fn>
    void visit(Vec2 point, float radius_m, Fn&& fn) const {
        each_bucket(point, radius_m, [&](const Bucket& b) { units_in(b, [](std::uint32_t) { return true; }, fn); });
    }

    // The units `visit` would hand out less those of `owner`, ring by ring:
    // the point's own bucket first, then the buckets one step farther out
    // each time, calling `done(k)` once ring k is through and stopping when
    // it answers true. Every unit not yet handed out then stands more than
    // 4k m from the point on one axis, so a caller that wants only the
    // nearest few can stop once it holds them. When the square is wide and
    // holds more buckets than exist, the units come as from `visit` and
    // `done` is not asked.
    //
    // The units of `owner` are passed over without reaching into them: a
    // rule looking for enemies in a crowd of friends need not touch every
    // friend.
    //
    // `beyond(key)`, asked of every bucket of the square before its units
    // are, may pass over it whole: a caller that knows that what it wants
    // lies nearer than every point of that bucket need not walk it.
    template <class Fn, class Done, class Beyond>
    void visit_rings_of_others(Vec2 point, float radius_m, const sim::ids::Owner& owner, Fn&& fn, Done&& done,
                               const Beyond& beyond) const {
        const std::uint16_t skip = owner_key(owner);
        // A bucket of friends only is passed over whole.
        visit_rings_where(
            point, radius_m, [skip, &beyond](const Bucket& b) { return b.sole_owner == skip || beyond(b.key); },
            [this, skip](std::uint32_t i) { return owners_[i] != skip; }, fn, done);
    }

    // Every unit of the index is an entry, numbered from 0 to `size()`; the
    // entries of bucket b (numbered from 0 to `bucket_count()`) are those
    // of `entries_of(b)`, ascending by id. Entries and buckets are numbered
    // once per build and stay as they are.
    std::uint32_t size() const { return static_cast<std::uint32_t>(ids_.size()); }
    std::uint32_t bucket_count() const { return static_cast<std::uint32_t>(buckets_.size()); }
    std::pair<std::uint32_t, std::uint32_t> entries_of(std::uint32_t bucket) const {
        return {buckets_[bucket].begin, buckets_[bucket].end};
    }
    sim::ids::UnitId id_at(std::uint32_t entry) const { return ids_[entry]; }
    const sim::state::Unit& unit_at(std::uint32_t entry) const { return *units_[entry]; }
    Vec2 position_at(std::uint32_t entry) const { return positions_[entry]; }

    // Calls `fn(std::uint32_t bucket)` for every existing bucket of the
    // square `near(point, radius_m)` walks, in the order `visit` walks them.
    template <class Fn>
    void each_bucket_of(Vec2 point, float radius_m, Fn&& fn) const {
        each_bucket(point, radius_m, [&](const Bucket& b) { fn(number_of(b)); });
    }
    // The same for the buckets that hold some point of the box from `lo` to
    // `hi`: every unit standing in the box is in one of them.
    template <class Fn>
    void each_bucket_of_box(Vec2 lo, Vec2 hi, Fn&& fn) const {
        const BucketKey from = bucket_of(lo);
        const BucketKey to = bucket_of(hi);
        each_bucket_in(from.x, to.x, from.y, to.y, [&](const Bucket& b) { fn(number_of(b)); });
    }

private:
    struct Bucket;

    std::uint32_t number_of(const Bucket& b) const { return static_cast<std::uint32_t>(&b - buckets_.data()); }

    // The ring walk of `visit_rings_of_others` over the entries `keep(i)`
    // lets through; `passed(b)` may tell a bucket none of whose entries are
    // to be walked.
    template <class Passed, class Keep, class Fn, class Done>
    void visit_rings_where(Vec2 point, float radius_m, const Passed& passed, const Keep& keep, Fn& fn,
                           Done& done) const {
        const std::int32_t n = core::num::sat_cast<std::int32_t>(std::ceil(radius_m * 0.25f));
        if (n < 0 || buckets_.empty()) return;
        // The loop of `units_in`, spelt out: the walk is hot enough that the
        // compiler's inlining of it into the callers matters.
        const auto kept_in = [&](const Bucket& b) {
            if (passed(b)) return;
            for (std::uint32_t i = b.begin; i < b.end; ++i)
                if (keep(i)) fn(ids_[i], *units_[i], positions_[i]);
        };
        const std::uint64_t side = 2 * static_cast<std::uint64_t>(n) + 1;
        if (side > 15 && (side > buckets_.size() || side * side > buckets_.size())) {
            each_bucket(point, radius_m, kept_in);
            return;
        }
        const BucketKey centre = bucket_of(point);
        const auto units_of = [&](std::int64_t x, std::int64_t y) {
            const std::uint32_t slot = slot_at(x, y);
            if (slot != no_slot) kept_in(buckets_[slot]);
        };
        const std::int64_t cx = centre.x, cy = centre.y;
        for (std::int64_t k = 0; k <= n; ++k) {
            if (k == 0) {
                units_of(cx, cy);
            } else {
                for (std::int64_t x = cx - k; x <= cx + k; ++x) {
                    units_of(x, cy - k);
                    units_of(x, cy + k);
                }
                for (std::int64_t y = cy - k + 1; y <= cy + k - 1; ++y) {
                    units_of(cx - k, y);
                    units_of(cx + k, y);
                }
            }
            if (done(k)) return;
        }
    }

    // Calls `fn` as `visit` does for the bucket's entries `keep(i)` lets
    // through.
    template <class Keep, class Fn>
    void units_in(const Bucket& b, const Keep& keep, Fn& fn) const {
        for (std::uint32_t i = b.begin; i < b.end; ++i)
            if (keep(i)) fn(ids_[i], *units_[i], positions_[i]);
    }

    // An owner as one number: the seat, or a value no seat has.
    static std::uint16_t owner_key(const sim::ids::Owner& o) { return o.seat ? *o.seat : std::uint16_t{0xFFFF}; }
    // No owner has this key: a bucket's units have more than one owner.
    static constexpr std::uint16_t mixed_owners = 0xFFFE;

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
        // The `owner_key` all its units share, or `mixed_owners`.
        std::uint16_t sole_owner = mixed_owners;
    };

    // Buckets in the order their first unit was met; this order, not the
    // hash map's, is what a wide query walks.
    std::vector<Bucket> buckets_;
    std::vector<sim::ids::UnitId> ids_;
    // The unit of each entry of `ids_`, in the map the index was built from.
    std::vector<const sim::state::Unit*> units_;
    // The position of each entry of `ids_`.
    std::vector<Vec2> positions_;
    // The owner of each entry of `ids_` (`owner_key`).
    std::vector<std::uint16_t> owners_;
    // Bucket key -> position in `buckets_`, kept only when there is no
    // dense table. Looked up only, never walked.
    std::unordered_map<BucketKey, std::uint32_t, KeyHash> slot_unordered_;
    // The same as a dense table over the box of occupied buckets, row-major
    // from (dense_x_, dense_y_), `no_slot` where no bucket is; empty when
    // the box is too large (units strewn far apart), and the hash map
    // answers instead. A crowded query looks up many buckets, and a table
    // read is far cheaper than a hash lookup.
    static constexpr std::uint32_t no_slot = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> dense_;
    std::int64_t dense_x_ = 0;
    std::int64_t dense_y_ = 0;
    std::int64_t dense_w_ = 0;
    std::int64_t dense_h_ = 0;

    // The position in `buckets_` of the bucket at (x, y), `no_slot` when
    // there is none.
    std::uint32_t slot_at(std::int64_t x, std::int64_t y) const {
        if (!dense_.empty()) {
            if (x < dense_x_ || x >= dense_x_ + dense_w_ || y < dense_y_ || y >= dense_y_ + dense_h_) return no_slot;
            return dense_[static_cast<std::size_t>((y - dense_y_) * dense_w_ + (x - dense_x_))];
        }
        constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
        if (x < lo || x > hi || y < lo || y > hi) return no_slot;
        const auto it = slot_unordered_.find(BucketKey{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
        return it == slot_unordered_.end() ? no_slot : it->second;
    }

    // Calls `fn(const Bucket&)` for every existing bucket of the square
    // `near` covers, in no particular order.
    template <class Fn>
    void each_bucket(Vec2 point, float radius_m, Fn&& fn) const {
        const Square sq = square(point, radius_m);
        if (sq.n < 0) return;
        // Neighbour coordinates are formed in 64 bits: next to a saturated
        // bucket they step outside the i32 range, where no bucket can be.
        each_bucket_in(std::int64_t{sq.centre.x} - sq.n, std::int64_t{sq.centre.x} + sq.n,
                       std::int64_t{sq.centre.y} - sq.n, std::int64_t{sq.centre.y} + sq.n, fn);
    }

    // Calls `fn(const Bucket&)` for every existing bucket whose key lies in
    // [x0, x1] x [y0, y1], in no particular order.
    template <class Fn>
    void each_bucket_in(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1, Fn&& fn) const {
        if (x0 > x1 || y0 > y1 || buckets_.empty()) return;
        // A huge box (up to the whole plane) would mean billions of
        // lookups; once it holds more buckets than exist, testing each
        // existing bucket gives the same set far cheaper.
        const auto w = static_cast<std::uint64_t>(x1 - x0) + 1;
        const auto h = static_cast<std::uint64_t>(y1 - y0) + 1;
        if (w > buckets_.size() || h > buckets_.size() || w * h > buckets_.size()) {
            for (const Bucket& b : buckets_) {
                if (b.key.x >= x0 && b.key.x <= x1 && b.key.y >= y0 && b.key.y <= y1) fn(b);
            }
            return;
        }
        if (!dense_.empty()) {
            x0 = std::max(x0, dense_x_);
            x1 = std::min(x1, dense_x_ + dense_w_ - 1);
            y0 = std::max(y0, dense_y_);
            y1 = std::min(y1, dense_y_ + dense_h_ - 1);
            for (std::int64_t y = y0; y <= y1; ++y) {
                const std::uint32_t* row = dense_.data() + (y - dense_y_) * dense_w_ - dense_x_;
                for (std::int64_t x = x0; x <= x1; ++x) {
                    if (row[x] != no_slot) fn(buckets_[row[x]]);
                }
            }
            return;
        }
        constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
        for (std::int64_t y = std::max(y0, lo); y <= std::min(y1, hi); ++y) {
            for (std::int64_t x = std::max(x0, lo); x <= std::min(x1, hi); ++x) {
                const auto it =
                    slot_unordered_.find(BucketKey{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
                if (it != slot_unordered_.end()) fn(buckets_[it->second]);
            }
        }
    }
};

}  // namespace sim::spatial
