// Pure operations on document trees: laying one tree over another and naming
// the leaves of a tree by dotted paths, which is how the loader stacks
// override files over design files and records where every value came from.
//
//   tree::Value root = tree::merge(design, override_file);   // the override wins
//   for (const std::string& path : tree::leaves(override_file, "")) ...
//   tree::related("units.x.stats", "units.x.stats.hp");     // true
//
// None of them fails or changes its inputs. They recurse once per table
// level; every tree the loader builds comes from a reader that bounds its
// depth, so the recursion is bounded too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/source.h"
#include "data/tree/value.h"

namespace data::tree {

// `overlay` laid over `base`: two tables merge key by key (keys of both are
// merged again, keys of one side are copied); in every other case the result
// is `overlay`, so arrays are replaced whole and a null overlay gives null.
Value merge(const Value& base, const Value& overlay);
// The same, reusing the storage of a base the caller no longer needs.
Value merge(Value&& base, const Value& overlay);

// The dotted paths of the leaves (every node that is not a table) under
// `prefix`, in key order. An empty table has no leaves; a lone leaf has the
// one path `prefix`.
std::vector<std::string> leaves(const Value& tree, std::string_view prefix);

// `key` alone when `prefix` is empty, else "prefix.key". Keys that hold a dot
// are joined unchanged.
std::string join(std::string_view prefix, std::string_view key);

// Whether the two paths are equal or one lies under the other, by whole keys:
// units.x.stats is related to units.x.stats.hp, units.spear to units.spearman
// is not.
bool related(std::string_view a, std::string_view b);

// The design-file source of every leaf under `prefix`, labelled `file`; the
// leaves of a table holding a text `kesh_reference` (that key included) are
// reference values labelled with that text instead.
source::Entries authored_sources(const Value& tree, std::string_view prefix, std::string_view file);

}  // namespace data::tree
