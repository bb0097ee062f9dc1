// The shots of the camera, look and map sheets: every picture a sheet takes,
// in the order it takes them, with the file each one is saved as. A sheet
// shows one frozen moment of a match, so its pictures differ only in what
// the sheet is about: the camera setting, the look preset or the place.
//
//   std::vector<client::sheet::Shot> shots = client::sheet::keep(client::sheet::plan(), {"Centre"});
//   for (const Shot& s : shots) request(folder / s.file());
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/config/game.h"

namespace client::sheet {

inline constexpr float radians_per_degree = 0.017453292f;
inline constexpr float degrees_per_radian = 57.29578f;

struct Shot {
    std::optional<std::uint64_t> look;  // the look preset switched to before it; none keeps the current one
    std::string label;                  // the caption under the picture
    std::string scene;                  // "Base", "Centre", "Island", "Gate", ...
    std::string group;                  // "Picks", "Distance", "Pitch", "Lens", "Look" or "Map"
    float distance = 0;                 // metres from the focus
    float pitch = 0;                    // radians
    float fov = 0;                      // radians, vertical
    bool island = false;                // looks at the floating island

    // "map-{scene}.png" for a map shot, "look-{index}-{scene}.png" for a
    // shot with a look, else "{scene}-{group}-{d}m-{p}deg-{l}lens.png";
    // scene and group in lower case, the numbers whole.
    std::string file() const;

    friend bool operator==(const Shot&, const Shot&) = default;
};

// The scenes of the camera and look sheets, in sheet order.
struct SceneRow {
    std::string_view name;
    bool island = false;
};
inline constexpr SceneRow scenes[] = {{"Base", false}, {"Centre", false}, {"Island", true}};

// The distance at which a lens (degrees) sees the ground as wide as 40° at
// 26 m does.
float same_view_distance(float lens_degrees);

// The camera sheet: per scene five picks, then the distance, pitch and lens
// sweeps; 60 shots.
std::vector<Shot> plan();
// The look sheet: every look preset over the three scenes; 21 shots.
std::vector<Shot> look_plan(const config::Game& game);
// The map sheet: ten places, the last one seen without post-processing.
std::vector<Shot> map_plan();

// The shots whose scene is one of `only` (ASCII case ignored), in plan
// order; all of them when `only` is empty.
std::vector<Shot> keep(std::vector<Shot> shots, const std::vector<std::string>& only);

// The names of the seven look presets, in index order.
std::vector<std::string> look_names();

// How long a shot waits after the camera is placed before its picture is
// taken: a new look needs its passes and images settled.
double settle_seconds(const Shot& shot);

}  // namespace client::sheet
