// Framed HUD nodes: a node on a frame look and the HUD button. Bundles, as
// the other widgets; the caller spawns them and adds its markers.
//
//   widgets::framed(frames, frame::Look::Row, chip).spawn(commands).insert(kind);
#pragma once

#include "client/hud/frame/frames.h"
#include "client/hud/widgets/widgets.h"

namespace client::hud::widgets {

// The node with border 4 on every side and the look's corner radius, drawn
// in the look; everything else of the node kept.
Bundle framed(const frame::Frames& frames, frame::Look look, ui::Node node);
// A pressable HUD button of this size (`button_node`), in the Button look.
Bundle button(const frame::Frames& frames, float width, float height);

}  // namespace client::hud::widgets
