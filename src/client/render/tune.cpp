/*
 * Turns JSON into a LookTune, where a fault in one field refuses the whole input. tune_from reads
 * the file and hands its text to read_tune, which parses it and reads the record; field then sends
 * each value, by its index in keys, to number, numbers or the curve reader. Errors travel back as
 * values, and only tune_from logs them and returns none instead.
 */
#include "client/render/tune.h"

#include <string>

#include "data/file.h"
#include "logging/logging.h"

namespace client::render {

namespace {

namespace json = data::json;
using Fault = std::optional<json::ReadError>;

// A look file is a screenful of numbers; this is far beyond any of them.
constexpr std::uintmax_t max_tune_bytes = 1u << 20;

// An empty Fault means success. Null succeeds too but leaves out untouched, which the merge later
// takes as no override.
Fault number(const json::Value& v, std::optional<float>& out) {
    if (v.kind == json::Value::Kind::null) return std::nullopt;
    auto f = json::as_f32(v);
    if (!f) return std::move(f.error());
    out = *f;
    return std::nullopt;
}

template <std::size_t N>
Fault numbers(const json::Value& v, std::optional<std::array<float, N>>& out) {
    if (v.kind == json::Value::Kind::null) return std::nullopt;
    const std::string expected = "an array of " + std::to_string(N) + " numbers";
    if (v.kind != json::Value::Kind::array) return json::invalid_type(v, expected);
    // The length must match exactly: a fog of three numbers fails with "invalid length 3, expected
    // an array of 2 numbers".
    if (v.items.size() != N)
        return json::ReadError{"invalid length " + std::to_string(v.items.size()) + ", expected " + expected, v.pos};
    std::array<float, N> a{};
    for (std::size_t i = 0; i < N; ++i) {
        auto f = json::as_f32(v.items[i]);
        if (!f) return std::move(f.error());
        a[i] = *f;
    }
    // Stored only after all N numbers have been read, so a fault part-way never leaves a
    // half-filled array behind.
    out = a;
    return std::nullopt;
}

// A key's position here is the index field receives, and the array form of a tune follows the same
// order. Inserting a key in the middle shifts the later ones, so the tables and index tests in
// field must change with it.
constexpr std::array<json::Key, 27> keys{{{"exposure", false},
                                          {"saturation", false},
                                          {"contrast", false},
                                          {"temperature", false},
                                          {"sun_lux", false},
                                          {"sky_intensity", false},
                                          {"bloom", false},
                                          {"bloom_threshold", false},
                                          {"vignette", false},
                                          {"vignette_smoothness", false},
                                          {"softness", false},
                                          {"sharpen", false},
                                          {"edges", false},
                                          {"rim", false},
                                          {"occlusion", false},
                                          {"curves", false},
                                          {"sun_elevation", false},
                                          {"sun_azimuth", false},
                                          {"green_centre", false},
                                          {"green_width", false},
                                          {"green_shift", false},
                                          {"green_saturation", false},
                                          {"light_falloff", false},
                                          {"shadow_bias", false},
                                          {"fog", false},
                                          {"haze", false},
                                          {"shadow_lift", false}}};

Fault field(LookTune& t, std::size_t f, const json::Value& v) {
    // Indices 0 to 14 in the order of keys, from exposure to occlusion; swapping two entries would
    // store values under the wrong name without any error.
    std::optional<float>* first[] = {&t.exposure,  &t.saturation, &t.contrast,        &t.temperature,
                                     &t.sun_lux,   &t.sky_intensity, &t.bloom,        &t.bloom_threshold,
                                     &t.vignette,  &t.vignette_smoothness, &t.softness, &t.sharpen,
                                     &t.edges,     &t.rim,        &t.occlusion};
    std::optional<float>* second[] = {&t.sun_elevation, &t.sun_azimuth,      &t.green_centre, &t.green_width,
                                      &t.green_shift,   &t.green_saturation, &t.light_falloff};
    if (f < 15) return number(v, *first[f]);
    // Curves sit between the two runs of plain numbers and have a reader of their own; null is
    // handled first and leaves them unset.
    if (f == 15) {
        if (v.kind == json::Value::Kind::null) return std::nullopt;
        auto spec = post::curves::read_spec(v);
        if (!spec) return std::move(spec.error());
        t.curves = std::move(*spec);
        return std::nullopt;
    }
    // Indices 16 to 22: 16 is second[0], sun_elevation, and 22 is second[6], light_falloff.
    if (f < 23) return number(v, *second[f - 16]);
    switch (f) {
    case 23: return numbers(v, t.shadow_bias);
    case 24: return numbers(v, t.fog);
    case 25: return numbers(v, t.haze);
    // Reached by index 26, shadow_lift. A key added after it needs its own case, or its value
    // would be written to shadow_lift.
    default: return number(v, t.shadow_lift);
    }
}

}  // namespace

void set_tune(Tuning& tuning, std::optional<LookTune> tune) { tuning.tune = std::move(tune); }

json::Read<LookTune> read_tune(const json::Value& v) {
    LookTune t;
    // The callback fills t while the record is being read; on a fault t is dropped together with
    // the fields already set.
    if (auto e = json::read_record(v, keys, "struct LookTune", true,
                                   [&](std::size_t f, const json::Value& x) { return field(t, f, x); }))
        return core::unexpected(std::move(*e));
    return t;
}

json::Read<LookTune> read_tune(std::string_view text) {
    // A leading byte order mark is not part of the JSON grammar, so it is removed before parsing.
    auto v = json::parse(json::without_bom(text));
    if (!v) return core::unexpected(std::move(v.error()));
    return read_tune(*v);
}

std::optional<LookTune> tune_from(const std::filesystem::path& path) {
    // Returns nullopt, which converts to the function's result, so each failure below logs and
    // leaves in one statement.
    auto fail = [&](const std::string& why) {
        logging::error("client::render", "cannot read look tune " + path.string() + ": " + why);
        return std::nullopt;
    };
    auto text = data::file::read_text(path, max_tune_bytes);
    if (!text) return fail(text.error());
    auto tune = read_tune(*text);
    if (!tune) return fail(tune.error().message());
    return std::move(*tune);
}

}  // namespace client::render
