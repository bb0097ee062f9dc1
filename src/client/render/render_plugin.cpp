// First: battle headers say render:: for the renderer, which client::render
// would shadow once declared.
#include "client/battle/camera/camera.h"
#include "client/render/render_plugin.h"

#include "client/post/post.h"
#include "client/render/dress.h"
#include "client/render/island.h"
#include "client/render/look.h"
#include "client/render/tune.h"
#include "engine/diagnostics.h"
#include "render/stage/stage.h"

namespace client::render {

void RenderPlugin::build(engine::App& app) {
    app.add_plugin(engine::FrameTimeDiagnosticsPlugin{});
    // The look and its tuning, the slots' lights and curves, and the dressing.
    app.add_plugin(DressPlugin{});
    app.add_plugin(::render::stage::StagePlugin<RenderLook>{});
    app.add_plugin(post::PostPlugin{});
    // Until the floating island's own systems take the rule over.
    app.add_systems(engine::Update, ENGINE_SYSTEM(follow_island).before(ENGINE_SYSTEM(build_sky_lights)));
}

}  // namespace client::render
