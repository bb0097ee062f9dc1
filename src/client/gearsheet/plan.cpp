/*
 * Plans the sheet from plain values, without touching the world. The choice of kinds sets the
 * rows, and the spacing from the widest body feeds both cell and stage, so the camera always
 * frames the same grid that the models stand on.
 */
#include "client/gearsheet/plan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace client::gearsheet {

std::uint8_t finish(std::uint32_t level) {
    if (level == 0) return 0;
    if (level <= 2) return 2;
    if (level <= 5) return 3;
    if (level <= 8) return 4;
    if (level == 9) return 5;
    return 6;
}

std::vector<Unit> choose(const std::vector<Candidate>& candidates, const std::vector<std::string>& only) {
    std::vector<Unit> out;
    if (!only.empty()) {
        for (const std::string& name : only) {
            auto it = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.kind == name; });
            if (it != candidates.end() && it->model) out.push_back({name, *it->model});
        }
        return out;
    }
    std::vector<std::pair<std::string, std::string>> pairs;  // (model, kind)
    for (const Candidate& c : candidates)
        if (!c.stand_in && c.model) pairs.emplace_back(*c.model, c.kind);
    // The order decides which kinds survive the limit: of c, a and b sharing a model, a and b
    // stay.
    std::sort(pairs.begin(), pairs.end());
    std::map<std::string, int> shown;
    for (const auto& [model, kind] : pairs)
        if (++shown[model] <= 2) out.push_back({kind, model});
    return out;
}

// Rounds up: 12 rows take 1 page, 13 take 2, and 0 still take 1.
std::size_t pages(std::size_t rows) { return std::max<std::size_t>(1, (rows + rows_per_page - 1) / rows_per_page); }

std::string picture_name(std::size_t page) { return page == 0 ? "gear.png" : "gear-" + std::to_string(page + 1) + ".png"; }

Spacing spacing(float widest_radius) {
    // A radius of 0.8 gives w = 2.8, so x is 2.8 and z stays at 3.2.
    const float w = 3.5f * widest_radius;
    return {std::fmax(w, 2.6f), std::fmax(w, 3.2f)};
}

engine::Transform cell(std::size_t row, std::size_t column, const Spacing& s) {
    engine::Transform t;
    t.translation = {static_cast<float>(column) * s.x, 0, stage_z + static_cast<float>(row) * s.z};
    t.rotation = engine::Quat::from_axis_angle({0, 1, 0}, 0.35f);
    return t;
}

engine::Quat looking(engine::Vec3 eye, engine::Vec3 at) {
    const engine::Vec3 d = at - eye;
    const float n = std::sqrt(engine::dot(d, d));
    // With eye and target at one point there is no direction to normalise; the negated test also
    // catches NaN.
    if (!(n > 0)) return engine::Quat::identity();
    // Points from the target back to the eye, since the camera looks along its own -z.
    const engine::Vec3 z = d * (-1.0f / n);
    engine::Vec3 up{0, 1, 0};
    // Looking almost straight up or down, +y would be parallel to z and the cross product too
    // short to normalise.
    if (std::abs(z.y) > 0.9999f) up = {0, 0, 1};
    engine::Vec3 x = engine::cross(up, z);
    x = x * (1.0f / std::sqrt(engine::dot(x, x)));
    const engine::Vec3 y = engine::cross(z, x);
    const float trace = x.x + y.y + z.z;
    // The branches choose the largest usable term, which keeps the divisor s well away from zero.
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

Stage stage(const Spacing& s, std::size_t rows) {
    const float width = 6 * s.x, depth = static_cast<float>(rows) * s.z;
    Stage st;
    // The middle of the cell centres: 12 rows at 3.2 run from 900 to 935.2, so z is 917.6.
    st.centre = {(width - s.x) / 2, 0, stage_z + (depth - s.z) / 2};
    const float r = 1.45f * std::max(width, depth) + 6;
    // The squares of the two factors add up to 1, so r is the true distance to the centre.
    const engine::Vec3 eye{st.centre.x, r * 0.6156615f, st.centre.z + r * 0.7880108f};
    st.camera.translation = eye;
    st.camera.rotation = looking(eye, st.centre);
    st.fov_y = 0.610865f;
    st.ground_x = width + 12;
    st.ground_z = depth + 12;
    return st;
}

}  // namespace client::gearsheet
