// A bot match over real loopback sockets for the battle view's tests: the
// match server's host loop on a thread of its own, the viewer's game client
// on seat 0 beside three bots, and a pump that moves the frames into the
// app's timeline once per rendered frame.
#pragma once

#include <chrono>
#include <memory>
#include <thread>

#include "engine/engine.h"
#include "client/net/game_link.h"
#include "netclient/game/game_client.h"
#include "sim/vec2.h"

namespace battle_test {

class LoopbackMatch {
public:
    // Starts the server at `speed` × real time with six archers of seat 0
    // around `viewer_at` (a match point) and six of seat 1 a few metres north.
    static std::unique_ptr<LoopbackMatch> start(float speed, sim::Vec2 viewer_at);
    ~LoopbackMatch();

    // Reads the network for `dt` seconds and feeds the app's timeline
    // (which must exist), advancing its head; then runs one app frame.
    void pump(engine::App& app, double dt);
    // A connection for a game link that sends through the viewer's client;
    // the pump keeps reading the network. Valid while the match lives.
    std::unique_ptr<client::net::GameConnection> sender();

private:
    LoopbackMatch() = default;
    std::unique_ptr<netclient::game::GameClient> client_;
    std::thread server_;
    double rate_ = 1;
};

// The match point of the local seat's home view (the mean of its pillars and wonder).
sim::Vec2 home_point(std::uint8_t seat);

}  // namespace battle_test
