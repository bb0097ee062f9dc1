#include "render/budget.h"

#include "logging/logging.h"
#include "render/gpu.h"

#include <fmt/format.h>

namespace render {

namespace {

// Whether `more` fits within `limit` in every pool it takes from. A pool
// it does not touch may already be past the limit (textures are never
// refused) without turning this object away.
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

bool has_instance_room(const RenderState& rs, const Slots& more) { return fits(rs.pools, more, instance_limits); }

bool instance_room(RenderState& rs, const Slots& more) {
    if (has_instance_room(rs, more)) return true;
    rs.instances_refused = true;
    refused(rs, "material instance", instance_limits);
    return false;
}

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

std::size_t instances_waiting(const engine::World& w) {
    const RenderState* rs = render_state(w);
    return rs ? rs->instances_waiting.size() : 0;
}

}  // namespace render
