// The hero-select choice and its lock-in.
//
//   if (menu.chosen->hero) screens::lobby::lock(link, menu.chosen.get(), view.get());
#pragma once

#include <optional>
#include <string>

#include "client/net/lobby_link.h"
#include "client/net/lobby_view.h"

namespace client::screens::lobby {

struct Chosen {
    std::optional<std::string> hero;
    bool locked = false;
    friend bool operator==(const Chosen&, const Chosen&) = default;
};

// The notice a lock-in leaves when the lobby never heard of the pick.
inline constexpr const char* pick_not_sent_notice = "Your hero pick could not be sent.";

// A chosen hero not yet locked: sends "pick" with it and marks the choice
// locked. The choice is locked even when the pick cannot be sent (no lobby
// link, or a link that has ended), so that the screen stays consistent;
// then a warning is logged and the player's notice says the pick was not
// sent, instead of the screen claiming a lock the lobby never got.
// Anything else does nothing.
void lock(net::LobbyLink* link, Chosen& chosen, net::LobbyView& view);

}  // namespace client::screens::lobby
