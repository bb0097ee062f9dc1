// What the match server sends, as a hostile server or a forged packet may
// send it: the bytes read as a server message and as a snapshot. A complete
// snapshot from the first part of the input becomes the baseline frame; the
// rest, read as a snapshot, is rebuilt against it (under its tick) and must
// give the maps the plain assignment rule gives, in ascending key order.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>

#include "protocol/codec.h"
#include "protocol/delta.h"
#include "protocol/game.h"

namespace {

using protocol::delta::MapDelta;
using protocol::delta::Snapshot;

template <class K, class V>
void check_rebuild(const protocol::FlatMap<K, V>& base, const MapDelta<K, V>& d, const protocol::FlatMap<K, V>& got) {
    std::map<K, V> want(base.begin(), base.end());
    for (const K& k : d.removed) want.erase(k);
    for (const auto& [k, v] : d.changed) want[k] = v;
    if (got.size() != want.size()) std::abort();
    auto w = want.begin();
    for (const auto& [k, v] : got) {
        if (k < w->first || w->first < k || !(v == w->second)) std::abort();
        ++w;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    (void)protocol::codec::decode<protocol::game::ServerMessage>(in, protocol::game::server_message_limit);
    auto whole = protocol::codec::decode<Snapshot>(in, protocol::game::server_unreliable_limit);
    if (whole) (void)std::move(*whole).frame(nullptr);

    // Two parts: a u16 length, the baseline's bytes, then the delta's.
    if (size < 2) return 0;
    const std::size_t split = std::min<std::size_t>(size - 2, std::size_t(data[0]) | std::size_t(data[1]) << 8);
    auto base_snapshot = protocol::codec::decode<Snapshot>(in.substr(2, split), protocol::game::server_unreliable_limit);
    if (!base_snapshot) return 0;
    base_snapshot->baseline.reset();
    auto base = std::move(*base_snapshot).frame(nullptr);
    if (!base) std::abort();  // a complete snapshot needs no baseline
    auto delta = protocol::codec::decode<Snapshot>(in.substr(2 + split), protocol::game::server_unreliable_limit);
    if (!delta) return 0;
    delta->baseline = base->tick;
    const Snapshot kept = *delta;
    auto rebuilt = std::move(*delta).frame(&*base);
    if (!rebuilt) std::abort();
    check_rebuild(base->units, kept.units, rebuilt->units);
    check_rebuild(base->structures, kept.structures, rebuilt->structures);
    check_rebuild(base->projectiles, kept.projectiles, rebuilt->projectiles);
    return 0;
}
