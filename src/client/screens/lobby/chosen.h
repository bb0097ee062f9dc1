// The hero-select choice and its lock-in.
//
//   if (menu.chosen->hero) screens::lobby::lock(link, menu.chosen.get());
#pragma once

#include <optional>
#include <string>

#include "client/net/lobby_link.h"

namespace client::screens::lobby {

struct Chosen {
    std::optional<std::string> hero;
    bool locked = false;
    friend bool operator==(const Chosen&, const Chosen&) = default;
};

// A chosen hero not yet locked: sends "pick" with it when a link exists and
// marks the choice locked. Anything else does nothing.
void lock(net::LobbyLink* link, Chosen& chosen);

}  // namespace client::screens::lobby
