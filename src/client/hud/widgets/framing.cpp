/*
 * Builds framed nodes and the HUD button as bundles drawn with a look's plain fill and rim
 * colours; both go through plate, which sets border, radius and colours.
 */
#include "client/hud/widgets/framing.h"

namespace client::hud::widgets {

namespace {

Bundle plate(frame::Look look, ui::Node node, float border) {
    Bundle b;
    // Replaces the border the node came with, including the one button_node sets.
    node.border = ui::UiRectVal::all(ui::Val::Px(border));
    b.node = node;
    b.radius = ui::BorderRadius::all(ui::Val::Px(frame::radius(look)));
    b.background = ui::BackgroundColor{frame::fill(look)};
    b.border_colour = ui::BorderColor{frame::rim(look)};
    return b;
}

}  // namespace

Bundle framed(const frame::Frames&, frame::Look look, ui::Node node) { return plate(look, std::move(node), 4); }

Bundle button(const frame::Frames&, float width, float height) {
    Bundle b = plate(frame::Look::Button, button_node(width, height), 3);
    b.button = true;
    b.interaction = ui::Interaction::none;
    return b;
}

}  // namespace client::hud::widgets
