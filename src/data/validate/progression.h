// Checks of the progression data: the unit carousel of each level, heroes
// with their cards and strongholds, and the small tests these share with the
// power checks.
//
//   for (const auto& [n, level] : data.levels)
//       validate::append(out, validate::progression::carousel(data, n, level));
//   validate::append(out, validate::progression::heroes(data));
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/model/game_data.h"
#include "data/validate/issue.h"

namespace data::validate::progression {

// Empty, or made only of Unicode white space (the text is read as UTF-8; a
// byte that is not valid UTF-8 counts as a visible character).
bool blank(std::string_view text);

// No text occurs twice.
bool distinct(std::span<const std::string_view> texts);

// "needs a name and an icon" at `path` when either is blank.
std::optional<Issue> named(std::string_view name, std::string_view icon, std::string path);

// "values out of range for this stronghold" at `path` when a value of the
// effect lies outside its kind's range (shares in (0, 1], armour points in
// (0, 100), a snare factor in (0, 1), ...). NaN is out of every range.
std::optional<Issue> fortification(const model::progression::Fortification& effect, std::string path);

// The carousel of one level: units offered at all and only once, known units
// and factions, no island fuller than its pedestals, every unit on an island
// of its own faction. Every issue is at "levels.<n>.islands".
std::vector<Issue> carousel(const model::GameData& data, std::uint32_t level_number,
                            const model::progression::Level& level);

// One light and one dark card at each level from 2 up, at
// "heroes.<key>.cards". A level number that is neither a level nor named by
// a card of this hero is passed over: gaps in the level numbers are reported
// by the level checks, and walking them could take billions of steps.
std::vector<Issue> card_levels(const model::GameData& data, std::string_view hero_key,
                               const model::progression::Hero& hero);

// Every hero in key order: its faction and powers exist, no power twice,
// every card's power, buffs and stronghold, then the light and dark cards.
std::vector<Issue> heroes(const model::GameData& data);

// Whether a hero (starter or card) or a unit (secondary power) uses the power.
bool power_used(const model::GameData& data, std::string_view power);

// The placement, duration and kind issues of one effect of a power aimed at
// `target`, in that order, all at `path`.
std::vector<Issue> effect(const model::GameData& data, model::progression::PowerTarget target,
                          const model::progression::Effect& effect, const std::string& path);

}  // namespace data::validate::progression
