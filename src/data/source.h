// Where one loaded value came from, and the map from the dotted path of every
// loaded leaf to its source. Designers read it through the summary report to
// see how much of the data still stands on the reference table.
//
//   const source::SourceMap& sources = loaded->sources;
//   auto it = sources.find("units.spearman.stats.hp");
//   bool authored = it != sources.end() && it->second.kind == source::Kind::Design;
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace data::source {

enum class Kind : std::uint8_t {
    Baseline,  // the reference unit table, or a design table marked with kesh_reference
    Design,    // a design file game/<section>.toml
    Override,  // an override file
};

struct Source {
    Kind kind = Kind::Design;
    // Baseline: "{reference unit}: {table source}" or the kesh_reference text;
    // Design: "game/<section>.toml"; Override: the file path as displayed.
    std::string label;

    static Source baseline(std::string label) { return {Kind::Baseline, std::move(label)}; }
    static Source design(std::string label) { return {Kind::Design, std::move(label)}; }
    static Source overridden(std::string label) { return {Kind::Override, std::move(label)}; }

    bool operator==(const Source&) const = default;
};

// Dotted path to source, in ascending byte order of the paths.
using SourceMap = std::map<std::string, Source, std::less<>>;

// (dotted path, source) pairs in the order an operation produced them.
using Entries = std::vector<std::pair<std::string, Source>>;

}  // namespace data::source
