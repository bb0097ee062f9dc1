// How a unit kind sounds, from its definition: its voice, the surface a
// blow lands on, whether it fights bare-handed, whether it is a dragon.
#pragma once

#include <cstdint>

#include "data/model/unit.h"

namespace client::audio::kinds {

enum class VoiceKind : std::uint8_t { Human, Dwarf, Elf, Orc, Undead, Dragon, Golem, SiegeEngine, Beast };
enum class Surface : std::uint8_t { Flesh, Armour, Bone, Wood, Stone };

VoiceKind voice_of(const data::model::unit::UnitDef& def);
Surface surface_of(const data::model::unit::UnitDef& def);
bool bare_handed(const data::model::unit::UnitDef& def);
bool is_dragon(const data::model::unit::UnitDef& def);

}  // namespace client::audio::kinds
