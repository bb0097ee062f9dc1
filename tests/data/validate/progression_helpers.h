// Builders for the tests of the hero, card, carousel, power, faction, camp,
// counter, look and economy checks. Findings are compared as their text form
// "path: message", which shows both halves in a failure.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "data/model/game_data.h"
#include "data/validate/issue.h"

namespace data::validate::ptest {

using Strings = std::vector<std::string>;

inline constexpr float inf = std::numeric_limits<float>::infinity();
inline constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The shared predicates' messages, without the value they end in.
inline const std::string above_0 = "must be a finite number above 0, is ";
inline const std::string not_negative = "must be a finite number, not negative, is ";

std::vector<std::string> texts(const std::vector<Issue>& issues);

struct Flags {
    bool neutral = false;
    bool summoned = false;
    bool raised = false;
};

model::unit::UnitDef unit(const std::string& faction, Flags flags = {});

model::progression::Faction faction(const std::string& name);

// A card with a name, one buff of +0.1 attack and a named gate stronghold of
// half the gate's hit points: every per-card check passes.
model::progression::Card card(std::uint32_t level, model::progression::Path path, const std::string& power);

model::progression::Hero hero(const std::string& faction, const std::string& starter,
                              std::vector<model::progression::Card> cards);

// A point power with one 5 m burn: every power check passes once used.
model::progression::Power power();

// Levels 1 to `count`, each without islands.
void add_levels(model::GameData& data, std::uint32_t count);

}  // namespace data::validate::ptest
