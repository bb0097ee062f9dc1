#include "sim/systems/melee/bodies.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace sim::systems::melee {

namespace {

// From this many pairs on, `sort_by_key` sorts by radix.
constexpr std::size_t radix_sort_min = 512;

// Sorts (key, entry) pairs whose entries come ascending and whose keys
// have at most 33 bits, as `std::sort` would order them: a stable sort by
// key alone leaves the entries of a key ascending, so the keys are sorted
// 11 bits at a time, least significant first, each pass stable, and a pass
// whose digits are all alike is passed over. The fight makes these lists
// every tick, and the general sort of the pairs cost more than the rest of
// the build.
void sort_by_key(std::vector<std::pair<std::uint64_t, std::uint32_t>>& pairs) {
    // A short list sorts faster than the passes clear their counts.
    if (pairs.size() < radix_sort_min) {
        std::sort(pairs.begin(), pairs.end());
        return;
    }
    constexpr unsigned digit_bits = 11;
    constexpr std::uint64_t digit_mask = (std::uint64_t{1} << digit_bits) - 1;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> other(pairs.size());
    std::vector<std::uint32_t> starts(std::size_t{1} << digit_bits);
    for (unsigned shift = 0; shift < 3 * digit_bits; shift += digit_bits) {
        std::fill(starts.begin(), starts.end(), 0u);
        for (const auto& p : pairs) ++starts[(p.first >> shift) & digit_mask];
        if (starts[(pairs[0].first >> shift) & digit_mask] == pairs.size()) continue;
        std::uint32_t at = 0;
        for (std::uint32_t& s : starts) {
            const std::uint32_t count = s;
            s = at;
            at += count;
        }
        for (const auto& p : pairs) other[starts[(p.first >> shift) & digit_mask]++] = p;
        pairs.swap(other);
    }
}

}  // namespace

Bodies Bodies::build(const world::World& world, const spatial::SpatialIndex& index) {
    Bodies out;
    out.index_ = &index;
    const std::size_t n = index.size();
    out.radii_.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) out.radii_.push_back(world.facts(world.kind_no(index.unit_at(i).kind)).radius_m);

    out.settled_.reserve(n);
    out.settled_begin_.reserve(index.bucket_count() + 1);
    for (std::uint32_t b = 0; b < index.bucket_count(); ++b) {
        out.settled_begin_.push_back(static_cast<std::uint32_t>(out.settled_.size()));
        const auto [begin, end] = index.entries_of(b);
        for (std::uint32_t i = begin; i < end; ++i) {
            const state::Unit& u = index.unit_at(i);
            if (u.goal && !u.engaged) continue;
            out.settled_.push_back(Settled{index.id_at(i), &u, out.radii_[i], index.position_at(i)});
        }
    }
    out.settled_begin_.push_back(static_cast<std::uint32_t>(out.settled_.size()));

    for (std::uint32_t i = 0; i < n; ++i) {
        const state::Unit& u = index.unit_at(i);
        if (u.target) out.by_target_.emplace_back(target_key(*u.target), i);
    }
    // Keys have 33 bits: the kind of target above the id.
    sort_by_key(out.by_target_);
    return out;
}

}  // namespace sim::systems::melee
