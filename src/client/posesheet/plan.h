// The pose sheet's plan: the kinds (or hero entries "hero:{hero}:{level}:
// {path}") of --sheet-only, each frozen at six moments of each of its five
// clips, or with --pose-lineup side by side at one moment, on a grid south
// of z = -900, and the stage around it.
//
//   auto hero = client::posesheet::hero_entry("hero:aldric:3:dark");   // {"aldric", 3, Path::Dark}
//   auto grid = client::posesheet::grid(names.size(), launch.pose_lineup);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/art/art.h"
#include "client/gearsheet/plan.h"
#include "client/herogear/gear.h"
#include "data/model/progression/hero.h"

namespace client::posesheet {

using data::model::progression::Path;

inline constexpr std::uint32_t image_width = 2400;
inline constexpr double load_limit_s = 40.0;
// How long the poses may take to be held once the grid stands.
inline constexpr double hold_limit_s = 40.0;

struct HeroEntry {
    std::string hero;
    std::uint32_t level = 4;
    std::optional<Path> path;
    friend bool operator==(const HeroEntry&, const HeroEntry&) = default;
};

// "hero:{hero}[:{level}[:{path}]]" for a name longer than 4 characters
// starting "hero:". The level is decimal digits with an optional leading
// "+"; anything else (or nothing) is 4. The path is "light" or "dark";
// anything else is none.
std::optional<HeroEntry> hero_entry(std::string_view name);

// The gear a hero entry shows: its path at levels II, III and IV as far as
// its level reaches, no pick where it does not.
herogear::HeroGear gear_of(const HeroEntry& entry);

struct Grid {
    std::uint32_t columns = 6, rows = 5;
    friend bool operator==(const Grid&, const Grid&) = default;
};
// n names (at least 1): lineup 5 rows of n, else 5 n rows of 6.
Grid grid(std::size_t names, bool lineup);
// clamp(340 x rows, 680, 6000) pixels.
std::uint32_t image_height(std::uint32_t rows);

struct Cell {
    std::size_t name = 0;  // index into the names
    std::uint32_t row = 0, column = 0;
    art::Clip clip = art::Clip::Idle;
    float fraction = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};
// For each name and clip in order: six cells at fractions 0, 0.2 ... 1.0,
// or with lineup one at 0.35.
std::vector<Cell> cells(std::size_t names, bool lineup);

// What the size of a name depends on.
struct Body {
    float radius = 0.5f;  // 0.5 for a name that is no unit kind
    float scale = 1;      // the unit definition's, 1 without one
    bool art_override = false;
    bool hero = false;
};
// The largest of 2.4 and 3.2 x radius x max(scale, 1) over the bodies.
float cell_size(const std::vector<Body>& bodies);
// 1 for a hero; else the scale, times radius / 0.6 from a radius of 1.2 m
// on unless the definition overrides its art.
float model_scale(const Body& body);

// The cell's transform: at (column c, 0, row c - 900), turned 0.8 rad
// about +y, scaled uniformly.
engine::Transform place(const Cell& cell, float size, float scale);

// The moment of a clip L seconds long shown for a fraction: clamp(f L, 0,
// L - 0.01), so the last column is just before the end, not the start
// again.
float hold_time(float fraction, float length_s);

// The camera 30 degrees above the grid's centre, far enough to see it
// all, over a ground plane 4 cells wider and deeper.
gearsheet::Stage stage(const Grid& g, float size);

}  // namespace client::posesheet
