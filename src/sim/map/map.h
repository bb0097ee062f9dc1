// The battlefield of a match, built from the game data: the four seats'
// bases, the neutral camp sites, the terrain grid and a few map-wide
// measures. The data describes seat 0's quarter; seat k's base is the same
// layout turned k quarter turns about the map centre, and the grid is the
// same in all four quarters up to that turn. The server and the client build
// it from the same data and so see the same map.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/result.h"
#include "sim/map/grid.h"
#include "sim/vec2.h"

namespace data::model {
struct GameData;
}

namespace sim::map {

// One seat's base, already turned into that seat's quarter.
struct Base {
    std::vector<Vec2> courtyard;
    std::vector<Vec2> spawn_pads;    // a spawn pillar on each
    std::vector<Vec2> spawn_points;  // per pad: spawn_ring_m toward the gate
    std::vector<Vec2> towers;        // main corridor towers, then side corridor towers
    std::vector<grid::Circle> shops;
    std::array<Vec2, 2> wall{};
    Vec2 gate;
    std::array<Vec2, 2> gate_towers{};  // bastion slot 0, slot 1
    Vec2 wonder;
    float spawn_ring_m = 0;
    Vec2 forecourt_centre;
    float forecourt_radius_m = 0;
    std::uint8_t seat = 0;
};

struct CampSite {
    Vec2 centre;
    Vec2 facing;  // unit vector toward the den's path, else the map centre
    float radius_m = 0;
    std::uint32_t barbarians = 0;
};

// Why a map cannot be built: the layout is made for four players, and the
// terrain grid (about a cell per square metre) must stay within a cell
// budget, since a data file could otherwise ask for more memory than there is.
struct MapError {
    struct Players {
        std::uint32_t players = 0;
    };
    struct TooLarge {
        float size_m = 0;
    };
    std::variant<Players, TooLarge> value;
    // "the map layout supports 4 players, not {}", or
    // "a map of {} m is past the budget of {} grid cells"
    std::string message() const;
};

struct MapGeometry {
    std::vector<Base> bases;     // seat 0 first
    std::vector<CampSite> camps;  // quarter by quarter, dens in data order
    grid::Grid grid;
    Vec2 centre;
    float size_m = 0;
    float centre_zone_radius_m = 0;
    float middle_radius_m = 0;
};

core::Result<MapGeometry, MapError> build(const data::model::GameData& data);
Base base(const data::model::GameData& data, std::uint8_t seat, Vec2 centre);
std::vector<Vec2> vecs(const std::vector<Vec2>& points);

}  // namespace sim::map
