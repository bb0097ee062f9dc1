#pragma once
// Measuring the objects that may fade: every root marked `Fades` is reduced
// once to an oriented box round its parts and the parts' sight pieces, and
// measured again when a part gets its bounds later (a model that finished
// loading). Buildings and everything below them are held steady: they hide
// units but never fade themselves.

#include <optional>

#include "client/battle/fade/marks.h"
#include "client/battle/recolour/marks.h"
#include "client/battle/sight/pieces.h"
#include "client/battle/structures/building.h"
#include "client/battle/units/bodies.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/mesh.h"

namespace client::battle::fade {

// Every unit body gets its x-ray marks once.
void mark_units(engine::Commands commands,
                engine::Query<engine::Entity, engine::With<units::UnitBody>, engine::Without<Xrayed>> bodies);

// A newly marked object that is a building, or lies below one, never fades.
void hold_buildings(engine::Commands commands,
                    engine::Query<engine::Entity, engine::Added<Fades>, engine::Without<Steady>> marked,
                    engine::Query<const engine::Parent> parents,
                    engine::Query<engine::Entity, engine::With<structures::Building>> buildings);

// A part whose bounds just arrived has its nearest measured ancestor
// measured again.
void remeasure(engine::Commands commands,
               engine::Query<engine::Entity, engine::Added<render::Aabb>, engine::Without<ShadowProxy>> bounded,
               engine::Query<const engine::Parent> parents,
               engine::Query<engine::Entity, engine::With<Fades>, engine::With<Bulk>> measured);

// What measuring one root gives.
struct Measured {
    Bulk bulk;
    sight::Pieces pieces;
};

// The parts below a root, as measuring reads them.
struct Tree {
    engine::Query<const engine::Children>& children;
    engine::Query<const render::Aabb, const engine::GlobalTransform, engine::Opt<const render::Mesh3d>>& parts;
    // Entities left out with everything below them (dyed parts, trims) and
    // shadow copies.
    engine::Query<engine::Entity, engine::With<recolour::Dyed>>& dyed;
    engine::Query<engine::Entity, engine::With<Trim>>& trims;
    engine::Query<engine::Entity, engine::With<ShadowProxy>>& proxies;
};

// The box and pieces of one root; none while no part below it has bounds.
std::optional<Measured> measure_root(engine::Entity root, const engine::GlobalTransform* root_world, Tree& tree,
                                     const engine::Assets<render::Mesh>& meshes, sight::Shapes& shapes);

void measure(engine::Commands commands,
             engine::Query<engine::Entity, engine::Opt<const engine::GlobalTransform>, engine::Opt<const Veiled>,
                           engine::With<Fades>, engine::Without<Bulk>>
                 roots,
             engine::Query<const engine::Children> children,
             engine::Query<const render::Aabb, const engine::GlobalTransform, engine::Opt<const render::Mesh3d>> parts,
             engine::Query<engine::Entity, engine::With<recolour::Dyed>> dyed,
             engine::Query<engine::Entity, engine::With<Trim>> trims,
             engine::Query<engine::Entity, engine::With<ShadowProxy>> proxies,
             engine::Res<engine::Assets<render::Mesh>> meshes, engine::ResMut<sight::Shapes> shapes);

}  // namespace client::battle::fade
