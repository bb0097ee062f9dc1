#include "data/model/unit.h"

#include <algorithm>

namespace data::model::unit {

bool Stats::has_class(ClassTag tag) const {
    return std::find(classes.begin(), classes.end(), tag) != classes.end();
}

bool Stats::has_ranged_attack() const { return attacks.contains(AttackMode::Ranged); }

}  // namespace data::model::unit

namespace data::model::world {

void write_wire(std::string& out, ShotKind kind) {
    // Every index fits one seven-bit group.
    out += static_cast<char>(static_cast<std::uint8_t>(kind));
}

core::Result<ShotKind, WireError> read_wire(std::string_view bytes, std::size_t& pos) {
    std::uint64_t value = 0;
    std::size_t at = pos;
    for (int i = 0;; ++i) {
        if (at >= bytes.size()) return core::unexpected(WireError::Truncated);
        auto b = static_cast<std::uint8_t>(bytes[at++]);
        if (i == 4 && b > 15) return core::unexpected(WireError::BadInteger);
        value |= static_cast<std::uint64_t>(b & 0x7f) << (7 * i);
        if (!(b & 0x80)) break;
    }
    if (value >= EnumInfo<ShotKind>::names.size()) return core::unexpected(WireError::BadEnum);
    pos = at;
    return static_cast<ShotKind>(value);
}

}  // namespace data::model::world

namespace data::model {

VARNHOLT_CODEC_DEFINE(unit::UnitDef)

}  // namespace data::model
