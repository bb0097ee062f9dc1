/*
 * Turns a structure's reported state and the game data into colours, sizes, positions and turns,
 * without spawning or storing anything. Positions go from match to view space through the
 * `ViewRotation`, and `facing` converts its points before it measures an angle, so a building's
 * turn already includes the seat's view. The tufts are drawn from a hash of the seed instead of a
 * random generator, so repeated calls agree.
 */
#include "client/battle/structures/look.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/battle/scene/scene.h"
#include "client/battle/units/looks.h"
#include "sim/map/geometry.h"

namespace client::battle::structures {

using protocol::frame::StructureView;
using sim::state::StructureKind;

namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

// The fraction of a large multiple of sin, as the tufts hash it: the same
// 32-bit float arithmetic everywhere, so every client draws the same grass.
float hash(float x) {
    // Float literals and the float `sin` matter here: the large factor magnifies the last digits,
    // so a step in double would give other grass. The sign is dropped, so -3.25 gives 0.25 and the
    // result stays in 0 to below 1.
    const float f = std::sin(x) * 43758.547f;
    return std::fabs(f - std::trunc(f));
}

}  // namespace

render::Color unseen_colour() { return {0.55f, 0.55f, 0.6f, 0.45f}; }
render::Color destroyed_colour() { return {0.32f, 0.29f, 0.26f, 1.0f}; }

render::Color owner_colour(std::uint8_t owner, std::uint8_t local_seat) {
    return owner == local_seat ? units::own_colour() : units::seat_colour(owner);
}

render::Color colour_of(const StructureView& v, std::uint8_t local_seat) {
    // Tested first, so an unseen building does not show whether it still stands.
    if (!v.visible) return unseen_colour();
    if (!v.standing) return destroyed_colour();
    return owner_colour(v.owner, local_seat);
}

float radius_of(const sim::world::World& world, StructureKind kind) {
    const auto& s = world.data().structures;
    switch (kind) {
        case StructureKind::Tower: return s.tower.radius_m;
        case StructureKind::Gate: return s.gate.radius_m;
        case StructureKind::Wonder: return s.wonder.radius_m;
        case StructureKind::Pillar: return s.pillar.radius_m;
        case StructureKind::GateTower: return s.gate_tower.radius_m;
    }
    return 0.0f;
}

float gate_width(const sim::world::World& world) { return world.data().map.gate_passage_m; }
float gate_setback(const sim::world::World& world) { return world.data().map.layout.gate_bastion_m; }

// The pointer leads into the world's own map, so use it only while that map lives, and test it for
// null first.
const sim::map::Base* base_of(const sim::world::World& world, std::uint8_t seat) {
    const auto& bases = world.map().bases;
    return seat < bases.size() ? &bases[seat] : nullptr;
}

std::array<sim::Vec2, 2> gate_ends(const sim::map::Base& base, float width) {
    // Wall point 0 to wall point 1 gives the direction: for a wall along +x, a gate at (20, 5) and
    // width 6 the ends are (17, 5) and (23, 5).
    const sim::Vec2 u = sim::map::geometry::unit_or_zero(base.wall[1] - base.wall[0]);
    const float half = width * 0.5f;
    return {base.gate - u * half, base.gate + u * half};
}

engine::Vec3 place_of(const view::ViewRotation& rotation, const StructureView& v) {
    return rotation.to_world(scene::metres(v.pos));
}

engine::Quat about_up(float angle) { return engine::Quat::from_axis_angle({0, 1, 0}, angle); }

engine::Quat facing(const sim::world::World& world, const view::ViewRotation& rotation, const StructureView& v) {
    switch (v.kind) {
        case StructureKind::Gate: {
            const sim::map::Base* base = base_of(world, v.owner);
            if (base == nullptr) return engine::Quat::identity();
            const auto ends = gate_ends(*base, gate_width(world));
            const engine::Vec3 a = rotation.to_world(ends[0]);
            const engine::Vec3 b = rotation.to_world(ends[1]);
            // Negated because a positive turn about the vertical carries +x toward -z: with end 1
            // straight along +z from end 0, the angle must be -90 degrees.
            return about_up(-std::atan2(b.z - a.z, b.x - a.x));
        }
        case StructureKind::Wonder: {
            const engine::Vec3 p = rotation.to_world(world.map().centre);
            const engine::Vec3 q = place_of(rotation, v);
            // `atan2` of x over z is the turn that points local +z at the centre; 45 degrees are
            // then taken off. A centre straight along +x gives 90 - 45 = 45 degrees.
            return about_up(std::atan2(p.x - q.x, p.z - q.z) - std::numbers::pi_v<float> / 4.0f);
        }
        default: return engine::Quat::identity();
    }
}

// The cap wins for small props: target 3.2 and size 0.5 would need 6.4, so the prop is drawn at 4
// and is 2 m across.
float prop_scale(float target, float size_x) { return std::min(target / std::max(size_x, 0.1f), 4.0f); }

// In each case the lift is half the height, so that the shape rests on the ground; change the two
// together. A destroyed building of any kind becomes the same low slab, sized by its radius.
Plain plain_shape(StructureKind kind, bool standing, float r, float width) {
    if (!standing) return {false, {1.6f * r, 0.6f, 1.2f * r}, 0.3f};
    switch (kind) {
        case StructureKind::Tower: return {true, {r, 8.0f, r}, 4.0f};
        case StructureKind::Gate: return {false, {width + 1.0f, 5.0f, 2.2f}, 2.5f};
        case StructureKind::Wonder: return {false, {1.4f * r, 12.0f, 1.4f * r}, 6.0f};
        case StructureKind::Pillar:
        case StructureKind::GateTower: return {true, {r, 4.0f, r}, 2.0f};
    }
    return {};
}

float bar_height(const StructureView& v) {
    switch (v.kind) {
        case StructureKind::Tower: return 7.0f;
        case StructureKind::Gate: return 6.0f;
        case StructureKind::Wonder: return 13.0f;
        case StructureKind::Pillar: return 5.5f;
        // Gate towers of grade 3 and up carry the bar 6 m higher.
        case StructureKind::GateTower: return v.grade < 3 ? 6.5f : 12.5f;
    }
    return 0.0f;
}

// Tries nine slots round the circle and drops those whose hash is 0.25 or less, so the count
// varies with the seed. Each property adds its own offset to the hash input; changing an offset,
// or the order of the additions, changes the grass.
std::vector<Tuft> foot_tufts(std::uint32_t seed, float radius) {
    std::vector<Tuft> out;
    const float sd = static_cast<float>(seed) * 12.9898f;
    for (int i = 0; i < 9; ++i) {
        const float b = static_cast<float>(i + 1) * 78.233f;
        if (!(hash(sd + b + 1.0f) > 0.25f)) continue;
        const float c = b + sd;
        const bool even = static_cast<int>(std::floor(2.0f * hash(c + 4.0f))) % 2 == 0;
        // Between 0.95 and 1.3 radii out, so the tufts gather close about the foot.
        const float d = (0.35f * hash(c + 3.0f) + 0.95f) * radius;
        // Slots are 40 degrees apart and the shift stays below 0.6 radians, about 34 degrees, so
        // no tuft passes the next slot.
        const float a = 0.6f * hash(c + 2.0f) + (static_cast<float>(i) / 9.0f) * two_pi;
        const float s = 0.3f * hash(c + 6.0f) + 0.35f;
        out.push_back({even ? "Plant_06" : "Plant_07",
                       engine::Transform{{std::cos(a) * d, 0.0f, std::sin(a) * d}, about_up(two_pi * hash(c + 5.0f)),
                                         {s, s, s}}});
    }
    return out;
}

}  // namespace client::battle::structures
