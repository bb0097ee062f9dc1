/*
 * Plans a sheet of posed models: reads hero entries from names, spreads names and clips over a
 * grid, and derives scales, transforms, hold times and the camera. grid() and cells() need the
 * same name count and `lineup` flag, and place() and stage() the same cell size, or the camera
 * frames a different area than the models fill.
 */
#include "client/posesheet/plan.h"

#include <algorithm>
#include <cmath>

namespace client::posesheet {

namespace {

// Decimal digits with an optional leading "+", as an unsigned number that
// fits 32 bits.
std::optional<std::uint32_t> plain_level(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Nine digits reach at most 999999999, so the sum below cannot overflow 32 bits.
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return v;
}

}  // namespace

// "hero:x:+7:dark" gives hero x, level 7 and the dark path. A level that is present but unreadable
// becomes 4, an unknown path stays unset, and parts after the third are ignored.
std::optional<HeroEntry> hero_entry(std::string_view name) {
    constexpr std::string_view prefix = "hero:";
    if (name.size() <= 4 || !name.starts_with(prefix)) return std::nullopt;
    std::string_view rest = name.substr(prefix.size());
    std::vector<std::string_view> parts;
    for (;;) {
        const auto cut = rest.find(':');
        parts.push_back(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    HeroEntry e;
    e.hero = std::string(parts[0]);
    if (parts.size() > 1) e.level = plain_level(parts[1]).value_or(4);
    if (parts.size() > 2) {
        if (parts[2] == "light") e.path = Path::Light;
        if (parts[2] == "dark") e.path = Path::Dark;
    }
    return e;
}

// Without a path the level has no effect.
herogear::HeroGear gear_of(const HeroEntry& entry) {
    if (!entry.path) return herogear::HeroGear{entry.hero, std::nullopt, std::nullopt, std::nullopt};
    return herogear::HeroGear::up_to(entry.hero, entry.level, *entry.path);
}

// Three names give 3 by 5 in a line-up, otherwise 6 by 15. The clamp avoids an empty grid and
// keeps 5 * n within 32 bits.
Grid grid(std::size_t names, bool lineup) {
    const auto n = static_cast<std::uint32_t>(std::clamp<std::size_t>(names, 1, 1u << 20));
    return lineup ? Grid{n, 5} : Grid{6, 5 * n};
}

// Five rows give 1700; two or fewer give 680, and 18 or more stop at 6000. The 64-bit product
// cannot wrap.
std::uint32_t image_height(std::uint32_t rows) {
    const std::uint64_t h = 340ull * rows;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(h, 680, 6000));
}

std::vector<Cell> cells(std::size_t names, bool lineup) {
    std::vector<Cell> out;
    for (std::size_t u = 0; u < names; ++u)
        for (std::size_t k = 0; k < art::clips.size(); ++k) {
            const art::Clip clip = art::clips[k];
            if (lineup) {
                out.push_back({u, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(u), clip, 0.35f});
                continue;
            }
            // Six columns sample the clip at 0, 0.2, 0.4, 0.6, 0.8 and 1.
            for (std::uint32_t v = 0; v < 6; ++v)
                out.push_back({u, static_cast<std::uint32_t>(5 * u + k), v, clip, static_cast<float>(v) / 5.0f});
        }
    return out;
}

// Radius 1 at scale 1.5 needs 4.8; small bodies, or none, leave 2.4.
float cell_size(const std::vector<Body>& bodies) {
    float c = 2.4f;
    for (const Body& b : bodies) c = std::fmax(c, 3.2f * b.radius * std::fmax(b.scale, 1.0f));
    return c;
}

float model_scale(const Body& body) {
    if (body.hero) return 1;
    float s = body.scale;
    // A radius of 1.2 doubles the scale.
    if (body.radius >= 1.2f && !body.art_override) s *= body.radius / 0.6f;
    return s;
}

engine::Transform place(const Cell& c, float size, float scale) {
    engine::Transform t;
    // The -900 shift in z must match the one in stage().
    t.translation = {static_cast<float>(c.column) * size, 0, static_cast<float>(c.row) * size - 900};
    t.rotation = engine::Quat::from_axis_angle({0, 1, 0}, 0.8f);
    t.scale = {scale, scale, scale};
    return t;
}

// Stops 0.01 s before the end: fraction 1 of a 2 s clip holds at 1.99. Clips shorter than that
// margin hold at 0.
float hold_time(float fraction, float length_s) {
    return std::clamp(fraction * length_s, 0.0f, std::fmax(length_s - 0.01f, 0.0f));
}

gearsheet::Stage stage(const Grid& g, float size) {
    const float width = static_cast<float>(g.columns) * size, height = static_cast<float>(g.rows) * size;
    gearsheet::Stage st;
    st.centre = {(width - size) / 2, 0, (height - size) / 2 - 900};
    // The divisor is the tangent of half of fov_y, so d is the distance at which half the height
    // fills half the view; wide grids are governed by the width term instead.
    const float d = std::max(height / 2, 0.36f * width) / 0.2679492f;
    const engine::Vec3 eye{st.centre.x, 0.5f * d, st.centre.z + 0.8660254f * d};
    st.camera.translation = eye;
    st.camera.rotation = gearsheet::looking(eye, st.centre);
    st.fov_y = 0.523599f;
    st.ground_x = width + 4 * size;
    st.ground_z = height + 4 * size;
    return st;
}

}  // namespace client::posesheet
