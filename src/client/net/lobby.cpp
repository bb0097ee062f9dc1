/*
 * Drains the lobby link once per frame and applies its events in order to the lobby view, the
 * match info and the stored profile, requesting the matching application state along the way.
 * hello only introduces the client; the search request follows when the Welcome is handled. A
 * Connect opens the game link and leads into Connecting. Handlers look at resources through read()
 * and take mutable access only where they write, which keeps an update that alters nothing from
 * counting as a change.
 */
#include "client/net/lobby.h"

#include <string>
#include <variant>

#include "client/net/game_link.h"
#include "logging/logging.h"
#include "protocol/lobby/names.h"
#include "protocol/ticket.h"

namespace client::net {

namespace {

using states::AppState;
using Update = protocol::lobby::ClientUpdate;
using Request = protocol::lobby::ClientRequest;

constexpr const char* target = "client::net";

// Everything one frame's events need; the deferred commands and the state
// request are applied after the system.
struct Pump {
    // These refer to the parameters of pump_lobby, so a Pump must not outlive that call.
    engine::Commands& commands;
    engine::ResMut<LobbyLink>& link;
    engine::ResMut<LobbyView>& view;
    engine::ResMut<MatchInfo>& info;
    engine::ResMut<ProfileStore>& store;
    // The state when the frame's events began; a change requested by an earlier event of the same
    // batch does not show here.
    AppState state;
    engine::NextState<AppState>& next;
    engine::Duration now;

    void closed(const std::string& reason) {
        logging::warn(target, "lobby closed: " + reason);
        LobbyView& v = view.get();
        // The welcomed flag tells a lost connection from one that never came about. The link can
        // still be read because its removal is deferred.
        v.notice = (link.read().welcomed ? "Lost the connection to the lobby: " : "Could not reach the lobby: ") + reason;
        // Nothing is behind a search or a found match any more.
        v.queued_since.reset();
        v.found.reset();
        commands.remove_resource<LobbyLink>();
        // A match in progress is not interrupted by the loss of the lobby.
        if (state != AppState::InGame) next.set(AppState::Menu);
    }

    void queued() {
        // An existing start time is kept, so the search does not start over: queued at 10 s, found
        // at 40 s and requeued at 50 s, it still counts from 10 s. That works because Found leaves
        // queued_since alone.
        if (!view.read().queued_since) view->queued_since = now;
        if (view.read().found) view->found.reset();
        next.set_if_neq(AppState::Menu);
    }

    void operator()(const Update::Welcome& u) {
        link->welcomed = true;
        view->heroes = u.heroes;
        // A malformed id leaves the saved one in place, and the search below still goes ahead.
        if (!protocol::lobby::is_player_id(u.player)) {
            logging::warn(target, "ignoring a malformed player id from the lobby");
        } else if (store.read().profile.player != u.player) {
            store->profile.player = u.player;
            // Written out at once, and only when the id differs, so that hello can present the
            // same id on the next run.
            store.read().save();
        }
        // A client that is rejoining its match must not enter the queue for a new one.
        if (!info.read().rejoin) {
            const auto& fill = store.read().profile.bot_fill_s;
            std::optional<float> after;
            // Without a setting the request carries an empty optional, not zero seconds.
            if (fill) after = static_cast<float>(*fill);
            link->send(Request{Request::Queue{after}});
        }
    }
    void operator()(const Update::Refused& u) {
        view->notice = u.reason;
        next.set(AppState::Menu);
    }
    void operator()(const Update::Queued&) { queued(); }
    void operator()(const Update::Requeued&) { queued(); }
    void operator()(const Update::Left&) {
        if (view.read().queued_since) view->queued_since.reset();
        next.set_if_neq(AppState::Menu);
    }
    void operator()(const Update::Found& u) {
        LobbyView& v = view.get();
        v.found = FoundView{now, u.seconds, u.humans};
        v.accepted = 0;
        v.humans = u.humans;
        // The previous match's acceptance must not carry over to this one.
        v.accepted_self = false;
    }
    void operator()(const Update::Accepted& u) {
        view->accepted = u.accepted;
        view->humans = u.humans;
    }
    void operator()(const Update::Dropped&) {
        LobbyView& v = view.get();
        // Unlike Requeued, this ends the search, so the start time goes as well.
        v.queued_since.reset();
        v.found.reset();
        v.notice = dropped_notice;
        next.set(AppState::Menu);
    }
    void operator()(const Update::HeroSelect& u) {
        LobbyView& v = view.get();
        v.queued_since.reset();
        v.found.reset();
        v.hero_select = HeroSelectView{now, u.seconds, u.seat, u.lineup};
        next.set(AppState::HeroSelect);
    }
    void operator()(const Update::Picked& u) {
        // A pick outside hero selection is ignored, and a seat that is not in the lineup changes
        // nothing.
        if (!view.read().hero_select) return;
        for (auto& entry : view->hero_select->lineup) {
            if (entry.seat == u.seat) {
                entry.hero = u.hero;
                return;
            }
        }
    }
    void operator()(const Update::WaitingForServer&) { view->notice = waiting_notice; }
    void operator()(const Update::Connect& u) {
        MatchInfo& m = info.get();
        m.match_id = u.match_id;
        m.seat = u.seat;
        m.lineup = u.lineup;
        // Cleared for the new match, because the Ended handler writes an outcome only while none
        // is decided.
        m.outcome = Outcome::undecided();
        // The server text is not used: the token names the addresses.
        auto token = protocol::ticket::token_from_text(u.token);
        if (!token) return unreachable(token.error().message());
        auto opened = GameLink::open(*token, now);
        // On failure no GameLink is inserted and Connecting is not entered; the player returns to
        // the menu with the reason.
        if (!opened) return unreachable(opened.error());
        commands.insert_resource(std::move(*opened));
        next.set(AppState::Connecting);
    }
    void operator()(const Update::Ended& u) {
        // The id check discards a late result of an earlier match, and an outcome already decided
        // is not overwritten.
        if (u.match_id == info.read().match_id && !info.read().outcome.decided)
            info->outcome = Outcome::won_by(u.winner);
    }

    void unreachable(const std::string& why) {
        view->notice = "Could not reach the game server: " + why;
        next.set(AppState::Menu);
    }
};

}  // namespace

bool hello(LobbyLink& link, const config::Launch& launch, const config::Game& game, const ProfileStore& store) {
    return link.send(Request{Request::Hello{launch.name, store.profile.player, protocol::game::protocol_version,
                                    game.fingerprint}});
}

void pump_lobby(engine::Commands commands, engine::ResMut<LobbyLink> link, engine::ResMut<LobbyView> view,
                engine::ResMut<MatchInfo> info, engine::ResMut<ProfileStore> store,
                const engine::State<AppState>& state, engine::NextState<AppState>& next,
                engine::Res<engine::Time> time) {
    std::vector<netclient::lobby::LobbyEvent> events = link.get().poll();
    if (events.empty()) {
        // A lobby that never answers would leave the search running for ever.
        const auto& since = view.read().queued_since;
        // Checked only in frames without events, so an answer arriving right at the limit is still
        // handled. Once welcomed, a search may last as long as it needs.
        if (!link.read().welcomed && since && time->now() - *since >= welcome_within) {
            logging::warn(target, "the lobby did not answer");
            LobbyView& v = view.get();
            v.queued_since.reset();
            v.found.reset();
            v.notice = silent_notice;
            commands.remove_resource<LobbyLink>();
        }
        return;
    }
    Pump pump{commands, link, view, info, store, state.get(), next, time->now()};
    for (const auto& event : events) {
        if (const auto* closed = std::get_if<netclient::lobby::LobbyEvent::Closed>(&event.value)) {
            pump.closed(closed->reason);
            // Nothing follows a Closed.
            return;
        }
        // An event that is not Closed must hold an Update, or std::get throws. The visit needs a
        // Pump overload for every kind of update, so a new kind without a handler does not
        // compile.
        std::visit(pump, std::get<netclient::lobby::LobbyEvent::Update>(event.value).update.value);
    }
}

}  // namespace client::net
