// The shop's modal: built hidden on entering the match, shown while a shop
// is open, its rows rebuilt only when their signature changes.
#include "client/hud/shop/shop.h"

#include "client/hud/selection/panel.h"
#include "client/hud/shop_rows/shop_rows.h"
#include "client/hud/widgets/widgets.h"
#include "client/states/app_state.h"
#include "client/theme/parts/parts.h"

namespace client::hud::shop {

namespace {

using theme::chisel::Carve;
using ui::Val;

ui::Color srgb(float r, float g, float b) { return ui::Color::srgb(r, g, b, 1); }
ui::Color ivory() { return srgb(0.94f, 0.90f, 0.82f); }
ui::Color grey() { return srgb(0.63f, 0.61f, 0.55f); }

// The top row and every line row share this one paint for the gold icon, so the coin looks the
// same beside the seat's total and beside a price.
icon::Paint gold_paint() {
    icon::Paint p;
    p.tint = srgb(1.0f, 0.88f, 0.48f);
    p.shade = srgb(0.72f, 0.50f, 0.16f);
    p.glow = 0.25f;
    return p;
}
icon::Paint reload_paint() {
    icon::Paint p;
    p.tint = ivory();
    p.shade = srgb(0.70f, 0.62f, 0.48f);
    p.glow = 0;
    return p;
}

widgets::Bundle display(std::string_view text, float size, ui::Color colour, const screens::Fonts& fonts) {
    return widgets::display(text, size, colour, theme::parts::font(fonts.display));
}

// Spawns the panel's first row from left to right: both tabs, an empty spacer, the gold icon with
// its amount, then the close button. The gold arrives as finished text, and `refresh` keeps it
// current afterwards through the ShopGold marker.
void top_row(engine::Commands& commands, engine::Entity panel, Shop open, const std::string& gold,
             const screens::Fonts& fonts, const theme::chisel::Chisels& chisels,
             const engine::Handle<icon::IconMaterial>& gold_icon) {
    ui::Node r;
    r.align_items = ui::AlignItems::centre;
    r.column_gap = Val::Px(6);
    const engine::Entity row = commands.spawn(r).set_parent(panel).id();
    tab(commands, row, "ARMORY", Shop::Armory, open == Shop::Armory, fonts);
    tab(commands, row, "SIEGE WORKSHOP", Shop::Workshop, open == Shop::Workshop, fonts);
    // The spacer is the only child here that grows, so it takes up the free width and pushes the
    // gold and the close button to the right edge.
    ui::Node spacer;
    spacer.flex_grow = 1;
    commands.spawn(spacer, ui::Pickable::ignore).set_parent(row);

    ui::Node i;
    i.width = i.height = Val::Px(22);
    // The icon's node is spawned even when the handle is empty, so the 22 px slot stays and the
    // amount beside it does not shift.
    auto icon = commands.spawn(i, ui::Pickable::ignore);
    if (gold_icon) icon.insert(icon::IconNode{gold_icon});
    icon.set_parent(row);
    // ShopGold is what `refresh` looks for when it writes a new amount. Without the marker the
    // number would stand still until the next rebuild.
    display(gold, 20, srgb(0.95f, 0.83f, 0.52f), fonts)
        .spawn(commands)
        .insert(ShopGold{})
        .insert(ui::Pickable::ignore)
        .set_parent(row);

    ui::Node c;
    c.width = Val::Px(36);
    c.height = Val::Px(32);
    c.flex_shrink = 0;
    c.justify_content = ui::JustifyContent::centre;
    c.align_items = ui::AlignItems::centre;
    // The close button goes through HudButton, unlike the tabs, which carry a ShopButton. Carved
    // lists its looks at rest, hovered and pressed, in that order.
    const engine::Entity close = theme::parts::plate(chisels, Carve::Button, c)
                                     .spawn(commands)
                                     .insert(theme::chisel::Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown})
                                     .insert(ui::Button{})
                                     .insert(ui::Interaction::none)
                                     .insert(HudButton{HudButton::CloseShop{}})
                                     .set_parent(row)
                                     .id();
    widgets::text("X", 16, ivory()).spawn(commands).insert(ui::Pickable::ignore).set_parent(close);
}

// Empties the panel and spawns everything again: top row, divider, one plate per view, then the
// hint. The panel is a column, so the order of these calls is the order on screen. Nothing of the
// old rows is kept, which means whatever a row shows has to come from the arguments or be written
// later through a marker component.
void rebuild(engine::Commands& commands, engine::Entity panel, Shop open, const std::vector<LineView>& views,
             float gold, const screens::Fonts& fonts, const theme::chisel::Chisels& chisels, icon::Icons& icons,
             engine::Assets<icon::IconMaterial>& materials) {
    selection::clear_children(commands, panel);
    // Both icon handles are fetched once, before the loop, and handed to each row. They may be
    // empty, and the code that uses them checks for that.
    const auto gold_icon = icons.material("gold", gold_paint(), materials);
    const auto reload_icon = icons.material("reload", reload_paint(), materials);
    top_row(commands, panel, open, gold_text(gold), fonts, chisels, gold_icon);
    widgets::divider().spawn(commands).insert(ui::Pickable::ignore).set_parent(panel);
    for (const LineView& v : views) {
        ui::Node n;
        n.width = Val::Percent(100);
        n.align_items = ui::AlignItems::centre;
        n.padding = ui::UiRectVal::axes(Val::Px(14), Val::Px(10));
        n.column_gap = Val::Px(18);
        const engine::Entity row = theme::parts::plate(chisels, Carve::Well, n).spawn(commands).set_parent(panel).id();
        shop_rows::line_row(commands, row, {v, open, gold, fonts, chisels, gold_icon, reload_icon}, icons, materials);
    }
    widgets::text("Double-click an upgrade's name or any of its tier icons to buy its next tier. Research keeps "
                  "running while the shop is closed.",
                  12, grey())
        .spawn(commands)
        .insert(ui::Pickable::ignore)
        .set_parent(panel);
}

}  // namespace

// The active look is fixed when the tab is spawned. Switching shops still repaints both tabs,
// because the shop's name opens the signature and a different signature makes `refresh` rebuild
// the panel.
engine::Entity tab(engine::Commands& commands, engine::Entity parent, std::string_view label, Shop shop, bool active,
                   const screens::Fonts& fonts) {
    ui::Node n;
    n.padding = ui::UiRectVal::axes(Val::Px(22), Val::Px(8));
    n.justify_content = ui::JustifyContent::centre;
    const engine::Entity t = commands
                                 .spawn(n, ui::BackgroundColor{ui::Color::none()}, ui::Button{}, ui::Interaction::none,
                                        ShopButton{ShopButton::Tab{shop}})
                                 .set_parent(parent)
                                 .id();
    // The label and the underline ignore the pointer, so a press on them lands on the tab that
    // holds the Interaction and the ShopButton.
    display(label, 17, active ? ivory() : grey(), fonts).spawn(commands).insert(ui::Pickable::ignore).set_parent(t);
    widgets::glow_underline(active).spawn(commands).insert(ui::Pickable::ignore).set_parent(t);
    return t;
}

// Spawns the two nodes that last for the whole match: a hidden root and one empty panel under it.
// `refresh` relies on this shape, as it finds the root by ShopModal and fills the root's first
// child.
void build(engine::Commands commands, engine::Res<theme::chisel::Chisels> chisels) {
    ui::Node r;
    r.display = ui::Display::none;
    // Pinned to both side edges, the root spans the full width and can centre the panel. It
    // ignores the pointer, so the empty strips beside the panel do not catch presses meant for the
    // battle.
    r.position_type = ui::PositionType::absolute;
    r.left = Val::Px(0);
    r.right = Val::Px(0);
    r.top = Val::Px(118);
    r.justify_content = ui::JustifyContent::centre;
    // The Signature starts empty, while a real one starts with the shop's name, so the first
    // opening always differs and gets its rows built.
    const engine::Entity root =
        commands
            .spawn(r, ShopModal{}, Signature{}, ui::Pickable::ignore,
                   engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
            .id();
    ui::Node p;
    p.width = Val::Px(1160);
    p.flex_direction = ui::FlexDirection::column;
    p.row_gap = Val::Px(10);
    theme::parts::hud_panel(*chisels, p).spawn(commands).insert(ui::GlobalZIndex{20}).set_parent(root);
}

// Works in three steps: it matches the root's visibility to ShopOpen, writes the gold text in
// place, then compares signatures to decide on a rebuild. The first step has to run while the shop
// is closed too, since it is the one that hides the modal, so the return for a closed shop comes
// after it.
void refresh(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<ShopOpen> open, engine::Res<theme::chisel::Chisels> chisels,
             engine::OptRes<screens::Fonts> fonts, engine::OptResMut<icon::Icons> icons,
             engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
             engine::Query<engine::Entity, ui::Node, Signature, engine::With<ShopModal>> roots,
             engine::Query<const engine::Children, engine::With<ShopModal>> panels,
             engine::Query<const ShopGold, ui::text::Text> golds) {
    if (!scene->frame) return;
    const ui::Display want = open->shop ? ui::Display::flex : ui::Display::none;
    for (auto [root, node, stored] : roots) {
        if (node.read().display != want) node->display = want;
        // Closed: forget what was built, so the next opening rebuilds.
        if (!open->shop && !stored.read().text.empty()) stored->text.clear();
    }
    // Past this point `open->shop` is dereferenced and the upgrade table is read from the world,
    // so both must be present.
    if (!open->shop || !game->world) return;

    const sim::state::PlayerState& me = scene->frame->own;
    const std::vector<LineView> views = line_views(game->world->data().upgrades, *open->shop, me, scene->frame->tick);
    const std::string gold = gold_text(me.gold);
    // The gold changes far more often than the rows do and is not part of the signature, so it is
    // written here without a rebuild. The comparison avoids writing a text that is already right.
    for (auto [marker, text] : golds)
        if (text.read().text != gold) text->text = gold;
    // Gold enters the signature only as one flag per line. With a next tier at 150, going from 120
    // to 130 gold leaves the signature alone, while reaching 150 flips the flag and the row is
    // rebuilt with its new price colour and button.
    const std::string wanted = signature(*open->shop, views, affordable(views, me.gold));

    // Stands in while the Fonts resource is absent, and is static so that it is made once instead
    // of every frame.
    static const screens::Fonts no_fonts;
    for (auto [root, node, stored] : roots) {
        if (stored.read().text == wanted) continue;
        stored->text = wanted;
        if (!icons || !materials) continue;
        const auto kids = panels.get(root);
        if (!kids || std::get<0>(*kids).entities.empty()) continue;
        // The first child of the root is the panel from `build`. Only its contents are replaced,
        // while the root keeps its visibility and its stored signature.
        rebuild(commands, std::get<0>(*kids).entities.front(), *open->shop, views, me.gold, fonts ? *fonts : no_fonts,
                *chisels, *icons, *materials);
    }
}

}  // namespace client::hud::shop
