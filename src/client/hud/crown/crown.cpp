/*
 * Spawns the fixed node tree at the middle of the crest. Absolute bands stretched across the plate
 * centre their children, so the gem, numeral, halo and labels stay on the plate's middle line at
 * whatever width it has. The texts carry a HudText kind as a component, by which later code can
 * find them. Labels and caption start with alpha 0 and the halo starts hidden, so they stay unseen
 * until something changes their colour and visibility.
 */
#include "client/hud/crown/crown.h"

#include <string>

#include "client/hud/hud.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/theme/parts/parts.h"

namespace client::hud::crown {

namespace {

using ui::Val;

// Left and right are both pinned to 0 and no width is set, so the band takes the parent's full
// width and the centring puts the child in the middle.
ui::Node centred_band(float top, float height) {
    ui::Node n;
    n.position_type = ui::PositionType::absolute;
    n.left = Val::Px(0);
    n.right = Val::Px(0);
    n.top = Val::Px(top);
    n.height = Val::Px(height);
    n.justify_content = ui::JustifyContent::centre;
    n.align_items = ui::AlignItems::centre;
    return n;
}

// A label's box: 190 wide, its text pushed to one end.
void label_box(engine::Commands& commands, engine::Entity row, ui::JustifyContent side, HudText kind) {
    ui::Node box;
    box.width = Val::Px(190);
    box.justify_content = side;
    box.align_items = ui::AlignItems::centre;
    const engine::Entity b = commands.spawn(box, ui::Pickable::ignore).set_parent(row).id();
    widgets::Bundle text = widgets::text("", 12, ui::Color::srgb(0.94f, 0.9f, 0.82f, 0));
    text.pickable = ui::Pickable::ignore;
    text.spawn(commands).insert(kind).set_parent(b);
}

}  // namespace

// The bundle is returned unspawned, so callers can still change it, as gem does when it sets
// pickable. Line height multiplies the size: 19 at 0.5 gives 9.5 px, 15.5 at 1.8 gives 27.9 px.
widgets::Bundle engraved(std::string_view text, const Engraved& style, ui::Color colour,
                         std::optional<screens::FontHandle> font) {
    widgets::Bundle b;
    b.text = ui::text::Text{std::string(text)};
    ui::text::TextFont f;
    f.font = theme::parts::font(font);
    f.size = style.size;
    f.weight = style.weight;
    f.line_height = style.line_height;
    f.features = widgets::tabular();
    b.font = std::move(f);
    b.colour = ui::text::TextColor{colour};
    b.text_shadow = ui::text::TextShadow{ui::Color::srgb(0, 0.03f, 0.04f, 0.9f), {0, 1.5f}};
    return b;
}

void captions(engine::Commands& commands, engine::Entity plate, const CrestLayout& layout) {
    // With the default layout the row covers 42 to 59 px. The boxes push their texts towards the
    // 128 px gap, which leaves 20 px on each side of the 88 px gem button.
    ui::Node row = centred_band(layout.centre_h - 1, 17);
    row.column_gap = Val::Px(128);
    const engine::Entity r = commands.spawn(row, ui::Pickable::ignore).set_parent(plate).id();
    label_box(commands, r, ui::JustifyContent::end, HudText::LeftLabel);
    label_box(commands, r, ui::JustifyContent::start, HudText::RightLabel);
}

void gem(engine::Commands& commands, engine::Entity plate, const CrestLayout& layout,
         std::optional<screens::FontHandle> font, engine::Assets<gauge::GemMaterial>* gems,
         engine::Assets<gauge::HaloMaterial>* halos) {
    // By default 34 + 4 - 2 = 36, so the holder covers 36 to 83 px.
    const float gem_top = layout.bar_h + layout.gem_drop - 2;
    const engine::Entity holder =
        commands.spawn(centred_band(gem_top, 47), ui::Pickable::ignore).set_parent(plate).id();

    ui::Node button = widgets::button_node(88, 47);
    auto g = commands.spawn(button, ui::Button{}, ui::Interaction::none, Medallion{}, HudButton{HudButton::LevelUp{}},
                            tooltip::Tip{});
    if (gems) g.insert(gauge::GemNode{gems->add(gauge::GemMaterial{})});
    g.set_parent(holder);
    const engine::Entity numeral_box =
        commands.spawn(centred_band(4, 26), ui::Pickable::ignore).set_parent(g.id()).id();
    widgets::Bundle numeral = engraved("I", {19, 700, 0.5f}, ui::Color::srgb(0.95f, 0.83f, 0.52f), font);
    // The numeral lies over the button, so it ignores picking and leaves the pointer to the
    // button.
    numeral.pickable = ui::Pickable::ignore;
    numeral.spawn(commands).insert(HudText::Level).set_parent(numeral_box);

    // The caption hangs from the gem's top edge, its middle near the gem's lower rim.
    const engine::Entity caption =
        commands.spawn(centred_band(gem_top + 1 + 15.98f - 23, 46), ui::Pickable::ignore).set_parent(plate).id();
    ui::Node halo_node;
    halo_node.width = Val::Px(176);
    halo_node.height = Val::Px(46);
    halo_node.justify_content = ui::JustifyContent::centre;
    halo_node.align_items = ui::AlignItems::centre;
    auto h = commands.spawn(halo_node, LevelUpHalo{}, ui::UiTransform{}, engine::Visibility::hidden,
                            ui::Pickable::ignore);
    if (halos) h.insert(gauge::HaloNode{halos->add(gauge::HaloMaterial{})});
    h.set_parent(caption);
    // The caption is a child of the halo and has alpha 0 of its own, so showing the halo alone
    // does not reveal it.
    widgets::Bundle text = engraved("LEVEL UP", {15.5f, 700, 1.8f}, ui::Color::srgb(0.9f, 1.0f, 0.97f, 0), font);
    text.pickable = ui::Pickable::ignore;
    text.spawn(commands).insert(HudText::LevelUp).set_parent(h.id());
}

}  // namespace client::hud::crown
