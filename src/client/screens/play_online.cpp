#include "client/screens/play_online.h"

#include "client/net/lobby.h"

namespace client::screens {

void reset_for_match(net::MatchInfo& info, net::LobbyView& view) {
    info.lineup.clear();
    info.loading.clear();
    info.outcome = net::Outcome::undecided();
    info.rejoin = false;
    info.joined = false;
    info.seat = 0;
    view.notice.reset();
}

void play_online(engine::Commands& commands, net::LobbyLink* link, net::LobbyView& view,
                 const config::Launch& launch, const config::Game& game, const net::ProfileStore& store,
                 engine::Duration now) {
    view.queued_since = now;
    // A link whose thread has ended takes no more requests: the search would
    // show "searching" with nothing behind it, so it starts over on a new
    // link, as without one.
    if (link && net::hello(*link, launch, game, store)) {
        std::optional<float> after;
        if (store.profile.bot_fill_s) after = static_cast<float>(*store.profile.bot_fill_s);
        link->send(protocol::lobby::ClientRequest{protocol::lobby::ClientRequest::Queue{after}});
        return;
    }
    net::LobbyLink opened = net::LobbyLink::open(launch.lobby);
    net::hello(opened, launch, game, store);
    commands.insert_resource(std::move(opened));
}

}  // namespace client::screens
