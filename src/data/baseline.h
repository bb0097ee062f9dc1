// The reference unit table (units/kesh_baseline.json): every reference unit's
// statistics turned into a stats document in the keys and units of the data
// model, so the loader can lay a design file's partial stats over it.
//
//   auto table = data::baseline::read(dir / "units" / "kesh_baseline.json");
//   if (!table) return table.error();
//   const tree::Value& stats = table->units.at("Hoplite").stats;
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/result.h"
#include "data/baseline/raw.h"
#include "data/error.h"
#include "data/tree/value.h"

namespace data::baseline {

struct BaselineUnit {
    std::string faction;     // the faction key the unit stands under in the file
    std::string class_name;  // its key in that faction's units: the body class
    tree::Value stats;       // a table in the keys of the data model's unit stats
    bool operator==(const BaselineUnit&) const = default;
};

struct Baseline {
    std::string source;  // where the numbers come from, as the file says
    std::map<std::string, BaselineUnit, std::less<>> units;  // by the reference unit's name
};

// Reads and builds the whole table; a Read error when the file cannot be read
// as text, a Baseline error for any fault of its content.
core::Result<Baseline, error::DataError> read(const std::filesystem::path& file);

// One reference unit: its name and its built form.
core::Result<std::pair<std::string, BaselineUnit>, error::DataError> baseline_unit(std::string_view faction,
                                                                                  std::string_view unit_key,
                                                                                  const raw::RawUnit& unit);

// The attack under `attack_key` as (attack mode, attack object), or none when
// the key names an attack that stats do not hold (`special`).
core::Result<std::optional<std::pair<std::string, tree::Value>>, error::DataError> attack_value(
    const raw::RawUnit& unit, std::string_view attack_key);

// A class as the file spells it ("Human Soldier*", "Scout Unit") as the data
// model's class-tag name ("human_soldier", "scout"). Whether the result names
// a tag is left to the data model's reader.
std::string class_tag(std::string_view text);

}  // namespace data::baseline
