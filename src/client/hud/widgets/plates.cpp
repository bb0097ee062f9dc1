/*
 * Builds the HUD's plates, each a widget bundle paired with the frame material of its look. pane
 * and panel extend framed, while button and primary also fill in the looks that follow the
 * pointer. Nothing exists until the caller spawns or inserts the plate.
 */
#include "client/hud/widgets/plates.h"

namespace client::hud::widgets {

using frame::Look;
using ui::Val;

engine::EntityCommands Plate::spawn(engine::Commands& commands) const { return insert(commands.spawn()); }

// The Commands spawn also ends here, but the World one below repeats these steps, so a component
// added to one must be added to the other.
engine::EntityCommands Plate::insert(engine::EntityCommands entity) const {
    piece.insert(entity);
    entity.insert(material);
    if (framed) entity.insert(*framed);
    return entity;
}

engine::Entity Plate::spawn(engine::World& world) const {
    const engine::Entity e = piece.spawn(world);
    world.insert(e, material);
    if (framed) world.insert(e, *framed);
    return e;
}

// The optional looks stay unset, so the plate keeps this one look. The caller's border is
// overwritten.
Plate framed(const frame::Frames& frames, Look look, ui::Node node) {
    node.border = ui::UiRectVal::all(Val::Px(4));
    Plate p;
    p.piece.node = std::move(node);
    p.piece.radius = ui::BorderRadius::all(Val::Px(frame::radius(look)));
    p.material = frame::FrameNode{frames.get(look)};
    return p;
}

Plate pane(const frame::Frames& frames, ui::Node node) {
    Plate p = framed(frames, Look::Pane, std::move(node));
    p.piece.shadow = shadow();
    return p;
}

Plate panel(const frame::Frames& frames, ui::Node node) {
    // Overwrites the caller's padding, which pane leaves alone.
    node.padding = ui::UiRectVal::all(Val::Px(10));
    Plate p = framed(frames, Look::Panel, std::move(node));
    p.piece.shadow = shadow();
    return p;
}

Plate button(const frame::Frames& frames, float width, float height) {
    Plate p;
    // The border and margin of 3 come from button_node.
    p.piece.node = button_node(width, height);
    p.piece.radius = ui::BorderRadius::all(Val::Px(frame::radius(Look::Button)));
    p.piece.button = true;
    p.piece.interaction = ui::Interaction::none;
    p.material = frame::FrameNode{frames.get(Look::Button)};
    p.framed = frame::Framed{Look::Button, Look::ButtonHover, Look::ButtonDown};
    return p;
}

Plate primary(const frame::Frames& frames, float width, float height) {
    Plate p;
    ui::Node& n = p.piece.node;
    n.width = Val::Px(width);
    n.height = Val::Px(height);
    n.border = ui::UiRectVal::all(Val::Px(4));
    n.justify_content = ui::JustifyContent::centre;
    n.align_items = ui::AlignItems::centre;
    p.piece.radius = ui::BorderRadius::all(Val::Px(frame::radius(Look::Primary)));
    p.piece.shadow = ui::BoxShadow{
        {ui::ShadowStyle{ui::Color::srgb(0.04f, 0.78f, 0.73f, 0.3f), Val::Px(0), Val::Px(0), Val::Px(2), Val::Px(14)}}};
    p.piece.button = true;
    p.piece.interaction = ui::Interaction::none;
    p.material = frame::FrameNode{frames.get(Look::Primary)};
    // Hovered and pressed share one look, so a press changes nothing in the frame.
    p.framed = frame::Framed{Look::Primary, Look::PrimaryHover, Look::PrimaryHover};
    return p;
}

}  // namespace client::hud::widgets
