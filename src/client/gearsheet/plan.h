// The gear sheet's plan: which unit kinds are shown (one a row), the six
// armory levels (one a column) with their finishes, the grid's spacing and
// the offscreen stage around it, far from any battlefield at z = 900. The
// stage (camera, ground, light) is shared with the pose sheet.
//
//   auto units = client::gearsheet::choose(candidates, launch.sheet_only);
//   auto grid = client::gearsheet::spacing(widest_radius);
//   auto stage = client::gearsheet::stage(grid, units.size());
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/transform.h"

namespace client::gearsheet {

inline constexpr std::uint32_t image_width = 2400, image_height = 1500;
inline constexpr std::array<std::uint32_t, 6> levels{0, 1, 2, 3, 6, 10};
inline constexpr float stage_z = 900;
// How long the models may take to load, from start-up.
inline constexpr double load_limit_s = 30.0;
// The rows of one picture. The renderer copies every drawn part's settings
// into a command stream of fixed size each frame, and a sheet of every kind
// of the game data (some 4,400 parts) overflows it; the rows past a page go
// to further pictures of the same size.
inline constexpr std::size_t rows_per_page = 12;

// The pictures n rows take (at least one), and the file of page p (from 0):
// "gear.png", then "gear-2.png", "gear-3.png" ...
std::size_t pages(std::size_t rows);
std::string picture_name(std::size_t page);

// The gear finish of an armory level: 0; 1-2: 2; 3-5: 3; 6-8: 4; 9: 5;
// 10 and more: 6 (no level gives finish 1).
std::uint8_t finish(std::uint32_t level);

// A unit kind of the game data as the sheet sees it.
struct Candidate {
    std::string kind;
    std::optional<std::string> model;  // none: the art has no model for it
    bool stand_in = false;
};

struct Unit {
    std::string kind;
    std::string model;
    friend bool operator==(const Unit&, const Unit&) = default;
};

// With `only`: its names in their order, without those that have no model
// (a name that is no candidate has none). Without: every candidate that is
// not a stand-in and has a model, by (model, kind) in bytes, at most two
// of each model.
std::vector<Unit> choose(const std::vector<Candidate>& candidates, const std::vector<std::string>& only);

struct Spacing {
    float x = 2.6f, z = 3.2f;
    friend bool operator==(const Spacing&, const Spacing&) = default;
};
// w = 3.5 x the widest radius; the spacings are w at least 2.6 and 3.2 m.
Spacing spacing(float widest_radius);

// The cell of row k and column c: at (c sx, 0, 900 + k sz), turned 0.35
// rad about +y.
engine::Transform cell(std::size_t row, std::size_t column, const Spacing& s);

// A sheet's camera and ground: a camera `distance` from the grid's centre
// at an elevation, looking at it, over a ground plane.
struct Stage {
    engine::Vec3 centre;
    engine::Transform camera;
    float fov_y = 0;
    float ground_x = 0, ground_z = 0;  // the plane's full size
    friend bool operator==(const Stage&, const Stage&) = default;
};
Stage stage(const Spacing& s, std::size_t rows);

// The rotation looking from `eye` at `at`, +y up.
engine::Quat looking(engine::Vec3 eye, engine::Vec3 at);

}  // namespace client::gearsheet
