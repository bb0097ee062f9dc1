// The records of the reference unit table file as written, before they are
// turned into stats documents. It is read with the strict reader
// (data/json/value.h), so that a record key given twice is an error (map
// keys given twice keep the last value) and every fault names its line and
// column.
//
//   auto file = data::baseline::raw::parse(text);
//   if (!file) return file.error();   // "missing field `hp` at line 12 column 5"
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace data::baseline::raw {

struct RawBonus {
    std::string vs;  // a class, spelled like a piece of RawUnit::type
    double multiplier = 0;
};

// Keys in this declared order; the array form lists the values in it.
struct RawUnit {
    std::string name;
    std::string type;  // classes separated by `;`
    double food = 0, wood = 0, gold = 0, favor = 0;
    double pop = 0, hp = 0;
    double hack_armor = 0, pierce_armor = 0, crush_armor = 0;
    double speed = 0, los = 0, size = 0;
    std::map<std::string, std::map<std::string, double>> attacks;  // attack key to damage by type
    std::map<std::string, std::vector<RawBonus>> bonus;
    std::map<std::string, double> rof;    // seconds between attacks
    std::map<std::string, double> range;  // metres
};

struct RawFaction {
    std::map<std::string, RawUnit> units;  // keyed by body class
};

struct RawFile {
    std::string source;
    std::map<std::string, RawFaction> factions;
};

// The whole file, or the reader's description followed by
// " at line {} column {}".
core::Result<RawFile, std::string> parse(std::string_view text);

}  // namespace data::baseline::raw
