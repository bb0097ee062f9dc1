/*
 * Turns the recorded model boxes into a plan of camera shots. The JSON goes through read_models,
 * select picks the names, and a name's index in that selection gives its spot through place, which
 * frame then uses to aim the camera. ground takes the number of selected models, so it has to be
 * sized after the selection. A single malformed record fails the whole read.
 */
#include "client/kit/catalog/layout.h"

#include <algorithm>
#include <cmath>

#include "client/kit/demo/plan.h"

namespace client::kit::catalog {

namespace {

namespace json = data::json;
using Fault = std::optional<json::ReadError>;

// The direction (0.55, 0.75, 0.9) scaled to length 1, so that multiplying it by distance() gives
// metres.
constexpr engine::Vec3 view_direction{0.42496708f, 0.57950056f, 0.69540066f};
constexpr std::array<float, 3> default_size{2, 2, 2};
constexpr std::array<float, 3> default_low{-1, 0, -1};

Fault three(const json::Value& v, std::optional<std::array<float, 3>>& out) {
    if (v.kind == json::Value::Kind::null) return std::nullopt;
    const std::string expected = "an array of 3 numbers";
    if (v.kind != json::Value::Kind::array) return json::invalid_type(v, expected);
    if (v.items.size() != 3)
        return json::ReadError{"invalid length " + std::to_string(v.items.size()) + ", expected " + expected, v.pos};
    // Filled aside first: a bad third number returns its error with out still untouched.
    std::array<float, 3> a{};
    for (std::size_t i = 0; i < 3; ++i)
        if (auto e = json::assign(a[i], json::as_f32(v.items[i]))) return e;
    out = a;
    return std::nullopt;
}

}  // namespace

json::Read<ModelInfo> read_info(const json::Value& v) {
    static constexpr std::array<json::Key, 2> keys{{{"size", false}, {"low", false}}};
    ModelInfo info;
    auto e = json::read_record(v, keys, "struct ModelInfo", true, [&](std::size_t f, const json::Value& x) {
        return three(x, f == 0 ? info.size : info.low);
    });
    if (e) return core::unexpected(std::move(*e));
    return info;
}

json::Read<Models> read_models(const json::Value& v) {
    if (v.kind != json::Value::Kind::object) return core::unexpected(json::invalid_type(v, "a map"));
    Models out;
    for (std::size_t i = 0; i < v.keys.size(); ++i) {
        // Keys arrive as a plain list, so a repeated name is still visible here; emplace alone
        // would silently keep the first.
        if (out.count(v.keys[i])) return core::unexpected(json::duplicate_field(v.keys[i], v.key_pos[i]));
        auto info = read_info(v.items[i]);
        if (!info) return core::unexpected(std::move(info.error()));
        out.emplace(v.keys[i], *info);
    }
    return out;
}

std::vector<std::string> select(const Models& models, const std::vector<std::string>& only) {
    std::vector<std::string> out;
    for (const auto& [name, info] : models)
        if (only.empty() || std::find(only.begin(), only.end(), name) != only.end()) out.push_back(name);
    return out;  // the map's order is byte order
}

// Each model stands in the middle of its 18 m cell. Model 15 is row 1, column 1, which gives (27,
// 0, 6027).
engine::Vec3 place(std::size_t i) {
    const auto r = static_cast<float>(i / per_row), c = static_cast<float>(i % per_row);
    return {c * spacing_m + 9, 0, origin_z + r * spacing_m + 9};
}

// Spans all 14 columns however few models there are, with an 18 m margin around the cells. For 15
// models there are 2 rows: centre z 6018 and half_z 36, so z runs from 5982 to 6054. The slight
// drop keeps the plane below the models' origins at y = 0.
Ground ground(std::size_t n) {
    const auto rows = static_cast<float>((n + per_row - 1) / per_row);
    return {{126, -0.02f, origin_z + rows * 9}, 144, rows * 9 + 18};
}

// The 0.6 floor keeps the camera at least 1.81 m away from tiny models; the default box gives 2 x
// 1.35 + 1 = 3.7 m.
float distance(const ModelInfo& info) {
    const auto s = info.size.value_or(default_size);
    return std::max(std::max({s[0], s[1], s[2]}), 0.6f) * 1.35f + 1;
}

Shot frame(engine::Vec3 at, const ModelInfo& info, const std::string& name) {
    const auto s = info.size.value_or(default_size);
    const auto l = info.low.value_or(default_low);
    // The height comes from the box alone and at.y is not used. With the default box at (9, 0,
    // 6009) the centre is (9, 1, 6009).
    const engine::Vec3 centre{at.x + l[0] + s[0] / 2, l[1] + s[1] / 2, at.z + l[2] + s[2] / 2};
    const engine::Vec3 eye = centre + view_direction * distance(info);
    engine::Transform t;
    t.translation = eye;
    t.rotation = demo::look_along(centre - eye, {0, 1, 0});
    return {t, name};
}

demo::DemoLook sheet_look() {
    demo::DemoLook l;
    l.tonemapping = "aces";
    l.fog_start = 400;
    l.fog_end = 800;
    l.exposure = 0.4f;
    l.vignette = {0, 0};
    l.softness = 0;
    l.occlusion = 0;
    l.curves = {};
    return l;
}

}  // namespace client::kit::catalog

namespace client::kit::demo {
template <>
data::json::Read<catalog::Models> parse_as<catalog::Models>(std::string_view text) {
    auto v = data::json::parse(data::json::without_bom(text));
    if (!v) return core::unexpected(std::move(v.error()));
    return catalog::read_models(*v);
}
}  // namespace client::kit::demo
