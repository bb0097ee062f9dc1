// The map section: the battlefield every match is built on. The base layout
// is authored once, for seat 0 in map coordinates; the map builder turns it
// about the map centre by a quarter turn per seat, so one layout serves all
// four bases. Island coordinates live in their own space, one group of
// islands per player level.
//
//   const world::Layout& base = data.map.layout;
//   for (const world::Point& pad : base.spawn_pads) ...
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/model/codec.h"

namespace data::model::world {

// [x, y] in metres on the ground plane; (0, 0) is a map corner.
using Point = std::array<float, 2>;

// Target travel times of the map design as [min, max] seconds; tuning goals,
// not match rules.
struct TravelTargets {
    std::array<float, 2> gate_to_centre{};
    std::array<float, 2> neighbour{};
    std::array<float, 2> opposite{};
    bool operator==(const TravelTargets&) const = default;
};

// Also the obstacle record of the scenery section.
struct Circle {
    Point centre{};
    float radius_m = 0.0f;
    bool operator==(const Circle&) const = default;
};

struct Den {
    std::vector<Point> path;  // centre line of the access path
    float path_width_m = 0.0f;
    Circle clearing;
    std::vector<Circle> lobes;  // open ground that extends the clearing
    std::uint32_t barbarians = 0;
    bool operator==(const Den&) const = default;
};

// Polylines are point lists in order; the courtyard is a closed polygon.
struct Layout {
    std::vector<Point> courtyard;
    std::array<Point, 2> wall{};  // first and second end; the gate lies on it
    float wall_thickness_m = 0.0f;
    float gate_bastion_m = 0.0f;
    std::array<float, 2> gate_bastion_half_m{};  // along the wall, then across
    Point gate{};
    Point wonder{};
    std::vector<Point> spawn_pads;
    float spawner_radius_m = 0.0f;
    float spawn_ring_m = 0.0f;
    Circle forecourt;
    std::vector<Circle> shops;
    std::vector<Den> dens;
    std::vector<Point> main_corridor;
    std::vector<Point> side_corridor;
    std::vector<Point> side_connector;
    std::vector<Point> main_corridor_towers;
    std::vector<Point> side_corridor_towers;
    float guard_ring_radius_m = 0.0f;
    bool operator==(const Layout&) const = default;
};

// Level L (from 1) has its centre point at (0, (L - 1) * level_rise_m) in
// island space; its islands sit on a circle about that point.
struct Island {
    float centre_radius_m = 0.0f;
    float island_distance_m = 0.0f;
    float island_radius_m = 0.0f;
    float pedestal_ring_m = 0.0f;
    // Pedestal n of a level stands on island n / count, slot n % count; the
    // users of this value treat 0 as 1, so 0 is kept as written.
    std::uint64_t pedestals_per_island = 0;
    float level_rise_m = 0.0f;
    float avatar_speed_mps = 0.0f;
    float teleport_s = 0.0f;
    bool operator==(const Island&) const = default;
};

struct MapParams {
    float size_m = 0.0f;
    float main_corridor_width_m = 0.0f;
    float side_corridor_width_m = 0.0f;
    float middle_diameter_m = 0.0f;
    float centre_zone_radius_m = 0.0f;
    float gate_passage_m = 0.0f;
    bool side_corridors_open = false;
    TravelTargets travel_time_targets_s;
    Layout layout;
    Island island;
    bool operator==(const MapParams&) const = default;
};

}  // namespace data::model::world

namespace data::model {

template <>
struct Schema<world::TravelTargets> {
    using R = world::TravelTargets;
    static constexpr std::string_view name = "TravelTargets";
    static constexpr auto fields = FieldList{req("gate_to_centre", &R::gate_to_centre),
                                              req("neighbour", &R::neighbour), req("opposite", &R::opposite)};
};

template <>
struct Schema<world::Circle> {
    using R = world::Circle;
    static constexpr std::string_view name = "Circle";
    static constexpr auto fields = FieldList{req("centre", &R::centre), req("radius_m", &R::radius_m)};
};

template <>
struct Schema<world::Den> {
    using R = world::Den;
    static constexpr std::string_view name = "Den";
    static constexpr auto fields =
        FieldList{req("path", &R::path), req("path_width_m", &R::path_width_m), req("clearing", &R::clearing),
                   def("lobes", &R::lobes), req("barbarians", &R::barbarians)};
};

template <>
struct Schema<world::Layout> {
    using R = world::Layout;
    static constexpr std::string_view name = "Layout";
    static constexpr auto fields = FieldList{
        req("courtyard", &R::courtyard),
        req("wall", &R::wall),
        req("wall_thickness_m", &R::wall_thickness_m),
        req("gate_bastion_m", &R::gate_bastion_m),
        req("gate_bastion_half_m", &R::gate_bastion_half_m),
        req("gate", &R::gate),
        req("wonder", &R::wonder),
        req("spawn_pads", &R::spawn_pads),
        req("spawner_radius_m", &R::spawner_radius_m),
        req("spawn_ring_m", &R::spawn_ring_m),
        req("forecourt", &R::forecourt),
        def("shops", &R::shops),
        def("dens", &R::dens),
        req("main_corridor", &R::main_corridor),
        req("side_corridor", &R::side_corridor),
        req("side_connector", &R::side_connector),
        req("main_corridor_towers", &R::main_corridor_towers),
        req("side_corridor_towers", &R::side_corridor_towers),
        req("guard_ring_radius_m", &R::guard_ring_radius_m)};
};

template <>
struct Schema<world::Island> {
    using R = world::Island;
    static constexpr std::string_view name = "Island";
    static constexpr auto fields = FieldList{
        req("centre_radius_m", &R::centre_radius_m),   req("island_distance_m", &R::island_distance_m),
        req("island_radius_m", &R::island_radius_m),   req("pedestal_ring_m", &R::pedestal_ring_m),
        req("pedestals_per_island", &R::pedestals_per_island), req("level_rise_m", &R::level_rise_m),
        req("avatar_speed_mps", &R::avatar_speed_mps), req("teleport_s", &R::teleport_s)};
};

template <>
struct Schema<world::MapParams> {
    using R = world::MapParams;
    static constexpr std::string_view name = "MapParams";
    static constexpr auto fields = FieldList{
        req("size_m", &R::size_m),
        req("main_corridor_width_m", &R::main_corridor_width_m),
        req("side_corridor_width_m", &R::side_corridor_width_m),
        req("middle_diameter_m", &R::middle_diameter_m),
        req("centre_zone_radius_m", &R::centre_zone_radius_m),
        req("gate_passage_m", &R::gate_passage_m),
        req("side_corridors_open", &R::side_corridors_open),
        req("travel_time_targets_s", &R::travel_time_targets_s),
        req("layout", &R::layout),
        req("island", &R::island)};
};

}  // namespace data::model

// Compiled once, in the module's .cpp.
namespace data::model {
VARNHOLT_CODEC_DECLARE(world::MapParams);
}  // namespace data::model
