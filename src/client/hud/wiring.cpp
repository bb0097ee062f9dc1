#include "client/hud/wiring.h"

namespace client::hud::wiring {

const std::vector<Row>& rows() {
    static const std::vector<Row> table{
        {When::every_frame, {"cursor::apply", "tooltip::show"}, {}},
        {When::enter_game,
         {"panels::build", "topbar::build", "minimap::build", "abilities::build", "selection::build", "shop::build",
          "alarms::reset", "notice::build", "conquest::build", "tale::build"},
         {}},
        {When::group_a,
         {"topbar::refresh", "abilities::refresh", "levelup::refresh", "tale::refresh", "panels::posture",
          "panels::alerts", "notice::show", "panels::banner", "island_chrome", "panels::debug", "panels::press",
          "abilities::press", "conquest::show", "conquest::fly"},
         // The herald flies in the frame it shows.
         {{"conquest::show", "conquest::fly"}}},
        {When::group_b,
         {"shop::refresh", "shop::progress", "shop::press", "selection::refresh", "selection::types", "crowns::slots",
          "selection::pick", "alarms::watch", "minimap::refresh", "minimap::steer", "minimap::command"},
         // A ping an alarm raises is painted in the same frame.
         {{"alarms::watch", "minimap::refresh"}}},
    };
    return table;
}

std::vector<Order> all_orders() {
    std::vector<Order> out;
    for (const Row& r : rows()) out.insert(out.end(), r.orders.begin(), r.orders.end());
    return out;
}

const std::vector<std::string_view>& menu_gated() {
    // The power keys and slots do nothing while the pause menu is open.
    static const std::vector<std::string_view> names{"abilities::press"};
    return names;
}

std::string qualified(std::string_view name) { return "client::hud::" + std::string(name); }

}  // namespace client::hud::wiring
