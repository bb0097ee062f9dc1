// The chooser's nodes: the panel, the card buttons with their hero cards,
// the description columns, and the refresh that rebuilds them only when
// the open choice changes.
#include "client/hud/levelup/levelup.h"

#include <fmt/format.h>

#include "client/battle/fx/colour.h"
#include "client/hud/describe/describe.h"
#include "client/hud/rich/rich.h"
#include "client/hud/selection/panel.h"
#include "client/hud/widgets/widgets.h"
#include "client/screens/cards/card.h"
#include "client/states/app_state.h"
#include "client/theme/parts/parts.h"
#include "ui/text/case.h"

namespace client::hud::levelup {

namespace {

using theme::chisel::Carve;
using ui::Val;

ui::Color srgb(float r, float g, float b) { return ui::Color::srgb(r, g, b, 1); }
ui::Color gold() { return srgb(0.95f, 0.83f, 0.52f); }
ui::Color ivory() { return srgb(0.94f, 0.90f, 0.82f); }
ui::Color grey() { return srgb(0.63f, 0.61f, 0.55f); }
ui::Color teal() { return srgb(0.04f, 0.78f, 0.73f); }

widgets::Bundle display(std::string_view text, float size, ui::Color colour, const screens::Fonts& fonts) {
    return widgets::display(text, size, colour, theme::parts::font(fonts.display));
}

// Spawns a widget that lets the pointer through, so that text laid over a button does not take the
// hover or click meant for it.
engine::Entity spawn_under(engine::Commands& commands, const widgets::Bundle& b, engine::Entity parent) {
    return b.spawn(commands).insert(ui::Pickable::ignore).set_parent(parent).id();
}

engine::Entity node_under(engine::Commands& commands, const ui::Node& n, engine::Entity parent) {
    return commands.spawn(n, ui::Pickable::ignore).set_parent(parent).id();
}

engine::Entity icon_under(engine::Commands& commands, float size, const engine::Handle<icon::IconMaterial>& m,
                          engine::Entity parent) {
    ui::Node n;
    n.width = n.height = Val::Px(size);
    // Without this a tight row would squeeze the icon's width and leave it no longer square.
    n.flex_shrink = 0;
    auto e = commands.spawn(n, ui::Pickable::ignore);
    // An empty handle still leaves a box of the full size, so the text beside it keeps its place.
    if (m) e.insert(icon::IconNode{m});
    return e.set_parent(parent).id();
}

// Everything under a card button lets the pointer through to the button.
void pass_pointer(engine::Commands& commands, engine::Entity root) {
    // Queued as a command because the walk needs the World, where the nodes spawned through
    // commands before it can be found. root is captured by value, since the command may run after
    // this function has returned.
    commands.add([root](engine::World& world) {
        // A depth-first walk with its own stack: each entity taken off is marked, then its
        // children are pushed, until none are left.
        std::vector<engine::Entity> open{root};
        while (!open.empty()) {
            const engine::Entity e = open.back();
            open.pop_back();
            // The card may have been despawned by the time the command runs.
            if (!world.alive(e)) continue;
            world.insert(e, ui::Pickable::ignore);
            for (engine::Entity c : world.children(e)) open.push_back(c);
        }
    });
}

icon::Paint colour_paint(const battle::fx::Colour& c) { return icon::Paint::painted(ui::Color::srgb(c.r, c.g, c.b, c.a)); }

}  // namespace

// A ring of fixed size with the level's numeral, which chooser sets between the two cards.
engine::Entity medallion(engine::Commands& commands, engine::Entity parent, std::uint32_t level,
                         const screens::Fonts& fonts) {
    ui::Node n;
    n.width = n.height = Val::Px(58);
    n.flex_shrink = 0;
    // The chooser's row aligns its children to the top; this overrides that for the medallion
    // alone and centres it against the tall columns.
    n.align_self = ui::AlignSelf::centre;
    n.justify_content = ui::JustifyContent::centre;
    n.align_items = ui::AlignItems::centre;
    n.border = ui::UiRectVal::all(Val::Px(3));
    const engine::Entity m = commands
                                 .spawn(n, ui::BorderRadius::circle(), ui::BorderColor{gold()},
                                        ui::BackgroundColor{srgb(0.07f, 0.10f, 0.14f)}, ui::Pickable::ignore)
                                 .set_parent(parent)
                                 .id();
    spawn_under(commands, display(numeral(level), 22, gold(), fonts), m);
    return m;
}

engine::Entity section(engine::Commands& commands, engine::Entity parent, std::string_view label, ui::Color colour,
                       const screens::Fonts& fonts) {
    return spawn_under(commands, display(label, 12, colour, fonts), parent);
}

// One line of the description column: the icon at the left, the name in capitals above its text at
// the right. It serves both the blessings and the stronghold in extras.
engine::Entity upgrade(engine::Commands& commands, engine::Entity parent, const RowContent& row, icon::Icons& icons,
                       engine::Assets<icon::IconMaterial>& materials, const screens::Fonts& fonts) {
    ui::Node r;
    r.align_items = ui::AlignItems::start;
    r.column_gap = Val::Px(8);
    const engine::Entity line = node_under(commands, r, parent);
    icon_under(commands, 40, row.icon, line);
    ui::Node c;
    // Icon 40, gap 8 and text 188 make 236 px, which has to fit in the 250 px column that extras
    // builds; change these widths together.
    c.width = Val::Px(188);
    c.flex_direction = ui::FlexDirection::column;
    c.row_gap = Val::Px(2);
    const engine::Entity column = node_under(commands, c, line);
    spawn_under(commands, display(ui::text::to_upper(row.name), 13, ivory(), fonts), column);
    rich::line_in(commands, column, row.text, {teal(), 12, std::nullopt}, icons, materials);
    return line;
}

// The description column beside a portrait, from top to bottom: ability, blessings, stronghold.
// The stronghold and blessings come from the card itself, while the ability's name, recharge time
// and text need the power's entry in the loaded data.
engine::Entity extras(engine::Commands& commands, engine::Entity parent, const config::Game& game, const Hero& hero,
                      const Card& card, icon::Icons& icons, engine::Assets<icon::IconMaterial>& materials,
                      const screens::Fonts& fonts) {
    const ui::Color path = path_colour(card.path);
    const icon::Paint paint_a = icon::Paint::painted(path);
    // Stays null without a world or when the card's power is not in the data. The title then falls
    // back to the card's power key, and the recharge line and description are left out.
    const data::model::progression::Power* power = nullptr;
    // paint_a, from the path's colour, goes on the blessings and the stronghold. The ability's
    // icon takes the power's own colour when a world is loaded and the path's otherwise.
    icon::Paint paint_b = paint_a;
    if (game.world) {
        const auto& data = game.world->data();
        paint_b = colour_paint(battle::fx::colour_of(data, card.power));
        if (const auto p = data.powers.find(card.power); p != data.powers.end()) power = &p->second;
    }

    ui::Node n;
    n.width = Val::Px(250);
    n.flex_direction = ui::FlexDirection::column;
    n.padding = ui::UiRectVal::axes(Val::Px(6), Val::Px(4));
    n.row_gap = Val::Px(7);
    const engine::Entity column = node_under(commands, n, parent);

    section(commands, column, "ABILITY", path, fonts);
    ui::Node a;
    a.align_items = ui::AlignItems::centre;
    a.column_gap = Val::Px(10);
    const engine::Entity ability = node_under(commands, a, column);
    icon_under(commands, 56, icons.material(card.power, paint_b, materials), ability);
    ui::Node t;
    // Icon 56, gap 10 and title 170 again make 236 px, the same width as an upgrade row.
    t.width = Val::Px(170);
    t.flex_direction = ui::FlexDirection::column;
    t.row_gap = Val::Px(2);
    const engine::Entity title = node_under(commands, t, ability);
    spawn_under(commands, display(power ? ui::text::to_upper(power->name) : card.power, 16, gold(), fonts), title);
    // The doubled braces reach rich::line_in as a literal {time}. The seconds are rounded to a
    // whole number, so 7.6 reads "Recharges in 8 s".
    if (power)
        rich::line_in(commands, title, fmt::format("{{time}}Recharges in {:.0f} s", power->cooldown_s),
                      {grey(), 11, std::nullopt}, icons, materials);
    if (power) rich::line_in(commands, column, describe::power_text(*power), {ivory(), 12.5f, std::nullopt}, icons, materials);
    spawn_under(commands, widgets::divider(), column);

    section(commands, column, "BLESSINGS", path, fonts);
    // The rows follow the order of the card's buffs; with no buffs the heading stands alone.
    for (const auto& buff : card.buffs)
        upgrade(commands, column,
                {icons.material(buff.icon, paint_a, materials), buff.name, describe::buff_text(game, hero, buff)}, icons,
                materials, fonts);
    spawn_under(commands, widgets::divider(), column);

    section(commands, column, "STRONGHOLD", path, fonts);
    upgrade(commands, column,
            {icons.material(card.stronghold.icon, paint_a, materials), card.stronghold.name,
             describe::stronghold_text(card.stronghold.effect)},
            icons, materials, fonts);
    return column;
}

// Builds the button that makes the choice: path label, name, then the hero card with the summary
// over it. The button itself takes the pointer, and what lies inside it is set to ignore it.
engine::Entity portrait(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                        const screens::Fonts& fonts, engine::Assets<::render::Image>& images,
                        const CardContext& context) {
    const Card& card = context.card;
    ui::Node n;
    n.flex_direction = ui::FlexDirection::column;
    n.align_items = ui::AlignItems::centre;
    n.padding = ui::UiRectVal::all(Val::Px(8));
    n.row_gap = Val::Px(4);
    // The plate starts in the plain Tile carving, and Carved lists the looks for rest, hover and
    // on. Button, Interaction and HudButton go on this same entity, so the press and the value it
    // sends stay together.
    const engine::Entity button = theme::parts::plate(chisels, Carve::Tile, n)
                                      .spawn(commands)
                                      .insert(theme::chisel::Carved{Carve::Tile, Carve::TileHover, Carve::TileOn})
                                      .insert(ui::Button{})
                                      .insert(ui::Interaction::none)
                                      // The match reads the value as the path, not as the card's place.
                                      .insert(HudButton{HudButton::ChooseCard{choice_value(card.path)}})
                                      .set_parent(parent)
                                      .id();
    spawn_under(commands, display(path_label(card.path), 11, path_colour(card.path), fonts), button);
    ui::Node box;
    box.width = Val::Px(220);
    // A fixed height keeps the hero cards of both buttons level, even when one name wraps and the
    // other does not.
    box.height = Val::Px(44);
    box.justify_content = ui::JustifyContent::centre;
    box.align_items = ui::AlignItems::centre;
    const engine::Entity name = node_under(commands, box, button);
    spawn_under(commands, display(ui::text::to_upper(card.name), 16, ivory(), fonts), name);

    // Worked out here and copied into the callback below, which therefore holds no reference to
    // context or card.
    const std::string line = summary(card);
    const screens::cards::CardLook look{screens::cards::HeroLook{context.hero, context.level, card.path}, "blue",
                                        states::AppState::InGame};
    screens::cards::CardOptions options;
    options.width = 210;
    // The callback receives the scrim entity from hero_card and hangs a darkened full-width panel
    // with the summary under it.
    const engine::Entity hero_card =
        screens::cards::hero_card(commands, button, chisels, images, look, options,
                                  [line](engine::Commands& c, engine::Entity scrim) {
                                      theme::parts::Piece panel;
                                      panel.node.width = Val::Percent(100);
                                      panel.node.padding = ui::UiRectVal::axes(Val::Px(8), Val::Px(6));
                                      panel.node.justify_content = ui::JustifyContent::centre;
                                      panel.node.align_items = ui::AlignItems::centre;
                                      panel.background = ui::BackgroundColor{ui::Color::black().with_alpha(0.55f)};
                                      const engine::Entity p = panel.spawn(c).set_parent(scrim).id();
                                      widgets::text(line, 12, ivory()).spawn(c).set_parent(p);
                                  })
            .id();
    // hero_card spawns its nodes without the helpers above, so they are marked afterwards. This
    // has to follow hero_card: the walk finds only children that exist when its command runs.
    pass_pointer(commands, hero_card);
    return button;
}

// Lays out the whole panel under the holder: headline, subtitle, divider, then one row with the
// cards. It adds nodes without removing old ones, so refresh empties the holder first.
void chooser(engine::Commands& commands, engine::Entity holder, const config::Game& game, const std::string& hero_key,
             const Choice& choice, const theme::chisel::Chisels& chisels, const screens::Fonts& fonts,
             engine::Assets<::render::Image>& images, icon::Icons& icons,
             engine::Assets<icon::IconMaterial>& materials) {
    ui::Node n;
    n.flex_direction = ui::FlexDirection::column;
    n.align_items = ui::AlignItems::centre;
    n.row_gap = Val::Px(10);
    const engine::Entity panel =
        theme::parts::hud_panel(chisels, n).spawn(commands).insert(ui::GlobalZIndex{15}).set_parent(holder).id();
    spawn_under(commands, display(headline(choice.level), 28, gold(), fonts), panel);
    spawn_under(commands,
                widgets::text(fmt::format("Choose the path of {}, {}", choice.hero.name, choice.hero.title), 14, grey()),
                panel);
    spawn_under(commands, widgets::divider(), panel);
    ui::Node r;
    r.align_items = ui::AlignItems::start;
    r.column_gap = Val::Px(14);
    const engine::Entity row = commands.spawn(r).set_parent(panel).id();
    // Two cards give a mirrored row: description, portrait, medallion, portrait, description. The
    // portraits thus meet at the medallion and the texts stand at the outer sides. A single card
    // gets its description and portrait with no medallion.
    for (std::size_t i = 0; i < choice.cards.size(); ++i) {
        const Card& card = choice.cards[i];
        const CardContext context{hero_key, i, choice.level, card};
        if (i == 0) {
            extras(commands, row, game, choice.hero, card, icons, materials, fonts);
            portrait(commands, row, chisels, fonts, images, context);
        } else if (i == 1) {
            medallion(commands, row, choice.level, fonts);
            portrait(commands, row, chisels, fonts, images, context);
            extras(commands, row, game, choice.hero, card, icons, materials, fonts);
        } else {
            portrait(commands, row, chisels, fonts, images, context);
            extras(commands, row, game, choice.hero, card, icons, materials, fonts);
        }
    }
}

// Compares the signature of the current choice with the one stored on each Paths holder, and
// rebuilds that holder's nodes when they differ. In between, the existing nodes stay, so the
// buttons are not replaced under the pointer from one run to the next.
void refresh(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<theme::chisel::Chisels> chisels, engine::OptRes<screens::Fonts> fonts,
             engine::OptResMut<engine::Assets<::render::Image>> images, engine::OptResMut<icon::Icons> icons,
             engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
             engine::Query<engine::Entity, const HudList, Signature, ui::Node> holders) {
    // Without a loaded world there are no heroes to look up, which counts as no choice and closes
    // an open chooser.
    const std::optional<Choice> choice =
        game->world ? pending_choice(*scene, game->world->data()) : std::optional<Choice>{};
    const std::string wanted = signature(choice);
    // An empty set of fonts for when the resource is absent; static, so the reference passed on
    // outlives the call.
    static const screens::Fonts no_fonts;
    for (auto [holder, kind, stored, node] : holders) {
        // Holders of other lists are passed over, as are those that already show this choice.
        if (kind != HudList::Paths || stored.read().text == wanted) continue;
        // Recorded before building, so that the next run finds a match and leaves the new nodes
        // alone.
        stored->text = wanted;
        // Also needed when the choice has gone: the old cards and their buttons must leave the
        // holder.
        selection::clear_children(commands, holder);
        const ui::Display display = choice ? ui::Display::flex : ui::Display::none;
        // Written only on a difference, so going from one open choice straight to another leaves
        // the node untouched.
        if (node.read().display != display) node->display = display;
        if (!choice || !images || !icons || !materials) continue;
        // choice has a value only if pending_choice found a frame, so scene->frame can be read
        // here.
        chooser(commands, holder, *game, scene->frame->own.hero, *choice, *chisels, fonts ? *fonts : no_fonts,
                *images, *icons, *materials);
    }
}

}  // namespace client::hud::levelup
