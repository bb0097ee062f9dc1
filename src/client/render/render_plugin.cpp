// First: battle headers say render:: for the renderer, which client::render
// would shadow once declared.
#include "client/battle/camera/camera.h"
#include "client/render/render_plugin.h"

#include "client/render/island.h"
#include "client/render/look.h"
#include "client/render/tune.h"
#include "engine/diagnostics.h"
#include "render/stage/stage.h"

namespace client::render {

void RenderPlugin::build(engine::App& app) {
    if (!app.world().has<RenderLook>()) app.insert_resource(RenderLook{});
    if (!app.world().has<Tuning>()) app.insert_resource(Tuning{});
    app.add_plugin(::render::stage::StagePlugin<RenderLook>{});
    // Until the floating island's own systems take the rule over.
    app.add_systems(engine::Update, ENGINE_SYSTEM(follow_island));
    app.add_plugin(engine::FrameTimeDiagnosticsPlugin{});
}

}  // namespace client::render
