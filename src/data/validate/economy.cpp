/*
 * Checks the upgrade lines of both shops and shows the offending lists in the messages. check runs
 * line_issues over each shop's lines with the targets that shop allows and the game's top level.
 * In a line the number of costs sets the number of tiers, and the levels and research times are
 * measured against it. Each of those lists gives at most one finding, while effects are judged one
 * by one.
 */
#include "data/validate/economy.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/numtext.h"

namespace data::validate::economy {

namespace mw = model::world;

namespace {

template <class T, class Show>
std::string list(const std::vector<T>& values, Show show) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ", ";
        out += show(values[i]);
    }
    return out + "]";
}

std::string whole_list(const std::vector<std::uint32_t>& values) {
    return list(values, [](std::uint32_t v) { return std::to_string(v); });
}

std::string_view target_name(mw::UpgradeTarget target) {
    switch (target) {
        case mw::UpgradeTarget::Units: return "Units";
        case mw::UpgradeTarget::Towers: return "Towers";
        case mw::UpgradeTarget::Gate: return "Gate";
    }
    // Reached just by a value outside the enumerators, as the switch has no default.
    return "?";
}

constexpr mw::UpgradeTarget armory_targets[] = {mw::UpgradeTarget::Units};
constexpr mw::UpgradeTarget workshop_targets[] = {mw::UpgradeTarget::Towers, mw::UpgradeTarget::Gate};

}  // namespace

std::vector<Issue> line_issues(const std::string& path, const mw::UpgradeLine& line,
                               std::span<const mw::UpgradeTarget> allowed, std::uint32_t max_level) {
    std::vector<Issue> out;
    const std::size_t tiers = line.costs.size();

    // Rising is strict: 100, 200, 200 fails at the third tier. An empty list fails before the
    // loop.
    bool rising = !line.costs.empty();
    for (std::size_t i = 0; i < tiers && rising; ++i)
        rising = line.costs[i] != 0 && (i == 0 || line.costs[i] > line.costs[i - 1]);
    push(out, require(rising, path + ".costs", "needs rising costs above 0, has " + whole_list(line.costs)));

    // A list of the wrong length fails whatever it holds. Equal neighbours pass, so with a top
    // level of 3 or more, three tiers may have levels 2, 2, 3.
    bool levels_ok = line.levels.size() == tiers;
    for (std::size_t i = 0; i < line.levels.size() && levels_ok; ++i) {
        const std::uint32_t l = line.levels[i];
        levels_ok = l >= 1 && l <= max_level && (i == 0 || l >= line.levels[i - 1]);
    }
    push(out, require(levels_ok, path + ".levels",
                      "needs one level per tier, never falling, each from 1 to " + std::to_string(max_level) +
                          "; has " + whole_list(line.levels)));

    // A time of 0 passes; NaN and infinity do not.
    const auto not_negative = [](float s) { return std::isfinite(s) && s >= 0.0f; };
    const bool research_ok = line.research_s.size() == tiers &&
                             std::all_of(line.research_s.begin(), line.research_s.end(), not_negative);
    push(out, require(research_ok, path + ".research_s",
                      "needs one research time per tier, none negative; has " +
                          list(line.research_s, [](float s) { return core::numtext::debug_f32(s); })));

    push(out, require(!line.effects.empty(), path + ".effects", "needs at least one effect"));
    // A workshop line aimed at Units fails here, because workshop_targets lacks it.
    push(out, require(std::find(allowed.begin(), allowed.end(), line.target) != allowed.end(), path + ".target",
                      std::string(target_name(line.target)) + " cannot be upgraded in this shop"));
    // An empty list adds nothing here, having been reported above.
    for (std::size_t i = 0; i < line.effects.size(); ++i)
        push(out, positive(line.effects[i].per_tier, path + ".effects." + std::to_string(i)));
    return out;
}

std::vector<Issue> check(const model::GameData& data) {
    std::vector<Issue> out;
    const std::uint32_t top = data.max_level();
    for (const auto& [key, line] : data.upgrades.armory)
        append(out, line_issues("upgrades.armory." + key, line, armory_targets, top));
    for (const auto& [key, line] : data.upgrades.workshop)
        append(out, line_issues("upgrades.workshop." + key, line, workshop_targets, top));
    return out;
}

}  // namespace data::validate::economy
