/*
 * Finds gaps and bad entries in the counter data. check first tests that roles are named and that
 * units can get one, then builds the set of known role names, and last walks both factor tables
 * with one helper that takes the name test as a function. The set must be complete before the role
 * table is walked, or valid rows would be reported as unknown.
 */
#include "data/validate/counters.h"

#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "data/validate/progression.h"

namespace data::validate::counters {

namespace {

using model::unit::ModelClass;

// The body class names as the paths show them.
constexpr std::array<std::string_view, model::unit::model_class_count> model_names{
    "LightInfantry", "HeavyInfantry", "Spearman",      "Archer",      "Mage",  "Priest",
    "LightCavalry",  "HeavyCavalry",  "CavalryArcher", "MountedMage", "Siege", "Worker"};

// An unknown attacker does not end its row: the defenders and factors below it are still checked,
// so one pass shows them too.
void table(std::vector<Issue>& out, const model::counters::FactorTable& table, const std::string& path,
           std::string_view what, const std::function<bool(const std::string&)>& known) {
    for (const auto& [attacker, row] : table) {
        const std::string attacker_path = path + "." + attacker;
        push(out, require(known(attacker), attacker_path, "unknown " + std::string(what) + " " + attacker));
        for (const auto& [defender, factor] : row) {
            const std::string defender_path = attacker_path + "." + defender;
            push(out, require(known(defender), defender_path, "unknown " + std::string(what) + " " + defender));
            push(out, positive(factor, defender_path));
        }
    }
}

}  // namespace

std::vector<Issue> check(const model::GameData& data) {
    std::vector<Issue> out;
    const model::counters::Counters& c = data.counters;

    // The enum value indexes model_names, so that array has to keep the enum's order.
    for (const auto& [model, role] : c.role_of)
        push(out, require(!progression::blank(role),
                          "counters.role_of." + std::string(model_names[static_cast<std::size_t>(model)]),
                          "needs a role name"));
    // A unit with its own role needs no entry for its model class.
    for (const auto& [name, unit] : data.units)
        if (!unit.role)
            push(out, require(c.role_of.contains(unit.model), "units." + name + ".role",
                              "has no role: set one or add its model class to counters.role_of"));

    // Structures are always counted under the role "building".
    std::set<std::string> roles{"building"};
    for (const auto& [model, role] : c.role_of) roles.insert(role);
    for (const auto& [name, unit] : data.units)
        if (unit.role) roles.insert(*unit.role);

    // The test refers to the local set, which outlives the call.
    table(out, c.roles, "counters.roles", "role", [&roles](const std::string& k) { return roles.contains(k); });
    table(out, c.factions, "counters.factions", "faction",
          [&data](const std::string& k) { return data.factions.contains(k); });
    return out;
}

}  // namespace data::validate::counters
