// The hero select's seat rows and the display of the choice.
#include <fmt/format.h>

#include "client/hud/icon/hue.h"
#include "client/screens/lobby/heroes.h"
#include "client/screens/lobby/select.h"
#include "client/theme/parts/parts.h"
#include "client/view/names.h"
#include "ui/node.h"
#include "ui/picking.h"
#include "ui/text/case.h"

namespace client::screens::lobby {

namespace parts = theme::parts;
using theme::chisel::Carve;
using theme::chisel::Carved;
using ui::Val;

namespace {

// Spawns the piece under the parent with picking switched off, overwriting the piece's own
// setting.
engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

std::string upper(std::string_view text) { return ui::text::to_upper(text); }

}  // namespace

// Packs everything the rows depend on into one string, which `lineup` compares to decide on a
// rebuild. For local seat 0 and a single human in seat 0 named "Ann" with hero key "ogre" it gives
// "0|0:0:3:Ann:4:ogre;". A new field shown in a row must be added here too, or its changes will
// not reach the screen.
std::string lineup_signature(const net::HeroSelectView& pick) {
    // Lengths before texts, so that no two line-ups give the same text.
    std::string s = fmt::format("{}|", pick.seat);
    for (const auto& seat : pick.lineup) {
        s += fmt::format("{}:{}:{}:{}", seat.seat, seat.bot ? 1 : 0, seat.name.size(), seat.name);
        // The "-" stands where a length would be, so a seat without a hero differs from one with
        // an empty key, which would give ":0:;".
        s += seat.hero ? fmt::format(":{}:{};", seat.hero->size(), *seat.hero) : std::string(":-;");
    }
    return s;
}

// The suffix goes on after `shown_name` has done its work, so it is not part of the text that
// function sees.
std::string seat_name_text(const SeatEntry& entry, std::uint8_t local_seat) {
    const std::string name = view::shown_name(entry.name);
    return entry.seat == local_seat ? name + " (you)" : name;
}

std::string seat_hero_text(const data::model::GameData& data, const SeatEntry& entry) {
    return entry.hero ? hero_name(data, *entry.hero) : std::string("Choosing...");
}

// Builds one row from left to right: a colour bar, the hero's icon, a column with name and hero,
// and a "Bot" mark for bots. Nothing in it reacts to the pointer.
void seat_row(engine::Commands& commands, engine::Entity parent, const data::model::GameData& data,
              const theme::chisel::Chisels& chisels, const Fonts& fonts, const SeatEntry& entry,
              std::uint8_t local_seat) {
    const bool local = entry.seat == local_seat;
    ui::Node node;
    node.height = Val::Px(64);
    node.padding.right = Val::Px(10);
    node.align_items = ui::AlignItems::centre;
    node.column_gap = Val::Px(10);
    parts::Piece plate = parts::plate(chisels, Carve::Well, node);
    plate.pickable = ui::Pickable::ignore;
    const engine::Entity row = plate.spawn(commands).set_parent(parent).id();

    ui::Node bar;
    bar.width = Val::Px(4);
    bar.height = Val::Percent(100);
    // The bar and the icon must not shrink, or a long name would squeeze them; the words column
    // grows to take the space that is left.
    bar.flex_shrink = 0;
    commands.spawn(bar, ui::BackgroundColor{seat_colour(entry.seat, local)}, ui::Pickable::ignore).set_parent(row);

    ui::Node icon;
    icon.width = Val::Px(40);
    icon.height = Val::Px(40);
    icon.flex_shrink = 0;
    commands.spawn(icon, hud::icon::IconNode{entry.icon}, ui::Pickable::ignore).set_parent(row);

    ui::Node words;
    words.flex_direction = ui::FlexDirection::column;
    words.flex_grow = 1;
    const engine::Entity column = commands.spawn(words, ui::Pickable::ignore).set_parent(row).id();
    put(commands, column, parts::strong(seat_name_text(entry, local_seat), 16, local ? accent() : text_colour(), fonts));
    put(commands, column, parts::prose(seat_hero_text(data, entry), 14, entry.hero ? teal() : muted(), fonts));
    if (entry.bot) put(commands, row, parts::caps("Bot", 11, muted(), fonts));
}

// Rebuilds all rows at once when the line-up changes and does nothing in other frames. The Local
// `last` remembers between runs which container was filled and for which signature.
void lineup(engine::Commands commands, engine::Res<net::LobbyView> view, engine::Res<Fonts> fonts,
            engine::Res<theme::chisel::Chisels> chisels, engine::Res<config::Game> game,
            engine::ResMut<hud::icon::Icons> icons, engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials,
            engine::Query<engine::Entity, const Live, engine::Opt<const engine::Children>> lives,
            engine::Local<LineupBuilt> last) {
    if (!view->hero_select || !game->world) return;
    const net::HeroSelectView& pick = *view->hero_select;
    std::string signature = lineup_signature(pick);
    std::optional<engine::Entity> container;
    const engine::Children* children = nullptr;
    for (auto [e, live, kids] : lives)
        if (live.kind == Live::lineup) container = e, children = kids;
    // Without the container the line-up is built in a later frame.
    if (!container) return;
    // The container is compared as well as the text: a newly spawned screen has a new, empty
    // container that needs rows even when the line-up reads the same as before.
    if (*container == last->container && signature == last->signature) return;
    *last = {*container, std::move(signature)};

    const data::model::GameData& data = game->world->data();
    // The entries are gathered in full, icons included, before the old rows are despawned and the
    // new ones spawned.
    std::vector<SeatEntry> entries;
    for (const auto& seat : pick.lineup) {
        SeatEntry entry{seat.name, seat.hero, seat.bot, seat.seat, {}};
        // No power comes back for a seat without a hero, for a hero the data lacks, or for one
        // whose starter is not among the powers. All three get the "profile" icon.
        const auto power = seat.hero ? hero_power(data, *seat.hero) : std::nullopt;
        entry.icon = power ? icons->material(power->key, hud::icon::hue_paint(*game, power->key), materials.get())
                           : icons->material("profile", hud::icon::player_paint(), materials.get());
        entries.push_back(std::move(entry));
    }
    if (children)
        for (engine::Entity child : children->entities) commands.entity(child).despawn();
    for (const SeatEntry& entry : entries) seat_row(commands, *container, data, *chisels, *fonts, entry, pick.seat);
}

// Shows the current choice on the hero cards, the lock button, the icon and the texts of the lock
// bar. It runs through only when Chosen has changed. Both Carved queries write the same component,
// and With and Without LockButton keep them from matching the same entity.
void chosen(engine::Res<Chosen> chosen, engine::Res<config::Game> game, engine::Res<hud::icon::Icons> icons,
            engine::ResMut<engine::Assets<hud::icon::IconMaterial>> materials,
            engine::Query<const HeroPick, theme::chisel::Carved, engine::Without<LockButton>> cards,
            engine::Query<theme::chisel::Carved, engine::With<LockButton>> buttons,
            engine::Query<const hud::icon::IconNode, engine::With<ChosenIcon>> icon_nodes,
            engine::Query<const Live, ui::text::Text> texts) {
    if (!chosen.is_changed()) return;
    const Chosen& c = *chosen;
    for (auto [pick, carved] : cards) {
        // The chosen card has TileOn in all three places, so it looks the same whether or not the
        // pointer is on it. Every other card gets the set that `hero_cards` spawned it with.
        const Carved want = c.hero && pick.hero == *c.hero ? Carved{Carve::TileOn, Carve::TileOn, Carve::TileOn}
                                                           : Carved{Carve::Tile, Carve::TileHover, Carve::TileOn};
        carved.set_if_changed(want);
    }
    for (auto [carved] : buttons) {
        // The button stands out only while there is something to lock: a hero is chosen and not
        // yet locked. With no hero, or after locking, it goes back to the plain set.
        const Carved want = c.hero && !c.locked ? Carved{Carve::Primary, Carve::PrimaryHover, Carve::PrimaryDown}
                                                : Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown};
        carved.set_if_changed(want);
    }
    const data::model::GameData* data = game->world ? &game->world->data() : nullptr;
    const auto power = c.hero && data ? hero_power(*data, *c.hero) : std::nullopt;
    // Without a power the icon keeps the style it had; only the texts below change.
    if (power) {
        const hud::icon::IconStyle style = icons->style(power->key, hud::icon::hue_paint(*game, power->key));
        for (auto [node] : icon_nodes) {
            const hud::icon::IconMaterial* m = materials->get(node.handle.id());
            // The material is read first and fetched for writing only when its style differs, so
            // an equal style causes no write.
            if (!m || m->style == style) continue;
            materials->get_mut(node.handle.id())->style = style;
        }
    }
    for (auto [live, text] : texts) {
        // Stays empty for the kinds that other functions fill, and their text is then left
        // untouched.
        std::optional<std::string> want;
        // Before the data is there the key itself is shown, in capitals like a name.
        if (live.kind == Live::chosen_name)
            want = c.hero ? upper(data ? hero_name(*data, *c.hero) : *c.hero) : std::string("NO HERO CHOSEN");
        else if (live.kind == Live::chosen_power)
            want = power ? fmt::format("{}: {}", power->name, power->description)
                         : std::string("Click a hero to see where its story begins.");
        else if (live.kind == Live::lock_label)
            want = std::string(c.locked ? "LOCKED" : "LOCK IN");
        if (want && text.read().text != *want) text->text = std::move(*want);
    }
}

}  // namespace client::screens::lobby
