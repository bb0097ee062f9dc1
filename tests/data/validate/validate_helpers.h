// A small game data set that the whole checker passes, plus makers of its
// parts, so a test changes one value and sees exactly the findings it
// expects.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "data/model/game_data.h"
#include "data/validate/issue.h"

namespace data::validate {

// Lets test failures show findings as text. Defined for tests only; any test
// file of the checker may rely on it by including this header.
inline void PrintTo(const Issue& issue, std::ostream* os) { *os << '"' << to_string(issue) << '"'; }

}  // namespace data::validate

namespace data::validate::test {

// Factions "north" and "south"; units "footman" (north, melee, level 1),
// "bowman" (south, ranged, level 2), and the neutral "guard" and "dragon";
// levels 1 and 2; one crown "fire" at level 1; 4 players; a 1000 m map with
// one den of 3 barbarians; one camp kind "bandits" of three guards; every
// unit a light infantry of role "infantry". No heroes, powers or looks.
model::GameData valid_data();

// A north foot soldier with one melee attack and sane stats.
model::unit::UnitDef unit(const std::string& name, const std::string& faction = "north");

model::unit::Attack melee_attack();
model::unit::Attack ranged_attack();

// A building of `hp` hit points, 10 % armour, without an attack.
model::world::Structure structure(const std::string& name);

model::progression::Level level(std::uint32_t xp, model::progression::Age age,
                                std::vector<model::progression::CarouselIsland> islands);

// One case of a table test: a change to the valid data and the exact
// findings the group under test then returns.
struct Case {
    std::string name;
    std::function<void(model::GameData&)> change;
    std::vector<Issue> expected;
};

// Runs every case through `check` on a fresh copy of the valid data.
void run_cases(const std::vector<Case>& cases,
               const std::function<std::vector<Issue>(const model::GameData&)>& check);

}  // namespace data::validate::test
