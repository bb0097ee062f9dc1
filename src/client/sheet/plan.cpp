/*
 * Turns fixed tables of camera settings, look presets and places into the ordered shot lists of
 * the three sheets. The tables keep angles in degrees; shot() is the one place that converts them
 * to the radians a Shot holds, and Shot::file() converts back for the name. Plan order is also the
 * order the pictures are taken in, and keep() filters a list without disturbing it. File names are
 * built from the shot's own fields, so two shots of one sheet must differ in a field that their
 * name shows.
 */
#include "client/render/preset.h"
#include "client/sheet/plan.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace client::sheet {

namespace {

// A sweep's or a pick's camera, with its angles in degrees as the tables
// keep them.
struct Setting {
    std::string_view label;
    float distance, pitch, lens;
};

// The label is not part of the file name. Two picks of one scene must therefore differ in
// distance, pitch or lens after rounding to whole numbers, or the later picture takes the earlier
// one's file.
constexpr Setting battlefield_picks[] = {
    {"Golden middle", 36, 52, 35}, {"Current default", 26, 56, 40}, {"Close lanes", 20, 56, 40},
    {"High and far", 76, 50, 30},  {"Your 13:16 view", 29, 54, 45},
};
constexpr Setting island_picks[] = {
    {"Carousel close", 18, 46, 40}, {"Carousel", 24, 46, 40}, {"Middle", 32, 50, 40},
    {"Current", 50, 56, 40},        {"All levels", 70, 60, 40},
};

// The sweeps' defaults; the gallery's introduction names them.
constexpr float sweep_distance = 26, sweep_pitch = 56, sweep_lens = 40;

// Numbers without decimals are the nearest whole number.
long whole(float v) { return std::lround(v); }

// Changes only A to Z, whatever the locale, and leaves other bytes as they are, so UTF-8 text
// survives.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && lower(a) == lower(b);
}

Shot shot(std::string label, std::string_view scene, std::string_view group, float distance, float pitch_deg,
          float lens_deg, bool island, std::optional<std::uint64_t> look = std::nullopt) {
    Shot s;
    s.look = look;
    s.label = std::move(label);
    s.scene = std::string(scene);
    s.group = std::string(group);
    s.distance = distance;
    s.pitch = pitch_deg * radians_per_degree;
    s.fov = lens_deg * radians_per_degree;
    s.island = island;
    return s;
}

std::string pick_label(std::string_view name, float distance, float pitch, float lens) {
    return fmt::format("{}: {} m, {}°, {}° lens", name, whole(distance), whole(pitch), whole(lens));
}

}  // namespace

std::string Shot::file() const {
    // Tested before the look, because the Overview shot has both the Map group and look 0. The
    // camera is not in this name, so a place can appear only once in the map plan.
    if (group == "Map") return fmt::format("map-{}.png", lower(scene));
    // Asks whether a look is present, not whether it is nonzero: preset 0 gives "look-0-base.png".
    if (look) return fmt::format("look-{}-{}.png", *look, lower(scene));
    // Degrees that went through float radians may come back slightly off, and rounding restores
    // them. The group keeps equal cameras apart: "base-distance-26m-56deg-40lens.png" and
    // "base-pitch-26m-56deg-40lens.png".
    return fmt::format("{}-{}-{}m-{}deg-{}lens.png", lower(scene), lower(group), whole(distance),
                       whole(pitch * degrees_per_radian), whole(fov * degrees_per_radian));
}

// The ground width seen grows with distance times the tangent of half the lens angle, so that
// product is held at 26 * tan(20°), about 9.46. A 30° lens gives 9.46 / tan(15°), about 35.3 m,
// and a 60° lens about 16.4 m. The angle must lie between 0 and 180.
float same_view_distance(float lens_degrees) {
    return 9.463225f / std::tan(lens_degrees * radians_per_degree * 0.5f);
}

std::vector<Shot> plan() {
    struct Sweep {
        std::string_view group;
        std::string label;
        float distance, pitch, lens;
    };
    std::vector<Sweep> sweeps;
    for (float d : {18.0f, 22.0f, 26.0f, 32.0f, 40.0f})
        sweeps.push_back({"Distance", fmt::format("{} m", whole(d)), d, sweep_pitch, sweep_lens});
    for (float p : {45.0f, 50.0f, 56.0f, 62.0f, 70.0f})
        sweeps.push_back({"Pitch", fmt::format("{}° pitch", whole(p)), sweep_distance, p, sweep_lens});
    for (float l : {30.0f, 35.0f, 40.0f, 50.0f, 60.0f}) {
        const float d = same_view_distance(l);
        sweeps.push_back({"Lens", fmt::format("{}° lens at {:.1f} m", whole(l), d), d, sweep_pitch, l});
    }

    std::vector<Shot> out;
    for (const SceneRow& scene : scenes) {
        // Both pick tables must have the same length. Only then does the conditional yield an
        // array; with different lengths it would yield a pointer, and the loop would not compile.
        for (const Setting& p : scene.island ? island_picks : battlefield_picks)
            out.push_back(shot(pick_label(p.label, p.distance, p.pitch, p.lens), scene.name, "Picks", p.distance,
                               p.pitch, p.lens, scene.island));
        for (const Sweep& s : sweeps)
            out.push_back(shot(s.label, scene.name, s.group, s.distance, s.pitch, s.lens, scene.island));
    }
    return out;
}

std::vector<Shot> look_plan(const config::Game& game) {
    // The island shots stand back as far as the island view does.
    const float reach = game.world ? game.world->data().map.island.island_distance_m +
                                         game.world->data().map.island.island_radius_m
                                   : 0.0f;
    // Grows with the map's island: one 100 m away with a radius of 20 m is seen from 120 * 2.6 =
    // 312 m.
    const float island_distance = reach * 2.6f;
    const std::vector<std::string> names = look_names();
    std::vector<Shot> out;
    // Looks outside, scenes inside: the shots of one look stand together in the order of the look
    // page's columns, and the preset changes only once every three shots.
    for (std::uint64_t look = 0; look < names.size(); ++look)
        for (const SceneRow& scene : scenes) {
            if (scene.island)
                out.push_back(shot(names[look], scene.name, "Look", island_distance, 46, 40, true, look));
            else
                out.push_back(shot(names[look], scene.name, "Look", 36, 52, 35, false, look));
        }
    return out;
}

std::vector<Shot> map_plan() {
    struct Place {
        std::string_view scene;
        float distance, pitch, lens;
        bool island;
        std::optional<std::uint64_t> look;
    };
    // Empty braces leave the look as it is, while the 0 of Overview switches to preset 0. Overview
    // has to stay last: nothing switches the preset back, so places after it would be taken with
    // preset 0 as well.
    static const Place places[] = {
        {"Base", 36, 52, 35, false, {}},   {"Gate", 24, 52, 35, false, {}},     {"Courtyard", 55, 55, 35, false, {}},
        {"Wonder", 32, 42, 35, false, {}}, {"Lane", 36, 52, 35, false, {}},     {"Centre", 52, 55, 35, false, {}},
        {"Edge", 60, 52, 35, false, {}},   {"Island", 40, 46, 40, true, {}},    {"Olympus", 40, 46, 40, true, {}},
        {"Overview", 330, 70, 35, false, 0},
    };
    std::vector<Shot> out;
    for (const Place& p : places)
        out.push_back(shot(pick_label(p.scene, p.distance, p.pitch, p.lens), p.scene, "Map", p.distance, p.pitch,
                           p.lens, p.island, p.look));
    return out;
}

// A name that fits no scene is no error, it just keeps nothing; if no name fits, the result is
// empty.
std::vector<Shot> keep(std::vector<Shot> shots, const std::vector<std::string>& only) {
    if (only.empty()) return shots;
    std::erase_if(shots, [&](const Shot& s) {
        return std::none_of(only.begin(), only.end(), [&](const std::string& n) { return same_ignoring_case(n, s.scene); });
    });
    return shots;
}

std::vector<std::string> look_names() {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < render::preset_count; ++i) out.push_back(render::preset_row(i).name);
    return out;
}

// A look of 0 counts as a look, so Overview waits the long time like the look sheet's shots.
double settle_seconds(const Shot& shot) { return shot.look ? 3.0 : 0.4; }

}  // namespace client::sheet
