// The entry area: the page of the shown entry, chosen by its kind, or the
// invitation to pick one; and the system that rebuilds the area when the
// shown entry changes or the area is new, scrolled back to the top.
#pragma once

#include <optional>

#include "client/screens/almanac/blocks/blocks.h"
#include "client/screens/almanac/button.h"
#include "client/screens/almanac/entry/portraits.h"
#include "engine/query.h"
#include "ui/node.h"

namespace client::screens::almanac::entry {

inline constexpr std::string_view nothing_shown = "Pick an entry from the list.";

// "Pick an entry from the list." at 17 px, muted.
engine::Entity empty(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink);

void body(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, Portraits& portraits,
          const std::optional<book::EntryId>& shown);

// The last entry built.
struct Built {
    std::optional<book::EntryId> entry;
};

void rebuild(engine::Commands commands, engine::Res<Shown> shown, blocks::Ink ink, Portraits portraits,
             engine::Local<Built> built,
             engine::Query<engine::Entity, ui::ScrollPosition, engine::With<EntryRoot>> areas,
             engine::Query<engine::Entity, engine::Added<EntryRoot>, engine::With<EntryRoot>> added, engine::Query<const engine::Children> kids);

}  // namespace client::screens::almanac::entry
