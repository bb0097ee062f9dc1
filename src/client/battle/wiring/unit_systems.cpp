/*
 * Pairs the table names of the unit, order, aura, missile and camera systems with their functions,
 * and registers the view cull on its own. The listed systems get their order from the table in
 * order.cpp, by name. The cull runs in a later schedule and has no entry in that table, so its
 * constraints are written out where it is added. Much of row 1 comes from here, while its
 * `structures::sync` and `dressing::spawn` come from `world_systems`.
 */
#include "client/battle/wiring/systems.h"

#include "client/battle/auras/shells.h"
#include "client/battle/blades/blades.h"
#include "client/battle/bolts/bolts.h"
#include "client/battle/camera/camera.h"
#include "client/battle/fog/fog.h"
#include "client/battle/groups/groups.h"
#include "client/battle/missiles/missiles.h"
#include "client/battle/models/models.h"
#include "client/battle/orders/click.h"
#include "client/battle/orders/drag_box.h"
#include "client/battle/orders/ground_marks.h"
#include "client/battle/orders/keys.h"
#include "client/battle/orders/point.h"
#include "client/battle/scene/scene.h"
#include "client/battle/shards/shards.h"
#include "client/battle/streaks/streaks.h"
#include "client/battle/trails/trails.h"
#include "client/battle/units/bodies.h"
#include "client/battle/units/cull.h"
#include "client/battle/units/rings.h"
#include "client/battle/units/selection.h"
#include "client/battle/zones/zones.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/material.h"

// Last: the stuck arrows read the render look, whose header opens the
// client's render namespace.
#include "client/battle/quiver/quiver.h"

namespace client::battle::wiring {

// A position in this list is not a running order: `units::rings` stands above
// `units::forget_foreign`, yet row 19 of the table runs them the other way round. Each line
// repeats the name as text and as a function, and the two must agree, or one system would be held
// to another's constraints. A new system needs a line here as well as its name in the table.
std::vector<SystemEntry> unit_systems() {
    return {
        {"scene::refresh", ENGINE_SYSTEM(scene::refresh)},
        {"orders::point", ENGINE_SYSTEM(orders::point)},
        {"orders::click", ENGINE_SYSTEM(orders::click)},
        {"orders::keys", ENGINE_SYSTEM(orders::keys)},
        {"models::remember", ENGINE_SYSTEM(models::remember)},
        {"units::sync", ENGINE_SYSTEM(units::sync)},
        {"models::animate", ENGINE_SYSTEM(models::animate)},
        {"models::corpses", ENGINE_SYSTEM(models::corpses)},
        {"auras::notice", ENGINE_SYSTEM(auras::notice)},
        {"auras::attach", ENGINE_SYSTEM(auras::attach)},
        {"auras::mark", ENGINE_SYSTEM(auras::mark)},
        {"auras::glow", ENGINE_SYSTEM(auras::glow)},
        {"missiles::fly", ENGINE_SYSTEM(missiles::fly)},
        {"blades::arm", ENGINE_SYSTEM(blades::arm)},
        {"blades::track", ENGINE_SYSTEM(blades::track)},
        {"bolts::crackle", ENGINE_SYSTEM(bolts::crackle)},
        {"units::rings", ENGINE_SYSTEM(units::rings)},
        {"orders::draw_markers", ENGINE_SYSTEM(orders::draw_markers)},
        {"orders::rally_flag", ENGINE_SYSTEM(orders::rally_flag)},
        {"fog::refresh", ENGINE_SYSTEM(fog::refresh)},
        {"camera::steer", ENGINE_SYSTEM(camera::steer)},
        {"groups::control_groups", ENGINE_SYSTEM(groups::control_groups)},
        {"units::forget_foreign", ENGINE_SYSTEM(units::forget_foreign)},
        {"orders::drag_box", ENGINE_SYSTEM(orders::drag_box)},
        {"units::team_rings", ENGINE_SYSTEM(units::team_rings)},
        {"units::drop_rings", ENGINE_SYSTEM(units::drop_rings)},
        {"zones::show_rings", ENGINE_SYSTEM(zones::show_rings)},
        {"quiver::settle", ENGINE_SYSTEM(quiver::settle)},
        {"quiver::expire", ENGINE_SYSTEM(quiver::expire)},
        {"streaks::draw", ENGINE_SYSTEM(streaks::draw)},
        {"shards::circle", ENGINE_SYSTEM(shards::circle)},
        {"trails::start", ENGINE_SYSTEM(trails::start)},
        {"trails::draw", ENGINE_SYSTEM(trails::draw)},
    };
}

// Both constraints are needed. Before the propagation the cull would judge bodies by the places of
// the frame before; after the renderer's sync its result would come too late for the frame being
// drawn. The state condition keeps it from running outside a match.
void add_post_update_systems(engine::App& app) {
    // On the places of this frame, so that what came into view is drawn in
    // the frame it arrived; its hidden bodies are then left out of the
    // visibility the renderer's sync reads.
    app.add_systems(engine::PostUpdate, ENGINE_SYSTEM(units::cull)
                                            .after(ENGINE_SYSTEM(engine::propagate_transforms_system))
                                            .before(engine::set_label<::render::RenderSync>())
                                            .run_if(engine::in_state(states::AppState::InGame)));
}

}  // namespace client::battle::wiring
