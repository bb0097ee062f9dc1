// The whole ordering of the battle's per-frame systems, kept as data. Most
// of its systems arrive with later modules; the battle plugin registers the
// ones that exist and applies every constraint whose two ends are
// registered, and the schedule test holds the sorted schedule to every such
// constraint. A module that brings a system adds it to the plugin's list;
// the table does not change.
#pragma once

#include <string_view>
#include <vector>

namespace client::battle::wiring {

// `first` runs before `then` (both are system names below client::battle,
// as "scene::refresh").
struct Order {
    std::string_view first;
    std::string_view then;
    bool operator==(const Order&) const = default;
};

struct Row {
    int number;
    std::vector<std::string_view> systems;  // every system the row registers
    std::vector<Order> orders;              // its chains and before/after constraints
};

// The update rows (every one runs only while in game).
const std::vector<Row>& update_rows();
// Every constraint of every row, in row order.
std::vector<Order> all_orders();
// The systems that also stop while the in-match menu is open.
const std::vector<std::string_view>& menu_gated();
// The qualified function name of a table name ("client::battle::" prefixed).
std::string qualified(std::string_view name);

}  // namespace client::battle::wiring
