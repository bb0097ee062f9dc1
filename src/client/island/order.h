// The ordering of the island's per-frame systems, kept as data like the
// battle's table. Most of its systems arrive with later modules; the island
// plugin registers the ones that exist and applies every constraint whose
// two ends are registered. "camera::steer" is the battle camera's steering,
// which the island shares.
#pragma once

#include <string_view>
#include <vector>

namespace client::island::order {

// `first` runs before `then`; names below client::island, except
// "camera::steer" (client::battle::camera::steer).
struct Order {
    std::string_view first;
    std::string_view then;
    bool operator==(const Order&) const = default;
};

struct Row {
    std::string_view system;
    bool in_game = true;  // runs only while in a match
};

// Every per-frame system of the island, registered or to come.
const std::vector<Row>& rows();
// Every constraint of the table.
const std::vector<Order>& orders();
// The qualified name of a table name.
std::string qualified(std::string_view name);

}  // namespace client::island::order
