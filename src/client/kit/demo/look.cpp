/*
 * Reads a look from JSON by way of a single table that ties each key to a member of the record.
 * The key list is derived from that table, and read_field uses the same index to find the member
 * and, from its type, the reader to apply. A look starts out with its defaults, and only the
 * fields that are given overwrite them. The second half translates operator names to the enum and
 * back.
 */
#include "client/kit/demo/look.h"

#include <string>
#include <variant>

namespace client::kit::demo {

namespace {

namespace json = data::json;
using Fault = std::optional<json::ReadError>;
using Point = post::curves::Point;

Fault number(const json::Value& v, float& out) { return json::assign(out, json::as_f32(v)); }

template <std::size_t N>
Fault numbers(const json::Value& v, std::array<float, N>& out) {
    const std::string expected = "an array of " + std::to_string(N) + " numbers";
    if (v.kind != json::Value::Kind::array) return json::invalid_type(v, expected);
    if (v.items.size() != N)
        return json::ReadError{"invalid length " + std::to_string(v.items.size()) + ", expected " + expected, v.pos};
    // The numbers are gathered aside and copied only once all of them have been read, so a fault
    // leaves the field as it was.
    std::array<float, N> a{};
    for (std::size_t i = 0; i < N; ++i)
        if (auto e = number(v.items[i], a[i])) return e;
    out = a;
    return std::nullopt;
}

// One field of the table: where it lives in the record and what kind it is.
using Slot = std::variant<float DemoLook::*, Colour DemoLook::*, Pair DemoLook::*, std::string DemoLook::*,
                          post::curves::CurvesSpec DemoLook::*>;

struct Field {
    std::string_view key;
    Slot slot;
};

// The order of the rows is the order of values in the array form, so a row put in the middle
// shifts the meaning of existing array files. look_fields must grow with the table: too many rows
// do not compile, while a missing row leaves an empty key with a null member pointer at the end.
const std::array<Field, look_fields>& table() {
    static const std::array<Field, look_fields> t{{
        {"sun_lux", &DemoLook::sun_lux},
        {"sun_colour", &DemoLook::sun_colour},
        {"ambient", &DemoLook::ambient},
        {"sky", &DemoLook::sky},
        {"equator", &DemoLook::equator},
        {"ground", &DemoLook::ground},
        {"fog", &DemoLook::fog},
        {"fog_start", &DemoLook::fog_start},
        {"fog_end", &DemoLook::fog_end},
        {"exposure", &DemoLook::exposure},
        {"saturation", &DemoLook::saturation},
        {"contrast", &DemoLook::contrast},
        {"bloom", &DemoLook::bloom},
        {"tonemapping", &DemoLook::tonemapping},
        {"point_lumens", &DemoLook::point_lumens},
        {"temperature", &DemoLook::temperature},
        {"tint", &DemoLook::tint},
        {"hue", &DemoLook::hue},
        {"shadow_saturation", &DemoLook::shadow_saturation},
        {"highlight_saturation", &DemoLook::highlight_saturation},
        {"shadow_lift", &DemoLook::shadow_lift},
        {"midtone_gamma", &DemoLook::midtone_gamma},
        {"highlight_gain", &DemoLook::highlight_gain},
        {"reflect_up", &DemoLook::reflect_up},
        {"reflect_horizon", &DemoLook::reflect_horizon},
        {"reflect_down", &DemoLook::reflect_down},
        {"vignette", &DemoLook::vignette},
        {"bloom_threshold", &DemoLook::bloom_threshold},
        {"softness", &DemoLook::softness},
        {"occlusion", &DemoLook::occlusion},
        {"curves", &DemoLook::curves},
        {"green_shift", &DemoLook::green_shift},
        {"shadow_bias", &DemoLook::shadow_bias},
        {"light_falloff", &DemoLook::light_falloff},
    }};
    return t;
}

// Built from table() on first use, so index f means the same field in both. The false flag lets
// every key be absent.
const std::array<json::Key, look_fields>& keys() {
    static const std::array<json::Key, look_fields> k = [] {
        std::array<json::Key, look_fields> out{};
        for (std::size_t i = 0; i < look_fields; ++i) out[i] = {table()[i].key, false};
        return out;
    }();
    return k;
}

// The variant holds a pointer to a member, and its type picks the reader at compile time. A new
// kind of field needs another alternative in Slot, and a branch here unless it is an array of
// floats.
Fault read_field(DemoLook& look, std::size_t f, const json::Value& v) {
    return std::visit(
        [&](auto member) -> Fault {
            using T = std::remove_reference_t<decltype(look.*member)>;
            // Refers to the member inside the caller's look, so a successful read lands there
            // directly.
            T& out = look.*member;
            if constexpr (std::is_same_v<T, float>) {
                return number(v, out);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return json::assign(out, json::as_string(v));
            } else if constexpr (std::is_same_v<T, post::curves::CurvesSpec>) {
                return json::assign(out, post::curves::read_spec(v));
            } else {
                // What remains is Colour and Pair; the length to demand, three or two, is deduced
                // from the array type.
                return numbers(v, out);
            }
        },
        table()[f].slot);
}

}  // namespace

// These are the default of the curves field, so a look that does not mention curves gets them
// rather than straight lines. In each channel the first number of the keys rises up to 1.
post::curves::CurvesSpec pack_curves() {
    post::curves::CurvesSpec c;
    c.master = {Point{0.02834008f, 0, 0.9027776f, 0.9027776f}, Point{0.4534413f, 0.45614034f, 0.7612612f, 0.7612612f},
                Point{1, 1, 0.5777778f, 0.5777778f}};
    c.red = {Point{0.004048583f, 0.017543852f, 2.5277781f, 2.5277781f}, Point{0.48178136f, 0.48178136f, 1, 1},
             Point{1, 1, 1, 1}};
    c.green = {Point{0, 0, 0.8783782f, 0.8783782f}, Point{0.5060729f, 0.5060729f, 1, 1}, Point{1, 1, 1, 1}};
    c.blue = {Point{0, 0.04385966f, 1.8571426f, 1.8571426f}, Point{0.36437246f, 0.34210527f, 1, 1}, Point{1, 1, 1, 1}};
    return c;
}

json::Read<DemoLook> read_look(const json::Value& v) {
    // Begins as the full set of defaults; an empty object therefore returns them unchanged.
    DemoLook look;
    if (auto e = json::read_record(v, keys(), "struct DemoLook", true,
                                   [&](std::size_t f, const json::Value& x) { return read_field(look, f, x); }))
        return core::unexpected(std::move(*e));
    return look;
}

json::Read<DemoLook> read_look(std::string_view text) {
    auto v = json::parse(json::without_bom(text));
    if (!v) return core::unexpected(std::move(v.error()));
    return read_look(*v);
}

namespace {
// none has no row on purpose: both lookups below fall back to it when nothing matches. An operator
// added to the enum without a row here could not be named in a look and would be logged as "none".
constexpr std::array<std::pair<std::string_view, Tonemap>, 7> tonemap_names{{
    {"reinhard_rgb", Tonemap::reinhard_rgb},
    {"reinhard", Tonemap::reinhard},
    {"aces", Tonemap::aces},
    {"agx", Tonemap::agx},
    {"boring", Tonemap::boring},
    {"tony", Tonemap::tony},
    {"blender", Tonemap::blender},
}};
}  // namespace

// An unknown name is not an error, so a misspelt operator in a look file silently draws with none.
Tonemap tonemapping(std::string_view name) {
    for (const auto& [n, t] : tonemap_names)
        if (n == name) return t;
    return Tonemap::none;
}

std::string_view tonemap_name(Tonemap t) {
    for (const auto& [n, op] : tonemap_names)
        if (op == t) return n;
    return "none";
}

}  // namespace client::kit::demo
