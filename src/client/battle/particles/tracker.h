// The per-battle bookkeeping of every burst system, replaced by an empty
// one on entering each match so nothing carries over. The maps are ordered
// by id so that frames repeat exactly (nothing relies on their order).
#pragma once

#include "client/battle/particles/kit.h"
#include "client/battle/scene/scene.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "sim/ids.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace client::battle::particles {

struct UnitMemory {
    std::uint16_t hp = 0;
    std::array<float, 2> position{};  // match coordinates
    friend bool operator==(const UnitMemory&, const UnitMemory&) = default;
};

// The fire emitters of a burning structure: its smoke, and a flame once it
// burns heavily.
struct SmokeEmitters {
    engine::Entity smoke;
    std::optional<engine::Entity> flame;
    friend bool operator==(const SmokeEmitters&, const SmokeEmitters&) = default;
};

// A unit announced as spawned whose wisp has not been shown yet.
struct PendingSpawn {
    std::uint32_t frames = 0;
    bool seen = false;
    std::array<float, 2> position{};  // where it was first seen, match coordinates
    friend bool operator==(const PendingSpawn&, const PendingSpawn&) = default;
};

struct Tracker {
    std::map<sim::ids::UnitId, UnitMemory> units;
    std::map<sim::ids::StructureId, std::array<float, 2>> structures;
    std::map<Burst, std::uint64_t> fired;  // bursts fired so far, per kind
    std::map<sim::ids::StructureId, SmokeEmitters> smoke;
    std::map<sim::ids::UnitId, PendingSpawn> spawns;
    std::uint64_t steps = 0;  // footstep cursor
};

// On entering a match: a fresh tracker.
void reset_tracker(engine::ResMut<Tracker> tracker);

// A structure that burns: the flame's place (view coordinates, 3 m up) and
// whether it burns heavily.
struct Burning {
    engine::Vec3 position;
    bool heavy = false;
    friend bool operator==(const Burning&, const Burning&) = default;
};

// The structures of the scene's frame that burn: standing, visible to the
// local seat this tick, and below half their hit points (a maximum of 0
// counts as 1); heavy below a quarter.
std::map<sim::ids::StructureId, Burning> burning(const scene::Scene& scene, const view::ViewRotation& rotation);

}  // namespace client::battle::particles
