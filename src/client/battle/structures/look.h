#pragma once

// How a building looks, as plain values: its colour, which way it faces,
// how large its prop is drawn, the plain shape standing in for a missing
// prop, the height of its health bar and the grass tufts round a tower's
// foot. The synchroniser builds from these; keeping them apart lets every
// rule be checked without a world.
//
//     const render::Color c = structures::colour_of(view, info.seat);
//     const float s = structures::prop_scale(2.6f * r, size.x);

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "client/view/rotation.h"
#include "engine/transform.h"
#include "protocol/frame.h"
#include "render/color.h"
#include "sim/map/map.h"
#include "sim/world.h"

namespace client::battle::structures {

// Colours as sRGB components (alpha linear), the way the looks cache takes them.
render::Color unseen_colour();
render::Color destroyed_colour();
// The owner's colour: own blue for the local seat, else the seat's.
render::Color owner_colour(std::uint8_t owner, std::uint8_t local_seat);
// Unseen, then destroyed, then the owner's colour.
render::Color colour_of(const protocol::frame::StructureView& v, std::uint8_t local_seat);

// The radius of a structure kind in the game data.
float radius_of(const sim::world::World& world, sim::state::StructureKind kind);
// The gate's passage width and the gate towers' setback beyond half of it.
float gate_width(const sim::world::World& world);
float gate_setback(const sim::world::World& world);

// The seat's base in the built map; none for a seat without one.
const sim::map::Base* base_of(const sim::world::World& world, std::uint8_t seat);
// The two ends of a base's gate: half the gate width either side of the
// gate point along the front wall, the first toward gate tower 0.
std::array<sim::Vec2, 2> gate_ends(const sim::map::Base& base, float width);

// The view position of a structure on the ground.
engine::Vec3 place_of(const view::ViewRotation& rotation, const protocol::frame::StructureView& v);

// A rotation by `angle` radians about the vertical axis.
engine::Quat about_up(float angle);

// Which way a building turns: a gate runs its local +x from gate end 0 to
// gate end 1 (no turn without a base), a wonder looks a quarter off the map
// centre, anything else keeps no turn.
engine::Quat facing(const sim::world::World& world, const view::ViewRotation& rotation,
                    const protocol::frame::StructureView& v);

// A prop drawn `target` metres across: min(target / max(size_x, 0.1), 4).
float prop_scale(float target, float size_x);

// The plain shape of a building without its prop.
struct Plain {
    bool cylinder = false;  // else a box
    engine::Vec3 size;      // box: width, height, length; cylinder: radius, height, radius
    float lift = 0;         // its centre above the ground
    bool operator==(const Plain&) const = default;
};
// By kind and state, with r the kind's radius and `width` the gate width.
Plain plain_shape(sim::state::StructureKind kind, bool standing, float r, float width);

// The height above a structure's foot at which its health bar floats.
float bar_height(const protocol::frame::StructureView& v);

// A grass tuft at a tower's foot: an asset-pack prop and where it lies.
struct Tuft {
    std::string_view name;
    engine::Transform transform;
    bool operator==(const Tuft&) const = default;
};
// The tufts round a tower of this id, `radius` metres out; the same for
// the same seed on every machine.
std::vector<Tuft> foot_tufts(std::uint32_t seed, float radius);

}  // namespace client::battle::structures
