// The sound on the online road: the client with the sound's plugin in its
// slot, on the loopback device, searches through the test lobby; the found
// match chimes, and the mix of the next second is not silent.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/plugin.h"
#include "audio_helpers.h"
#include "client/audio/plugin.h"
#include "client/audio/sounds.h"
#include "client/load_game.h"
#include "client/net/lobby_view.h"
#include "client/net/resources.h"
#include "client/screens/play_online.h"
#include "client/windowless.h"
#include "logging/logging.h"
#include "netclient/lobby/test_lobby.h"
#include "sound_helpers.h"

namespace {

using namespace std::chrono_literals;

TEST(SoundOnTheOnlineRoad, TheFoundMatchChimesAudibly) {
    auto g = client::load_game(std::filesystem::path(VARNHOLT_FIXTURES) / "mini", {});
    ASSERT_TRUE(g) << g.error();
    test_lobby::TestLobby lobby;
    client::config::Launch launch;
    launch.lobby = lobby.url();
    launch.name = "Ada";

    engine::App app;
    client::Startup s;
    s.game = *g;
    s.launch = launch;
    // The windowless parts stay as they are except for the sound's slot, which gets the real
    // plugin on a loopback device. The test can then pull the mix itself through render().
    client::Assembly parts = client::windowless_parts();
    parts.plugins["AudioPlugin"] = [](engine::App& a) {
        a.add_plugin(client::audio::AudioPlugin{audio::DeviceOptions::loopback()});
    };
    client::assemble(app, std::move(s), parts);
    app.update();
    ASSERT_TRUE(app.world().resource<audio::Device>().loopback());
    // No art folder here: the chime's own tone stands in the catalog.
    app.world().insert_resource(sound_test::catalog_of(app, {"level_up"}));

    // The chime is recognised by a trace message, so the level has to be lowered before the match
    // is found.
    logging::set_level(logging::Level::trace);
    logging::Capture logs;
    // Runs frames until the condition holds, checking after each update, and returns false at the
    // limit. The short sleep gives the connection time to deliver between frames.
    auto frames_until = [&](const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            app.update();
            if (done()) return true;
            std::this_thread::sleep_for(4ms);
        }
        return false;
    };
    {
        // Outside a system there is no one to flush commands, so the queue is applied by hand. The
        // match state is reset first, because play_online then writes to the same LobbyView.
        auto& w = app.world();
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        client::screens::reset_for_match(w.resource_mut<client::net::MatchInfo>().get(),
                                         w.resource_mut<client::net::LobbyView>().get());
        client::screens::play_online(commands, nullptr, w.resource_mut<client::net::LobbyView>().get(), launch, *g,
                                     w.resource<client::net::ProfileStore>(), w.resource<engine::Time>().now());
        queue.apply(w);
    }
    ASSERT_TRUE(lobby.next_request());  // hello
    lobby.send_text(R"({"type":"welcome","heroes":["aldric"],"player":"0123456789abcdef0123456789abcdef"})");
    std::optional<protocol::lobby::ClientRequest> queued;
    // The client sends its next request only while frames run. Waiting 1 ms per try keeps the
    // updates going, where one long wait would block them.
    ASSERT_TRUE(frames_until([&] { return (queued = lobby.next_request(1ms)).has_value(); }, 5s));
    lobby.send_text(R"({"type":"queued"})");
    lobby.send_text(R"({"type":"found","seconds":10.0,"humans":1})");
    // The message says "flat", so the chime must be played without a position in the world.
    auto chimed = [&] {
        for (const auto& r : logs.at(logging::Level::trace, "client::audio"))
            if (r.message == "sound level_up flat") return true;
        return false;
    };
    ASSERT_TRUE(frames_until(chimed, 5s));
    logging::set_level(logging::Level::info);
    app.update();  // the sync starts the source

    std::vector<float> mixed;
    // 60 parts of 735 frames are 44100, one second at 44.1 kHz. An update after each part keeps
    // the app in step with the mix.
    for (int i = 0; i < 60; ++i) {
        auto part = app.world().resource_mut<audio::Device>()->render(735);
        mixed.insert(mixed.end(), part.begin(), part.end());
        app.update();
    }
    // Silence would give an rms of 0, so the small threshold asks only that something is heard.
    EXPECT_GT(audio_test::rms(mixed, 0, 0), 0.01);
}

}  // namespace
