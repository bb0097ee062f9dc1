/*
 * Holds two constant tables, the island's per-frame systems and the pairs that must run in order,
 * and spells out their full names. Both tables are built on first use and returned by reference,
 * and their string views point at literals, so they stay valid.
 */
#include "client/island/order.h"

#include <string>

namespace client::island::order {

const std::vector<Row>& rows() {
    static const std::vector<Row> table{
        {"open_on_island"},        {"sky::sync_look", false}, {"curtain::draw"},       {"clouds::drift"},
        {"rims::bob"},             {"props::dress"},          {"scenery::ready_statues"}, {"looks::redress"},
        {"looks::gear"},           {"field::raise"},          {"move_avatars"},        {"place_labels"},
        {"select_on_arrival"},     {"pick"},                  {"hover"},               {"shroud::lift"},
        {"teleport::glow"},        {"teleport::follow"},
    };
    return table;
}

// Taken together, the pairs run move_avatars, teleport::follow, camera::steer and then
// curtain::draw, so the camera steers after the avatars have moved.
const std::vector<Order>& orders() {
    static const std::vector<Order> table{
        {"open_on_island", "camera::steer"},
        {"camera::steer", "curtain::draw"},
        {"camera::steer", "clouds::drift"},
        {"camera::steer", "rims::bob"},
        // The chain: picks and hover see this frame's avatars and selection.
        {"move_avatars", "place_labels"},
        {"place_labels", "select_on_arrival"},
        {"select_on_arrival", "pick"},
        {"pick", "hover"},
        {"move_avatars", "teleport::glow"},
        {"move_avatars", "teleport::follow"},
        {"teleport::follow", "camera::steer"},
    };
    return table;
}

// "pick" becomes "client::island::pick"; only the shared camera system lives elsewhere.
std::string qualified(std::string_view name) {
    if (name == "camera::steer") return "client::battle::camera::steer";
    return "client::island::" + std::string(name);
}

}  // namespace client::island::order
