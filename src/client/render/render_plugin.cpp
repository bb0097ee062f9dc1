#include "client/render/render_plugin.h"

#include "client/render/look.h"
#include "engine/diagnostics.h"
#include "render/stage/stage.h"

namespace client::render {

void RenderPlugin::build(engine::App& app) {
    app.add_plugin(::render::stage::StagePlugin<RenderLook>{});
    app.add_plugin(engine::FrameTimeDiagnosticsPlugin{});
}

}  // namespace client::render
