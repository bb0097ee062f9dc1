#include "client/screens/lobby/chosen.h"

namespace client::screens::lobby {

void lock(net::LobbyLink* link, Chosen& chosen) {
    if (!chosen.hero || chosen.locked) return;
    if (link) link->send(protocol::lobby::ClientRequest{protocol::lobby::ClientRequest::Pick{*chosen.hero}});
    chosen.locked = true;
}

}  // namespace client::screens::lobby
