// Where the water's dressing goes: reed clumps on the banks, lily pads on
// the surface and fish below it, decided from the built battlefield alone
// (its land and the map's bases), so every client dresses the same water.
// `spots` scans the whole land for the lake; `pool_spots` dresses the small
// pond the land model digs behind every base's wonder.
//
//   for (const PondSpot& s : ponds::spots(land)) ...
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "client/battle/land/land.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "sim/map/map.h"

namespace client::battle::ponds {

enum class Piece : std::uint32_t { pad = 0, reeds = 1, fish = 2 };

// One dressing record (20 bytes: five 4-byte fields).
struct PondSpot {
    std::uint32_t kind = 0;  // a Piece
    float x = 0;             // world x
    float y = 0;             // height of the piece's origin
    float z = 0;             // world z
    std::uint32_t seed = 0;  // what the piece's shape is drawn from
    bool operator==(const PondSpot&) const = default;
};
static_assert(sizeof(PondSpot) == 20);

inline constexpr float water_m = -0.45f;     // the surface the pads float on
inline constexpr float fish_depth_m = -0.67f;  // 0.22 m under it
inline constexpr float reed_floor_m = -0.65f;  // reeds never stand lower

// The lake's dressing, one cell of 1.4 m at a time, row by row along +z.
std::vector<PondSpot> spots(const land::Land& land);

// Each base pond's dressing, base by base in map order: nine bank clumps,
// up to seven pads at least 0.85 m apart, then two fish. None without a
// built map.
std::vector<PondSpot> pool_spots(const config::Game& game, const view::ViewRotation& view, const land::Land& land);
// The same for a list of bases (their wonder and gate points are read).
std::vector<PondSpot> pool_spots(std::span<const sim::map::Base> bases, const view::ViewRotation& view,
                                 const land::Land& land);

// How far the bank of a base pond lies from its centre (px, pz) in the
// direction (c, s): from 3.5 m out in steps of 0.25 m to at most 9.5 m, the
// first distance whose ground is above -0.5 m outside the pond's ellipse
// about its long axis (ux, uz).
float bank_distance(const land::Land& land, float px, float pz, float ux, float uz, float c, float s);

}  // namespace client::battle::ponds
