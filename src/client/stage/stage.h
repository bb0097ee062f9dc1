// The stage as the client names it: the off-screen image every 3D camera
// without OwnTarget draws into, and the backdrop that shows it, fitted at
// the render look's quality.
#pragma once

#include "client/render/look.h"
#include "render/stage/stage.h"

namespace client::stage {

using ::render::stage::Backdrop;
using ::render::stage::OwnTarget;
using ::render::stage::setup;
using ::render::stage::Stage;

inline constexpr auto fit = &::render::stage::fit<client::render::RenderLook>;

}  // namespace client::stage
