// The battle's sound in a whole local match: the windowed client on the
// renderer's NOOP backend with the sound's plugin on the loopback device,
// the match server on its thread at a raised speed, the local seat played
// unattended. Once units fight, the mix is audible, the din rises, and no
// group ever holds more sounds than its limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

// The battle's headers name the renderer's types as `render::` from inside
// `client::`, so they come before the profile's, which opens `client::render`.
#include "client/audio/battle/battle.h"

#include "audio/plugin.h"
#include "audio_helpers.h"
#include "client/assembly.h"
#include "client/audio/catalog/catalog.h"
#include "client/audio/plugin.h"
#include "client/run.h"
#include "client/startup.h"
#include "client/states/app_state.h"
#include "render/plugin.h"
#include "sound_helpers.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(SoundOnTheLocalRoad, FightsAreHeardWithinTheBudgets) {
    auto started = client::start({"--data", (fs::path(VARNHOLT_FIXTURES) / "mini").string(), "--local", "--speed", "8"},
                                 [](std::string_view) -> std::optional<std::string> { return std::nullopt; }, std::nullopt);
    ASSERT_TRUE(started) << started.error().err;
    // The stand-in plays the local seat, as under an automation mode.
    started->launch.unattended = true;
    engine::App app;
    app.add_plugin(::render::RenderPlugin(::render::Backend::noop, 320, 180));
    client::Assembly parts = client::windowed_parts();
    parts.plugins["AudioPlugin"] = [](engine::App& a) {
        a.add_plugin(client::audio::AudioPlugin{audio::DeviceOptions::loopback()});
    };
    client::assemble(app, std::move(*started), parts);
    app.update();
    ASSERT_TRUE(app.world().resource<audio::Device>().loopback());
    // The interface sounds see the clicks of their frame.
    const auto order = app.schedule(engine::Update)->order();
    const auto click = std::find(order.begin(), order.end(), "client::battle::orders::click");
    const auto effects = std::find(order.begin(), order.end(), "client::audio::effects");
    ASSERT_NE(click, order.end());
    ASSERT_NE(effects, order.end());
    EXPECT_LT(click, effects);
    // No art folder here: a tone for every name and the din.
    std::vector<std::string> names(client::audio::catalog::builtin_names().begin(),
                                   client::audio::catalog::builtin_names().end());
    auto catalog = sound_test::catalog_of(app, names);
    catalog.din = sound_test::tone_in(app, 2.0);
    app.world().insert_resource(std::move(catalog));

    using client::audio::battle::Loudness;
    using client::states::AppState;
    std::vector<float> mixed;
    float din = 0;
    std::uint64_t fights = 0;
    bool within = true;
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < end && !(din > 0.05f && mixed.size() > 44100)) {
        app.update();
        auto part = app.world().resource_mut<audio::Device>()->render(441);
        const auto* state = app.world().get_resource<engine::State<AppState>>();
        if (!state || state->get() != AppState::InGame) continue;
        // The player looks where units fight.
        {
            const auto& scene = app.world().resource<client::battle::scene::Scene>();
            const auto& rotation = app.world().resource<client::view::ViewRotation>();
            for (const auto& u : scene.units)
                if (u.view.target) {
                    for (auto [cam] : app.world().query<client::battle::camera::RtsCamera>()) cam->focus = rotation.to_world(u.pos);
                    break;
                }
        }
        const Loudness& l = app.world().resource<Loudness>();
        for (std::size_t g = 0; g < client::audio::catalog::group_count; ++g)
            if (l.groups[g] > client::audio::battle::rule_of({static_cast<client::audio::catalog::Group::Value>(g)}).limit)
                within = false;
        fights = std::max(fights, l.combat);
        din = std::max(din, l.din);
        if (l.din > 0) mixed.insert(mixed.end(), part.begin(), part.end());
        std::this_thread::sleep_for(2ms);
    }
    RecordProperty("din", std::to_string(din));
    RecordProperty("most_combat", std::to_string(fights));
    EXPECT_GT(din, 0.0f);
    EXPECT_GT(fights, 0u);
    EXPECT_TRUE(within);
    ASSERT_FALSE(mixed.empty());
    EXPECT_GT(audio_test::rms(mixed, 0, 0) + audio_test::rms(mixed, 1, 0), 0.001);
}

}  // namespace
