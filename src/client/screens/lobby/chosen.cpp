/*
 * Sends the chosen hero to the lobby and locks the choice; a repeated call returns early, so one
 * lock sends one pick at most.
 */
#include "client/screens/lobby/chosen.h"

#include "logging/logging.h"

namespace client::screens::lobby {

void lock(net::LobbyLink* link, Chosen& chosen, net::LobbyView& view) {
    if (!chosen.hero || chosen.locked) return;
    // A null link counts as not sent, just like a failed send.
    const bool sent =
        link && link->send(protocol::lobby::ClientRequest{protocol::lobby::ClientRequest::Pick{*chosen.hero}});
    chosen.locked = true;
    if (sent) return;
    logging::warn("client::screens::lobby", "hero pick not sent: no lobby connection", {{"hero", *chosen.hero}});
    view.notice = pick_not_sent_notice;
}

}  // namespace client::screens::lobby
