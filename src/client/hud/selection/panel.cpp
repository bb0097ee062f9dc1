/*
 * Builds the selection panel and keeps its row of unit kind buttons in step with the selection.
 * build lays out the whole tree hidden, with empty texts and marker components by which the
 * refreshing code finds its nodes. pick turns a press on a kind button into the shared Focus, and
 * types reads that Focus with the scene and the selection to rebuild the buttons. The row stores a
 * signature of what it was last built from, so types touches the tree only when that text changes.
 * Spawning and clearing go through the command queue, so their order within a system matters.
 */
#include "client/hud/selection/panel.h"

#include "client/hud/crowns/crowns.h"
#include "client/hud/widgets/widgets.h"
#include "client/states/app_state.h"
#include "client/theme/parts/parts.h"

namespace client::hud::selection {

namespace {

using theme::chisel::Carve;
using ui::Val;

ui::Color srgb(float r, float g, float b, float a = 1) { return ui::Color::srgb(r, g, b, a); }
ui::Color gold() { return srgb(0.95f, 0.83f, 0.52f); }
ui::Color ivory() { return srgb(0.94f, 0.9f, 0.82f); }
ui::Color grey() { return srgb(0.63f, 0.61f, 0.55f); }

ui::Node sized(float w, float h) {
    ui::Node n;
    n.width = Val::Px(w);
    n.height = Val::Px(h);
    return n;
}

ui::Node centred(float w, float h) {
    ui::Node n = sized(w, h);
    n.justify_content = ui::JustifyContent::centre;
    n.align_items = ui::AlignItems::centre;
    return n;
}

// The bar's fill: pale to deep green from top to bottom, mixed in Oklab.
ui::BackgroundGradient fill_gradient() {
    ui::LinearGradient g;
    g.angle = 3.14159265f;
    g.space = ui::GradientSpace::oklab;
    g.stops = {{srgb(0.55f, 0.95f, 0.55f), Val::Percent(0), 0.5f},
               {srgb(0.33f, 0.82f, 0.38f), Val::Percent(50), 0.5f},
               {srgb(0.12f, 0.45f, 0.16f), Val::Percent(100), 0.5f}};
    return ui::BackgroundGradient{{g}};
}

icon::Paint kind_paint() {
    icon::Paint p;
    p.tint = srgb(0.6f, 1.0f, 0.94f);
    p.shade = srgb(0.04f, 0.6f, 0.6f);
    p.glow = 0.3f;
    return p;
}

// A small dark badge at the top left with a gold number.
void count_badge(engine::Commands& commands, engine::Entity parent, std::uint64_t count) {
    ui::Node n;
    // Absolute, so the badge lies over the icon and does not push it off the button's centre.
    n.position_type = ui::PositionType::absolute;
    n.left = Val::Px(1);
    n.top = Val::Px(0);
    n.padding.left = n.padding.right = Val::Px(3);
    const engine::Entity badge =
        commands.spawn(n, ui::BackgroundColor{srgb(0.004f, 0.035f, 0.07f, 0.7f)}, ui::Pickable::ignore)
            .set_parent(parent)
            .id();
    // Badge and number both ignore picking, so that a click on the number still counts for the
    // button below.
    widgets::text(std::to_string(count), 14, gold()).spawn(commands).insert(ui::Pickable::ignore).set_parent(badge);
}

}  // namespace

// Queued, not done at once: the children go when the commands are applied. Children added to the
// same parent by later commands of the same queue survive, so call this before spawning the
// replacements.
void clear_children(engine::Commands& commands, engine::Entity parent) {
    commands.add([parent](engine::World& world) {
        // The parent may have been despawned between the call and the moment the command runs.
        if (!world.alive(parent)) return;
        const auto children = world.children(parent);
        // Copied first, because despawning a child changes the list being walked.
        const std::vector<engine::Entity> old(children.begin(), children.end());
        for (engine::Entity c : old) world.despawn(c);
    });
}

icon::Paint face_paint() { return icon::Paint::painted(srgb(0.78f, 0.67f, 0.43f)); }

// Three archers and one knight with the archer clicked give [("archer", 3), ("knight",
// 1)]|Some("archer"). The map's key order makes equal tallies give equal text. Hit points are left
// out, so damage alone does not rebuild the buttons; anything new that a button shows has to be
// added here, or the row will go stale.
std::string types_signature(const Kinds& kinds, const Focus& focus) {
    std::string s = "[";
    bool first = true;
    for (const auto& [kind, tally] : kinds) {
        if (!first) s += ", ";
        first = false;
        s += "(\"" + kind + "\", " + std::to_string(tally.count) + ")";
    }
    s += "]|";
    s += focus.kind ? "Some(\"" + *focus.kind + "\")" : std::string("None");
    return s;
}

// The index ties together the cell, its icon and its value text, so that each can be found by the
// same number. The cell itself takes the pointer for its tooltip; icon and text ignore it.
engine::Entity stat_cell(engine::Commands& commands, engine::Entity grid, std::uint32_t index,
                         engine::Handle<icon::IconMaterial> material) {
    ui::Node n = sized(118, 28);
    n.column_gap = Val::Px(8);
    n.align_items = ui::AlignItems::centre;
    const engine::Entity cell =
        commands.spawn(n, StatCell{index}, ui::Interaction::none, tooltip::Tip{}).set_parent(grid).id();
    ui::Node i = sized(22, 22);
    // Keeps the icon at its full 22 px when a long value presses on the cell's 118 px.
    i.flex_shrink = 0;
    auto icon = commands.spawn(i, StatIcon{index}, ui::Pickable::ignore);
    // With an empty handle the icon node is still spawned and holds its place, but has no
    // IconNode.
    if (material) icon.insert(icon::IconNode{std::move(material)});
    icon.set_parent(cell);
    widgets::text("", 16, ivory())
        .spawn(commands)
        .insert(SelText{SelText::Value{index}})
        .insert(ui::Pickable::ignore)
        .set_parent(cell);
    return cell;
}

void build(engine::Commands commands, engine::Res<theme::chisel::Chisels> chisels,
           engine::OptRes<screens::Fonts> fonts, engine::OptRes<portrait::Portrait> portrait,
           engine::OptRes<icon::Icons> icons, engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
           engine::ResMut<Focus> focus) {
    // A kind clicked in an earlier match must not carry over into this one.
    focus->kind.reset();
    const auto& kit = *chisels;
    // Made once per match and restyled in place by the refresh.
    std::vector<engine::Handle<icon::IconMaterial>> cell_materials(stat_cells);
    engine::Handle<icon::IconMaterial> face_material;
    // Without both resources the handles stay empty, and the cells and the face are spawned
    // without icons.
    if (icons && materials) {
        // One call for each cell, so that every cell has a handle of its own to restyle.
        for (auto& m : cell_materials) m = icons->fresh("attack", neutral_paint(), *materials);
        face_material = icons->fresh("tower", face_paint(), *materials);
    }

    ui::Node root;
    root.position_type = ui::PositionType::absolute;
    root.left = Val::Px(12);
    root.bottom = Val::Px(12);
    root.width = Val::Px(610);
    root.flex_direction = ui::FlexDirection::column;
    root.row_gap = Val::Px(6);
    // The panel starts hidden; its texts are still empty at this point.
    root.display = ui::Display::none;
    const engine::Entity panel =
        theme::parts::hud_panel(kit, root)
            .spawn(commands)
            .insert(SelectionPanel{})
            .insert(ui::GlobalZIndex{5})
            .insert(engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
            .id();

    // 1. The header: the name and the second line on one baseline.
    ui::Node header;
    header.justify_content = ui::JustifyContent::space_between;
    header.align_items = ui::AlignItems::baseline;
    const engine::Entity head = commands.spawn(header, ui::Pickable::ignore).set_parent(panel).id();
    // The title uses the display font when it is loaded and otherwise falls back to the ordinary
    // text widget at the same size and colour.
    auto title = fonts && fonts->display ? widgets::display("", 20, gold(), *fonts->display) : widgets::text("", 20, gold());
    title.spawn(commands).insert(SelText{SelText::Title{}}).insert(ui::Pickable::ignore).set_parent(head);
    widgets::text("", 13, grey()).spawn(commands).insert(SelText{SelText::Subtitle{}}).insert(ui::Pickable::ignore).set_parent(head);
    // 2.
    widgets::divider().spawn(commands).set_parent(panel);

    // 3. The body.
    ui::Node body;
    body.column_gap = Val::Px(14);
    body.align_items = ui::AlignItems::start;
    const engine::Entity row = commands.spawn(body, ui::Pickable::ignore).set_parent(panel).id();

    ui::Node left;
    left.flex_direction = ui::FlexDirection::column;
    left.row_gap = Val::Px(4);
    left.align_items = ui::AlignItems::centre;
    const engine::Entity column = commands.spawn(left, ui::Pickable::ignore).set_parent(row).id();
    // The slot is 124 px and its content 116, which leaves a 4 px edge. It holds both the live
    // portrait and the structure face, and has room for only one of them; both start with display
    // none, so whoever shows one must hide the other.
    const engine::Entity square =
        theme::parts::plate(kit, Carve::Slot, centred(124, 124)).spawn(commands).insert(ui::Pickable::ignore).set_parent(column).id();
    // The portrait resource is optional; without it the slot holds the structure face alone.
    if (portrait) portrait::frame(*portrait, 116).spawn(commands).set_parent(square);
    ui::Node face = sized(116, 116);
    face.display = ui::Display::none;
    auto f = commands.spawn(face, StructureFace{}, ui::Pickable::ignore);
    if (face_material) f.insert(icon::IconNode{face_material});
    f.set_parent(square);
    const engine::Entity bar =
        theme::parts::plate(kit, Carve::Well, sized(124, 12)).spawn(commands).insert(ui::Pickable::ignore).set_parent(column).id();
    ui::Node fill;
    // In percent of the bar, so a share of health translates directly into a width: 30 of 40 hit
    // points would be 75.
    fill.width = Val::Percent(100);
    fill.height = Val::Percent(100);
    commands.spawn(fill, HpFill{}, fill_gradient(), ui::Pickable::ignore).set_parent(bar);
    widgets::text("", 13, ivory()).spawn(commands).insert(SelText{SelText::Health{}}).insert(ui::Pickable::ignore).set_parent(column);

    ui::Node grid;
    // Two cells of 118 px and a gap of 6 take 242 of the 250 px, so the cells wrap into two
    // columns. A wider cell or gap can easily turn this into one.
    grid.width = Val::Px(250);
    grid.flex_wrap = ui::FlexWrap::wrap;
    grid.row_gap = Val::Px(4);
    grid.column_gap = Val::Px(6);
    const engine::Entity cells = commands.spawn(grid, ui::Pickable::ignore).set_parent(row).id();
    for (std::uint32_t i = 0; i < stat_cells; ++i) stat_cell(commands, cells, i, cell_materials[i]);

    ui::Node kinds;
    // Room for two 54 px buttons in a row (114 px with the gap); a third would need 174 and wraps.
    kinds.width = Val::Px(170);
    kinds.flex_wrap = ui::FlexWrap::wrap;
    kinds.row_gap = Val::Px(6);
    kinds.column_gap = Val::Px(6);
    kinds.display = ui::Display::none;  // until there are kinds
    // TypeRow is how types finds this node, and Signature is where it remembers the last state it
    // built.
    commands.spawn(kinds, TypeRow{}, Signature{}, ui::Pickable::ignore).set_parent(row);

    ui::Node crowns_row;
    crowns_row.display = ui::Display::none;
    crowns_row.column_gap = Val::Px(6);
    commands.spawn(crowns_row, crowns::CrownRow{}, Signature{}, ui::Pickable::ignore).set_parent(row);

    // 4. The formation and stance row.
    ui::Node posture;
    posture.display = ui::Display::none;
    posture.flex_wrap = ui::FlexWrap::wrap;
    posture.column_gap = Val::Px(4);
    commands.spawn(posture, HudList::Posture, Signature{}, ui::Pickable::ignore).set_parent(panel);
}

// The Changed filter lets through only buttons whose interaction has just changed, so holding the
// button down does not write the focus again. Releasing or hovering leaves the focus as it is.
void pick(engine::Query<const ui::Interaction, const TypeButton, engine::Changed<ui::Interaction>> buttons,
          engine::ResMut<Focus> focus) {
    for (auto [interaction, button] : buttons)
        if (interaction == ui::Interaction::pressed) focus->kind = button.kind;
}

void types(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
           engine::Res<battle::units::Selection> selection, engine::Res<Focus> focus,
           engine::Res<theme::chisel::Chisels> chisels,
           engine::Query<const battle::camera::RtsCamera> cameras, engine::OptResMut<icon::Icons> icons,
           engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
           engine::Query<engine::Entity, Signature, ui::Node, engine::With<TypeRow>> rows) {
    // Counts the cameras because island holds only the last one's flag; it is trusted just when
    // there is exactly one.
    std::size_t n = 0;
    bool island = false;
    for (auto [camera] : cameras) ++n, island = camera.on_island;
    // On the island the tally is taken as empty, so the row is cleared and hidden even while units
    // remain selected.
    const Kinds kinds = n == 1 && island ? Kinds{} : kinds_of(scene->units, game->kinds, *selection);
    const std::string signature = types_signature(kinds, *focus);
    // May differ from the focus: with no focus and two kinds of equal count, the key that sorts
    // last is chosen.
    const auto shown = chosen(kinds, focus->kind);
    for (auto [row, stored, node] : rows) {
        // Compared through read(), so an unchanged row is not written to. The signature is stored
        // before rebuilding, which makes this happen once per change.
        if (stored.read().text == signature) continue;
        stored->text = signature;
        // An empty row takes no room, so the crown row beside it fits the panel.
        const ui::Display display = kinds.empty() ? ui::Display::none : ui::Display::flex;
        if (node.read().display != display) node->display = display;
        // Must come before the new buttons are spawned, since it removes whatever children the row
        // has when it runs. A press that changes the focus thus replaces the pressed button too.
        clear_children(commands, row);
        for (const auto& [kind, tally] : kinds) {
            // Only the chosen kind gets the lit slot. The choice depends on counts and focus
            // alone, both part of the signature, so the light cannot lag behind.
            const Carve carve = shown && *shown == kind ? Carve::SlotLit : Carve::Slot;
            // Without a loaded world or a definition for the kind, such as the "?" entry, the
            // tooltip shows the key itself.
            const auto* def = game->world ? game->world->unit_def(kind) : nullptr;
            tooltip::Tip tip;
            tip.title = def ? def->name : kind;
            tip.hint = "Click to show its stats";
            const engine::Entity button =
                theme::parts::plate(*chisels, carve, centred(54, 54))
                    .spawn(commands)
                    .insert(ui::Button{})
                    .insert(ui::Interaction::none)
                    .insert(TypeButton{kind})
                    .insert(theme::chisel::Carved{carve, carve, carve})
                    .insert(tip)
                    .set_parent(row)
                    .id();
            ui::Node i = sized(46, 46);
            auto icon = commands.spawn(i, ui::Pickable::ignore);
            // Without icon resources the button still appears, with its count and tooltip.
            if (icons && materials) icon.insert(icon::IconNode{icons->material(class_icon(*game, kind), kind_paint(), *materials)});
            icon.set_parent(button);
            // Added after the icon, so that the number is drawn on top of it.
            count_badge(commands, button, tally.count);
        }
    }
}

}  // namespace client::hud::selection
