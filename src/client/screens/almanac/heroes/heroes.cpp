/*
 * Builds a hero's page from top to bottom: the title, the card beside a column of text, then a row
 * of card sheets for levels 2 to 4. entry looks the hero up in the ink's data and leaves the
 * portrait to Portraits, so the page can be built with or without a card builder. cards_at picks
 * and orders the cards of a level, and card_sheet spawns one of them as a column of captions and
 * marked lines. Pieces join their parent as they are spawned, so the order of calls is the order
 * on screen.
 */
#include "client/screens/almanac/heroes/heroes.h"

#include <fmt/format.h>

#include "client/hud/describe/describe.h"
#include "client/hud/widgets/widgets.h"
#include "ui/picking.h"

namespace client::screens::almanac::heroes {

namespace {

namespace parts = theme::parts;
using data::model::progression::Card;
using data::model::progression::Path;
using ui::Val;

ui::Color violet() { return ui::Color::srgb(0.78f, 0.6f, 0.98f); }

void caps(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, std::string_view text, float size,
          ui::Color colour) {
    parts::Piece p = parts::caps(text, size, colour, *ink.fonts);
    p.pickable = ui::Pickable::ignore;
    p.spawn(commands).set_parent(parent);
}

void card_sheet(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink,
                const data::model::progression::Hero& hero, const Card& card) {
    ui::Node node;
    node.flex_direction = ui::FlexDirection::column;
    // Equal growth from a zero basis shares the row evenly whatever the length of the texts, as
    // long as they fit: in 1014 px with the 14 px gap, two sheets get 500 px each, and a lone
    // sheet takes the full width.
    node.flex_grow = 1;
    node.flex_basis = Val::Px(0);
    const engine::Entity s = blocks::sheet(*ink.chisels, node).spawn(commands).set_parent(parent).id();
    // Any path other than Light gets the violet caption.
    const bool light = card.path == Path::Light;
    caps(commands, s, ink, book::path_caption(card.path), 13, light ? blocks::gold_colour() : violet());
    caps(commands, s, ink, card.name, 22, blocks::ink_colour());
    blocks::ability(commands, s, ink, card.power);
    caps(commands, s, ink, "Army", 13, blocks::teal_colour());
    for (const auto& buff : card.buffs)
        blocks::marked_line(commands, s, ink, buff.icon, buff.name, hud::describe::buff_text(*ink.game, hero, buff));
    caps(commands, s, ink, "Stronghold", 13, blocks::teal_colour());
    blocks::marked_line(commands, s, ink, card.stronghold.icon, card.stronghold.name,
                        hud::describe::stronghold_text(card.stronghold.effect));
}

}  // namespace

std::string_view age_name(data::model::progression::Age age) {
    using data::model::progression::Age;
    switch (age) {
        case Age::Archaic: return "Archaic age";
        case Age::Classical: return "Classical age";
        case Age::Heroic: return "Heroic age";
        case Age::Mythic: return "Mythic age";
    }
    // Reached only by a value outside the four named ages.
    return "";
}

// The pointers lead into hero.cards, so they hold only while that list is left unchanged. Paths
// are walked outside and cards inside, which sets the order: from dark 2, light 2, light 3, level
// 2 gives light 2, dark 2.
std::vector<const Card*> cards_at(const data::model::progression::Hero& hero, std::uint32_t level) {
    std::vector<const Card*> out;
    for (const Path path : {Path::Light, Path::Dark})
        for (const Card& c : hero.cards)
            if (c.level == level && c.path == path) out.push_back(&c);
    return out;
}

void entry(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, entry::Portraits& portraits,
           const std::string& key) {
    const data::model::GameData* data = ink.data();
    if (!data) return;
    const auto found = data->heroes.find(key);
    if (found == data->heroes.end()) return;
    const auto& hero = found->second;

    // 1. Who.
    blocks::title_block(commands, parent, ink, ink.power(hero.starter), hero.name,
                        {fmt::format("{}, {}", hero.title, book::faction_name(*data, hero.faction))});

    // 2. The card beside the first gift, the story and the faction.
    parts::Piece row;
    row.node.column_gap = Val::Px(24);
    // Keeps the card at its own height instead of stretching it to that of a taller text column.
    row.node.align_items = ui::AlignItems::start;
    row.node.flex_shrink = 0;
    const engine::Entity r = row.spawn(commands).set_parent(parent).id();
    // Here entry:: is the namespace, although the enclosing function has the same name: a name
    // before :: is looked up among namespaces and types, not functions. Spawned before the column,
    // the card comes first in the row.
    portraits.card(commands, r, *ink.chisels, key, entry::hero_card_width);
    parts::Piece column;
    column.node.flex_direction = ui::FlexDirection::column;
    column.node.flex_grow = 1;
    // The column takes the width that the 230 px card and the 24 px gap leave: 746 px of a 1000 px
    // row.
    column.node.flex_basis = Val::Px(0);
    column.node.row_gap = Val::Px(12);
    const engine::Entity c = column.spawn(commands).set_parent(r).id();
    blocks::section(commands, c, ink, "First gift");
    blocks::ability(commands, c, ink, hero.starter);
    blocks::section(commands, c, ink, "The hero's story");
    blocks::paragraph(commands, c, ink, story);
    const engine::Entity links = blocks::wrap_row(commands, c);
    blocks::link(commands, links, ink, book::EntryId::Faction(hero.faction), book::faction_icon(hero.faction),
                 book::faction_name(*data, hero.faction));

    // 3. The cards of levels II to IV.
    for (std::uint32_t level = 2; level <= 4; ++level) {
        const std::vector<const Card*> cards = cards_at(hero, level);
        // A level without cards adds nothing, not even its heading.
        if (cards.empty()) continue;
        const auto stored = data->levels.find(level);
        // The level's record supplies only the age. If it is missing, the cards are still shown
        // and the age part of the heading is empty.
        const std::string_view age = stored != data->levels.end() ? age_name(stored->second.age) : "";
        blocks::section(commands, parent, ink, fmt::format("Level {}  -  {}", hud::widgets::roman(level), age));
        parts::Piece sheets;
        sheets.node.column_gap = Val::Px(14);
        // Gives a shorter sheet the height of its taller neighbour.
        sheets.node.align_items = ui::AlignItems::stretch;
        sheets.node.flex_shrink = 0;
        const engine::Entity s = sheets.spawn(commands).set_parent(parent).id();
        for (const Card* card : cards) card_sheet(commands, s, ink, hero, *card);
    }
}

}  // namespace client::screens::almanac::heroes
