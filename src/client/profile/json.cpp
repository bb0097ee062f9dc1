// The profile file's text form, both ways.
#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "client/profile/profile.h"
#include "core/numtext.h"
#include "data/json/read.h"
#include "data/json/write.h"

namespace client::profile {

namespace {

// Indexed by the value of HealthBars: to_json looks the name up by it and variant turns the
// position back into the enumerator, so the two orders must stay the same.
constexpr std::array<std::string_view, 2> health_bar_names{"always", "selected"};

// In the order they are written.
constexpr std::array<data::json::Key, 14> keys{{{"player", false},
                                                 {"volume", true},
                                                 {"resolution", true},
                                                 {"quality", false},
                                                 {"fullscreen_match", false},
                                                 {"music_volume", false},
                                                 {"effects_volume", false},
                                                 {"voices_volume", false},
                                                 {"ambience_volume", false},
                                                 {"keys", false},
                                                 {"xp_numbers", false},
                                                 {"health_bars", false},
                                                 {"emblem", false},
                                                 {"bot_fill_s", false}}};

using data::json::Value;
using Fault = std::optional<data::json::ReadError>;

// An explicit null clears the value; anything else has to be a string.
Fault optional_text(const Value& v, std::optional<std::string>& out) {
    if (v.kind == Value::Kind::null) {
        out.reset();
        return std::nullopt;
    }
    return data::json::assign(out, data::json::as_string(v));
}

Fault resolution(const Value& v, std::array<std::uint32_t, 2>& out) {
    if (v.kind != Value::Kind::array) return data::json::invalid_type(v, "an array");
    const std::size_t n = v.items.size();
    // Elements are checked before the length, so [1, "x", 3] reports the wrong type of "x" and not
    // the surplus element.
    for (std::size_t i = 0; i < std::min(n, out.size()); ++i)
        if (auto e = data::json::assign(out[i], data::json::as_u32(v.items[i]))) return e;
    if (n == out.size()) return std::nullopt;
    // Counted as a reader going through the list sees it: the first element
    // too many, or the closing bracket of a short list.
    const bool too_long = n > out.size();
    // With [1, 2, 3, 4] this says length 3 and points at the third element; with [7] it says
    // length 1 and points at the end of the list.
    return data::json::ReadError{"invalid length " + std::to_string(too_long ? out.size() + 1 : n) +
                                     ", expected an array of length 2",
                                 too_long ? v.items[out.size()].pos : v.end};
}

// The position of the matching name becomes the enumerator, so names must follow the order of E
// with values from 0. On a fault, out keeps its earlier value.
template <class E>
Fault variant(const Value& v, std::span<const std::string_view> names, E& out) {
    auto name = data::json::as_string(v);
    if (!name) return std::move(name.error());
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == *name) {
            out = static_cast<E>(i);
            return std::nullopt;
        }
    return data::json::unknown_variant(v, names);
}

// f is a position in keys, so the case numbers must follow that table: inserting a key in its
// middle means renumbering the cases after it. Only the member for f is written, which leaves the
// others at what p held before.
Fault field(Profile& p, std::size_t f, const Value& v) {
    namespace json = data::json;
    switch (f) {
    case 0: return optional_text(v, p.player);
    case 1: return json::assign(p.volume, json::as_finite_f32(v));
    case 2: return resolution(v, p.resolution);
    case 3: return variant(v, render::quality_names, p.quality);
    case 4: return json::assign(p.fullscreen_match, json::as_bool(v));
    case 5: return json::assign(p.music_volume, json::as_finite_f32(v));
    case 6: return json::assign(p.effects_volume, json::as_finite_f32(v));
    case 7: return json::assign(p.voices_volume, json::as_finite_f32(v));
    case 8: return json::assign(p.ambience_volume, json::as_finite_f32(v));
    case 9: return json::assign(p.keys, json::as_map(v, json::as_string));
    case 10: return json::assign(p.xp_numbers, json::as_bool(v));
    case 11: return variant(v, health_bar_names, p.health_bars);
    case 12: return optional_text(v, p.emblem);
    // Takes 13, the last position in keys, but also any higher one: a key appended to the table
    // needs its own case, or its value would land in bot_fill_s.
    default:
        // Null is a setting of its own here, since the member starts at 30: without the reset, a
        // saved "none" would come back as 30 seconds.
        if (v.kind == Value::Kind::null) {
            p.bot_fill_s.reset();
            return std::nullopt;
        }
        return json::assign(p.bot_fill_s, json::as_u32(v));
    }
}

// value must already be JSON text, as it is appended unescaped. JSON allows no comma after the
// final member, hence last.
void line(std::string& out, std::string_view key, const std::string& value, bool last = false) {
    out += "  ";
    data::json::append_string(out, key);
    out += ": ";
    out += value;
    out += last ? "\n" : ",\n";
}

std::string text_or_null(const std::optional<std::string>& t) {
    if (!t) return "null";
    std::string out;
    data::json::append_string(out, *t);
    return out;
}

std::string json_text(std::string_view t) {
    std::string out;
    data::json::append_string(out, t);
    return out;
}

std::string boolean(bool b) { return b ? "true" : "false"; }

}  // namespace

std::string to_json(const Profile& p) {
    std::string out = "{\n";
    line(out, "player", text_or_null(p.player));
    line(out, "volume", core::numtext::json_f32(p.volume));
    // line indents only the first line of a value, so a value that spans lines brings the
    // indentation of its later lines with it.
    line(out, "resolution",
         "[\n    " + std::to_string(p.resolution[0]) + ",\n    " + std::to_string(p.resolution[1]) + "\n  ]");
    line(out, "quality", json_text(render::name(p.quality)));
    line(out, "fullscreen_match", boolean(p.fullscreen_match));
    line(out, "music_volume", core::numtext::json_f32(p.music_volume));
    line(out, "effects_volume", core::numtext::json_f32(p.effects_volume));
    line(out, "voices_volume", core::numtext::json_f32(p.voices_volume));
    line(out, "ambience_volume", core::numtext::json_f32(p.ambience_volume));
    // The loop's form would put the closing brace of an empty map on a line of its own; this keeps
    // it as {}.
    if (p.keys.empty()) {
        line(out, "keys", "{}");
    } else {
        // std::map orders its keys by bytes, as the file wants them.
        std::string body = "{\n";
        std::size_t n = 0;
        for (const auto& [action, label] : p.keys) {
            body += "    " + json_text(action) + ": " + json_text(label);
            // n counts the entry just written, so with two bindings the first gets a comma (1 < 2)
            // and the second does not.
            body += ++n < p.keys.size() ? ",\n" : "\n";
        }
        line(out, "keys", body + "  }");
    }
    line(out, "xp_numbers", boolean(p.xp_numbers));
    line(out, "health_bars", json_text(health_bar_names[static_cast<std::size_t>(p.health_bars)]));
    line(out, "emblem", text_or_null(p.emblem));
    // Must stay the last call, as it alone leaves out the comma. The null written for no value is
    // what field reads back as none.
    line(out, "bot_fill_s", p.bot_fill_s ? std::to_string(*p.bot_fill_s) : "null", true);
    out += "}";
    return out;
}

// p starts with the defaults and is filled member by member. It is returned only when the whole
// record was read, so a fault halfway yields the error message and never a partly filled profile.
core::Result<Profile, std::string> from_json(std::string_view text) {
    auto v = data::json::parse(data::json::without_bom(text));
    if (!v) return core::unexpected(v.error().message());
    Profile p;
    if (auto e = data::json::read_record(*v, keys, "struct Profile", false,
                                         [&](std::size_t f, const Value& x) { return field(p, f, x); }))
        return core::unexpected(e->message());
    return p;
}

}  // namespace client::profile
