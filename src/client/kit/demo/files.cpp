/*
 * Turns the text of the review files into checked records and logs what cannot be read or parsed.
 * Text goes through the JSON parser into a value, and a reader for each record then checks its
 * shape and fills it, handing the first fault up as the result. The header's read template ties
 * these together: read_logged fetches the text, a parse_as specialisation builds the record, and
 * parse_failed reports a bad one.
 */
#include "client/kit/demo/files.h"

#include "data/file.h"
#include "logging/logging.h"

namespace client::kit::demo {

namespace {

namespace json = data::json;
using Fault = std::optional<json::ReadError>;

constexpr std::string_view target = "client::kit::demo";

template <std::size_t N>
Fault numbers(const json::Value& v, std::array<float, N>& out) {
    // Both errors below share this wording: two numbers given for a position read as "invalid
    // length 2, expected an array of 3 numbers".
    const std::string expected = "an array of " + std::to_string(N) + " numbers";
    if (v.kind != json::Value::Kind::array) return json::invalid_type(v, expected);
    if (v.items.size() != N)
        return json::ReadError{"invalid length " + std::to_string(v.items.size()) + ", expected " + expected, v.pos};
    // Elements go straight into out, so a bad third number leaves the first two written. That does
    // no harm here, because the callers drop the whole record on a fault.
    for (std::size_t i = 0; i < N; ++i)
        if (auto e = json::assign(out[i], json::as_f32(v.items[i]))) return e;
    return std::nullopt;
}

json::Read<Placement> placement(const json::Value& v) {
    // The callback below receives the index of a key in this array, so the order here and the case
    // numbers must change together.
    static constexpr std::array<json::Key, 5> keys{
        {{"model", false}, {"kind", true}, {"t", true}, {"r", true}, {"s", true}}};
    Placement p;
    auto e = json::read_record(v, keys, "struct Placement", false, [&](std::size_t f, const json::Value& x) -> Fault {
        switch (f) {
            case 0:
                // An explicit null counts as no model, the same as leaving the key out.
                if (x.kind == json::Value::Kind::null) return std::nullopt;
                return json::assign(p.model, json::as_string(x));
            case 1: return json::assign(p.kind, json::as_string(x));
            case 2: return numbers(x, p.t);
            case 3: return numbers(x, p.r);
            default: return numbers(x, p.s);
        }
    });
    if (e) return core::unexpected(std::move(*e));
    return p;
}

json::Read<Sample> sample(const json::Value& v) {
    // As in placement, the order of these keys decides which case reads each one.
    static constexpr std::array<json::Key, 3> keys{{{"time", true}, {"t", true}, {"r", true}}};
    Sample s;
    auto e = json::read_record(v, keys, "struct Sample", false, [&](std::size_t f, const json::Value& x) -> Fault {
        switch (f) {
            case 0: return json::assign(s.time, json::as_f32(x));
            case 1: return numbers(x, s.t);
            default: return numbers(x, s.r);
        }
    });
    if (e) return core::unexpected(std::move(*e));
    return s;
}

template <class T, class F>
json::Read<T> from_text(std::string_view text, F read_value) {
    auto v = json::parse(json::without_bom(text));
    if (!v) return core::unexpected(std::move(v.error()));
    return read_value(*v);
}

}  // namespace

const Glow* glow_of(std::string_view kind) {
    // The result points into the constant table, so it stays valid for the whole run; null means
    // the kind gives no glow.
    for (const Glow& g : glows)
        if (g.kind == kind) return &g;
    return nullptr;
}

json::Read<SceneFile> read_scene(const json::Value& v) {
    static constexpr std::array<json::Key, 1> keys{{{"placements", true}}};
    SceneFile s;
    auto e = json::read_record(v, keys, "struct SceneFile", false, [&](std::size_t, const json::Value& x) {
        return json::assign(s.placements, json::as_list(x, placement));
    });
    if (e) return core::unexpected(std::move(*e));
    return s;
}

json::Read<Paths> read_paths(const json::Value& v) {
    if (v.kind != json::Value::Kind::object) return core::unexpected(json::invalid_type(v, "a map"));
    Paths out;
    for (std::size_t i = 0; i < v.keys.size(); ++i) {
        // The parsed object keeps repeated keys, and emplace would quietly drop the second one.
        // Checking before the samples are read reports the repeat at its own key position.
        if (out.count(v.keys[i])) return core::unexpected(json::duplicate_field(v.keys[i], v.key_pos[i]));
        auto samples = json::as_list(v.items[i], sample);
        if (!samples) return core::unexpected(std::move(samples.error()));
        out.emplace(v.keys[i], std::move(*samples));
    }
    return out;
}

template <>
json::Read<SceneFile> parse_as<SceneFile>(std::string_view text) {
    return from_text<SceneFile>(text, [](const json::Value& v) { return read_scene(v); });
}
template <>
json::Read<Paths> parse_as<Paths>(std::string_view text) {
    return from_text<Paths>(text, [](const json::Value& v) { return read_paths(v); });
}
// read_look strips the byte order mark and parses by itself, so this one does not go through
// from_text.
template <>
json::Read<DemoLook> parse_as<DemoLook>(std::string_view text) {
    return read_look(text);
}

std::optional<std::string> read_logged(const std::filesystem::path& path) {
    auto text = data::file::read_text(path, max_review_bytes);
    if (!text) {
        logging::error(target, fmt::format("cannot read {}: {}", path.string(), text.error()));
        return std::nullopt;
    }
    return std::move(*text);
}

void parse_failed(const std::filesystem::path& path, const json::ReadError& e) {
    logging::error(target, fmt::format("cannot parse {}: {}", path.string(), e.message()));
}

}  // namespace client::kit::demo
