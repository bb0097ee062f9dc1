/*
 * Spawns the two sides of the top bar's row as small trees of UI nodes, working from the parent
 * down because every child needs its parent's entity. A side makes its wing first, then adds
 * framed items to it in reading order. An item is an icon beside a text, and the entity that later
 * code must find carries a component for it: a HudText kind on a chip's text, a HudButton on a
 * shop button. The icons, texts and layout boxes inside ignore the pointer, so they do not come
 * between it and the item that holds them.
 */
#include "client/hud/wings/wings.h"

#include "client/hud/widgets/plates.h"
#include "client/hud/widgets/widgets.h"

namespace client::hud::wings {

namespace {

using ui::Val;

ui::Color srgb(float r, float g, float b) { return ui::Color::srgb(r, g, b); }

// The last argument lands in the paint's glow. The callers here pass 0 for a flat icon, 0.25 for
// the warm ones and 0.3 for the infantry chip.
icon::Paint paint(ui::Color tint, ui::Color shade, float state) {
    icon::Paint p;
    p.tint = tint;
    p.shade = shade;
    p.glow = state;
    return p;
}

icon::Paint warm(float state) { return paint(srgb(1.0f, 0.88f, 0.48f), srgb(0.72f, 0.5f, 0.16f), state); }
icon::Paint cream() { return paint(srgb(0.94f, 0.9f, 0.82f), srgb(0.7f, 0.62f, 0.48f), 0); }

ui::Color ivory() { return srgb(0.94f, 0.9f, 0.82f); }

// The icon of a chip or button: size x size, never shrinking.
void icon_in(engine::Commands& commands, engine::Entity parent, const Kit& kit, const std::string& name,
             const icon::Paint& p, float size) {
    ui::Node n;
    n.width = Val::Px(size);
    n.height = Val::Px(size);
    n.flex_shrink = 0;
    auto e = commands.spawn(n, ui::Pickable::ignore);
    // A material needs both the icon set and the asset store. Without either, the sized node is
    // still spawned, so the text beside it keeps its place.
    if (kit.icons && kit.materials) e.insert(icon::IconNode{kit.icons->material(name, p, *kit.materials)});
    e.set_parent(parent);
}

// The left side fills the width exactly: chips of 92, 108 and 156 and two gaps of 6 make 368. A
// wider chip has to take its pixels from another, since neither the wing nor its chips shrink.
engine::Entity wing(engine::Commands& commands, engine::Entity row, ui::JustifyContent packed) {
    ui::Node n;
    n.width = Val::Px(368);
    n.flex_shrink = 0;
    n.align_items = ui::AlignItems::centre;
    n.justify_content = packed;
    n.column_gap = Val::Px(6);
    return commands.spawn(n, ui::Pickable::ignore).set_parent(row).id();
}

}  // namespace

engine::Entity chip(engine::Commands& commands, engine::Entity wing, const Kit& kit, const Chip& c) {
    ui::Node n;
    n.width = Val::Px(c.width);
    n.height = Val::Px(28);
    n.align_items = ui::AlignItems::centre;
    n.padding.left = n.padding.right = Val::Px(9);
    n.column_gap = Val::Px(7);
    n.flex_shrink = 0;
    // A long amount or kind name is cut at the chip's edge; the chip keeps its width.
    n.overflow = ui::Overflow::clip();
    const engine::Entity e = widgets::framed(kit.frames, frame::Look::Row, n).spawn(commands).set_parent(wing).id();
    icon_in(commands, e, kit, c.icon, c.paint, 19);
    ui::Node box;
    // The box takes all the width the icon leaves, which gives the justification room to act:
    // amounts sit at the chip's far edge, the avatar's status right after its icon.
    box.flex_grow = 1;
    box.align_items = ui::AlignItems::centre;
    box.justify_content = c.kind == HudText::Avatar ? ui::JustifyContent::start : ui::JustifyContent::end;
    const engine::Entity b = commands.spawn(box, ui::Pickable::ignore).set_parent(e).id();
    // Spawned empty, so the chip shows only its icon until a text is written through its kind.
    widgets::Bundle text = widgets::text("", 15, ivory());
    text.pickable = ui::Pickable::ignore;
    text.spawn(commands).insert(c.kind).set_parent(b);
    return e;
}

engine::Entity shop_button(engine::Commands& commands, engine::Entity wing, const Kit& kit, const ShopButton& s) {
    widgets::Plate b = widgets::button(kit.frames, s.width, 28);
    // The buttons keep their widths (the wing's row is a little narrower
    // than they and their margins), so the labels never wrap.
    b.piece.node.flex_shrink = 0;
    const engine::Entity e = b.spawn(commands)
                                 .insert(HudButton{HudButton::ToggleShop{s.shop}})
                                 .set_parent(wing)
                                 .id();
    // Icon and label share an inner row, so the button centres them as one group with a gap of 6
    // between them.
    ui::Node row;
    row.align_items = ui::AlignItems::centre;
    row.column_gap = Val::Px(6);
    const engine::Entity r = commands.spawn(row, ui::Pickable::ignore).set_parent(e).id();
    icon_in(commands, r, kit, s.icon, warm(0.25f), 17);
    widgets::Bundle label = widgets::label(s.label, 12.5f);
    label.pickable = ui::Pickable::ignore;
    // A label is one short word or two: it stays on one line.
    label.spawn(commands).insert(ui::text::TextLayout{ui::text::Justify::start, ui::text::LineBreak::none}).set_parent(r);
    return e;
}

engine::Entity left_side(engine::Commands& commands, engine::Entity row, const Kit& kit) {
    const engine::Entity w = wing(commands, row, ui::JustifyContent::start);
    chip(commands, w, kit, {"gold", warm(0.25f), HudText::Gold, 92});
    chip(commands, w, kit, {"housing", cream(), HudText::Housing, 108});
    chip(commands, w, kit,
         {"infantry", paint(srgb(0.6f, 1.0f, 0.94f), srgb(0.04f, 0.6f, 0.6f), 0.3f), HudText::Avatar, 156});
    return w;
}

engine::Entity right_side(engine::Commands& commands, engine::Entity row, const Kit& kit) {
    // The widths 124, 132 and 100 and two gaps of 6 already make 368, before the buttons' margins.
    // As the row is packed to its end, the excess spills past its start and the clock stays flush
    // with the end.
    const engine::Entity w = wing(commands, row, ui::JustifyContent::end);
    shop_button(commands, w, kit, {"Armory", "weapons", 124, sim::state::Shop::Armory});
    shop_button(commands, w, kit, {"Workshop", "tower", 132, sim::state::Shop::Workshop});
    ui::Node n;
    n.width = Val::Px(100);
    n.height = Val::Px(28);
    n.align_items = ui::AlignItems::centre;
    // With two children this puts the icon at the left padding and the time at the right one.
    n.justify_content = ui::JustifyContent::space_between;
    n.padding.left = n.padding.right = Val::Px(9);
    n.column_gap = Val::Px(6);
    n.flex_shrink = 0;
    const engine::Entity clock = widgets::framed(kit.frames, frame::Look::Row, n).spawn(commands).set_parent(w).id();
    icon_in(commands, clock, kit, "time", cream(), 17);
    widgets::Bundle text = widgets::text("00:00", 15, ivory());
    text.pickable = ui::Pickable::ignore;
    text.spawn(commands).insert(HudText::Clock).set_parent(clock);
    return w;
}

}  // namespace client::hud::wings
