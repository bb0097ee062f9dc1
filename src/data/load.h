// Loading one game-data folder, with any override files, into GameData and a
// source map that says where every loaded value came from.
//
//   std::vector<std::filesystem::path> overrides{"balance.toml"};
//   auto loaded = data::load::load("data", overrides);
//   if (!loaded) { std::cerr << "error: " << loaded.error().message() << '\n'; return 1; }
//   const data::model::GameData& gd = loaded->data;
//
// The folder holds the reference unit table units/kesh_baseline.json and one
// design file game/<section>.toml per section. Override files are TOML
// documents keyed by section name; later files win over earlier ones. The
// first fault ends the load; nothing partial is returned.
#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "data/baseline.h"
#include "data/error.h"
#include "data/model/game_data.h"
#include "data/source.h"
#include "data/tree/value.h"

namespace data::load {

// The design files, in the order they are read.
inline constexpr std::array<std::string_view, 14> sections{
    "rules",    "factions", "units",       "levels", "heroes", "powers",   "structures",
    "upgrades", "map",      "matchmaking", "bots",   "decor",  "counters", "looks"};

struct Loaded {
    model::GameData data;
    source::SourceMap sources;
};

core::Result<Loaded, error::DataError> load(const std::filesystem::path& dir,
                                            std::span<const std::filesystem::path> overrides);

// Everything up to reading GameData: the merged document tree, with every
// unit resolved against the reference table, and its source map.
struct Assembled {
    tree::Value root;
    source::SourceMap sources;
};
core::Result<Assembled, error::DataError> assemble(const std::filesystem::path& dir,
                                                   std::span<const std::filesystem::path> overrides);

// One file as a TOML document; a Read or Toml error.
core::Result<tree::Value, error::DataError> parse_toml(const std::filesystem::path& file);

struct Section {
    std::string name;
    tree::Value tree;
};
// The design file game/<section>.toml of the folder.
core::Result<Section, error::DataError> read_section(const std::filesystem::path& dir, std::string_view section);

struct Override {
    std::string label;  // the path as displayed; labels the file's values in the source map
    tree::Value tree;
};
core::Result<Override, error::DataError> read_override(const std::filesystem::path& file);

struct ResolvedUnit {
    std::string key;
    tree::Value unit;
    // The stats leaves taken from the reference table, each with its source;
    // also those the unit itself overrides.
    source::Entries references;
};

// A unit with a `baseline` gets that reference unit's stats as the base
// under its own `stats`, after its faction and model are checked against
// the reference unit (unless it is a `stand_in`). A unit without one is
// returned unchanged. `factions` is the factions section, or null.
core::Result<ResolvedUnit, error::DataError> resolve_unit(std::string_view name, const tree::Value& unit,
                                                          const tree::Value& factions,
                                                          const baseline::Baseline& baseline);

// resolve_unit for every unit of the units table, in key order.
core::Result<std::vector<ResolvedUnit>, error::DataError> resolve_units(const tree::Table& units,
                                                                        const tree::Value& factions,
                                                                        const baseline::Baseline& baseline);

error::DataError unit_error(std::string_view name, std::string message);

}  // namespace data::load
