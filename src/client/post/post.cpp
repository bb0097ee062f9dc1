/*
 * Installs the chain plugin and the painted light plugin into the app.
 */
#include "client/post/post.h"

#include "client/post/chain/chain.h"
#include "client/post/painted.h"

namespace client::post {

void PostPlugin::build(engine::App& app) {
    app.add_plugin(chain::ChainPlugin{});
    app.add_plugin(painted::PaintedPlugin{});
}

}  // namespace client::post
