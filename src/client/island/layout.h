// Where things stand on the floating island. The simulation places the
// island levels on one flat plane, each shifted along y; the client draws
// them as a staircase far out along +z, each level 3 m above and further
// away than the one before. Every conversion between the two, and the
// answer to "where is this seat's hero avatar now", lives here as pure
// functions of the loaded game, one avatar view and the play head.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "client/config/game.h"
#include "engine/transform.h"
#include "sim/map/island.h"
#include "sim/state/player.h"
#include "sim/vec2.h"

namespace client::island::layout {

// Metres above a level's base at which avatars stand and walk.
inline constexpr float standing_height = 0.6f;

// One seat's avatar as the frame carries it: its state and its stroll
// point, relative to the centre of the level it is on.
struct AvatarView {
    sim::state::AvatarState state;
    std::optional<sim::Vec2> stroll;
};

struct Teleport {
    engine::Vec3 start, end;
    float fraction = 0;
    bool operator==(const Teleport&) const = default;
};

struct Journey {
    std::optional<Teleport> teleport;
    // Set when the place came from the stroll point: the level it is relative to.
    std::optional<std::uint32_t> centre_level;
    engine::Vec3 position;
    bool operator==(const Journey&) const = default;
};

struct Leg {
    engine::Vec3 start, end;
    float seconds = 0;
    bool level_change = false;
    bool operator==(const Leg&) const = default;
};

// Base height and centre z of level `level` (key 0 stands with key 1).
float level_base(std::uint32_t level);
float level_z(const config::Game& game, std::uint32_t level);
// A simulation point of a level in the world at height `lift` above its base.
engine::Vec3 world_point(const config::Game& game, std::uint32_t level, sim::Vec2 point, float lift);

// Island i's centre at the level's base height.
engine::Vec3 island_centre(const config::Game& game, std::uint32_t level, std::uint64_t i);
// A pedestal's standing point.
engine::Vec3 pedestal(const config::Game& game, std::uint32_t level, std::uint64_t index);
// Where seat `seat` stands beside a spot: (x, z) offsets.
std::pair<float, float> pedestal_offset(std::uint8_t seat);
std::pair<float, float> centre_offset(std::uint8_t seat);

// The legs of a walk seen by seat `seat`, one per pair of path steps.
std::vector<Leg> legs(const config::Game& game, const sim::state::AvatarState::Walking& walk, std::uint8_t seat);
Journey avatar_journey(const config::Game& game, const AvatarView& avatar, std::uint8_t seat, double time);
engine::Vec3 avatar_place(const config::Game& game, const AvatarView& avatar, std::uint8_t seat, double time);

// A walk on one level that goes round the gaps between the islands; the
// last waypoint is `to` exactly.
std::vector<engine::Vec3> plan_walk(const config::Game& game, std::uint32_t level, engine::Vec3 from,
                                    engine::Vec3 to);
// Moves `at` up to `step` metres along `path`, dropping the waypoints it
// reaches; returns the point reached (which `at` becomes only at waypoints).
engine::Vec3 follow(std::vector<engine::Vec3>& path, engine::Vec3& at, float step);

}  // namespace client::island::layout

namespace client::island {

// A level-local point in the world at standing height.
engine::Vec3 stroll_point(const config::Game& game, std::uint32_t level, sim::Vec2 point);

}  // namespace client::island
