/*
 * Wraps a freshly opened network link in the port the resource owns.
 */
#include "client/net/lobby_link.h"

namespace client::net {

LobbyLink LobbyLink::open(std::string url) {
    return LobbyLink{std::make_unique<ThreadPort>(netclient::lobby::LobbyLink::open(std::move(url)))};
}

}  // namespace client::net
