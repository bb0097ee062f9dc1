/*
 * Polls the game link once per frame and turns what arrives into timeline frames, match facts,
 * event messages and state changes. MatchInfo carries the flow between the systems: entering
 * Connecting clears `joined`, a welcome sets it, and finish_connecting waits for it before moving
 * to InGame. A decided outcome stored by one poll chooses the screen when a later poll finds the
 * link lost.
 */
#include "client/net/net_plugin.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <variant>

#include "client/net/lobby.h"
#include "engine/schedule.h"
#include "engine/state.h"
#include "engine/system.h"
#include "logging/logging.h"

namespace client::net {

namespace {

using states::AppState;
namespace game = netclient::game;

constexpr const char* target = "client::net";

double seconds(engine::Duration d) { return std::chrono::duration<double>(d).count(); }

// Applies one welcome; the fingerprint only ever sets a notice.
void welcome(const protocol::game::Welcome& w, engine::ResMut<MatchInfo>& info, engine::ResMut<LobbyView>& view,
             engine::ResMut<view::ViewRotation>& rotation, engine::ResMut<Timeline>& timeline,
             const config::Game& g) {
    logging::info(target, "joined match " + std::to_string(w.match_id), {{"seat", static_cast<unsigned>(w.seat)}});
    if (w.fingerprint != g.fingerprint) view->notice = fingerprint_notice;
    MatchInfo& m = info.get();
    m.seat = w.seat;
    m.match_id = w.match_id;
    m.lineup = w.seats;
    m.rejoin = false;
    m.joined = true;
    // Edits a copy, so the resource is written once, through set_if_changed, with centre and turns
    // together. Without a world the old centre stays.
    view::ViewRotation turned = rotation.read();
    if (g.world) turned.centre = g.world->map().centre;
    turned.turns = turns_for(w.seat);
    rotation.set_if_changed(turned);
    // Drops the frames pushed before this welcome. Frames that follow it in the same poll are
    // pushed afterwards and stay.
    timeline->clear();
}

}  // namespace

// NaN is replaced first because every comparison with it is false, so the lower bound below would
// let it through. At 30 ticks per second, speed 2 gives 60, while speed 0 or a negative one gives
// 0.3.
double play_rate(std::uint32_t tick_rate, float speed) {
    double s = std::isnan(speed) ? 0.01 : static_cast<double>(speed);
    if (std::isinf(s) && s > 0) s = std::numeric_limits<float>::max();
    if (s < 0.01) s = 0.01;
    return static_cast<double>(tick_rate) * s;
}

// Seats 0, 1, 2, 3 give 0, 3, 2, 1 turns. The inner mask takes any byte (seat 5 counts as 1), and
// the outer one folds the 4 of seat 0 back to 0.
std::uint32_t turns_for(std::uint8_t seat) { return (4u - (seat & 3u)) & 3u; }

void NetPlugin::build(engine::App& app) {
    app.add_message<GameEvent>();
    app.init_resource<Timeline>();
    app.init_resource<MatchInfo>();
    app.init_resource<LobbyView>();
    // The run conditions matter for the two pumps, which take their link as a required resource.
    // advance_timeline takes its link as optional and so runs without one.
    app.add_systems(engine::Update,
                    engine::group(ENGINE_SYSTEM(pump_lobby).run_if(engine::resource_exists<LobbyLink>()),
                                  ENGINE_SYSTEM(pump_game).run_if(engine::resource_exists<GameLink>()),
                                  ENGINE_SYSTEM(advance_timeline),
                                  ENGINE_SYSTEM(finish_connecting).run_if(engine::in_state(AppState::Connecting))));
    app.add_systems(engine::OnEnter(AppState::Connecting), ENGINE_SYSTEM(begin_connecting));
}

void pump_game(engine::Commands commands, engine::ResMut<GameLink> link, engine::ResMut<Timeline> timeline,
               engine::ResMut<MatchInfo> info, engine::ResMut<LobbyView> view,
               engine::ResMut<view::ViewRotation> rotation, engine::MessageWriter<GameEvent> events,
               engine::Res<config::Game> g, engine::Res<config::Launch> launch,
               const engine::State<AppState>& state, engine::NextState<AppState>& next,
               engine::OptResMut<LobbyLink> lobby, engine::Res<ProfileStore> store, engine::Res<engine::Time> time) {
    const engine::Duration now = time->now();
    const double elapsed = seconds(now - link.read().last_poll);
    GameLink& l = link.get();
    l.last_poll = now;
    // A link without a connection is turned into a transport error, so it takes the same path as a
    // lost one. The elapsed time is never passed as negative.
    auto polled = l.connection ? l.connection->update(elapsed > 0 ? elapsed : 0.0)
                               : game::GameResult<std::vector<game::Incoming>>(core::unexpected(game::GameError{
                                     game::GameError::Transport{"no connection", true}}));
    if (!polled) {
        logging::warn(target, "game connection lost: " + polled.error().message());
        commands.remove_resource<GameLink>();
        AppState chosen = AppState::Menu;
        const AppState current = state.get();
        // Checked before the rejoin: once the match is decided, losing the server leads to the
        // results and not to another greeting of the lobby.
        if (info.read().outcome.decided) {
            chosen = AppState::Results;
        } else if (lobby && (current == AppState::Connecting || current == AppState::InGame)) {
            // Stays set until the next welcome clears it.
            info->rejoin = true;
            hello(lobby.get(), *launch, *g, *store);
            chosen = AppState::Connecting;
        } else {
            view->notice = lost_notice;
        }
        next.set(chosen);
        // `polled` holds an error here, so the loop below must not be reached.
        return;
    }

    for (game::Incoming& item : *polled) {
        if (auto* frame = std::get_if<game::Incoming::Frame>(&item.value)) {
            timeline->push(std::move(frame->frame));
        } else if (auto* ev = std::get_if<game::Incoming::Events>(&item.value)) {
            for (sim::event::Event& e : ev->events) {
                // The winner has to be read before the event is moved into its message.
                if (auto* done = std::get_if<sim::event::Event::MatchFinished>(&e.value))
                    info->outcome = Outcome::won_by(done->winner);
                events.write(GameEvent{std::move(e), ev->tick});
            }
        } else if (auto* loading = std::get_if<game::Incoming::Loading>(&item.value)) {
            // Built afresh and swapped in whole, so a seat absent from this message disappears. A
            // seat listed twice keeps its last percentage.
            std::map<std::uint8_t, std::uint8_t> seats;
            for (const auto& [seat, percent] : loading->seats) seats[seat] = percent;
            info->loading = std::move(seats);
        } else if (auto* kicked = std::get_if<game::Incoming::Kicked>(&item.value)) {
            view->notice = "The server closed the connection: " + kicked->reason;
            commands.remove_resource<GameLink>();
            next.set(AppState::Menu);
            // Items that came before the kick have been applied; the rest of this poll is dropped.
            return;
        } else if (auto* w = std::get_if<game::Incoming::Welcome>(&item.value)) {
            welcome(w->welcome, info, view, rotation, timeline, *g);
        }
    }
}

void advance_timeline(engine::ResMut<Timeline> timeline, engine::Res<config::Game> g, engine::OptRes<GameLink> link,
                      engine::Res<engine::Time> time) {
    // The clock keeps moving without a world or a link, at a tick rate of 1 and a speed of 1
    // respectively.
    const std::uint32_t rate = g->world ? g->world->tick_rate() : 1;
    timeline->advance(play_rate(rate, link ? link->speed : 1.0f), time->delta_secs());
}

void begin_connecting(engine::Commands commands, engine::ResMut<MatchInfo> info, engine::Res<engine::Time> time) {
    commands.insert_resource(Loading{time->now()});
    // A `joined` left over from an earlier match would let finish_connecting go on to InGame
    // before the new server's welcome. The test goes through read(), so `info` is opened for
    // writing only when there is something to clear.
    if (info.read().joined || !info.read().loading.empty()) {
        info->joined = false;
        info->loading.clear();
    }
}

void finish_connecting(engine::OptRes<Loading> loading, engine::Res<MatchInfo> info, engine::Res<engine::Time> time,
                       engine::NextState<AppState>& next) {
    // A welcome after 400 ms still waits until 1500 ms have passed. Without a Loading record there
    // is no minimum.
    if (loading && time->now() - loading->since < connecting_at_least) return;
    if (info->joined) next.set(AppState::InGame);
}

}  // namespace client::net
