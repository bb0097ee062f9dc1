// One prop of the island's dressing and how it is spawned: an asset-pack
// model (the kit loads it) or an instance of an art-library prop (only
// once its model has loaded). The dressing's planners return lists of
// pieces, so what they place is checked without a window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/art/art.h"
#include "engine/engine.h"
#include "render/color.h"

namespace client::island::props {

struct Piece {
    std::string name;
    engine::Transform transform;
    std::optional<render::Color> tint;  // KitTint of an asset-pack prop
    bool operator==(const Piece&) const = default;
};

// A name beginning with an ASCII capital 'A' to 'Z' names an asset-pack model.
bool kit_name(std::string_view name);

// Spawns the prop, removed when the match is left. An asset-pack name is
// always spawned (finding its model is the kit's task); an art prop only
// when the library has it and its model has loaded with a scene; false
// when nothing was spawned.
bool put(engine::Commands& commands, const art::Art& art, const art::GltfStore& models, std::string_view name,
         const engine::Transform& transform);
// The same for a piece (its tint on an asset-pack prop).
bool put(engine::Commands& commands, const art::Art& art, const art::GltfStore& models, const Piece& piece);

// Transforms of the dressing: a turn about +y (a positive turn takes +z
// toward +x) and a uniform scale.
engine::Transform placed(engine::Vec3 at, float turn, float scale);
// `v` turned about +y by `angle`.
engine::Vec3 turned(engine::Vec3 v, float angle);
// The horizontal unit vector of `v`; zero when its length is 0 or not finite.
engine::Vec3 flat_unit(engine::Vec3 v);

}  // namespace client::island::props
