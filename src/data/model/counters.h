// Counter tables: damage between two counter roles, and between two
// factions, is multiplied by the factor listed for the pair, 1.0 when
// nothing is listed. The tables are directed: a factor for A against B says
// nothing about B against A.
//
//   const std::string* a = data.counters.role(attacker_def);
//   const std::string* d = data.counters.role(defender_def);
//   float f = data.counters.between_roles(a, d);
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "data/model/codec.h"
#include "data/model/unit.h"

namespace data::model::counters {

// attacker name -> defender name -> damage factor
using FactorTable = std::map<std::string, std::map<std::string, float>>;

struct Counters {
    // Role of each body class, for unit kinds without a role of their own.
    std::map<unit::ModelClass, std::string> role_of;
    FactorTable roles;
    FactorTable factions;

    // The unit kind's own role, else the one listed for its body class;
    // nullptr when neither exists. The pointer lives as long as `def` and
    // this record.
    const std::string* role(const unit::UnitDef& def) const;
    // Names are compared byte for byte; a null name on either side, or a
    // pair that is not listed, gives 1.0.
    float between_roles(const std::string* attacker, const std::string* defender) const;
    float between_factions(const std::string* attacker, const std::string* defender) const;

    bool operator==(const Counters&) const = default;
};

}  // namespace data::model::counters

namespace data::model {

template <>
struct Schema<counters::Counters> {
    using R = counters::Counters;
    static constexpr std::string_view name = "Counters";
    static constexpr auto fields =
        FieldList{def("role_of", &R::role_of), def("roles", &R::roles), def("factions", &R::factions)};
};

}  // namespace data::model

// Compiled once, in the module's .cpp.
namespace data::model {
VARNHOLT_CODEC_DECLARE(counters::Counters);
}  // namespace data::model
