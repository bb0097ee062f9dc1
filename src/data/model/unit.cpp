/*
 * Answers class and attack-mode queries on unit stats, and moves shot kinds to and from the game
 * wire as enum indexes.
 */
#include "data/model/unit.h"

#include <algorithm>

namespace data::model::unit {

bool Stats::has_class(ClassTag tag) const {
    return std::find(classes.begin(), classes.end(), tag) != classes.end();
}

bool Stats::has_ranged_attack() const { return attacks.contains(AttackMode::Ranged); }

}  // namespace data::model::unit

namespace data::model::world {

void encode(core::bin::Writer& w, ShotKind kind) { w.index(static_cast<std::uint32_t>(kind)); }

core::bin::Decoded<ShotKind> decode_shot(core::bin::Reader& r) {
    // The number of names is the limit passed to the reader, so names and enumerators must stay
    // equal in count.
    auto index = r.index(static_cast<std::uint32_t>(EnumInfo<ShotKind>::names.size()));
    if (!index) return core::unexpected(index.error());
    return static_cast<ShotKind>(*index);
}

}  // namespace data::model::world

namespace data::model {

VARNHOLT_CODEC_DEFINE(unit::UnitDef)

}  // namespace data::model
