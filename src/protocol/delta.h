// A frame's wire form: the snapshot carries the frame's small fields as they
// are and each of its three maps as a delta against a baseline frame that the
// client has acknowledged. Entries unchanged since the baseline are left out;
// without a baseline every entry is sent.
//
//   Snapshot s = snapshot(frame, baseline, last_sequence);  // on the server
//   Result<Frame, DeltaError> f = std::move(s).frame(kept); // on the client
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/fields.h"
#include "core/result.h"
#include "protocol/frame.h"

namespace protocol::delta {

using frame::Frame;

template <class K, class V>
struct MapDelta {
    std::vector<std::pair<K, V>> changed;  // new or different entries, keys ascending
    std::vector<K> removed;                // baseline keys no longer present, ascending

    // The delta from `baseline` (absent: send everything) to `current`.
    static MapDelta between(const FlatMap<K, V>* baseline, const FlatMap<K, V>& current);

    // `baseline` with the removed keys erased and the changed entries
    // applied in their order; a decoded delta may be unsorted or name a key
    // twice, and the last entry of a key wins. Linear in the sizes when the
    // lists are sorted, as `between` makes them; n log n otherwise.
    FlatMap<K, V> apply(const FlatMap<K, V>* baseline) &&;

    VH_FIELDS(MapDelta, changed, removed)
    bool operator==(const MapDelta&) const = default;
};

struct DeltaError {
    struct MissingBaseline {
        std::uint64_t tick = 0;
        std::uint64_t baseline = 0;
        bool operator==(const MissingBaseline&) const = default;
    };
    struct WrongBaseline {
        std::uint64_t tick = 0;
        std::uint64_t baseline = 0;
        std::uint64_t got = 0;
        bool operator==(const WrongBaseline&) const = default;
    };

    std::variant<MissingBaseline, WrongBaseline> value;

    // "snapshot 125 needs baseline 120, which is not available",
    // "snapshot 125 needs baseline 120, got 118".
    std::string message() const;
    bool operator==(const DeltaError&) const = default;
};

struct Snapshot {
    std::uint64_t tick = 0;
    std::optional<std::uint64_t> baseline;
    std::uint32_t last_sequence = 0;  // highest command sequence the server has seen
    sim::state::Phase phase;
    sim::state::PlayerState own;
    std::vector<frame::PlayerView> players;
    MapDelta<frame::UnitId, frame::UnitView> units;
    MapDelta<frame::StructureId, frame::StructureView> structures;
    MapDelta<std::uint32_t, frame::ProjectileView> projectiles;
    std::optional<std::uint64_t> boss_due;
    std::uint64_t disaster_at = 0;
    std::uint32_t escalation = 0;

    // Rebuilds the frame. Without a `baseline` tick, any baseline frame given
    // is ignored; with one, the given frame must be of that tick.
    core::Result<Frame, DeltaError> frame(const Frame* baseline) &&;

    VH_FIELDS(Snapshot, tick, baseline, last_sequence, phase, own, players, units, structures, projectiles,
              boss_due, disaster_at, escalation)
    bool operator==(const Snapshot&) const = default;
};

// The snapshot of `f` against `baseline` (absent: a complete snapshot).
Snapshot snapshot(const Frame& f, const Frame* baseline, std::uint32_t last_sequence);

// ---------------------------------------------------------------------------

template <class K, class V>
MapDelta<K, V> MapDelta<K, V>::between(const FlatMap<K, V>* baseline, const FlatMap<K, V>& current) {
    MapDelta out;
    if (!baseline) {
        out.changed = current.entries();
        return out;
    }
    // One merge walk over both sorted maps.
    auto b = baseline->begin();
    const auto b_end = baseline->end();
    for (const auto& entry : current) {
        while (b != b_end && b->first < entry.first) out.removed.push_back((b++)->first);
        if (b != b_end && !(entry.first < b->first)) {
            if (!(b->second == entry.second)) out.changed.push_back(entry);
            ++b;
        } else {
            out.changed.push_back(entry);
        }
    }
    for (; b != b_end; ++b) out.removed.push_back(b->first);
    return out;
}

template <class K, class V>
FlatMap<K, V> MapDelta<K, V>::apply(const FlatMap<K, V>* baseline) && {
    // A peer's delta is arbitrary: the removed list may hold a whole
    // message of keys, so the rebuild is one merge walk over three sorted
    // lists, never a scan of one list per entry of another.
    FlatMap<K, V> incoming = FlatMap<K, V>::from_entries(std::move(changed));
    if (!baseline) return incoming;
    if (!std::is_sorted(removed.begin(), removed.end())) std::sort(removed.begin(), removed.end());

    FlatMap<K, V> out;
    out.reserve(baseline->size() + incoming.size());
    auto r = removed.begin();
    const auto r_end = removed.end();
    auto c = incoming.begin();
    const auto c_end = incoming.end();
    for (const auto& e : *baseline) {
        while (c != c_end && c->first < e.first) {
            out.push_back(c->first, c->second);
            ++c;
        }
        if (c != c_end && !(e.first < c->first)) {
            // A changed entry replaces the baseline's, removed or not.
            out.push_back(c->first, c->second);
            ++c;
            continue;
        }
        while (r != r_end && *r < e.first) ++r;
        if (r != r_end && !(e.first < *r)) continue;  // removed
        out.push_back(e.first, e.second);
    }
    for (; c != c_end; ++c) out.push_back(c->first, c->second);
    return out;
}

}  // namespace protocol::delta
