/*
 * Two constant tables describe when the screens' systems run and which must come before which.
 * steps() groups qualified system names by phase, and orders() pairs names that need a fixed
 * sequence, even across steps. The names are plain strings, so the compiler does not notice when a
 * renamed system no longer matches its entry.
 */
#include "client/screens/order.h"

namespace client::screens::order {

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. The numbers are labels, not positions: step 13 sits at index 7. A phase can appear more
// than once, as enter_connecting does in steps 7 and 16, so a search by phase must collect every
// match.
const std::vector<Step>& steps() {
    static const std::vector<Step> table{
        {5, When::startup, {"client::screens::ui_camera"}},
        {6, When::enter_menu, {"client::screens::home::menu", "client::screens::window::leave_match"}},
        {7, When::enter_connecting, {"client::screens::window::enter_match"}},
        {8, When::enter_results, {"client::screens::window::leave_match"}},
        {9,
         When::menu,
         {"client::screens::home::escape", "client::screens::home::pages", "client::screens::home::tabs",
          "client::screens::home::fit",
          "client::screens::modes::refresh", "client::screens::modes::notice", "client::screens::account::refresh",
          "client::screens::collection::refresh"}},
        {10,
         When::menu_or_paused,
         {"client::screens::settings::refresh", "client::screens::settings::sections",
          "client::screens::settings::listen"}},
        {11, When::always, {"client::screens::controls::scroll"}},
        {13, When::exit_in_game, {"client::screens::close_game_menu"}},
        {14, When::in_game, {"client::screens::pause::sync"}},
        {15, When::enter_hero_select, {"client::screens::lobby::hero_select"}},
        {16, When::enter_connecting, {"client::screens::lobby::connecting"}},
        {17, When::enter_in_game, {"client::screens::loading::show"}},
        {18, When::loading, {"client::screens::loading::measure", "client::screens::loading::bars"}},
        {19, When::enter_results, {"client::screens::results::show"}},
        {20, When::results, {"client::screens::results::switch"}},
        {21,
         When::hero_select,
         {"client::screens::lobby::lineup", "client::screens::lobby::chosen", "client::screens::lobby::auto_lock"}},
        {22,
         When::always,
         {"client::screens::press", "client::screens::lobby::loading_cards", "client::screens::lobby::live",
          "client::screens::controls::search_fill", "client::screens::lobby::rings", "client::screens::cards::stage",
          "client::screens::cards::unstage", "client::screens::watchdog", "client::screens::settings::end_capture"}},
    };
    return table;
}

// In these pairs a name is either always first or always last, so they cannot form a cycle. Check
// this when adding one: a pair that starts with settings::listen could close a loop. A pair may
// join different phases: end_capture runs always, while listen runs only in the menu or when
// paused.
const std::vector<Order>& orders() {
    // The settings systems also follow the battle's key handler, which the
    // battle plugin registers; that order is applied where both meet.
    static const std::vector<Order> table{
        {"client::screens::home::escape", "client::screens::settings::listen"},
        // A capture whose form was left ends before a key could complete it.
        {"client::screens::settings::end_capture", "client::screens::settings::listen"},
        {"client::battle::orders::keys", "client::screens::settings::refresh"},
        {"client::battle::orders::keys", "client::screens::settings::sections"},
        {"client::battle::orders::keys", "client::screens::settings::listen"},
    };
    return table;
}

}  // namespace client::screens::order
