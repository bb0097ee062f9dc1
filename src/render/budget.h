// How many driver objects the renderer may hold at once. Filament 1.9's
// OpenGL backend keeps its driver objects (render primitives, vertex
// buffers and their buffer objects, index buffers, uniform buffers and
// sampler groups, textures) in an arena of fixed size that the API cannot
// grow; when it runs out the driver writes through a null handle and the
// process dies. The renderer counts what it holds and makes nothing past a
// budget well below that: what does not fit stays waiting, cheaply, and is
// made once something is freed.
#pragma once

#include <cstddef>

#include "engine/engine.h"

namespace render {

// Measured on this backend (a window under xvfb, boxes with a standard
// material): the driver crashed at about 9,750 to 10,000 live renderables
// sharing one mesh, and at about 1,500 to 1,750 renderables with a mesh
// each when a mesh was a vertex buffer of 4 buffer objects and an index
// buffer (7 objects a box: 10,500 to 12,250). Counting each driver object
// as one, both runs out near 10,000. The budget keeps a fifth of that free
// for what the renderer does not count (the views, passes, overlay, lines,
// particle buffers and the interface).
inline constexpr std::size_t handle_budget = 8000;

// What decorations may fill: the rest of the budget is kept for the
// objects of play (units, buildings, effects and the interface), which a
// battle makes after its scenery. About 3,000 parts of moving units fit
// in what is kept.
inline constexpr std::size_t decoration_budget = handle_budget - 3500;

// The driver objects of one uploaded mesh: its vertex buffer, one buffer
// object per vertex attribute buffer (the sync interleaves all attributes
// in one), and its index buffer.
constexpr std::size_t mesh_handles(std::size_t attribute_buffers) { return 2 + attribute_buffers; }

// What the renderer holds against the budget (renderables, meshes, material
// instances at two objects each, and textures). Only renderables and meshes
// are refused; a texture or a material instance is always made, since what
// needs it would otherwise be drawn wrong rather than later.
std::size_t handles_held(const engine::World& w);
// Decorations waiting for room to spare.
std::size_t decorations_waiting(const engine::World& w);
// Drawable entities waiting for a renderable: for a mesh or a material to
// arrive, or for room in the budget.
std::size_t renderables_waiting(const engine::World& w);

}  // namespace render
