/*
 * Keeps an on-screen record of the hero's chosen cards in step with the battle scene. build spawns
 * one hidden root; refresh then works out the current tale, turns it into a signature string and
 * compares that with the one stored on the root. Only a difference clears the root and has panel
 * lay out the heading, one chapter per card and the closing hint. An empty signature stands for
 * hidden, so visibility and content hang on the same comparison. build has to run first, as
 * refresh only fills roots that already exist.
 */
#include "client/hud/tale/tale.h"

#include <fmt/format.h>

#include "client/hud/levelup/levelup.h"
#include "client/hud/selection/panel.h"
#include "client/hud/widgets/widgets.h"
#include "client/states/app_state.h"
#include "client/theme/parts/parts.h"
#include "ui/text/case.h"

namespace client::hud::tale {

namespace {

using ui::Val;

ui::Color srgb(float r, float g, float b) { return ui::Color::srgb(r, g, b, 1); }
ui::Color gold() { return srgb(0.95f, 0.83f, 0.52f); }
ui::Color ivory() { return srgb(0.94f, 0.90f, 0.82f); }
ui::Color grey() { return srgb(0.63f, 0.61f, 0.55f); }

widgets::Bundle display(std::string_view text, float size, ui::Color colour, const screens::Fonts& fonts) {
    return widgets::display(text, size, colour, theme::parts::font(fonts.display));
}

// The widget goes in with Pickable::ignore, so that texts and dividers of the overlay take no
// pointer hits.
engine::Entity spawn_under(engine::Commands& commands, const widgets::Bundle& b, engine::Entity parent) {
    return b.spawn(commands).insert(ui::Pickable::ignore).set_parent(parent).id();
}

engine::Entity node_under(engine::Commands& commands, const ui::Node& n, engine::Entity parent) {
    return commands.spawn(n, ui::Pickable::ignore).set_parent(parent).id();
}

// Children are spawned in reading order, since the column lays them out as they are attached. The
// chapters row is made even without cards and then simply stays empty below the notice.
void panel(engine::Commands& commands, engine::Entity root, const config::Game& game, const Tale& tale,
           const std::string& hint, const theme::chisel::Chisels& chisels, const screens::Fonts& fonts,
           icon::Icons& icons, engine::Assets<icon::IconMaterial>& materials) {
    ui::Node n;
    n.flex_direction = ui::FlexDirection::column;
    n.align_items = ui::AlignItems::centre;
    n.row_gap = Val::Px(10);
    // Global z 14 lies under the tooltip panel's 50, so a tip is drawn over the tale.
    const engine::Entity p =
        theme::parts::hud_panel(chisels, n).spawn(commands).insert(ui::GlobalZIndex{14}).set_parent(root).id();
    spawn_under(commands, display("YOUR TALE", 28, gold(), fonts), p);
    spawn_under(commands, widgets::text(fmt::format("The paths chosen for {}, {}", tale.hero.name, tale.hero.title), 14, grey()),
                p);
    spawn_under(commands, widgets::divider(), p);
    if (tale.cards.empty())
        spawn_under(commands, widgets::text("No path chosen yet. The first choice comes at level II.", 14, ivory()), p);
    ui::Node r;
    r.align_items = ui::AlignItems::start;
    r.column_gap = Val::Px(18);
    const engine::Entity chapters = node_under(commands, r, p);
    for (const Card& card : tale.cards) chapter(commands, chapters, game, tale.hero, card, icons, materials, fonts);
    spawn_under(commands, widgets::text(hint, 12, grey()), p);
}

}  // namespace

// Finds the hero by its key, then each chosen key among that hero's cards, which keeps the order
// of own.cards. The result holds copies, so it does not depend on the scene's frame staying in
// place.
std::optional<Tale> tale_of(const battle::scene::Scene& scene, const data::model::GameData& data) {
    if (!scene.frame) return std::nullopt;
    const auto hero = data.heroes.find(scene.frame->own.hero);
    if (hero == data.heroes.end()) return std::nullopt;
    Tale tale{hero->second, {}};
    for (const std::string& key : scene.frame->own.cards)
        if (const Card* c = hero->second.card(key)) tale.cards.push_back(*c);
    return tale;
}

// Decides both when to rebuild and whether to show. A hero named H with powers a and b gives
// "H|a|b"; without cards it gives "H|", which is not empty, so the overlay still opens with its
// notice. A change in anything outside the string, such as the hero's title, causes no rebuild by
// itself.
std::string signature(const std::optional<Tale>& tale, bool pending, bool open) {
    if (!tale || pending || !open) return {};
    std::string cards;
    for (const Card& c : tale->cards) cards += (cards.empty() ? "" : "|") + c.power;
    return fmt::format("{}|{}", tale->hero.name, cards);
}

std::string close_hint(const keymap::Keymap& keys) {
    return fmt::format("Click the gem or press {} to close.", keys.combo(keymap::Action::Tale));
}

engine::Entity chapter(engine::Commands& commands, engine::Entity parent, const config::Game& game, const Hero& hero,
                       const Card& card, icon::Icons& icons, engine::Assets<icon::IconMaterial>& materials,
                       const screens::Fonts& fonts) {
    ui::Node n;
    n.flex_direction = ui::FlexDirection::column;
    n.align_items = ui::AlignItems::stretch;
    n.row_gap = Val::Px(6);
    const engine::Entity column = node_under(commands, n, parent);
    ui::Node h;
    h.align_items = ui::AlignItems::centre;
    h.padding.left = h.padding.right = Val::Px(6);
    h.column_gap = Val::Px(10);
    const engine::Entity header = node_under(commands, h, column);
    levelup::medallion(commands, header, card.level, fonts);
    ui::Node t;
    // The fixed width gives every chapter's title block the same size, whatever the length of the
    // path or card name.
    t.width = Val::Px(180);
    t.flex_direction = ui::FlexDirection::column;
    t.row_gap = Val::Px(2);
    const engine::Entity title = node_under(commands, t, header);
    spawn_under(commands, display(levelup::path_label(card.path), 11, levelup::path_colour(card.path), fonts), title);
    spawn_under(commands, display(ui::text::to_upper(card.name), 16, ivory(), fonts), title);
    spawn_under(commands, widgets::divider(), column);
    levelup::extras(commands, column, game, hero, card, icons, materials, fonts);
    return column;
}

void build(engine::Commands commands) {
    ui::Node r;
    r.position_type = ui::PositionType::absolute;
    // Zero on both sides stretches the root over the full width, which lets justify_content centre
    // the panel.
    r.left = Val::Px(0);
    r.right = Val::Px(0);
    r.top = Val::Px(120);
    r.display = ui::Display::none;
    r.justify_content = ui::JustifyContent::centre;
    commands.spawn(r, TaleHolder{}, Signature{}, ui::Pickable::ignore,
                   engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
}

void refresh(engine::Commands commands, engine::OptRes<TaleOpen> open, engine::OptRes<keymap::Keymap> keymap,
             engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<theme::chisel::Chisels> chisels, engine::OptRes<screens::Fonts> fonts,
             engine::OptResMut<icon::Icons> icons, engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
             engine::Query<engine::Entity, Signature, ui::Node, engine::With<TaleHolder>> holders) {
    // The game may have no world yet; its data is read only when there is one, and the tale then
    // counts as absent.
    const std::optional<Tale> tale = game->world ? tale_of(*scene, game->world->data()) : std::optional<Tale>{};
    const bool pending = scene->frame && scene->frame->own.pending.has_value();
    const std::string wanted = signature(tale, pending, open && open->open);
    // Stand-by values for absent resources, built once on the first call and shared by all later
    // ones.
    static const screens::Fonts no_fonts;
    static const keymap::Keymap standard = keymap::Keymap::standard();
    for (auto [root, stored, node] : holders) {
        if (stored.read().text == wanted) continue;
        stored->text = wanted;
        // The old content must go before panel adds the new, or both would stand under the root.
        selection::clear_children(commands, root);
        const bool show = tale && !wanted.empty();
        const ui::Display display = show ? ui::Display::flex : ui::Display::none;
        // Compared through read() first, so that a display that already fits is not written again.
        if (node.read().display != display) node->display = display;
        if (!show || !icons || !materials) continue;
        // The hint names the key as bound now; a rebinding shows from the next rebuild.
        panel(commands, root, *game, *tale, close_hint(keymap ? *keymap : standard), *chisels,
              fonts ? *fonts : no_fonts, *icons, *materials);
    }
}

}  // namespace client::hud::tale
