/*
 * Runs a whole bot match inside the test process and feeds it to a windowless app. Starting it
 * builds a session with two groups of archers facing each other, hosts it on a thread of its own
 * behind a loopback socket and connects one client to seat 0. From then on the pump is the one
 * reader of that client: it moves frames and events into the app and then updates the app, while
 * the sender passes commands out through the same client. On destruction the client leaves first,
 * which lets the host loop end, and then the thread is joined.
 */
#include "match_helpers.h"

#include "client/net/local.h"
#include "client/net/resources.h"

#include <gtest/gtest.h>

#include "battle_helpers.h"
#include "netcode/crypto.h"
#include "netclient/timeline/timeline.h"
#include "protocol/game.h"
#include "protocol/ticket.h"
#include "scene.h"
#include "server/host/host.h"
#include "server/net/net_server.h"

namespace battle_test {

using namespace std::chrono_literals;

sim::Vec2 home_point(std::uint8_t seat) {
    const auto& base = game().world->map().bases.at(seat);
    float x = base.wonder.x, y = base.wonder.y;
    for (auto p : base.spawn_pads) x += p.x, y += p.y;
    // The wonder counts as one more point beside the pads: with three pads the sums are divided by
    // four.
    const float n = static_cast<float>(base.spawn_pads.size() + 1);
    return {x / n, y / n};
}

std::unique_ptr<LoopbackMatch> LoopbackMatch::start(float speed, sim::Vec2 viewer_at) {
    constexpr std::uint64_t match_id = 43;
    auto data = server_test::default_data();
    data.rules.match.opening_hold_s = 0.0f;
    const auto& h = server_test::heroes();
    server::session::Lineup lineup{
        {{0, "Viewer", h[0], false}, {1, "Bot 1", h[1], true}, {2, "Bot 2", h[2], true}, {3, "Bot 3", h[3], true}},
        match_id,
        5};
    auto made = server::session::Session::create(data, lineup, 1);
    if (!made) {
        ADD_FAILURE() << made.error().message();
        return nullptr;
    }
    auto session = std::make_shared<server::session::Session>(*std::move(made));
    auto& m = session->match();
    // Lays out two rows of three, 1.5 apart and centred on the point in x: k = 4 gives x = 0, y =
    // 1.5. Seat 1 gets the same grid moved by 6 in y.
    for (int k = 0; k < 6; ++k) {
        const float x = static_cast<float>(k % 3) * 1.5f - 1.5f, y = static_cast<float>(k / 3) * 1.5f;
        server_test::place(m, 0, "wk_bowman", viewer_at + sim::Vec2{x, y});
        server_test::place(m, 1, "wk_bowman", viewer_at + sim::Vec2{x, 6.0f + y});
    }

    // The server and the seat token below must use the same key, or the server would refuse the
    // client. Port 0 lets the system pick a free port, so the token takes its address from the
    // bound server.
    const auto key = netcode::crypto::random_key();
    auto net = server::net::NetServer::bind(netcode::Address::v4(127, 0, 0, 1, 0), std::nullopt, key, 4);
    if (!net) {
        ADD_FAILURE() << net.error().message();
        return nullptr;
    }
    // The game's own connection timeout: a software renderer's first frames of
    // a battle, drawn beside other pictures, can keep the viewer silent for
    // longer than a shorter one.
    auto token = protocol::ticket::seat_token(
        {(*net)->address(), match_id, 0, 0x43, 120, client::net::local::token_timeout_s}, key);
    if (!token) {
        ADD_FAILURE() << token.error();
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot call it.
    auto out = std::unique_ptr<LoopbackMatch>(new LoopbackMatch);
    // Server ticks per real second, used to advance the timeline at the server's pace: 20 ticks at
    // double speed would give 40.
    out->rate_ = static_cast<double>(game().world->tick_rate()) * speed;
    // The match ends soon after the viewer leaves.
    const server::host::HostSettings settings{10s, 10s, 100ms, 200ms, speed};
    // The lambda keeps its own references to the net and the session, so both outlive this
    // function. The host moves the session's contents out on the new thread, so neither session
    // nor m may be touched here once the thread has started.
    auto shared_net = std::shared_ptr<server::net::NetServer>(std::move(*net));
    out->server_ = std::thread([shared_net, session, settings] {
        server::host::SteadyClock clock;
        (void)server::host::host(*shared_net, std::move(*session), settings, clock);
    });
    auto client = netclient::game::GameClient::connect(*token);
    // The server thread is already running at this point. The object is returned even without a
    // client, and its destructor joins the thread; pump() then only updates the app.
    if (!client) {
        ADD_FAILURE() << client.error().message();
        return out;
    }
    out->client_ = std::move(*client);
    return out;
}

LoopbackMatch::~LoopbackMatch() {
    // A few updates after the disconnect give its packets time to go out. Without them the host
    // would have to notice the silence by itself, and the join below would wait longer.
    if (client_) {
        client_->disconnect();
        for (int i = 0; i < 5; ++i) {
            (void)client_->update(0.01);
            std::this_thread::sleep_for(5ms);
        }
    }
    // Destroying a std::thread that is still joinable terminates the program, and joining one that
    // was never started throws.
    if (server_.joinable()) server_.join();
}

namespace {

// Holds a plain pointer and does not own the client, so it must not be used after the match is
// destroyed.
class Sender final : public client::net::GameConnection {
public:
    explicit Sender(netclient::game::GameClient* client) : client_(client) {}
    // Reports nothing received, because a second reader would take items away from the pump.
    netclient::game::GameResult<std::vector<netclient::game::Incoming>> update(double) override {
        return std::vector<netclient::game::Incoming>{};
    }
    netclient::game::GameResult<std::uint32_t> send(const sim::command::Command& command) override {
        return client_->send(command);
    }
    netclient::game::GameResult<std::monostate> report_loading(std::uint8_t) override { return std::monostate{}; }

private:
    netclient::game::GameClient* client_;
};

}  // namespace

std::unique_ptr<client::net::GameConnection> LoopbackMatch::sender() {
    return std::make_unique<Sender>(client_.get());
}

void LoopbackMatch::pump(engine::App& app, double dt) {
    if (client_) {
        auto items = client_->update(dt);
        if (!items) {
            ADD_FAILURE() << items.error().message();
        } else {
            auto timeline = app.world().resource_mut<netclient::timeline::Timeline>();
            for (auto& item : *items) {
                // The welcome is answered with full loading at once, which is why the sender's own
                // report_loading does nothing.
                if (std::holds_alternative<netclient::game::Incoming::Welcome>(item.value))
                    (void)client_->report_loading(100);
                if (auto* f = std::get_if<netclient::game::Incoming::Frame>(&item.value)) timeline->push(f->frame);
                // The match events, as the game link hands them to the app.
                if (auto* e = std::get_if<netclient::game::Incoming::Events>(&item.value))
                    if (auto messages = app.world().get_resource_mut<engine::Messages<client::net::GameEvent>>())
                        for (const auto& ev : e->events) messages.get().write({ev, e->tick});
            }
            // Runs after the new frames are pushed, so the head moves with the latest ones already
            // in the timeline. The step is rate_ × dt ticks.
            timeline->advance(rate_, dt);
        }
    }
    app.update();
}

}  // namespace battle_test
