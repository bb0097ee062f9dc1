/*
 * Builds the display text of a load failure: message visits the variant, and Display words it by
 * the type held.
 */
#include "data/error.h"

namespace data::error {

namespace {

// The platform's ordinary display form of a file path.
std::string shown(const std::filesystem::path& p) { return p.string(); }

// Needs an overload for each type in DataError's variant; std::visit does not compile without one,
// so a new type gets its wording here.
struct Display {
    std::string operator()(const Read& e) const { return "cannot read " + shown(e.path) + ": " + e.source; }
    std::string operator()(const Toml& e) const { return shown(e.path) + ": " + e.source; }
    std::string operator()(const Json& e) const { return shown(e.path) + ": " + e.source; }
    std::string operator()(const Baseline& e) const { return "Kesh baseline: " + e.message; }
    std::string operator()(const Unit& e) const { return "unit " + e.name + ": " + e.message; }
    std::string operator()(const Field& e) const { return e.path + ": " + e.message; }
};

}  // namespace

std::string DataError::message() const { return std::visit(Display{}, detail); }

std::string to_string(const DataError& e) { return e.message(); }

}  // namespace data::error
