/*
 * Sorts unit definitions by art prefix, model class, flags and faction. In voice_of and surface_of
 * the first test that holds decides, so moving a line changes the result for units that meet
 * several.
 */
#include "client/audio/kinds/kinds.h"

#include <string_view>

namespace client::audio::kinds {

namespace {

using data::model::unit::ModelClass;
using data::model::unit::UnitDef;

// A definition without art matches no prefix.
bool art_starts(const UnitDef& def, std::string_view prefix) { return def.art && def.art->starts_with(prefix); }

// All three conditions must hold; a summoned creature is not a beast.
bool beast(const UnitDef& def) { return def.riderless && def.neutral && !def.summoned; }

}  // namespace

bool is_dragon(const UnitDef& def) { return art_starts(def, "dragon"); }

bool bare_handed(const UnitDef& def) {
    if (art_starts(def, "dragon") || art_starts(def, "rock_golem")) return true;
    return beast(def);
}

// An orc siege engine is a SiegeEngine, since model comes before faction. Factions not listed
// speak as Human.
VoiceKind voice_of(const UnitDef& def) {
    if (art_starts(def, "dragon")) return VoiceKind::Dragon;
    if (art_starts(def, "rock_golem")) return VoiceKind::Golem;
    if (def.model == ModelClass::Siege) return VoiceKind::SiegeEngine;
    if (beast(def)) return VoiceKind::Beast;
    if (def.faction == "elves") return VoiceKind::Elf;
    if (def.faction == "undead") return VoiceKind::Undead;
    if (def.faction == "dwarves") return VoiceKind::Dwarf;
    if (def.faction == "orcs") return VoiceKind::Orc;
    return VoiceKind::Human;
}

// Undead heavy infantry sounds of Bone, not Armour, because faction is tested before the heavy
// models.
Surface surface_of(const UnitDef& def) {
    if (art_starts(def, "rock_golem")) return Surface::Stone;
    if (art_starts(def, "dragon")) return Surface::Flesh;
    if (def.model == ModelClass::Siege) return Surface::Wood;
    if (def.faction == "undead") return Surface::Bone;
    if (def.model == ModelClass::HeavyInfantry || def.model == ModelClass::HeavyCavalry) return Surface::Armour;
    return Surface::Flesh;
}

}  // namespace client::audio::kinds
