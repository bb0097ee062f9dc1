// The windowless client on a hand-driven clock, with a game connection and a
// lobby port that play back what a test scripts and record what is sent.
#pragma once

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "client/config/game.h"
#include "client/config/launch.h"
#include "client/load_game.h"
#include "client/net/game_link.h"
#include "client/net/lobby_link.h"
#include "client/net/lobby_view.h"
#include "client/net/match_info.h"
#include "client/net/net_plugin.h"
#include "client/net/resources.h"
#include "client/states/app_state.h"
#include "client/windowless.h"
#include "engine/app.h"
#include "engine/state.h"
#include "engine/time.h"

namespace net_test {

using namespace std::chrono_literals;
using client::states::AppState;
namespace game = netclient::game;

// The build has to define the macro as the fixtures' folder.
inline const std::filesystem::path mini = std::filesystem::path(VARNHOLT_FIXTURES) / "mini";

// The mini fixture, loaded once.
inline const client::config::Game& mini_game() {
    // A function-local static: loaded at the first call and shared by all tests in the program. If
    // loading fails the exception leaves it uninitialised, so the calling test fails with the
    // loader's message and the next call tries again. Tests that need other data change a copy.
    static const client::config::Game g = [] {
        auto loaded = client::load_game(mini, {});
        if (!loaded) throw std::runtime_error(loaded.error());
        return *std::move(loaded);
    }();
    return g;
}

// Shared by the test and the scripted connection. The link owns the connection, but the test's own
// pointer keeps these records readable after the link has been removed.
struct GameScript {
    std::deque<game::GameResult<std::vector<game::Incoming>>> polls;  // one per update; empty: nothing arrives
    // Seconds, one entry for each update, also for those that find no scripted poll.
    std::vector<double> elapsed;
    std::vector<sim::command::Command> sent;
    std::vector<std::uint8_t> loading;
};

// Plays back and records through the shared script and keeps no state of its own.
class ScriptedGame final : public client::net::GameConnection {
public:
    explicit ScriptedGame(std::shared_ptr<GameScript> s) : s_(std::move(s)) {}
    game::GameResult<std::vector<game::Incoming>> update(double elapsed_s) override {
        s_->elapsed.push_back(elapsed_s);
        if (s_->polls.empty()) return std::vector<game::Incoming>{};
        // Moved out before the pop, which destroys the front element.
        auto next = std::move(s_->polls.front());
        s_->polls.pop_front();
        return next;
    }
    game::GameResult<std::uint32_t> send(const sim::command::Command& c) override {
        s_->sent.push_back(c);
        // Read after the push, so the first command gets 1, the second 2.
        return static_cast<std::uint32_t>(s_->sent.size());
    }
    game::GameResult<std::monostate> report_loading(std::uint8_t p) override {
        s_->loading.push_back(p);
        return std::monostate{};
    }

private:
    std::shared_ptr<GameScript> s_;
};

// Shared in the same way as the game script: the test fills pending and reads sent while the link
// owns the port.
struct LobbyScript {
    std::vector<netclient::lobby::LobbyEvent> pending;  // handed out by the next poll
    std::vector<protocol::lobby::ClientRequest> sent;
    bool ended = false;  // sends after the end go nowhere
};

class ScriptedLobby final : public client::net::LobbyPort {
public:
    explicit ScriptedLobby(std::shared_ptr<LobbyScript> s) : s_(std::move(s)) {}
    bool send(protocol::lobby::ClientRequest r) override {
        // A refused request is not recorded either, so sent holds just what was accepted.
        if (s_->ended) return false;
        s_->sent.push_back(std::move(r));
        return true;
    }
    // The exchange leaves an empty list behind, so an event is handed out once and a frame without
    // new events gets none.
    std::vector<netclient::lobby::LobbyEvent> poll() override { return std::exchange(s_->pending, {}); }

private:
    std::shared_ptr<LobbyScript> s_;
};

inline netclient::lobby::LobbyEvent update(protocol::lobby::ClientUpdate u) {
    return {netclient::lobby::LobbyEvent::Update{std::move(u)}};
}
inline netclient::lobby::LobbyEvent closed(std::string reason) {
    return {netclient::lobby::LobbyEvent::Closed{std::move(reason)}};
}

// Only the tick is set; the rest of the frame keeps its defaults, which is enough for tests that
// count frames or look at their ticks.
inline game::SharedFrame frame(std::uint64_t tick) {
    protocol::frame::Frame f;
    f.tick = tick;
    return std::make_shared<const protocol::frame::Frame>(std::move(f));
}

// What a poll of a connection that has ended returns.
inline auto lost_error() { return core::unexpected(game::GameError{game::GameError::Transport{"connection timed out", true}}); }

// The windowless client with the clock in the test's hand.
class Client {
public:
    // The order matters: building the app creates the Time resource, the manual clock then
    // replaces its source, and only after that does the first update run. Updating earlier would
    // let start-up read a clock the test does not control.
    explicit Client(client::config::Launch launch = {}, client::net::ProfileStore store = {}) {
        client::build_windowless(app, mini_game(), std::move(launch), std::move(store));
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.update();  // start-up and the menu
    }

    // One frame after the clock moved by `step`.
    void frame(engine::Duration step = 16ms) {
        // The clock moves first, so the update that follows sees the new time.
        clock.advance(step);
        app.update();
    }
    void enter(AppState s) {
        // Setting NextState only asks for the change; the frame after it carries it out. Entering
        // a state therefore also moves the clock by 16 ms.
        app.world().resource_mut<engine::NextState<AppState>>()->set(s);
        frame();
    }
    AppState state() { return app.world().resource<engine::State<AppState>>().get(); }
    engine::Duration now() { return app.world().resource<engine::Time>().now(); }

    // Inserts a fresh link and hands back its script. Nothing is polled until the next frame, so
    // polls can still be added after the call.
    std::shared_ptr<GameScript> link_game(float speed = 1.0f) {
        auto script = std::make_shared<GameScript>();
        client::net::GameLink link;
        link.connection = std::make_unique<ScriptedGame>(script);
        // Starts the link's time at the present; otherwise the first poll would also be given the
        // time before the link existed.
        link.last_poll = now();
        link.speed = speed;
        app.world().insert_resource(std::move(link));
        return script;
    }
    // The link's other fields keep their defaults, so a test that needs a lobby which has already
    // answered sets welcomed itself.
    std::shared_ptr<LobbyScript> link_lobby() {
        auto script = std::make_shared<LobbyScript>();
        app.world().insert_resource(client::net::LobbyLink{std::make_unique<ScriptedLobby>(script)});
        return script;
    }

    // The reference leads into the world; do not hold it over a frame that may remove the
    // resource.
    template <class T>
    const T& get() {
        return app.world().resource<T>();
    }
    // For changing a resource between frames; it must exist, so ask has() first where that is
    // uncertain.
    template <class T>
    T& edit() {
        return app.world().resource_mut<T>().get();
    }
    template <class T>
    bool has() {
        return app.world().has<T>();
    }

    engine::App app;
    engine::ManualSource clock;
};

}  // namespace net_test
