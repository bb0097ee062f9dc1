// Lengthened tower columns. A prop with a Shaft has every mesh spawned below
// it reshaped once, when the mesh appears: the band between `low` and `high`
// spread out by `factor`, everything above raised by what the band gained,
// and the flared skirt at the foot pulled in. Reshaped meshes are cached, so
// every further instance of the same model and values costs nothing.
//
//   commands.spawn(shafts::Shaft{.low = 1.2f, .high = 3.4f, .factor = 1.25f}, transform);
//   // ... the model's meshes spawned below it are swapped for stretched
//   // copies by the next run of shafts::stretch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "client/battle/shafts/shaft.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/mesh.h"

namespace client::battle::shafts {

// What a reshaped mesh depends on, every float by its bit pattern: the
// source mesh, the seven Shaft values and the up axis in the mesh's space
// (one mesh shown under two rotations is two reshaped meshes).
struct ShaftKey {
    engine::AssetId mesh = 0;
    std::array<std::uint32_t, 7> values{};
    std::array<std::uint32_t, 3> axis{};
    friend bool operator==(const ShaftKey&, const ShaftKey&) = default;
};
ShaftKey key_of(engine::AssetId mesh, const Shaft& shaft, engine::Vec3 axis);

struct ShaftKeyHash {
    std::size_t operator()(const ShaftKey& k) const;
};

// Every reshaped mesh made so far; kept for the life of the application so
// that later battles reuse them.
struct Shafts {
    std::unordered_map<ShaftKey, engine::Handle<render::Mesh>, ShaftKeyHash> meshes;
};

// A reshaped copy of the mesh about the up axis `axis` (a unit vector in the
// mesh's space; heights are measured from the mesh's origin along it).
// Nothing when the mesh has no positions. Only positions change.
std::optional<render::Mesh> reshape(const render::Mesh& source, engine::Vec3 axis, const Shaft& shaft);

// Swaps the mesh of every entity meshed since the last run, that lies below
// a Shaft and is not yet Lengthened, for its reshaped copy, and marks it
// Lengthened. An entity whose mesh is not loaded yet is left as it is.
void stretch(engine::Commands commands,
             engine::Query<engine::Entity, const render::Mesh3d, engine::Added<render::Mesh3d>,
                           engine::Without<Lengthened>>
                 fresh,
             engine::Query<const engine::Parent> parents, engine::Query<const Shaft> shafts,
             engine::Query<const engine::Transform> transforms, engine::ResMut<engine::Assets<render::Mesh>> meshes,
             engine::ResMut<Shafts> cache);

}  // namespace client::battle::shafts
