// Mine entrances: a shop's gate model with rails, an ore wagon, roof beams
// and rocks round it, and a dark tunnel behind its doorway so that the
// opening shows a receding darkness instead of the model's back.
#pragma once

#include <vector>

#include "client/battle/basekit/frame.h"
#include "client/kit/components.h"
#include "engine/engine.h"
#include "engine/transform.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::mine {

// The asset-pack model of a mine gate; only this exact name is dug.
inline constexpr std::string_view gate_model = "Wagon_gate1";

// Marks the tunnel child of a gate.
struct Tunnel {
    friend bool operator==(const Tunnel&, const Tunnel&) = default;
};

// The 13 pieces round a gate placed at `gate` (view coordinates, a height
// above the ground): two tracks, the wagon, two beams and eight rocks.
std::vector<basekit::Piece> dressing(const engine::Transform& gate);

// The tunnel in the gate's own frame: five faces of a box, open toward
// local +z, flat normals into the box, dark brown at the doorway fading to
// black at the back.
::render::Mesh tunnel_mesh();

// The unlit, unculled material that shows the tunnel's vertex colours.
::render::StandardMaterial tunnel_material();

// Every frame: each prop that became a mine gate since the last run gets
// its tunnel, with a mesh and a material of its own.
void dig(engine::Commands commands,
         engine::Query<engine::Entity, const kit::KitProp, engine::Added<kit::KitProp>> added,
         engine::ResMut<engine::Assets<::render::Mesh>> meshes,
         engine::ResMut<engine::Assets<::render::StandardMaterial>> materials);

}  // namespace client::battle::mine
