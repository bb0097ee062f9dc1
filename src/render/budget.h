// How many driver objects the renderer may hold at once. Filament 1.9's
// OpenGL backend keeps its driver objects in an arena of fixed size that the
// API cannot grow, cut into three pools by the size of the object; a request
// that finds its pool empty gets a null pointer and the process dies. The
// renderer counts what it holds in each pool and makes nothing past a limit
// well below the pool's size: what does not fit stays waiting, cheaply, and
// is made once something is freed.
#pragma once

#include <cstddef>

#include "engine/engine.h"

namespace render {

// Slots taken in each of the driver's pools:
//  small:  buffer objects, sampler groups, index buffers;
//  medium: render primitives, uniform buffers (a material instance's, a
//          skin's bones), programs;
//  large:  textures, vertex buffers, render targets.
struct Slots {
    std::size_t small = 0, medium = 0, large = 0;

    constexpr Slots& operator+=(const Slots& o) {
        small += o.small, medium += o.medium, large += o.large;
        return *this;
    }
    constexpr Slots& operator-=(const Slots& o) {
        small -= o.small, medium -= o.medium, large -= o.large;
        return *this;
    }
    friend constexpr Slots operator+(Slots a, const Slots& b) { return a += b; }
    // Whether every pool of this is within the same pool of `limit`.
    constexpr bool within(const Slots& limit) const {
        return small <= limit.small && medium <= limit.medium && large <= limit.large;
    }
    constexpr bool empty() const { return small == 0 && medium == 0 && large == 0; }
    friend constexpr bool operator==(const Slots&, const Slots&) = default;
};

// The pools of Filament 1.9.25's OpenGL driver: a 2 MiB arena holding
// 8,192 objects of up to 16 bytes, 10,240 of up to 64 and 5,851 of up to 208.
inline constexpr Slots driver_slots{8192, 10240, 5851};

// What the renderer lets itself hold. The rest of each pool is kept for
// what it does not count: the views' uniform buffers and sampler groups, the
// programs each material compiles per variant on first use, the frame
// graph's textures and targets, Filament's own materials and the sky, and
// the objects already freed that the driver thread has not yet destroyed.
// Measured under xvfb on a plain scene (one view, a sun) with these limits
// lifted to the pools' sizes: the driver crashed once renderables on one
// mesh took the count past 10,207 medium slots, and meshes of their own past
// 8,109 small ones, so the count is within a few dozen slots of the
// driver's. A battle's views, passes and programs take more of the rest.
inline constexpr Slots pool_limits{7000, 9000, 5000};

// What decorations may fill of each pool: the rest of the limit is kept for
// the objects of play (units, buildings, effects), which a battle makes
// after its scenery.
inline constexpr Slots decoration_limits{4000, 5000, 3000};

// What material instances may hold of their own (everything together is
// held to pool_limits): the kinds make them for everything bound, before
// the renderables that draw with them, so a burst of new materials would
// otherwise take every slot their renderables need.
inline constexpr Slots instance_limits{5000, 6000, 5000};

// What textures may fill: materials write theirs before the renderables
// are made, and the meshes those need take the same pool.
inline constexpr Slots texture_limits{pool_limits.small, pool_limits.medium, 4000};

// What the driver makes for one object (what each Filament object takes,
// read from Filament's builders: a vertex buffer is one object and one
// buffer object per attribute buffer; a renderable one render primitive per
// primitive and, when skinned, a uniform buffer of bones; a material
// instance a uniform buffer and, when its material has samplers, a sampler
// group).
constexpr Slots vertex_buffer_slots(std::size_t attribute_buffers) { return {attribute_buffers, 0, 1}; }
inline constexpr Slots index_buffer_slots{1, 0, 0};
// One uploaded mesh: every attribute is interleaved in one buffer.
inline constexpr Slots mesh_slots = vertex_buffer_slots(1) + index_buffer_slots;
constexpr Slots renderable_slots(std::size_t primitives, bool skinned) { return {0, primitives + (skinned ? 1 : 0), 0}; }
constexpr Slots instance_slots(bool has_samplers) { return {has_samplers ? 1u : 0u, 1, 0}; }
inline constexpr Slots texture_slots{0, 0, 1};

// What the renderer holds in each pool, everything it and the interface
// made counted, against its limits (for the debug overlay and benchmarks).
struct PoolUse {
    Slots held;
    Slots limit = pool_limits;
    Slots decoration_limit = decoration_limits;
    Slots instance_limit = instance_limits;
    Slots texture_limit = texture_limits;
};
PoolUse pool_use(const engine::World& w);

// Decorations waiting for room to spare.
std::size_t decorations_waiting(const engine::World& w);
// Drawable entities waiting for a renderable: for a mesh or a material to
// arrive, or for room in the pools.
std::size_t renderables_waiting(const engine::World& w);
// Images waiting for room in the pools (past texture_limits: what shows one
// shows its default texture meanwhile).
std::size_t textures_waiting(const engine::World& w);
// Material instances waiting for room in the pools; what is drawn with
// them waits too.
std::size_t instances_waiting(const engine::World& w);

}  // namespace render
