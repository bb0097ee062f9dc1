/*
 * Builds the game data from TOML section files, a JSON table of reference units and optional
 * override files, along with a map from value paths to where the values came from. `load` runs
 * `assemble` and turns the resulting tree into the typed model. `assemble` parses its inputs,
 * records authored sources, merges the layers in order, then has `resolve_units` fill unit stats
 * from the reference table. The value tree and the source map are built side by side, so a change
 * to how one is layered needs the same change in the other. The first failure ends the work and is
 * returned as a `DataError`.
 */
#include "data/load.h"

#include "data/load/toml_tree.h"
#include "data/file.h"
#include "data/tree/tree.h"

namespace data::load {

namespace {

using source::SourceMap;

// Strictly below: "units.a" is under "units", but "units" itself and "units2.a" are not, because
// the character after the prefix must be a dot.
bool under(std::string_view path, std::string_view prefix) {
    return path.size() > prefix.size() && path.substr(0, prefix.size()) == prefix && path[prefix.size()] == '.';
}

// The entries below `path` are contiguous in the map, starting at path + ".".
template <class Map>
auto first_under(Map& map, const std::string& path) {
    // The dot matters: in byte order a sibling such as "a-b" sorts between "a" and "a.b", so a
    // walk starting at the bare path could stop before reaching its children.
    return map.lower_bound(path + '.');
}

// Removes every entry whose path is related to `path`: the path itself, the
// paths under it and the paths above it.
void drop_related(SourceMap& map, const std::string& path) {
    map.erase(path);
    // `erase` returns the following entry, which keeps the iterator usable while the range
    // shrinks.
    for (auto it = first_under(map, path); it != map.end() && under(it->first, path);) it = map.erase(it);
    // Each dot ends one ancestor: "units.a.stats" looks up "units" and then "units.a". An ancestor
    // entry would describe a whole value that has now been replaced in part.
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1))
        if (auto it = map.find(std::string_view(path).substr(0, dot)); it != map.end()) map.erase(it);
}

// Tests the same three relations that `drop_related` erases, without changing the map; keep the
// two in step.
bool any_related(const SourceMap& map, const std::string& path) {
    if (map.contains(path)) return true;
    if (auto it = first_under(map, path); it != map.end() && under(it->first, path)) return true;
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1))
        if (map.contains(std::string_view(path).substr(0, dot))) return true;
    return false;
}

// Level numbers are map keys in the files; they must read back as the same
// whole number, so "01" and "1a" are refused rather than read as 1.
bool level_key(std::string_view key) {
    // Nine digits at most keeps the largest key at 999999999, which fits a signed 32-bit integer.
    // Refusing a leading zero also refuses "0" itself, while "10" passes.
    if (key.empty() || key.size() > 9 || key[0] == '0') return false;
    for (char c : key)
        if (c < '0' || c > '9') return false;
    return true;
}

// Null stands for both an absent key and a value that is not text, so callers report the two cases
// alike. The pointer refers into `v` and must not outlive it.
const std::string* text_at(const tree::Value& v, std::string_view key) {
    const tree::Value* found = v.find(key);
    return found && found->is_text() ? &found->as_text() : nullptr;
}

}  // namespace

error::DataError unit_error(std::string_view name, std::string message) {
    return error::Unit{std::string(name), std::move(message)};
}

// A file that can't be read and a file that can't be parsed give different error kinds, both
// carrying the path.
core::Result<tree::Value, error::DataError> parse_toml(const std::filesystem::path& file) {
    auto text = file::read_text(file);
    if (!text) return core::unexpected(error::DataError(error::Read{file, text.error()}));
    auto doc = toml_tree::parse(*text);
    if (!doc) return core::unexpected(error::DataError(error::Toml{file, doc.error()}));
    return std::move(*doc);
}

// The section name picks the file and is kept because `assemble` uses it as the top-level key of
// the merged tree.
core::Result<Section, error::DataError> read_section(const std::filesystem::path& dir, std::string_view section) {
    auto doc = parse_toml(dir / "game" / (std::string(section) + ".toml"));
    if (!doc) return core::unexpected(std::move(doc).error());
    return Section{std::string(section), std::move(*doc)};
}

// The path is kept as the label under which the values set by this file appear in the source map.
core::Result<Override, error::DataError> read_override(const std::filesystem::path& file) {
    auto doc = parse_toml(file);
    if (!doc) return core::unexpected(std::move(doc).error());
    return Override{file.string(), std::move(*doc)};
}

// A unit that names no baseline is returned as it stands, with no references, and its faction is
// not looked at. Otherwise the reference stats are laid beneath the authored ones.
core::Result<ResolvedUnit, error::DataError> resolve_unit(std::string_view name, const tree::Value& unit,
                                                          const tree::Value& factions,
                                                          const baseline::Baseline& baseline) {
    const tree::Value* named = unit.find("baseline");
    if (!named) return ResolvedUnit{std::string(name), unit, {}};
    if (!named->is_text()) return core::unexpected(unit_error(name, "baseline must be the name of an Kesh unit"));
    const std::string& ref_name = named->as_text();
    auto ref = baseline.units.find(ref_name);
    if (ref == baseline.units.end()) return core::unexpected(unit_error(name, "baseline unit " + ref_name + " not found"));
    const baseline::BaselineUnit& reference = ref->second;

    const std::string* faction_name = text_at(unit, "faction");
    if (!faction_name) return core::unexpected(unit_error(name, "has no faction"));
    const tree::Value* faction = factions.find(*faction_name);
    if (!faction) return core::unexpected(unit_error(name, "unknown faction " + *faction_name));

    const std::string* baseline_faction = text_at(*faction, "baseline_faction");
    const tree::Value* stand_in_value = unit.find("stand_in");
    // Only a boolean true counts; a text "true" leaves the checks on.
    bool stand_in = stand_in_value && stand_in_value->kind() == tree::Kind::Bool && stand_in_value->as_bool();

    // A stand-in borrows another faction's or body's numbers on purpose.
    if (!stand_in) {
        if (!baseline_faction || *baseline_faction != reference.faction)
            return core::unexpected(unit_error(name, "baseline unit " + ref_name + " belongs to " + reference.faction +
                                                         ", not " +
                                                         (baseline_faction ? *baseline_faction
                                                                           : std::string("a faction without Kesh units"))));
        const std::string* model = text_at(unit, "model");
        if (!model || *model != reference.class_name)
            return core::unexpected(unit_error(name, "model " + (model ? *model : std::string("(none)")) +
                                                         " does not match the baseline class " + reference.class_name));
    }

    const tree::Value* authored = unit.find("stats");
    ResolvedUnit out{std::string(name), unit, {}};
    // The authored stats go second, the same place an override layer takes in `assemble`. The
    // merge result lands in the copy held by `out`; the caller's unit is unchanged.
    out.unit.as_table().insert_or_assign("stats", authored ? tree::merge(reference.stats, *authored) : reference.stats);

    std::string label = ref_name + ": " + baseline.source;
    // Paths are listed for all reference stats, including those the unit authors itself;
    // `assemble` filters these out later, when it knows the authored sources.
    for (std::string& path : tree::leaves(reference.stats, "units." + std::string(name) + ".stats"))
        out.references.emplace_back(std::move(path), source::Source::baseline(label));
    return out;
}

// Keeps the table's order and stops at the first unit that fails, returning no partial list.
core::Result<std::vector<ResolvedUnit>, error::DataError> resolve_units(const tree::Table& units,
                                                                        const tree::Value& factions,
                                                                        const baseline::Baseline& baseline) {
    std::vector<ResolvedUnit> out;
    out.reserve(units.size());
    for (const auto& [key, unit] : units) {
        auto resolved = resolve_unit(key, unit, factions, baseline);
        if (!resolved) return core::unexpected(std::move(resolved).error());
        out.push_back(std::move(*resolved));
    }
    return out;
}

core::Result<Assembled, error::DataError> assemble(const std::filesystem::path& dir,
                                                   std::span<const std::filesystem::path> overrides) {
    // Every file is read and parsed before anything is merged, so a broken
    // file is reported whatever the others hold.
    auto table = baseline::read(dir / "units" / "kesh_baseline.json");
    if (!table) return core::unexpected(std::move(table).error());
    std::vector<Section> design;
    design.reserve(sections.size());
    for (std::string_view name : sections) {
        auto section = read_section(dir, name);
        if (!section) return core::unexpected(std::move(section).error());
        design.push_back(std::move(*section));
    }
    std::vector<Override> layers;
    layers.reserve(overrides.size());
    for (const auto& file : overrides) {
        auto layer = read_override(file);
        if (!layer) return core::unexpected(std::move(layer).error());
        layers.push_back(std::move(*layer));
    }

    SourceMap sources;
    // This has to run before the section trees are moved into `root` below.
    for (const Section& section : design)
        for (auto& [path, from] : tree::authored_sources(section.tree, section.name, "game/" + section.name + ".toml"))
            sources.insert_or_assign(std::move(path), std::move(from));
    for (const Override& layer : layers) {
        // Later layers win: if two files set the same path, the first one's entry is dropped and
        // the second one's label remains. All drops come before the inserts because the second
        // loop moves the path strings away.
        std::vector<std::string> set = tree::leaves(layer.tree, "");
        for (const std::string& path : set) drop_related(sources, path);
        for (std::string& path : set) sources.insert_or_assign(std::move(path), source::Source::overridden(layer.label));
    }

    tree::Value root = tree::Value::table();
    for (Section& section : design) root.as_table().insert_or_assign(section.name, std::move(section.tree));
    for (const Override& layer : layers) root = tree::merge(std::move(root), layer.tree);

    // Checked after merging, so keys added by an override are held to the same rule. A `levels`
    // that is not a table is passed on to the model reader.
    if (const tree::Value* levels = root.find("levels"); levels && levels->is_table())
        for (const auto& [key, level] : levels->as_table())
            if (!level_key(key))
                return core::unexpected(error::DataError(error::Field{
                    "levels." + key, "level keys must be whole numbers from 1 up, without leading zeros"}));

    // Points into `root`, so it is taken only after the last merge has reassigned it, and must not
    // be used once "units" is replaced below.
    const tree::Value* units = root.find("units");
    if (!units || !units->is_table())
        return core::unexpected(error::DataError(error::Field{"units", "must be a table of units"}));
    const tree::Value* found_factions = root.find("factions");
    tree::Value factions = found_factions ? *found_factions : tree::Value();

    auto resolved = resolve_units(units->as_table(), factions, *table);
    if (!resolved) return core::unexpected(std::move(resolved).error());

    tree::Table resolved_units;
    // Only the unit's tree is moved out; its references are still needed for the source map.
    for (ResolvedUnit& unit : *resolved) resolved_units.insert_or_assign(unit.key, std::move(unit.unit));
    root.as_table().insert_or_assign("units", tree::Value(std::move(resolved_units)));

    // Reference values count only where nothing authored touches them.
    source::Entries kept;
    // For example, an authored "units.a.stats.hp" discards the reference entry for that path but
    // leaves those of the unit's other stats. The survivors are gathered first and inserted
    // afterwards, so the test sees authored entries alone.
    for (ResolvedUnit& unit : *resolved)
        for (auto& entry : unit.references)
            if (!any_related(sources, entry.first)) kept.push_back(std::move(entry));
    for (auto& [path, from] : kept) sources.insert_or_assign(std::move(path), std::move(from));

    return Assembled{std::move(root), std::move(sources)};
}

core::Result<Loaded, error::DataError> load(const std::filesystem::path& dir,
                                            std::span<const std::filesystem::path> overrides) {
    auto assembled = assemble(dir, overrides);
    if (!assembled) return core::unexpected(std::move(assembled).error());
    // Shape errors surface here, after merging, so they carry the path within the merged tree and
    // not a file name.
    auto data = model::read<model::GameData>(assembled->root);
    if (!data) return core::unexpected(error::DataError(error::Field{data.error().path_text(), data.error().message}));
    return Loaded{std::move(*data), std::move(assembled->sources)};
}

}  // namespace data::load
