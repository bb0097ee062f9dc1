#pragma once

// The records of the breaking of structures: a falling piece (a broken
// structure's shard, a rock thrown up by a shock), what a building's meshes
// are cut for, and the per-run and per-match tallies that make the cutting
// idempotent.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "client/battle/dissect/shells.h"
#include "engine/assets.h"
#include "engine/entity.h"
#include "render/mesh.h"

namespace client::battle::dissect {

// A piece that falls, bounces, slides and comes to rest on the ground.
struct Debris {
    std::uint32_t resting = 0;        // 0 moving, 1 at rest
    float rest_at = 0;                // clock seconds it came to rest
    std::array<float, 3> velocity{};  // m/s
    std::array<float, 3> spin{};      // rad/s about x, y, z
    float lift = 0;                   // height of its origin above the ground when it lies there
    bool sinks = false;               // once at rest it sinks away and is removed
    bool grounded = false;            // touches the ground and slides, without gravity
    friend bool operator==(const Debris&, const Debris&) = default;
};

// On a building or bastion entity: the damage stage its meshes are cut for.
struct Carved {
    std::uint64_t stage = 0;
    friend bool operator==(const Carved&, const Carved&) = default;
};

// On a wonder's building once it has broken apart.
struct Collapsed {
    friend bool operator==(const Collapsed&, const Collapsed&) = default;
};

// On a carved mesh entity: its mesh before any carving, which every later
// cut starts from again.
struct Uncut {
    engine::Handle<::render::Mesh> mesh;
    friend bool operator==(const Uncut&, const Uncut&) = default;
};

// The shells of every source mesh split so far, shared and never changed.
// Mesh ids are never reused, so the table is never cleared.
struct Shells {
    std::unordered_map<std::uint64_t, std::shared_ptr<const std::vector<Shell>>> by_mesh;
};

// Per match: the highest damage stage whose debris each structure has
// thrown. It outlives the structure's entities, so a rebuilt building does
// not throw its pieces twice.
struct Shed {
    std::map<std::uint32_t, std::uint64_t> stages;
};

// One shell of a collapsing wonder.
struct Fragment {
    std::vector<Triangle> triangles;
    engine::Vec3 centre;
    engine::Handle<::render::Mesh> mesh;
    engine::Entity source;
    engine::Vec3 world_centre;
};

}  // namespace client::battle::dissect
