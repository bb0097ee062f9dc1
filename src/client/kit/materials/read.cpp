/*
 * Reads the material table from JSON text into specs, strictly: the first bad entry ends the
 * parse. `read_specs` loads the file and passes its text to `parse_specs`, which walks the entries
 * in order and gives each to `read_spec`. Errors travel up as values carrying a text position, and
 * only `read_specs` turns them into log lines. Its caller gets an empty table for a missing file
 * and for a broken one alike, so the log is the only place that tells them apart.
 */
#include <array>
#include <unordered_set>

#include "client/kit/materials/materials.h"
#include "data/file.h"
#include "data/json/read.h"
#include "logging/logging.h"

namespace client::kit::materials {

namespace json = data::json;

namespace {

constexpr std::string_view log_target = "client::kit::materials";

template <std::size_t N>
json::Read<std::array<float, N>> numbers(const json::Value& v) {
    static const std::string expected = "an array of " + std::to_string(N) + " numbers";
    if (v.kind != json::Value::Kind::array) return core::unexpected(json::invalid_type(v, expected));
    // The length is checked before any element is read, and the error points at the array itself.
    // Three numbers for `colour` thus report "invalid length 3, expected an array of 4 numbers",
    // whatever the elements are.
    if (v.items.size() != N)
        return core::unexpected(
            json::ReadError{"invalid length " + std::to_string(v.items.size()) + ", expected " + expected, v.pos});
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        auto f = json::as_f32(v.items[i]);
        if (!f) return core::unexpected(std::move(f.error()));
        out[i] = *f;
    }
    return out;
}

// A key that has a default in the record: absent keeps it, anything else
// (null included) must read.
template <class T, class F>
std::optional<json::ReadError> defaulted(const json::Fields& f, std::string_view key, T& out, F read) {
    const json::Value* v = f.get(key);
    // Absent leaves `out` untouched, which is how the default in MaterialSpec survives.
    if (!v) return std::nullopt;
    return json::assign(out, read(*v));
}

// A key that may be absent or null.
template <class T, class F>
std::optional<json::ReadError> optional(const json::Fields& f, std::string_view key, std::optional<T>& out, F read) {
    return json::assign(out, f.optional(key, read));
}

json::Read<MaterialSpec> read_spec(const json::Value& v) {
    // The keys known for a material. A new field needs its name here as well as a line in `faults`
    // that reads it.
    static constexpr std::string_view keys[] = {"shader",    "colour",   "base",        "normal", "emission",
                                                "roughness", "metallic", "reflectance", "cutoff", "blend",
                                                "additive",  "emission_colour", "tint"};
    auto f = json::Fields::of(v, keys, "a material");
    if (!f) return core::unexpected(std::move(f.error()));
    MaterialSpec s;
    // All fields are read before any fault is judged, since the order here is not the order in the
    // text.
    const std::optional<json::ReadError> faults[] = {
        defaulted(*f, "shader", s.shader, json::as_u64),
        defaulted(*f, "colour", s.colour, numbers<4>),
        optional(*f, "base", s.base, json::as_string),
        optional(*f, "normal", s.normal, json::as_string),
        optional(*f, "emission", s.emission, json::as_string),
        optional(*f, "roughness", s.roughness, json::as_f32),
        optional(*f, "metallic", s.metallic, json::as_f32),
        optional(*f, "reflectance", s.reflectance, json::as_f32),
        optional(*f, "cutoff", s.cutoff, json::as_f32),
        defaulted(*f, "blend", s.blend, json::as_bool),
        defaulted(*f, "additive", s.additive, json::as_bool),
        optional(*f, "emission_colour", s.emission_colour, numbers<3>),
        optional(*f, "tint", s.tint, numbers<4>),
    };
    // Of several faults, the one earliest in the text.
    const json::ReadError* first = nullptr;
    for (const auto& e : faults)
        if (e && (!first || e->pos.line < first->pos.line ||
                  (e->pos.line == first->pos.line && e->pos.column < first->pos.column)))
            first = &*e;
    if (first) return core::unexpected(*first);
    return s;
}

}  // namespace

json::Read<Specs> parse_specs(std::string_view text) {
    auto root = json::parse(json::without_bom(text));
    if (!root) return core::unexpected(std::move(root.error()));
    if (root->kind != json::Value::Kind::object)
        return core::unexpected(json::invalid_type(*root, "a map of material names to materials"));
    Specs out;
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < root->keys.size(); ++i) {
        const std::string& name = root->keys[i];
        // Tested before the value is read, so a repeated name is reported even if its second entry
        // is malformed as well. Without the test, emplace would silently keep the first entry.
        if (!seen.insert(name).second) return core::unexpected(json::duplicate_field(name, root->key_pos[i]));
        auto spec = read_spec(root->items[i]);
        if (!spec) return core::unexpected(std::move(spec.error()));
        out.emplace(name, std::move(*spec));
    }
    return out;
}

Specs read_specs(const std::filesystem::path& path) {
    auto text = data::file::read_text(path);
    if (!text) {
        logging::warn(log_target, "no kit materials at " + path.string() + ": " + text.error());
        return {};
    }
    auto specs = parse_specs(*text);
    if (!specs) {
        logging::error(log_target, "cannot parse " + path.string() + ": " + specs.error().message());
        return {};
    }
    // Moves the table out of the result; returning *specs plainly would copy it.
    return std::move(*specs);
}

}  // namespace client::kit::materials
