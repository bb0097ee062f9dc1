// The post chain of the client's cameras: the steps over a camera's
// picture that its look switches on, and the painted light.
#pragma once

#include "engine/engine.h"

namespace client::post {

struct PostPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::post
