#include "demo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

namespace art {

namespace {

constexpr float pi = 3.14159265f;
// The terrain grid the pack writes: 129 x 129 samples over 220 m, x
// running from 0 to -220 and z from 0 to 220.
constexpr int grid = 129;
constexpr float extent = 220.0f;

struct V3 {
    float x = 0, y = 0, z = 0;
};

double tidy(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

nlohmann::json arr(V3 v) { return nlohmann::json::array({tidy(v.x), tidy(v.y), tidy(v.z)}); }
nlohmann::json quat(float x, float y, float z, float w) { return nlohmann::json::array({tidy(x), tidy(y), tidy(z), tidy(w)}); }

// The ground's height at (x, z) from the pack's height grid.
float height(const Pack& pack, float x, float z) {
    auto it = pack.files.find("moba/terrain/heights.bin");
    if (it == pack.files.end() || it->second.size() != static_cast<std::size_t>(grid * grid * 4)) return 0;
    const float step = extent / (grid - 1);
    const float c = std::clamp(-x / step, 0.0f, grid - 1.001f), r = std::clamp(z / step, 0.0f, grid - 1.001f);
    const int c0 = static_cast<int>(c), r0 = static_cast<int>(r);
    auto at = [&](int rr, int cc) {
        float h;
        std::memcpy(&h, it->second.data() + (static_cast<std::size_t>(rr) * grid + cc) * 4, 4);
        return h;
    };
    const float fc = c - c0, fr = r - r0;
    const float top = at(r0, c0) * (1 - fc) + at(r0, c0 + 1) * fc;
    const float bottom = at(r0 + 1, c0) * (1 - fc) + at(r0 + 1, c0 + 1) * fc;
    return top * (1 - fr) + bottom * fr;
}

struct Scene {
    const Pack& pack;
    nlohmann::json placements = nlohmann::json::array();

    // At `radius` and `angle` (radians) round the glade's centre, turned
    // `turn` about +y, with that model (empty: none).
    void put(const std::string& model, const std::string& kind, float radius, float angle, float turn, float scale = 1) {
        // Drawn in tighter than written: the demo looks' fog begins 19 m out
        // and is full at 40 m, and the far side should stay in sight.
        const float r = radius * 0.7f;
        const float x = glade_x + r * std::cos(angle), z = glade_z + r * std::sin(angle);
        nlohmann::json p;
        p["model"] = model.empty() ? nlohmann::json(nullptr) : nlohmann::json(model);
        p["kind"] = kind;
        p["t"] = arr({x, height(pack, x, z), z});
        p["r"] = quat(0, std::sin(turn / 2), 0, std::cos(turn / 2));
        p["s"] = arr({scale, scale, scale});
        placements.push_back(std::move(p));
    }
};

// The rotation turning +z along `d` with +y up (the cameras look down
// their rotation's local +z).
nlohmann::json facing(V3 d) {
    const float n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const V3 z{d.x / n, d.y / n, d.z / n};
    V3 x{z.z, 0, -z.x};  // up × z with up = +y
    const float xn = std::sqrt(x.x * x.x + x.z * x.z);
    x = {x.x / xn, 0, x.z / xn};
    const V3 y{z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x};
    const float trace = x.x + y.y + z.z;
    float qx, qy, qz, qw;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        qw = s / 4, qx = (y.z - z.y) / s, qy = (z.x - x.z) / s, qz = (x.y - y.x) / s;
    } else if (x.x > y.y && x.x > z.z) {
        const float s = std::sqrt(1 + x.x - y.y - z.z) * 2;
        qw = (y.z - z.y) / s, qx = s / 4, qy = (y.x + x.y) / s, qz = (z.x + x.z) / s;
    } else if (y.y > z.z) {
        const float s = std::sqrt(1 + y.y - x.x - z.z) * 2;
        qw = (z.x - x.z) / s, qx = (y.x + x.y) / s, qy = s / 4, qz = (z.y + y.z) / s;
    } else {
        const float s = std::sqrt(1 + z.z - x.x - y.y) * 2;
        qw = (x.y - y.x) / s, qx = (z.x + x.z) / s, qy = (z.y + y.z) / s, qz = s / 4;
    }
    return quat(qx, qy, qz, qw);
}

// Samples every 0.5 s for `seconds`, the camera at where(t) looking at
// the glade's middle 1 m above the ground.
template <class F>
nlohmann::json path(const Pack& pack, float seconds, F where) {
    const V3 look{glade_x, height(pack, glade_x, glade_z) + 1.0f, glade_z};
    nlohmann::json samples = nlohmann::json::array();
    for (int i = 0; i * 0.5f <= seconds + 1e-4f; ++i) {
        const float t = static_cast<float>(i) * 0.5f;
        const V3 eye = where(t / seconds);
        samples.push_back({{"time", tidy(t)}, {"t", arr(eye)}, {"r", facing({look.x - eye.x, look.y - eye.y, look.z - eye.z})}});
    }
    return samples;
}

}  // namespace

std::string demo_scene(const Pack& pack) {
    Scene s{pack};
    // The fire in the middle, the tents round it facing in.
    s.put("Campfire", "Campfire", 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        const float a = pi / 6 + static_cast<float>(i) * 2 * pi / 3;
        s.put("Tent1", "Tent", 6.5f, a, pi / 2 - a);
    }
    s.put("Tent1_trunk", "Tent", 7.5f, pi / 6 + 0.6f, 0.4f);
    s.put("Lantern1", "Lantern1", 4.0f, pi / 2, 0);
    s.put("Lantern1", "Lantern1", 4.0f, 3 * pi / 2 + 0.3f, 0);
    // Torches and a shaft of light stand alone: effects without a model.
    s.put("", "Fire_and_Light", 9.0f, pi * 0.95f, 0);
    s.put("", "Fire_and_Light", 9.0f, pi * 1.25f, 0);
    s.put("", "Lightshafts_day", 3.0f, pi * 1.7f, 0);
    s.put("Prop_Barrel", "Prop", 5.0f, pi * 0.9f, 0.3f);
    s.put("Lumber", "Prop", 5.5f, pi * 1.15f, 1.1f);
    // A fence arc on the open side.
    for (int i = 0; i < 5; ++i) {
        const float a = -pi / 5 + static_cast<float>(i) * pi / 10;
        s.put("Fence" + std::to_string(1 + i % 3), "Fence", 10.5f, a, -a);
    }
    // Rocks inside the ring of trees, trees round the glade.
    const char* rocks[] = {"Rock_01", "Rock_03", "Rock_05", "Rock_07", "Rock_09", "Rock_11"};
    for (int i = 0; i < 6; ++i) s.put(rocks[i], "Rock", 11.5f + static_cast<float>(i % 2), 0.5f + 1.05f * static_cast<float>(i), static_cast<float>(i));
    for (int i = 0; i < 14; ++i) {
        const float a = static_cast<float>(i) * 2 * pi / 14 + 0.2f;
        const std::string model = i % 3 == 0 ? "Tree_Pine_" + std::to_string(1 + i % 5) : "Tree_0" + std::to_string(1 + i % 9);
        s.put(model, "Tree", 16.0f + static_cast<float>(i % 4), a, static_cast<float>(i) * 0.7f);
    }
    for (int i = 0; i < 4; ++i) s.put("Bush_0" + std::to_string(1 + i), "Bush", 13.5f, 0.9f + 1.6f * static_cast<float>(i), 0);
    return nlohmann::json{{"placements", s.placements}}.dump(2) + "\n";
}

std::string demo_cameras(const Pack& pack) {
    const float ground = height(pack, glade_x, glade_z);
    nlohmann::json paths = nlohmann::json::object();
    // Once round the glade in 20 s, between the rocks and the trees.
    paths["Orbit"] = path(pack, 20.0f, [&](float u) {
        const float a = u * 2 * pi;
        return V3{glade_x + 10 * std::cos(a), ground + 6, glade_z + 10 * std::sin(a)};
    });
    // In from the open side towards the fire, low.
    paths["Camera1"] = path(pack, 10.0f, [&](float u) {
        const float r = 19 - 11 * u;
        return V3{glade_x + r, ground + 2.2f + 1.5f * (1 - u), glade_z - 0.3f * r};
    });
    // Rising over the tents to look down on the glade.
    paths["Camera2"] = path(pack, 12.0f, [&](float u) {
        return V3{glade_x - 9 + 3 * u, ground + 3 + 12 * u, glade_z + 9 - 3 * u};
    });
    return paths.dump(2) + "\n";
}

void add_demo(Pack& pack) {
    pack.put("moba/demo1.json", demo_scene(pack));
    pack.put("moba/cameras.json", demo_cameras(pack));
}

}  // namespace art
