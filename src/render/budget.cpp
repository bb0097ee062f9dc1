#include "render/budget.h"

#include "logging/logging.h"
#include "render/gpu.h"

#include <fmt/format.h>

#include <algorithm>

namespace render {

namespace {

// Whether `more` fits within `limit` in every pool it takes from. A pool
// it does not touch may already be past the limit (by what is never
// refused: the interface, the overlay, the renderer's own few objects)
// without turning this object away.
bool fits(const Slots& held, const Slots& more, const Slots& limit) {
    auto pool = [](std::size_t h, std::size_t m, std::size_t l) { return m == 0 || h + m <= l; };
    return pool(held.small, more.small, limit.small) && pool(held.medium, more.medium, limit.medium) &&
           pool(held.large, more.large, limit.large);
}

std::string pools_text(const Slots& held, const Slots& limit) {
    return fmt::format("small {} of {}, medium {} of {}, large {} of {}", held.small, limit.small, held.medium,
                       limit.medium, held.large, limit.large);
}

// Warns of a refusal once while something waits for room.
void refused(RenderState& rs, const char* what, const Slots& limit) {
    if (rs.budget_warned) return;
    rs.budget_warned = true;
    logging::warn("render", fmt::format("the renderer's driver pools are full ({}; {} renderables, {} meshes, "
                                        "{} material instances, {} textures): a {} and what comes after it are "
                                        "not drawn until some are freed",
                                        pools_text(rs.pools, limit), rs.renderable_count, rs.meshes.size(),
                                        rs.instances.size(), rs.images.size() + rs.arrays.size(), what));
}

}  // namespace

bool has_texture_room(const RenderState& rs) { return fits(rs.pools, texture_slots, texture_limits); }

bool texture_room(RenderState& rs, const Slots& more) {
    if (fits(rs.pools, more, texture_limits)) return true;
    refused(rs, "texture", texture_limits);
    return false;
}

// The slots the material instances hold of their own: each a uniform buffer
// and at most one sampler group (an upper bound: not every material has
// samplers).
Slots instances_held(const RenderState& rs) {
    const std::size_t made = rs.instances.size() - std::min(rs.instances.size(), rs.instances_waiting.size());
    return {made, made, 0};
}

// Instances are held to their own share, so that a burst of new materials
// leaves room for the renderables that draw with them, and all together to
// the pools' limits. Their share is not measured against what everything
// else holds: a battlefield whose scenery fills most of a pool must still
// get the few instances its units' new colours need.
bool has_instance_room(const RenderState& rs, const Slots& more) {
    return fits(instances_held(rs), more, instance_limits) && fits(rs.pools, more, pool_limits);
}

bool instance_room(RenderState& rs, const Slots& more) {
    if (has_instance_room(rs, more)) return true;
    rs.instances_refused = true;
    refused(rs, "material instance", fits(rs.pools, more, pool_limits) ? instance_limits : pool_limits);
    return false;
}

bool has_handle_room(const RenderState& rs, const Slots& more) { return fits(rs.pools, more, pool_limits); }

bool handle_room(RenderState& rs, const Slots& more, const char* what) {
    if (fits(rs.pools, more, pool_limits)) return true;
    rs.budget_refused = true;
    refused(rs, what, pool_limits);
    return false;
}

bool has_decoration_room(const RenderState& rs, const Slots& more) { return fits(rs.pools, more, decoration_limits); }

bool decoration_room(RenderState& rs, const Slots& more) {
    if (has_decoration_room(rs, more)) return true;
    if (!rs.decoration_warned) {
        rs.decoration_warned = true;
        logging::warn("render", fmt::format("the renderer's driver pools hold {}: scenery past them waits undrawn, to "
                                            "keep room for the battle",
                                            pools_text(rs.pools, decoration_limits)));
    }
    return false;
}

PoolUse pool_use(const engine::World& w) {
    const RenderState* rs = render_state(w);
    return rs ? PoolUse{rs->pools} : PoolUse{};
}

std::size_t decorations_waiting(const engine::World& w) {
    const RenderState* rs = render_state(w);
    return rs ? rs->decorations_waiting.size() : 0;
}

std::size_t renderables_waiting(const engine::World& w) {
    const RenderState* rs = render_state(w);
    return rs ? rs->pending.size() : 0;
}

std::size_t textures_waiting(const engine::World& w) {
    const RenderState* rs = render_state(w);
    return rs ? rs->images_waiting.size() : 0;
}

std::size_t instances_waiting(const engine::World& w) {
    const RenderState* rs = render_state(w);
    return rs ? rs->instances_waiting.size() : 0;
}

}  // namespace render
