/*
 * Turns the text of a ground file into an IslandSpec and vets the texture paths it names. parse
 * opens the root object, its map of factions passes each list to read_swaps, and that passes each
 * entry to read_swap. Errors travel back up as values, so the first one ends the parse and no
 * partial spec comes out. inside_art stands apart: parsing does not call it, so whoever loads the
 * textures has to.
 */
#include "client/island/swaps/file.h"

#include <filesystem>

#include "data/json/read.h"

namespace client::island::swaps {

namespace json = data::json;

namespace {

json::Read<std::array<float, 3>> three_numbers(const json::Value& v) {
    constexpr std::string_view expected = "an array of 3 numbers";
    if (v.kind != json::Value::Kind::array) return core::unexpected(json::invalid_type(v, expected));
    // Checked before the loop, which reads items 0 to 2 unconditionally; [1, 0.9] fails with
    // "invalid length 2, expected an array of 3 numbers".
    if (v.items.size() != 3)
        return core::unexpected(json::ReadError{
            "invalid length " + std::to_string(v.items.size()) + ", expected " + std::string(expected), v.pos});
    std::array<float, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        auto r = json::as_f32(v.items[i]);
        if (!r) return core::unexpected(std::move(r.error()));
        out[i] = *r;
    }
    return out;
}

// Checks form and types only: a layer of 9 or a path with ".." still parses and is left for the
// caller to turn down.
json::Read<Swap> read_swap(const json::Value& v) {
    auto f = json::Fields::of(v, {"layer", "base", "normal", "tile_m", "tint"}, "a ground swap");
    if (!f) return core::unexpected(std::move(f.error()));
    Swap s;
    // In the order of the record, so that the first missing key is named.
    if (auto e = json::assign(s.layer, f->required("layer", json::as_u64))) return core::unexpected(*e);
    if (auto e = json::assign(s.base, f->required("base", json::as_string))) return core::unexpected(*e);
    if (auto e = json::assign(s.normal, f->required("normal", json::as_string))) return core::unexpected(*e);
    if (auto e = json::assign(s.tile_m, f->required("tile_m", json::as_f32))) return core::unexpected(*e);
    if (auto e = json::assign(s.tint, f->required("tint", three_numbers))) return core::unexpected(*e);
    return s;
}

json::Read<std::vector<Swap>> read_swaps(const json::Value& v) { return json::as_list(v, read_swap); }

}  // namespace

json::Read<IslandSpec> parse(std::string_view text) {
    auto root = json::parse(json::without_bom(text));
    if (!root) return core::unexpected(std::move(root.error()));
    auto f = json::Fields::of(*root, {"factions"}, "an island ground file");
    if (!f) return core::unexpected(std::move(f.error()));
    IslandSpec spec;
    if (auto e = json::assign(spec.factions, f->required("factions", [](const json::Value& v) {
                                  return json::as_map(v, read_swaps);
                              })))
        return core::unexpected(*e);
    return spec;
}

std::optional<std::string> inside_art(std::string_view path) {
    if (path.empty()) return std::nullopt;
    const std::filesystem::path p(path);
    // On Windows "C:x.dds" and "/x.dds" are not absolute, yet either would leave the folder it is
    // joined to, hence the two root tests.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
    // Tested before normalising, which would hide it: "a/../b.dds" would become "b.dds", but is
    // refused.
    for (const auto& part : p)
        if (part == "..") return std::nullopt;
    const std::filesystem::path n = p.lexically_normal();
    if (n.empty() || n == ".") return std::nullopt;
    return n.generic_string();
}

}  // namespace client::island::swaps
