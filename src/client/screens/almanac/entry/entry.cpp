/*
 * Fills the entry area with the page of the shown entry. rebuild decides whether anything must be
 * redone, clears the area and calls body, which picks the page builder by the entry's kind. Hero
 * pages also receive the Portraits, whose card method draws a hero card or reserves its space.
 */
#include "client/screens/almanac/entry/entry.h"

#include "client/screens/almanac/factions/factions.h"
#include "client/screens/almanac/heroes/heroes.h"
#include "client/screens/almanac/powers/powers.h"
#include "client/screens/almanac/units/units.h"
#include "client/screens/cards/card.h"

namespace client::screens::almanac::entry {

// Without the images, the cards or their build callback, a node marked with the hero's key holds
// the space: for a width of 200 it is 216 px wide.
void Portraits::card(engine::Commands& commands, engine::Entity parent, const cards::CardFrame& frame,
                     const std::string& hero, float width) {
    if (images && cards && cards->build) {
        cards->build(commands, parent, frame, images.get(), hero, width);
        return;
    }
    ui::Node slot;
    slot.width = ui::Val::Px(width + 16);
    slot.height = ui::Val::Px(cards::picture_height(width) + 8);
    slot.flex_shrink = 0;
    commands.spawn(slot, CardSlot{hero}).set_parent(parent);
}

engine::Entity empty(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink) {
    return blocks::prose(commands, parent, ink, nothing_shown, 17, blocks::muted_colour());
}

void body(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, Portraits& portraits,
          const std::optional<book::EntryId>& shown) {
    if (!shown) {
        empty(commands, parent, ink);
        return;
    }
    using K = book::EntryId::Kind;
    switch (shown->kind) {
        case K::Hero: heroes::entry(commands, parent, ink, portraits, shown->key); return;
        case K::Unit: units::entry(commands, parent, ink, shown->key); return;
        case K::Power: powers::entry(commands, parent, ink, shown->key); return;
        case K::Faction: factions::entry(commands, parent, ink, shown->key); return;
    }
}

void rebuild(engine::Commands commands, engine::Res<Shown> shown, blocks::Ink ink, Portraits portraits,
             engine::Local<Built> built,
             engine::Query<engine::Entity, ui::ScrollPosition, engine::With<EntryRoot>> areas,
             engine::Query<engine::Entity, engine::Added<EntryRoot>, engine::With<EntryRoot>> added,
             engine::Query<const engine::Children> kids) {
    // Only the entry is compared, so a new shelf or filter alone leaves the page standing. A new
    // area forces a build, which also covers an entry changed while no area existed.
    if (added.empty() && built->entry == shown->entry) return;
    built->entry = shown->entry;
    for (auto [area, scroll] : areas) {
        if (scroll.read().offset.y != 0 || scroll.read().offset.x != 0) scroll->offset = {};
        if (auto children = kids.get(area)) {
            // Copied first, so the loop does not walk a list that despawning the children may
            // change.
            const std::vector<engine::Entity> old = std::get<0>(*children).entities;
            for (engine::Entity child : old) commands.entity(child).despawn();
        }
        body(commands, area, ink, portraits, shown->entry);
    }
}

}  // namespace client::screens::almanac::entry
