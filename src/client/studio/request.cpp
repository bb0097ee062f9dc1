/*
 * Reads a studio request from JSON into a Request and derives the file names that belong to it.
 * Text is parsed to a value, read_record matches its keys against the name table, and field reads
 * each value by the key's position in that table. The small readers above field handle the
 * compound values and report the first fault they meet with its place in the text. The path
 * functions at the end work on names alone and do not touch the disk.
 */
#include "client/studio/request.h"

#include <functional>

namespace client::studio {

namespace {

namespace json = data::json;
using Fault = std::optional<json::ReadError>;
using Kind = json::Value::Kind;

// The position of a name here is its case number in field, counted from 0: "mend" is 17 and "quit"
// is 51. Inserting or moving a name shifts all that follow, so the table, the switch and
// request_fields must change together. A name too few still compiles and leaves an empty key at
// the end.
constexpr std::array<std::string_view, request_fields> key_names{
    "name",        "place",          "focus",  "world",  "distance",     "pitch_deg",       "fov_deg",
    "look",        "fog",            "hud",    "run_s",  "settle_s",     "island",          "march",
    "select",      "shop",           "inspect", "mend",  "crown",        "zap",             "spell",
    "cast",        "avatar",         "lift",   "bows",   "aim",          "fire",            "traits",
    "reach",       "woods",          "bloom",  "health_bars", "level_up", "buy",           "wreck",
    "labels",      "leave",          "report", "flag",   "marker_compare", "fight",         "boss",
    "game_menu",   "tale",           "choose", "stroll", "stroll_level", "rally",           "conquer",
    "walk",        "loading_preview", "quit"};

// Built once on first use and then shared; it pairs each name with the same flag, so no key is
// treated differently.
const std::array<json::Key, request_fields>& keys() {
    static const auto table = [] {
        std::array<json::Key, request_fields> k{};
        for (std::size_t i = 0; i < request_fields; ++i) k[i] = {key_names[i], false};
        return k;
    }();
    return table;
}

// An array of exactly `n` elements, or why not.
Fault exactly(const json::Value& v, std::size_t n, std::string_view expected) {
    // The kind is checked before the length so that a string or number is reported as a wrong
    // type. For "focus", the value [1, 2, 3] gives "invalid length 3, expected a pair of numbers".
    // Callers may index the items once this returns nothing.
    if (v.kind != Kind::array) return json::invalid_type(v, expected);
    if (v.items.size() != n)
        return json::ReadError{"invalid length " + std::to_string(v.items.size()) + ", expected " +
                                   std::string(expected),
                               v.pos};
    return std::nullopt;
}

// The wording knows only pairs and triples, so another N would need its own text.
template <std::size_t N>
json::Read<std::array<float, N>> floats(const json::Value& v) {
    const std::string expected = N == 2 ? "a pair of numbers" : "a triple of numbers";
    if (auto e = exactly(v, N, expected)) return core::unexpected(std::move(*e));
    std::array<float, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        // Stops at the first element that is not a finite 32-bit number, and the error is that
        // element's own, not one about the whole array.
        auto f = json::as_finite_f32(v.items[i]);
        if (!f) return core::unexpected(std::move(f.error()));
        out[i] = *f;
    }
    return out;
}

// The readers from here to walk share one pattern: check the length, then fill the members in
// array order. assign stores a good value and hands back the fault of a bad one, so a half-filled
// result never leaves the function. A crown looks like ["name", 0.5].
json::Read<Crown> crown(const json::Value& v) {
    if (auto e = exactly(v, 2, "a pair of a crown name and a progress")) return core::unexpected(std::move(*e));
    Crown c;
    if (auto e = json::assign(c.name, json::as_string(v.items[0]))) return core::unexpected(std::move(*e));
    if (auto e = json::assign(c.progress, json::as_finite_f32(v.items[1]))) return core::unexpected(std::move(*e));
    return c;
}

json::Read<Aim> aim(const json::Value& v) {
    if (auto e = exactly(v, 2, "a pair of a power name and a point")) return core::unexpected(std::move(*e));
    Aim a;
    if (auto e = json::assign(a.power, json::as_string(v.items[0]))) return core::unexpected(std::move(*e));
    // The point is an array within the array, as in ["name", [10, 20]], so a wrong length there is
    // reported for the inner one.
    if (auto e = json::assign(a.at, floats<2>(v.items[1]))) return core::unexpected(std::move(*e));
    return a;
}

json::Read<Bloom> bloom(const json::Value& v) {
    if (auto e = exactly(v, 3, "a triple of a power name, a point and a seat")) return core::unexpected(std::move(*e));
    Bloom b;
    if (auto e = json::assign(b.power, json::as_string(v.items[0]))) return core::unexpected(std::move(*e));
    if (auto e = json::assign(b.at, floats<2>(v.items[1]))) return core::unexpected(std::move(*e));
    // The seat must fit in 8 bits, 0 to 255; whether the match has such a seat is not checked
    // here.
    if (auto e = json::assign(b.seat, json::as_u8(v.items[2]))) return core::unexpected(std::move(*e));
    return b;
}

json::Read<Walk> walk(const json::Value& v) {
    if (auto e = exactly(v, 2, "a pair of a level and a pedestal")) return core::unexpected(std::move(*e));
    Walk w;
    if (auto e = json::assign(w.level, json::as_u32(v.items[0]))) return core::unexpected(std::move(*e));
    if (auto e = json::assign(w.pedestal, json::as_u64(v.items[1]))) return core::unexpected(std::move(*e));
    return w;
}

// These three give library readers the plain one-argument form that must and may expect.
json::Read<std::vector<std::string>> strings(const json::Value& v) { return json::as_list(v, json::as_string); }
json::Read<std::vector<std::uint8_t>> bytes(const json::Value& v) { return json::as_list(v, json::as_u8); }
json::Read<render::LookTune> look(const json::Value& v) { return render::read_tune(v); }

// A field that must hold a value of its type (null is a wrong type).
template <class T, class F>
Fault must(const json::Value& v, T& out, F read) {
    // The value goes straight to the reader, with no special case for null.
    return json::assign(out, read(v));
}

// A field that null leaves unset.
template <class T, class F>
Fault may(const json::Value& v, std::optional<T>& out, F read) {
    // Null clears the field and is not an error. A key that is absent does not get here at all, so
    // its field keeps the default from Request.
    if (v.kind == Kind::null) {
        out.reset();
        return std::nullopt;
    }
    auto r = read(v);
    // On a fault the field is left untouched and the error goes up to read_request, which gives up
    // the whole request.
    if (!r) return std::move(r.error());
    out = std::move(*r);
    return std::nullopt;
}

// f is an index into key_names. Fields read with must are plain values in Request, and those read
// with may are optionals, where unset can be told apart from false or 0: "fog" may be null, but
// "mend" may not.
Fault field(Request& r, std::size_t f, const json::Value& v) {
    switch (f) {
    case 0: return must(v, r.name, json::as_string);
    case 1: return may(v, r.place, json::as_string);
    case 2: return may(v, r.focus, floats<2>);
    case 3: return may(v, r.world, floats<3>);
    case 4: return may(v, r.distance, json::as_finite_f32);
    case 5: return may(v, r.pitch_deg, json::as_finite_f32);
    case 6: return may(v, r.fov_deg, json::as_finite_f32);
    case 7: return may(v, r.look, look);
    case 8: return may(v, r.fog, json::as_bool);
    case 9: return may(v, r.hud, json::as_bool);
    case 10: return may(v, r.run_s, json::as_finite_f32);
    case 11: return may(v, r.settle_s, json::as_f64);
    case 12: return may(v, r.island, json::as_u32);
    case 13: return may(v, r.march, json::as_string);
    case 14: return may(v, r.select, json::as_string);
    case 15: return may(v, r.shop, json::as_string);
    case 16: return may(v, r.inspect, json::as_string);
    case 17: return must(v, r.mend, json::as_bool);
    case 18: return may(v, r.crown, crown);
    case 19: return may(v, r.zap, json::as_string);
    case 20: return may(v, r.spell, json::as_string);
    case 21: return may(v, r.cast, json::as_string);
    case 22: return must(v, r.avatar, json::as_bool);
    case 23: return may(v, r.lift, json::as_finite_f32);
    case 24: return must(v, r.bows, json::as_bool);
    case 25: return may(v, r.aim, aim);
    case 26: return must(v, r.fire, json::as_bool);
    case 27: return must(v, r.traits, json::as_bool);
    case 28: return may(v, r.reach, json::as_u32);
    case 29: return must(v, r.woods, json::as_bool);
    case 30: return may(v, r.bloom, bloom);
    case 31: return may(v, r.health_bars, json::as_string);
    case 32: return must(v, r.level_up, json::as_bool);
    case 33: return must(v, r.buy, strings);
    case 34: return may(v, r.wreck, floats<3>);
    case 35: return may(v, r.labels, json::as_bool);
    case 36: return must(v, r.leave, json::as_bool);
    case 37: return may(v, r.report, json::as_string);
    case 38: return may(v, r.flag, floats<2>);
    case 39: return may(v, r.marker_compare, floats<2>);
    case 40: return must(v, r.fight, json::as_bool);
    case 41: return must(v, r.boss, json::as_bool);
    case 42: return may(v, r.game_menu, json::as_bool);
    case 43: return must(v, r.tale, json::as_bool);
    case 44: return may(v, r.choose, json::as_u64);
    case 45: return may(v, r.stroll, floats<2>);
    case 46: return may(v, r.stroll_level, json::as_u32);
    case 47: return may(v, r.rally, floats<2>);
    case 48: return may(v, r.conquer, json::as_u8);
    case 49: return may(v, r.walk, walk);
    case 50: return may(v, r.loading_preview, bytes);
    // Serves index 51, "quit", and also ends the function on each path. A key added after "quit"
    // would be read into it unless it gets a case of its own.
    default: return must(v, r.quit, json::as_bool);
    }
}

// The path functions below rely on this being two extensions in the eyes of std::filesystem,
// ".req" and ".json".
const std::string_view request_suffix = ".req.json";

}  // namespace

const std::array<std::string_view, request_fields>& request_keys() { return key_names; }

// Starts from a default Request, so an object with few keys gives those fields and defaults for
// the rest. Nothing is returned from a record with a fault, even if earlier fields were read well.
json::Read<Request> read_request(const json::Value& v) {
    Request r;
    if (auto e = json::read_record(v, keys(), "struct Request", true,
                                   [&](std::size_t f, const json::Value& x) { return field(r, f, x); }))
        return core::unexpected(std::move(*e));
    return r;
}

json::Read<Request> read_request(std::string_view text) {
    // The byte order mark some editors write is removed before parsing, as it is not part of the
    // JSON.
    auto v = json::parse(json::without_bom(text));
    if (!v) return core::unexpected(std::move(v.error()));
    return read_request(*v);
}

bool is_request(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // The length test must come first: for a shorter name the subtraction would wrap around and
    // compare would throw. The match is case-sensitive, and a file called just ".req.json" counts
    // as a request.
    return name.size() >= request_suffix.size() &&
           name.compare(name.size() - request_suffix.size(), request_suffix.size(), request_suffix) == 0;
}

// Only the last extension is replaced, so "a.req.json" gives "a.req.done" in the same folder. The
// result no longer ends in the request suffix, so is_request does not take it for a new request.
std::filesystem::path done_path(const std::filesystem::path& request) {
    return std::filesystem::path(request).replace_extension("done");
}

// Follows the same rule: "a.req.json" gives "a.req.error".
std::filesystem::path error_path(const std::filesystem::path& request) {
    return std::filesystem::path(request).replace_extension("error");
}

std::string name_from_file(const std::filesystem::path& request) {
    std::string name = request.filename().string();
    // Removes the suffix wherever it occurs and searches from the start again after each cut, so
    // one formed by joining the two sides goes as well: ".req.req.json.json" becomes ".req.json"
    // and then an empty name. Each cut shortens the name, so the loop ends.
    for (std::size_t at = name.find(request_suffix); at != std::string::npos; at = name.find(request_suffix))
        name.erase(at, request_suffix.size());
    return name;
}

// Reduces the name to its last path component, so that a picture cannot be placed in another
// folder through its name: "../a/b" gives "b.png".
std::string picture_name(std::string_view shot) {
    // A zero byte would end the path early once it is passed on as a C string, so such a name is
    // replaced as a whole.
    if (shot.find('\0') != std::string_view::npos) return "shot.png";
    const std::string last = std::filesystem::path(std::string(shot)).filename().string();
    // A name ending in a slash has an empty last component, and the dot names mean folders; these
    // get the fallback too.
    if (last.empty() || last == "." || last == "..") return "shot.png";
    // The extension is appended and not swapped in, so "v1.2" keeps its dot and becomes
    // "v1.2.png".
    return last + ".png";
}

}  // namespace client::studio
