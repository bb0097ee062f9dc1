/*
 * Builds the mode selection page and keeps its look in step with the chosen Mode. emblems() has to
 * run first, because page() spawns one tile for each ModeIcon it is given. Every part that changes
 * carries a component holding its mode, and refresh() compares that with the Mode resource, so no
 * entity ids are stored. Tiles are spawned in the unchosen look and the notice line empty;
 * refresh() and notice() bring them up to date once they see the new entities.
 */
#include "client/screens/modes/modes.h"

#include <array>
#include <cfloat>

#include "client/screens/button.h"
#include "client/screens/controls/controls.h"
#include "client/theme/parts/parts.h"

namespace client::screens::modes {

namespace parts = theme::parts;
using theme::chisel::Carve;
using theme::chisel::Carved;

namespace {

// shown() indexes this by position: free for all must stay at 0 and practice at 1, or a tile would
// show the other mode's texts and icon.
const std::array<Shown, 2> shown_modes{{
    {"ffa", "Free for all", "Online  -  4 players",
     "Four heroes, one battlefield. Hold the centre, grow your army and topple every other wonder. Empty seats "
     "fill with bots after a short wait."},
    {"practice", "Practice", "This computer  -  you and 3 bots",
     "A match on this computer against three bots. Try heroes, units and towers at your own pace."},
}};

// A chosen tile has TileOn in all three slots, so its look stays the same whatever the pointer
// does. An unchosen tile has it only in the last slot.
Carved tile_looks(bool chosen) {
    return chosen ? Carved{Carve::TileOn, Carve::TileOn, Carve::TileOn} : Carved{Carve::Tile, Carve::TileHover, Carve::TileOn};
}

ui::Node sized(float w, float h) {
    ui::Node n;
    n.width = ui::Val::Px(w);
    n.height = ui::Val::Px(h);
    return n;
}

}  // namespace

// Every value except Practice falls back to entry 0, so the index cannot leave the table.
const Shown& shown(Mode mode) { return shown_modes[mode == Mode::Practice ? 1 : 0]; }

hud::icon::Paint dim_paint() {
    return {ui::Color::srgb(1.0f, 0.88f, 0.48f), ui::Color::srgb(0.72f, 0.5f, 0.16f), std::nullopt, 0.25f};
}
hud::icon::Paint lit_paint() {
    return {ui::Color::srgb(0.6f, 1.0f, 0.94f), ui::Color::srgb(0.04f, 0.6f, 0.6f), std::nullopt, 0.3f};
}

// Both materials of each mode are made up front. refresh() then only swaps handles and makes no
// material when the choice changes. The order of the result is the order of the tiles on the page.
std::vector<ModeIcon> emblems(hud::icon::Icons& icons, engine::Assets<hud::icon::IconMaterial>& materials) {
    std::vector<ModeIcon> out;
    for (Mode m : {Mode::FreeForAll, Mode::Practice}) {
        const std::string_view name = shown(m).icon;
        auto dim = icons.material(name, dim_paint(), materials);
        auto lit = icons.material(name, lit_paint(), materials);
        out.push_back(ModeIcon{std::move(dim), std::move(lit), m});
    }
    return out;
}

// An unchosen emblem gets a shadow with alpha 0 instead of none. The component therefore stays on
// the entity, and the query in refresh() still finds it when the mode is chosen later.
ui::BoxShadow emblem_glow(bool chosen) {
    ui::ShadowStyle s;
    s.color = ui::Color::srgb(0.04f, 0.78f, 0.73f).with_alpha(chosen ? 0.45f : 0.0f);
    s.spread = ui::Val::Px(6);
    s.blur = ui::Val::Px(40);
    return ui::BoxShadow{{s}};
}

// The tile is itself the button: MenuButton carries the mode to choose and ModeTile marks it for
// refresh(). Its children are laid out in a column in the order they are spawned: emblem,
// subtitle, caption, divider, description.
void tile(engine::Commands& commands, engine::Entity row, const theme::chisel::Chisels& chisels, const Fonts& fonts,
          const ModeIcon& emblem) {
    const Shown& s = shown(emblem.mode);
    ui::Node node = sized(380, 400);
    node.padding = ui::UiRectVal{ui::Val::Px(28), ui::Val::Px(28), ui::Val::Px(40), ui::Val::Px(24)};
    node.flex_direction = ui::FlexDirection::column;
    node.align_items = ui::AlignItems::centre;
    node.row_gap = ui::Val::Px(12);
    const engine::Entity t = parts::tile(chisels, node)
                                 .spawn(commands)
                                 .insert(MenuButton{MenuButton::Mode{emblem.mode}})
                                 .insert(ModeTile{emblem.mode})
                                 .set_parent(row)
                                 .id();

    ui::Node glow_node = sized(132, 132);
    glow_node.margin.bottom = ui::Val::Px(10);
    glow_node.justify_content = ui::JustifyContent::centre;
    glow_node.align_items = ui::AlignItems::centre;
    // The huge radius rounds the 132 px square into a circle. The glow starts unlit even for the
    // chosen mode, as adding the ModeTile above makes refresh() run and set it.
    const engine::Entity glow = commands
                                    .spawn(glow_node, ui::BorderRadius::all(ui::Val::Px(FLT_MAX)), emblem_glow(false),
                                           ModeGlow{emblem.mode}, ui::Pickable::ignore)
                                    .set_parent(t)
                                    .id();
    // The ModeIcon is stored beside the IconNode, so refresh() has both handles and the one on
    // show in a single query row. Ignoring the pointer leaves hover and press to the tile
    // underneath.
    commands.spawn(sized(132, 132), hud::icon::IconNode{emblem.dim}, emblem, ui::Pickable::ignore).set_parent(glow);

    // Takes the piece by value, so its pointer behaviour can be set before it is spawned under the
    // tile.
    auto put = [&](parts::Piece p, ui::Pickable pick) {
        p.pickable = pick;
        return p.spawn(commands).set_parent(t).id();
    };
    put(parts::caps(s.subtitle, 14, parts::teal(), fonts), ui::Pickable::ignore);
    put(parts::caps(s.caption, 32, parts::cream(), fonts), ui::Pickable::ignore);

    ui::Node rule;
    rule.width = ui::Val::Percent(80);
    rule.margin.top = ui::Val::Px(4);
    rule.margin.bottom = ui::Val::Px(4);
    rule.column_gap = ui::Val::Px(8);
    // Keeps the divider from being squeezed when the column's contents need more height than the
    // tile has.
    rule.flex_shrink = 0;
    rule.align_items = ui::AlignItems::centre;
    const engine::Entity r = commands.spawn(rule, ui::Pickable::ignore).set_parent(t).id();
    parts::rule_body(commands, r);

    // The description reports hovering but lets the press through.
    put(parts::prose(s.description, 16, parts::grey(), fonts), ui::Pickable::pass);
}

void page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
          const Fonts& fonts, const std::vector<ModeIcon>& emblems) {
    ui::Node root;
    root.width = ui::Val::Percent(100);
    root.height = ui::Val::Percent(100);
    root.flex_direction = ui::FlexDirection::column;
    root.justify_content = ui::JustifyContent::centre;
    root.align_items = ui::AlignItems::centre;
    root.row_gap = ui::Val::Px(26);
    const engine::Entity r = commands.spawn(root).set_parent(parent).id();

    ui::Node header;
    header.width = ui::Val::Px(820);
    const engine::Entity h = commands.spawn(header).set_parent(r).id();
    parts::title(commands, h, "Choose a mode", 34, fonts);

    ui::Node row;
    row.flex_direction = ui::FlexDirection::row;
    row.column_gap = ui::Val::Px(36);
    row.justify_content = ui::JustifyContent::centre;
    const engine::Entity tiles = commands.spawn(row).set_parent(r).id();
    // Tiles stand from left to right in the order of the vector; an empty one leaves the row
    // without tiles.
    for (const ModeIcon& e : emblems) tile(commands, tiles, chisels, fonts, e);

    controls::primary_button(commands, r, chisels, fonts, {MenuButton{MenuButton::Start{}}, "Confirm", 280, 58});
    // Starts empty and is found again through the Notice component. It ignores the pointer, being
    // text only.
    parts::Piece line = parts::prose("", 16, parts::orange(), fonts);
    line.pickable = ui::Pickable::ignore;
    line.spawn(commands).insert(Notice{}).set_parent(r);
}

void notice(engine::Res<net::LobbyView> view, engine::Query<engine::Entity, engine::Added<Notice>> added,
            engine::Query<ui::text::Text, engine::With<Notice>> lines) {
    // The second condition covers a page built after the notice arrived: the view has not changed,
    // yet the new line is still empty.
    if (!view.is_changed() && added.empty()) return;
    // Without a notice the wanted text is empty, which clears a message left from before.
    const std::string want = view->notice.value_or("");
    for (auto [text] : lines)
        if (text.read().text != want) text->text = want;
}

void refresh(engine::Res<Mode> mode, engine::Query<engine::Entity, engine::Added<ModeTile>> added,
             engine::Query<const ModeTile, theme::chisel::Carved> tiles,
             engine::Query<const ModeIcon, hud::icon::IconNode> icons,
             engine::Query<const ModeGlow, ui::BoxShadow> glows) {
    // A rebuilt page has new tiles in the unchosen look while Mode may be unchanged, so added
    // tiles must also let the passes run.
    if (!mode.is_changed() && added.empty()) return;
    const Mode m = *mode;
    for (auto [tile, carved] : tiles) carved.set_if_changed(tile_looks(tile.mode == m));
    // With Practice chosen, the practice icon takes its lit handle and the free for all icon its
    // dim one. An icon that already has the right handle is not written.
    for (auto [icon, node] : icons) {
        const auto& want = icon.mode == m ? icon.lit : icon.dim;
        if (node.read().handle != want) node->handle = want;
    }
    for (auto [glow, shadow] : glows) shadow.set_if_changed(emblem_glow(glow.mode == m));
}

}  // namespace client::screens::modes
