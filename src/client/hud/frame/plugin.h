// FramePlugin: the frame material's record (the windowed program registers
// its shader, frame/shader.h), an empty Frames until the looks are
// prepared at finish, and the frame systems in the per-frame update: the
// looks followed (a changed Framed, then a changed interaction, chained)
// and the pixel scale kept in step with the window. A preparation that
// cannot run is logged; framed nodes then keep the default handle, which
// draws nothing.
//
//   app.add_plugin(client::hud::frame::FramePlugin{});
#pragma once

#include "engine/engine.h"

namespace client::hud::frame {

struct FramePlugin : engine::Plugin {
    void build(engine::App& app) override;
    void finish(engine::App& app) override;
};

}  // namespace client::hud::frame
