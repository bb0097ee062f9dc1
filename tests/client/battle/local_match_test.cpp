// A bot match over real loopback sockets, seen through the battle view
// without a window: the server's host loop on its own thread, the game
// client feeding the timeline, and the battle plugin's frames following it.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "battle_helpers.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
#include "netclient/game/game_client.h"
#include "netcode/crypto.h"
#include "protocol/game.h"
#include "protocol/ticket.h"
#include "scene.h"
#include "server/host/host.h"
#include "server/net/net_server.h"

namespace {

using namespace std::chrono_literals;
using client::states::AppState;

constexpr std::uint64_t match_id = 43;

TEST(LocalMatch, EveryUnitHasOneBodyWhereItStandsAndTheDeadLoseTheirsAtOnce) {
    auto data = server_test::default_data();
    data.rules.match.opening_hold_s = 0.0f;
    const auto& h = server_test::heroes();
    server::session::Lineup lineup{
        {{0, "Viewer", h[0], false}, {1, "Bot 1", h[1], true}, {2, "Bot 2", h[2], true}, {3, "Bot 3", h[3], true}},
        match_id,
        5};
    auto made = server::session::Session::create(data, lineup, 1);
    ASSERT_TRUE(made.has_value()) << made.error().message();
    auto session = *std::move(made);
    // A skirmish in the viewer's sight, so that units die within seconds.
    auto& m = session.match();
    const auto& wonder = server_test::structure_of(m.state(), sim::state::StructureKind::Wonder, 0);
    for (int k = 0; k < 6; ++k) {
        const float x = static_cast<float>(k % 3) * 1.5f;
        server_test::place(m, 0, "wk_bowman", wonder.position + sim::Vec2{x, 6.0f});
        server_test::place(m, 1, "wk_bowman", wonder.position + sim::Vec2{x, 9.0f + static_cast<float>(k / 3)});
    }

    const auto key = netcode::crypto::random_key();
    auto net = server::net::NetServer::bind(netcode::Address::v4(127, 0, 0, 1, 0), std::nullopt, key, 4);
    ASSERT_TRUE(net.has_value()) << net.error().message();
    netcode::token::Params p;
    p.create_time = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    p.expire_time = p.create_time + 120;
    p.protocol_id = protocol::game::protocol_id;
    p.timeout_s = 10;
    p.client_id = 0x43;
    p.addresses = {(*net)->address()};
    p.user_data = *protocol::ticket::Ticket::to_user_data(match_id, 0);
    auto token = netcode::token::generate(p, key);
    ASSERT_TRUE(token.has_value()) << token.error();

    // Twice real time; the match ends soon after the viewer leaves.
    constexpr float speed = 2.0f;
    const server::host::HostSettings settings{10s, 10s, 100ms, 200ms, speed};
    std::thread server_thread([&] {
        server::host::SteadyClock clock;
        (void)server::host::host(**net, std::move(session), settings, clock);
    });

    engine::App app;
    battle_test::battle_app(app, 0);
    app.insert_resource(netclient::timeline::Timeline{});
    app.update();
    battle_test::enter(app, AppState::InGame);

    auto client = netclient::game::GameClient::connect(*token);
    ASSERT_TRUE(client.has_value()) << client.error().message();
    const double rate = battle_test::game().world->tick_rate() * speed;
    const auto& rotation = app.world().resource<client::view::ViewRotation>();

    std::set<std::uint32_t> previous;
    std::size_t frames_with_units = 0, departures = 0;
    auto last = std::chrono::steady_clock::now();
    const auto until = last + 8s;
    while (std::chrono::steady_clock::now() < until && departures < 3) {
        std::this_thread::sleep_for(20ms);
        const auto now = std::chrono::steady_clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        auto items = (*client)->update(dt);
        ASSERT_TRUE(items.has_value()) << items.error().message();
        auto timeline = app.world().resource_mut<netclient::timeline::Timeline>();
        for (auto& item : *items) {
            if (std::holds_alternative<netclient::game::Incoming::Welcome>(item.value))
                ASSERT_TRUE((*client)->report_loading(100).has_value());
            if (auto* f = std::get_if<netclient::game::Incoming::Frame>(&item.value)) timeline->push(f->frame);
        }
        timeline->advance(rate, dt);
        app.update();

        // Every unit of the scene has exactly one body, standing where the unit is.
        const auto& scene = app.world().resource<client::battle::scene::Scene>();
        std::map<std::uint32_t, engine::Vec3> bodies;
        for (auto [b, tf] : app.world().query<const client::battle::units::UnitBody, const engine::Transform>()) {
            EXPECT_FALSE(bodies.contains(b.unit.value)) << "two bodies for unit " << b.unit.value;
            bodies[b.unit.value] = tf.translation;
        }
        ASSERT_EQ(bodies.size(), scene.units.size());
        std::set<std::uint32_t> present;
        for (const auto& u : scene.units) {
            present.insert(u.id.value);
            auto it = bodies.find(u.id.value);
            ASSERT_NE(it, bodies.end()) << "no body for unit " << u.id.value;
            const auto at = rotation.to_world(u.pos);
            EXPECT_NEAR(it->second.x, at.x, 1e-3);
            EXPECT_NEAR(it->second.z, at.z, 1e-3);
        }
        // A unit that left the scene this frame has no body any more.
        for (auto id : previous)
            if (!present.contains(id)) {
                ++departures;
                EXPECT_FALSE(bodies.contains(id));
            }
        if (!scene.units.empty()) ++frames_with_units;
        previous = std::move(present);
    }
    (*client)->disconnect();
    for (int i = 0; i < 5; ++i) {
        (void)(*client)->update(0.01);
        std::this_thread::sleep_for(5ms);
    }
    server_thread.join();
    EXPECT_GT(frames_with_units, 10u);
    EXPECT_GT(departures, 0u);
}

}  // namespace
