// The lines that describe a tower crown's attack in its tooltip, in the
// HUD's rich text: a word in braces, such as {hack}, draws that atlas icon.
//
//   towerpick::attack_text(crown.attack)   // "40 {hack}hack damage every {time}2.0 s, {range}range 24 m"
#pragma once

#include <string>
#include <vector>

#include "data/model/unit.h"
#include "data/model/world/structures.h"

namespace client::hud::towerpick {

// The damage parts joined by " + ", the reload and the range.
std::string attack_text(const data::model::unit::Attack& attack);

// The chain, the slow and one line per bonus of the attack, each only when
// the crown has it.
std::vector<std::string> extras(const data::model::world::Crown& crown);

// A class tag as the data spells it, "_" read as a space and a final
// "unit" made plural: "ranged soldier", "myth units".
std::string class_words(data::model::unit::ClassTag tag);

}  // namespace client::hud::towerpick
