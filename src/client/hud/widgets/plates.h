// The HUD's framed nodes: a node in one frame look, panes and panels with
// the panel shadow, and the HUD and primary buttons whose looks follow the
// pointer. Each takes the look's corner radius as the node's own, so that
// clipping, shadows and the drawn plate agree; a look missing from Frames
// gives the default handle, which draws nothing. Like every widget they
// return a bundle and spawn nothing; the caller adds its markers and the
// button's label as a child.
//
//   auto shop = widgets::button(frames, 120, 40).spawn(commands).set_parent(bar).insert(HudButton{...}).id();
#pragma once

#include <optional>

#include "client/hud/frame/frames.h"
#include "client/hud/widgets/widgets.h"

namespace client::hud::widgets {

// A piece (node, radius, shadow, button and interaction) with its frame
// material and, for the buttons, the looks it follows.
struct Plate {
    Bundle piece;
    frame::FrameNode material;
    std::optional<frame::Framed> framed;

    engine::EntityCommands spawn(engine::Commands& commands) const;
    engine::EntityCommands insert(engine::EntityCommands entity) const;
    engine::Entity spawn(engine::World& world) const;
};

// The node with border 4 on every side and the look's radius; no shadow.
Plate framed(const frame::Frames& frames, frame::Look look, ui::Node node);
// A Pane plate with the panel shadow; the caller's padding kept.
Plate pane(const frame::Frames& frames, ui::Node node);
// A Panel plate with padding 10 on every side and the panel shadow.
Plate panel(const frame::Frames& frames, ui::Node node);
// An interactive button over button_node: Button, ButtonHover, ButtonDown.
Plate button(const frame::Frames& frames, float width, float height);
// The primary button: border 4, no margin, children centred, Primary when
// idle and PrimaryHover hovered or pressed, with a cyan glow.
Plate primary(const frame::Frames& frames, float width, float height);

}  // namespace client::hud::widgets
