// The drawn cursor: `prepare` paints the six images once at start-up and
// `apply` shows the one the battle pointer's armed order wants, asking the
// window only when that changes. The images reach the window through the
// interface's `ui::CustomCursor`, which keeps the system cursor (with one
// warning) should an image not fit.
#pragma once

#include <array>
#include <optional>

#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/hud/cursor/paint.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/window.h"
#include "ui/gpu/plugin.h"

namespace client::hud::cursor {

struct Cursors {
    // By look, with each look's hot spot.
    std::array<engine::Handle<::render::Image>, look_count> images;
    std::array<HotSpot, look_count> hot{};
};

// The look an armed pointer wants (none: nothing armed). A power aimed at
// a unit shows the bolt, grey while the power bar says it cools; any other
// power, or one the data lacks, the cyan ring.
Look wanted(const battle::orders::Pointer* pointer, const battle::scene::Scene* scene, const config::Game* game);

// The image of one look: 32 x 32, sRGB, one level, drawn unfiltered.
::render::Image image(Look look);

// Without an image store (no renderer) there is nothing to show them with.
void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::Image>> images);

// The look last shown; none before the first.
struct Shown {
    std::optional<Look> look;
};

void apply(engine::OptRes<Cursors> cursors, engine::OptRes<battle::orders::Pointer> pointer,
           engine::OptRes<battle::scene::Scene> scene, engine::OptRes<config::Game> game,
           engine::Query<const ::render::Window, engine::With<::render::PrimaryWindow>> windows,
           engine::Local<Shown> shown, engine::Commands commands);

}  // namespace client::hud::cursor
