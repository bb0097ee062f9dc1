/*
 * Turns timed camera samples into named shots, repeats those shots for each look, and lists
 * picture names as an HTML page. A sample's rotation is normalised, aimed by look_along and
 * rebuilt by from_columns; a zero or non-finite one is replaced before it can reach a transform.
 * Nothing is kept between calls.
 */
#include "client/kit/demo/plan.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "logging/logging.h"

namespace client::kit::demo {

namespace {

constexpr std::string_view target = "client::kit::demo";
constexpr float float_epsilon = 0.00000011920929f;
constexpr float spacing_s = 2.0f;

engine::Vec3 normalised(engine::Vec3 v) {
    const float n = std::sqrt(engine::dot(v, v));
    return n > 0 ? v * (1.0f / n) : v;
}

engine::Quat normalised(const std::array<float, 4>& r) {
    const float n = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
    // Written as !(n > 0) so that NaN is caught too; isfinite catches a sum that overflowed.
    if (!(n > 0) || !std::isfinite(n)) return engine::Quat::identity();
    return {r[0] / n, r[1] / n, r[2] / n, r[3] / n};
}

// The rotation matrix with columns x, y, z as a quaternion.
engine::Quat from_columns(engine::Vec3 x, engine::Vec3 y, engine::Vec3 z) {
    // Expects unit, mutually perpendicular, right-handed columns. The branches avoid dividing by
    // an s near zero, which would magnify rounding errors. A half turn about y has the diagonal
    // -1, 1, -1 and trace -1, so the y branch runs with s = 4 and gives (0, 1, 0, 0).
    const float trace = x.x + y.y + z.z;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        return {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    }
    if (x.x > y.y && x.x > z.z) {
        const float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        return {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    }
    if (y.y > z.z) {
        const float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        return {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    }
    const float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
    return {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
}

}  // namespace

std::string shown(std::string_view name) {
    std::string out(name);
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, pass the
    // < 0x20 test and turn into question marks.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

std::string time_text(float seconds) { return fmt::format("{:04.1f}", seconds); }

bool plain_file_name(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

engine::Quat look_along(engine::Vec3 forward, engine::Vec3 up) {
    const engine::Vec3 z = normalised(forward * -1.0f);
    engine::Vec3 x = engine::cross(up, z);
    const float n = std::sqrt(engine::dot(x, x));
    if (!(n > 1e-6f) || !(engine::dot(z, z) > 0)) return engine::Quat::identity();
    x = x * (1.0f / n);
    return from_columns(x, engine::cross(z, x), z);
}

engine::Transform sample_transform(const Sample& s) {
    const engine::Quat q = normalised(s.r);
    engine::Transform t;
    t.translation = {s.t[0], s.t[1], s.t[2]};
    // An identity sample looks along +z, so the camera gets a half turn about y: its z becomes (0,
    // 0, -1), its x (-1, 0, 0), and y stays (0, 1, 0).
    t.rotation = look_along(q.rotate({0, 0, 1}), q.rotate({0, 1, 0}));
    t.scale = {1, 1, 1};
    return t;
}

std::vector<Shot> shots(const Paths& paths, const std::vector<std::string>& only) {
    std::vector<Shot> out;
    // std::map orders its keys by bytes: "Camera10" before "Camera2".
    for (const auto& [name, samples] : paths) {
        if (!plain_file_name(name)) {
            logging::warn(target, "demo camera path skipped: its name is not a plain file name",
                          {{"path", shown(name)}});
            continue;
        }
        float threshold = 0;
        for (const Sample& s : samples) {
            // Negated so that a NaN time is skipped. Times 0, 1, 2, 3.5 and 4.5 yield shots at 0,
            // 2 and 4.5, because the threshold runs 0, 2, 4.
            if (!(s.time + float_epsilon >= threshold)) continue;
            // Moved on before the name filter, so that the filter picks among the regular shots
            // and does not shift their spacing.
            threshold = s.time + spacing_s;
            Shot shot{sample_transform(s), name + "-" + time_text(s.time)};
            if (!only.empty() && std::find(only.begin(), only.end(), shot.name) == only.end()) continue;
            out.push_back(std::move(shot));
        }
    }
    return out;
}

std::vector<Entry> plan(const std::vector<Shot>& shots, std::size_t looks) {
    std::vector<Entry> out;
    // Keeping a look's entries together means the step machine changes look, and waits for it to
    // settle, at most once per look.
    for (std::size_t l = 0; l < looks; ++l)
        for (const Shot& s : shots) {
            Entry e{l, s};
            if (looks > 1) e.shot.name = fmt::format("{:02}-{}", l, s.name);
            out.push_back(std::move(e));
        }
    return out;
}

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A single pass, so the & of a reference just written is not escaped again.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string gallery_page(const std::vector<std::string>& names) {
    std::string figures;
    for (const std::string& n : names) {
        const std::string e = escaped(n);
        figures += "<figure><img src=\"" + e + ".png\" loading=\"lazy\"><figcaption>" + e + "</figcaption></figure>\n";
    }
    return "<!doctype html><meta charset=\"utf-8\"><title>Demo1 rebuild</title><style>body{background:#111;color:#ddd;"
           "font-family:sans-serif}.g{display:grid;grid-template-columns:repeat(auto-fill,minmax(460px,1fr));gap:8px}"
           "img{width:100%}figure{margin:0}</style><div class=\"g\">" +
           figures + "</div>";
}

}  // namespace client::kit::demo
