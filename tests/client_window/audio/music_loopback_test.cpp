// The score heard on the loopback device: the menu's theme streamed from
// an art folder, and a whole local match moving from the prelude to the
// calm music once its opening and first 75 s are over.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// The battle's headers name the renderer's types as `render::` from inside
// `client::`, so they come before the profile's, which opens `client::render`.
#include "client/audio/music/director.h"

#include "audio/plugin.h"
#include "audio_helpers.h"
#include "client/assembly.h"
#include "client/audio/plugin.h"
#include "client/run.h"
#include "client/startup.h"
#include "logging/logging.h"
#include "render/plugin.h"
#include "sound_helpers.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using client::audio::mood::Mood;
using client::states::AppState;

TEST(MusicOnTheLoopback, TheMenuStreamsTheThemeAfterItsFadeIn) {
    audio_test::Folder folder("music_loopback");
    folder.write("audio/music/theme.wav", audio_test::wav(audio_test::tone(2.0, 0.5, 330.0, 2), 2));
    folder.write("audio/music/tracks.json",
                 R"({"tracks": {"theme": {"file": "music/theme.wav", "length_s": 2.0, "bar_s": 0.5, "looped": true}}})");
    audio_test::AudioApp a(folder.path, audio::DeviceOptions::loopback());
    client::net::ProfileStore profile;
    profile.profile.volume = 1;
    profile.profile.music_volume = 1;
    a.app.insert_resource(profile);
    a.app.insert_resource(client::net::MatchInfo{});
    a.app.insert_resource(sound_test::game());
    a.app.insert_resource(client::art::ArtRoot{folder.path});
    a.app.init_state(AppState::Menu);
    a.app.add_plugin(client::audio::AudioPlugin{audio::DeviceOptions::loopback()});
    a.app.update();
    ASSERT_TRUE(a.app.world().resource<client::audio::Sounds>().score.contains("theme"));
    // Wait for the stream's bytes before the clock runs.
    ASSERT_TRUE(a.pump([&] {
        for (auto [s] : a.app.world().query<const audio::Sink>()) return true;
        return false;
    }));
    const auto fading = a.play_for(0.5);
    const auto full = a.play_for(3.5);
    EXPECT_EQ(a.app.world().resource<client::audio::music::Director>().current, Mood::Theme);
    const double early = audio_test::rms(fading, 0), late = audio_test::rms(full, 0, 44100 * 3);
    RecordProperty("early_rms", std::to_string(early));
    RecordProperty("late_rms", std::to_string(late));
    // Full: the tone's 0.35 rms times the music's 0.45.
    EXPECT_NEAR(late, 0.3536 * 0.45, 0.02);
    EXPECT_LT(early, late / 2);
}

// What the director reads of a battle whose armies never meet: the bots
// would fight within the first 75 s, and this test is about the time.
void quiet(engine::ResMut<client::battle::scene::Scene> scene) {
    for (auto& u : scene->units) u.view.target.reset();
    if (scene->frame) scene->frame->structures = {};
}

TEST(MusicOnTheLoopback, ALocalMatchGoesFromThePreludeToTheCalm) {
    auto started = client::start({"--data", (fs::path(VARNHOLT_SOURCE_DIR) / "data").string(), "--local", "--speed", "8"},
                                 [](std::string_view) -> std::optional<std::string> { return std::nullopt; }, std::nullopt);
    ASSERT_TRUE(started) << started.error().err;
    started->launch.unattended = true;
    engine::App app;
    app.add_plugin(::render::RenderPlugin(::render::Backend::noop, 320, 180));
    client::Assembly parts = client::windowed_parts();
    parts.plugins["AudioPlugin"] = [](engine::App& a) {
        a.add_plugin(client::audio::AudioPlugin{audio::DeviceOptions::loopback()});
    };
    client::assemble(app, std::move(*started), parts);
    app.add_systems(engine::Update, ENGINE_SYSTEM(quiet)
                                        .after(ENGINE_SYSTEM(client::battle::scene::refresh))
                                        .before(ENGINE_SYSTEM(client::audio::music::direct)));
    app.update();
    // Every track of the playlists a calm match reaches, as tones.
    auto catalog = sound_test::catalog_of(app, {});
    for (const char* name : {"theme", "prelude", "adventure", "flow", "groves", "darkness", "clash", "storm"})
        catalog.score[name] = {sound_test::tone_in(app, 1.0), 32, 2, true};
    app.world().insert_resource(std::move(catalog));

    const auto old_level = logging::level();
    logging::set_level(logging::Level::debug);
    logging::Capture logs;
    std::vector<std::string> seen;
    const auto end = std::chrono::steady_clock::now() + 90s;
    while (std::chrono::steady_clock::now() < end) {
        app.update();
        (void)app.world().resource_mut<audio::Device>()->render(441);
        seen.clear();
        for (const auto& r : logs.at(logging::Level::debug, "client::audio"))
            if (r.message.starts_with("music: ")) seen.push_back(r.message.substr(7));
        const auto calm = std::find_if(seen.begin(), seen.end(), [](const std::string& s) { return s.starts_with("Calm"); });
        if (calm != seen.end()) break;
        std::this_thread::sleep_for(2ms);
    }
    logging::set_level(old_level);
    std::string all;
    for (const auto& s : seen) all += s + "; ";
    RecordProperty("moods", all);
    const auto at = [&](std::string_view prefix) {
        return std::find_if(seen.begin(), seen.end(), [&](const std::string& s) { return s.starts_with(prefix); });
    };
    ASSERT_NE(at("Prelude plays prelude"), seen.end()) << all;
    ASSERT_NE(at("Calm plays flow"), seen.end()) << all;
    EXPECT_LT(at("Prelude"), at("Calm")) << all;
    // The calm came after the opening and 75 s of the match.
    const auto& scene = app.world().resource<client::battle::scene::Scene>();
    const auto& g = app.world().resource<client::config::Game>();
    const double seconds = scene.time / std::max<double>(g.world->tick_rate(), 1) - g.world->data().rules.match.opening_hold_s;
    EXPECT_GE(seconds, 75.0);
}

}  // namespace
