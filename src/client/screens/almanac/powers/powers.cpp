/*
 * Assembles an ability's page out of the shared blocks. entry looks the key up in the game data
 * and asks book::power_source once who grants it; that one result feeds both source_line in the
 * title and the hero link at the end. The reach, the example note and the link appear only when
 * the data gives them.
 */
#include "client/screens/almanac/powers/powers.h"

#include <fmt/format.h>

#include "client/hud/describe/describe.h"
#include "client/hud/widgets/widgets.h"
#include "ui/text/case.h"

namespace client::screens::almanac::powers {

std::string_view aim(data::model::progression::PowerTarget target) {
    using T = data::model::progression::PowerTarget;
    switch (target) {
        case T::Point: return "cast on a point";
        case T::EnemyUnit: return "cast on an enemy unit";
        case T::OwnUnit: return "cast on one of your units";
    }
    // A value that matches no case gives an empty text, not an error.
    return "";
}

std::string source_line(const data::model::GameData& data, const std::optional<book::Source>& source) {
    if (!source) return "No hero carries this ability yet.";
    const auto hero = data.heroes.find(source->hero);
    // A hero key the data lacks is shown as it is, so the line still names its source.
    const std::string& name = hero != data.heroes.end() ? hero->second.name : source->hero;
    // No card means the hero's first gift; level and path are then not used.
    if (!source->card) return fmt::format("{}'s first gift, ready from the start", name);
    const std::string path = source->path ? ui::text::to_lower(book::path_caption(*source->path)) : std::string();
    return fmt::format("{}, level {} {}: {}", name, hud::widgets::roman(source->level), path, *source->card);
}

void entry(engine::Commands& commands, engine::Entity parent, blocks::Ink& ink, const std::string& key) {
    const data::model::GameData* data = ink.data();
    if (!data) return;
    const auto found = data->powers.find(key);
    if (found == data->powers.end()) return;
    const auto& power = found->second;
    const std::optional<book::Source> source = book::power_source(*data, key);

    blocks::title_block(commands, parent, ink, ink.power(key), power.name,
                        {source_line(*data, source),
                         fmt::format("{} s cooldown, {}", blocks::whole(power.cooldown_s), aim(power.target))});

    blocks::section(commands, parent, ink, "Effect");
    blocks::rich_block(commands, parent, ink, hud::describe::power_text(power), 19, blocks::ink_colour());

    // A radius of zero or less gets no reach line.
    if (const float radius = power.radius_m(); radius > 0)
        blocks::paragraph(commands, parent, ink,
                          fmt::format("Reach: everything within {} m of the point you click.", blocks::whole(radius)));
    if (power.example) blocks::paragraph(commands, parent, ink, "An example ability that no hero carries yet.");

    if (!source) return;
    const auto hero = data->heroes.find(source->hero);
    // The link needs the hero's own record, so a key without one ends the page here, before a
    // heading with no link under it is built.
    if (hero == data->heroes.end()) return;
    blocks::section(commands, parent, ink, "Granted by");
    const engine::Entity row = blocks::wrap_row(commands, parent);
    blocks::link(commands, row, ink, book::EntryId::Hero(source->hero), hero->second.starter, hero->second.name);
}

}  // namespace client::screens::almanac::powers
