// The whole registration of the sound's systems, kept as data: the resets
// on entering a battle, the systems of every state and the battle chain in
// their fixed order. Most systems arrive with later modules; the plugin
// registers those that exist and applies every constraint whose two ends
// are registered, and the schedule test holds the sorted schedule to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace client::audio::order {

// `first` runs before `then`; names are below client:: ("audio::ears",
// "battle::orders::click").
struct Order {
    std::string_view first;
    std::string_view then;
    bool operator==(const Order&) const = default;
};

// Systems run on entering InGame, in no order among themselves.
const std::vector<std::string_view>& on_enter_in_game();
// Systems of every application state.
const std::vector<std::string_view>& every_state();
// The battle chain, in its order (only while InGame).
const std::vector<std::string_view>& in_game_chain();
// Every constraint: the every-state orders, then each member of the chain
// before every later member.
std::vector<Order> all_orders();
// "client::" prefixed.
std::string qualified(std::string_view name);

}  // namespace client::audio::order
