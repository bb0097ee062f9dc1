/*
 * Overlays one tree of nested tables on another, lists the paths of its leaves and records a
 * source for each leaf. The recursive walks carry a dotted prefix that grows by one key per level.
 * Whatever is not a table counts as a leaf, and an empty table yields no path.
 */
#include "data/tree/tree.h"

namespace data::tree {

namespace {

void merge_into(Value& base, const Value& overlay) {
    // Only two tables merge key by key; in any other pairing the overlay replaces the base whole.
    // {a=1, b=2} overlaid with {b=3, c=4} gives {a=1, b=3, c=4}.
    if (!base.is_table() || !overlay.is_table()) {
        base = overlay;
        return;
    }
    Table& into = base.as_table();
    for (const auto& [key, value] : overlay.as_table()) {
        auto it = into.find(key);
        if (it == into.end()) into.emplace_hint(it, key, value);
        else merge_into(it->second, value);
    }
}

void collect_leaves(const Value& tree, const std::string& prefix, std::vector<std::string>& out) {
    if (!tree.is_table()) {
        out.push_back(prefix);
        return;
    }
    for (const auto& [key, value] : tree.as_table()) collect_leaves(value, join(prefix, key), out);
}

void collect_sources(const Value& tree, const std::string& prefix, std::string_view file, source::Entries& out) {
    if (!tree.is_table()) {
        out.emplace_back(prefix, source::Source::design(std::string(file)));
        return;
    }
    // A text mark claims its whole subtree, its own leaf included, and ends the descent, so a mark
    // nested deeper has no effect.
    if (const Value* mark = tree.find("kesh_reference"); mark && mark->is_text()) {
        for (std::string& path : leaves(tree, prefix)) out.emplace_back(std::move(path), source::Source::baseline(mark->as_text()));
        return;
    }
    for (const auto& [key, value] : tree.as_table()) collect_sources(value, join(prefix, key), file, out);
}

}  // namespace

Value merge(const Value& base, const Value& overlay) {
    Value out = base;
    merge_into(out, overlay);
    return out;
}

Value merge(Value&& base, const Value& overlay) {
    Value out = std::move(base);
    merge_into(out, overlay);
    return out;
}

std::vector<std::string> leaves(const Value& tree, std::string_view prefix) {
    std::vector<std::string> out;
    collect_leaves(tree, std::string(prefix), out);
    return out;
}

std::string join(std::string_view prefix, std::string_view key) {
    std::string out;
    out.reserve(prefix.size() + 1 + key.size());
    out += prefix;
    if (!prefix.empty()) out += '.';
    out += key;
    return out;
}

bool related(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) std::swap(a, b);
    if (b.substr(0, a.size()) != a) return false;
    // The shorter path must end where a key ends: "units.a" is related to "units.a.hp" but not to
    // "units.ab".
    return a.size() == b.size() || b[a.size()] == '.';
}

source::Entries authored_sources(const Value& tree, std::string_view prefix, std::string_view file) {
    source::Entries out;
    collect_sources(tree, std::string(prefix), file, out);
    return out;
}

}  // namespace data::tree
