// The studio's questions about the map and the frozen scene: where a named
// place is, where the fighting is thickest, which tower is the player's
// first, where menders stand and where the woods hide units, and the tower
// shots a "zap" shows.
//
//   const sim::Vec2 p = client::studio::place("gate@+2", world, seat);
//   if (auto fight = client::studio::brawl(scene)) focus = *fight;
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "client/battle/scene/scene.h"
#include "client/studio/staging.h"
#include "sim/command.h"
#include "sim/world.h"

namespace client::studio {

// The match point of a named place for the seat (the table of forms:
// "gate", "wonder", "forecourt", "courtyard", "centre", "lane",
// "gate@n" and the others with a base number, "den" and a camp number,
// "x, y"); anything that is none of them is the map centre. A seat without
// a base uses the map centre for its base's points.
sim::Vec2 place(std::string_view name, const sim::world::World& world, std::uint8_t seat);

// The target point that the most targeted points lie within 6 m of (a later
// one winning a tie); none when no unit of the scene has a target.
std::optional<sim::Vec2> brawl(const battle::scene::Scene& scene);

// The seat's standing structure of the kind with the lowest id.
std::optional<sim::ids::StructureId> first_of(const battle::scene::Scene& scene, std::uint8_t seat,
                                              sim::state::StructureKind kind);
std::optional<sim::ids::StructureId> first_tower(const battle::scene::Scene& scene, std::uint8_t seat);

// The seat's first four units in id order, each on its own side of the
// seat's first tower at `radius` (east, north, west, south).
std::vector<Mender> menders(const battle::scene::Scene& scene, std::uint8_t seat, float radius);

// The first point 6 to 59 m from `p` (each radius in 32 directions) whose
// cell and the eight cells 2 m around it are all woods.
std::optional<sim::Vec2> woods_spot(const sim::world::World& world, sim::Vec2 p);

// A "zap" word's shot: its kind, how many targets a volley hits and how
// long a shot flies; none for a word outside the table.
struct Zap {
    data::model::world::ShotKind kind;
    std::uint32_t targets = 1;
    std::uint64_t flight_ticks = 10;
};
std::optional<Zap> zap_kind(std::string_view word);
std::optional<Zap> zap_of(data::model::world::ShotKind kind);

// A "buy" list as purchases: "armory.blades" buys blades in the armory,
// any other word before the first "." the workshop, and an entry without a
// "." is a workshop line as a whole.
std::vector<sim::command::Command::BuyUpgrade> purchases(const std::vector<std::string>& entries);

// The scene's render time as a whole tick (saturating at both ends).
std::uint64_t scene_tick(const battle::scene::Scene& scene);

// The seat's units in id order (own units), with their positions.
std::vector<const battle::scene::SceneUnit*> own_units(const battle::scene::Scene& scene, std::uint8_t seat);

}  // namespace client::studio
