// The HUD's per-frame and on-enter systems, kept as data. Most of them
// arrive with the panels' modules; the HUD plugin registers the ones that
// exist and applies every order whose two ends are registered, and the
// schedule test holds the sorted schedule to every such order. A module
// that brings a system adds it to the plugin's list; the table does not
// change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace client::hud::wiring {

// `first` runs before `then` (system names below client::hud, as
// "alarms::watch").
struct Order {
    std::string_view first;
    std::string_view then;
    bool operator==(const Order&) const = default;
};

enum class When : std::uint8_t {
    every_frame,  // in every state, no condition
    enter_game,   // once on entering the match, one unordered group
    group_a,      // every frame while in the match
    group_b,      // every frame while in the match
};

struct Row {
    When when;
    std::vector<std::string_view> systems;
    std::vector<Order> orders;
};

const std::vector<Row>& rows();
std::vector<Order> all_orders();
// The systems that also stop while the pause menu is open.
const std::vector<std::string_view>& menu_gated();
// "client::hud::" prefixed.
std::string qualified(std::string_view name);

}  // namespace client::hud::wiring
