// A copy of the battle tests' game with its data edited: a small island
// data set, a level without islands, seven levels.
#pragma once

#include <functional>
#include <memory>

#include "battle_helpers.h"
#include "data/model/game_data.h"
#include "sim/world.h"

namespace island_test {

inline client::config::Game edited(const std::function<void(data::model::GameData&)>& edit) {
    const auto& base = battle_test::game();
    data::model::GameData data = base.world->data();
    edit(data);
    client::config::Game g;
    g.kinds = base.kinds;
    g.world = std::make_shared<const sim::world::World>(std::move(data), base.world->map());
    return g;
}

// One level of two islands ("orcs" with two units, "elves" with one) and
// a second level without islands, on the default island record.
inline client::config::Game small() {
    return edited([](data::model::GameData& d) {
        auto one = d.levels.begin()->second;
        const std::string unit = one.islands.at(0).units.at(0);
        one.islands = {{"orcs", {unit, unit}}, {"elves", {unit}}};
        auto two = one;
        two.islands.clear();
        d.levels.clear();
        d.levels.emplace(1, one);
        d.levels.emplace(2, two);
    });
}

}  // namespace island_test
