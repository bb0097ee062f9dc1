// The screens plugin's registration, kept as data: which systems each step
// registers, where they run, and the orders between them. Many of the
// systems arrive with later modules (the match-flow screens, the settings
// form, the almanac); the plugin registers the ones that exist and applies
// every order whose two ends it registered. A module that brings a system
// adds it to the plugin's list of existing systems; the table stays.
#pragma once

#include <string_view>
#include <vector>

namespace client::screens::order {

// Where a step's systems run.
enum class When {
    startup,
    enter_menu,
    enter_hero_select,
    enter_connecting,
    enter_in_game,
    enter_results,
    exit_in_game,
    menu,            // every frame in Menu
    menu_or_paused,  // in Menu, or while the pause menu is open
    in_game,
    loading,  // in InGame while the loading progress exists
    results,
    hero_select,
    always,
};

struct Step {
    int number;
    When when;
    std::vector<std::string_view> systems;  // qualified names, as registered
};

// `first` runs before `then`.
struct Order {
    std::string_view first;
    std::string_view then;
};

const std::vector<Step>& steps();
const std::vector<Order>& orders();

}  // namespace client::screens::order
