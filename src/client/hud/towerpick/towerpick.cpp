/*
 * Builds the tooltip lines for a tower crown's attack and its extra effects. The texts pass
 * through fmt, where a doubled brace prints a single one, so the icon words reach the HUD's rich
 * text still in braces. extras relies on class_words for the target of each bonus.
 */
#include "client/hud/towerpick/towerpick.h"

#include <fmt/format.h>

#include "core/numtext.h"

namespace client::hud::towerpick {

std::string attack_text(const data::model::unit::Attack& attack) {
    const auto& d = attack.damage;
    // The order here is the order in the text. Hack 40 and pierce 5 give "40 {hack}hack + 5
    // {pierce}pierce".
    const std::pair<const char*, float> types[] = {{"hack", d.hack}, {"pierce", d.pierce}, {"crush", d.crush},
                                                   {"divine", d.divine}};
    std::string parts;
    for (const auto& [name, value] : types) {
        // Written as a negation so that NaN is skipped along with zero and negative damage.
        if (!(value > 0)) continue;
        if (!parts.empty()) parts += " + ";
        parts += fmt::format("{:.0f} {{{}}}{}", value, name, name);
    }
    return fmt::format("{} damage every {{time}}{:.1f} s, {{range}}range {:.0f} m", parts, attack.reload_s,
                       attack.range_m);
}

std::string class_words(data::model::unit::ClassTag tag) {
    const auto& names = data::model::EnumInfo<data::model::unit::ClassTag>::names;
    const auto i = static_cast<std::size_t>(tag);
    // A tag beyond the name table reads "?" instead of indexing past its end.
    std::string words = i < names.size() ? std::string(names[i]) : std::string("?");
    for (char& c : words)
        if (c == '_') c = ' ';
    if (words.ends_with("unit")) words += "s";
    return words;
}

std::vector<std::string> extras(const data::model::world::Crown& crown) {
    std::vector<std::string> out;
    if (crown.chain)
        out.push_back(fmt::format("Jumps to {} enemies within {{area}}{:.0f} m", crown.chain->targets,
                                  crown.chain->reach_m));
    // The factor is the share of speed kept, so 0.7 reads as slowed by 30%.
    if (crown.slow)
        out.push_back(fmt::format("Slows {{speed}}speed by {:.0f}% for {{time}}{:.0f} s",
                                  (1 - crown.slow->factor) * 100, crown.slow->duration_s));
    for (const auto& bonus : crown.attack.bonuses)
        out.push_back(fmt::format("x{} {{attack}}damage against {}", core::numtext::plain_f32(bonus.multiplier),
                                  class_words(bonus.vs)));
    return out;
}

}  // namespace client::hud::towerpick
