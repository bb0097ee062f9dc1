#include "render/budget.h"

#include "logging/logging.h"
#include "render/gpu.h"

#include <fmt/format.h>

namespace render {

std::size_t handles_held(const RenderState& rs) {
    return rs.renderable_count + rs.mesh_handles + 2 * rs.instances.size() + rs.images.size() + rs.arrays.size();
}

bool handle_room(RenderState& rs, std::size_t more) {
    const std::size_t held = handles_held(rs);
    if (held + more <= handle_budget) return true;
    rs.budget_refused = true;
    if (!rs.budget_warned) {
        rs.budget_warned = true;
        logging::warn("render", fmt::format("the renderer holds {} driver objects, its budget of {} ({} renderables, "
                                            "{} meshes, {} material instances, {} textures): further objects are "
                                            "not drawn until some are freed",
                                            held, handle_budget, rs.renderable_count, rs.meshes.size(),
                                            rs.instances.size(), rs.images.size() + rs.arrays.size()));
    }
    return false;
}

bool decoration_room(RenderState& rs, std::size_t more) {
    const std::size_t held = handles_held(rs);
    if (held + more <= decoration_budget) return true;
    if (!rs.decoration_warned) {
        rs.decoration_warned = true;
        logging::warn("render", fmt::format("the renderer holds {} driver objects: scenery past {} waits undrawn, "
                                            "to keep room for the battle",
                                            held, decoration_budget));
    }
    return false;
}

std::size_t decorations_waiting(const engine::World& w) {
    const RenderState* rs = render_state(w);
    return rs ? rs->decorations_waiting.size() : 0;
}

std::size_t handles_held(const engine::World& w) {
    const RenderState* rs = render_state(w);
    return rs ? handles_held(*rs) : 0;
}

std::size_t renderables_waiting(const engine::World& w) {
    const RenderState* rs = render_state(w);
    return rs ? rs->pending.size() : 0;
}

}  // namespace render
