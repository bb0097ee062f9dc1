// The sound's plugin: what it registers and in which order, the flat
// one-shots with their duck holds, the found-match chime and the listener.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "audio/plugin.h"
#include "client/audio/cues/cues.h"
#include "client/audio/ears.h"
#include "client/audio/march/tramp.h"
#include "client/audio/voices/spoken.h"
#include "client/audio/xp/sparkle.h"
#include "client/audio/order.h"
#include "client/audio/play.h"
#include "client/audio/plugin.h"
#include "client/net/lobby_view.h"
#include "client/net/resources.h"
#include "client/states/app_state.h"
#include "logging/logging.h"
#include "sound_helpers.h"

namespace {

namespace order = client::audio::order;
using client::states::AppState;

// An app with the sound's plugin on the loopback device and what its
// systems read.
void sound_app(engine::App& app) {
    // The profile and the starting state go in before the plugin, so both are there when its
    // systems first run.
    app.insert_resource(client::net::ProfileStore{});
    app.init_state(AppState::Menu);
    app.add_plugin(client::audio::AudioPlugin{::audio::DeviceOptions::loopback()});
}

// Lists the entities that carry an AudioPlayer at this moment. Tests compare its size before and
// after some frames, or look up the one entity it returns.
std::vector<engine::Entity> players(engine::World& w) {
    std::vector<engine::Entity> out;
    for (auto [e, p] : w.query<engine::Entity, const audio::AudioPlayer>()) out.push_back(e);
    return out;
}

TEST(AudioPlugin, RegistersItsSystemsInTheTablesOrder) {
    engine::App app;
    sound_app(app);
    ASSERT_TRUE(app.finish());
    const auto update = app.schedule(engine::Update)->order();
    std::map<std::string, std::size_t> at;
    // Maps each system name to its place in the run order, so a pair can be checked by comparing
    // two numbers.
    for (std::size_t i = 0; i < update.size(); ++i) at[update[i]] = i;
    for (const char* name : {"audio::found_chime", "audio::ears"}) EXPECT_TRUE(at.contains(order::qualified(name))) << name;
    const auto enter = app.schedule(engine::OnEnter(AppState::InGame))->order();
    for (const char* name : {"audio::cues::reset", "audio::voices::reset"})
        EXPECT_NE(std::find(enter.begin(), enter.end(), order::qualified(name)), enter.end()) << name;
    const auto startup = app.schedule(engine::Startup)->order();
    EXPECT_NE(std::find(startup.begin(), startup.end(), "client::audio::startup"), startup.end());

    for (const auto& o : order::all_orders()) {
        auto a = at.find(order::qualified(o.first)), b = at.find(order::qualified(o.then));
        // A pair counts only when both of its systems are in Update; a name the map lacks has no
        // position to compare.
        if (a == at.end() || b == at.end()) continue;
        EXPECT_LT(a->second, b->second) << o.first << " before " << o.then;
    }
    // Every name the plugin registers is in the table, once.
    std::vector<std::string_view> table;
    for (auto* list : {&order::on_enter_in_game(), &order::every_state(), &order::in_game_chain()})
        table.insert(table.end(), list->begin(), list->end());
    // A set drops repeats, so equal sizes prove that no name stands twice across the three lists.
    EXPECT_EQ(std::set<std::string_view>(table.begin(), table.end()).size(), table.size());
    // The check goes one way: a registered name must be in the table, but a table name that
    // nothing registers passes.
    for (const auto& name : client::audio::registered_systems())
        EXPECT_NE(std::find(table.begin(), table.end(), name), table.end()) << name;
    // The chain keeps its order between any two of its members.
    const auto all = order::all_orders();
    EXPECT_NE(std::find(all.begin(), all.end(), order::Order{"audio::battle::measure", "audio::ambience::calls"}),
              all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), order::Order{"battle::orders::click", "audio::effects"}), all.end());

    // The nine resources, the device first.
    auto& w = app.world();
    EXPECT_TRUE(w.has<audio::Device>());
    EXPECT_TRUE(w.has<client::audio::Sounds>() && w.has<client::audio::cues::Heard>() &&
                w.has<client::audio::ambience::Soundscape>() && w.has<client::audio::battle::Loudness>() &&
                w.has<client::audio::music::Director>() && w.has<client::audio::music::Duck>() &&
                w.has<client::audio::voices::Spoken>() && w.has<client::audio::march::Tramp>() &&
                w.has<client::audio::xp::Sparkle>());
}

TEST(AudioPlugin, EnteringABattleEmptiesTheMemories) {
    engine::App app;
    sound_app(app);
    // Runs start-up while the app is still in Menu, so the change to InGame below is a real
    // transition.
    app.update();
    {
        auto heard = app.world().resource_mut<client::audio::cues::Heard>();
        // Each memory gets a value other than its default; a field left at its default would pass
        // the checks below even if nothing had been reset.
        heard->hit_points[sim::ids::UnitId{3}] = 9;
        heard->last_mark = 2.0f;
        heard->draws = 4;
        app.world().resource_mut<client::audio::battle::Loudness>()->peak = 1.5f;
        app.world().resource_mut<client::audio::voices::Spoken>()->line = "voice_humans_move";
    }
    // This only requests the state. The next update makes the change and runs the systems for
    // entering InGame, where the resets are registered.
    app.world().resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
    app.update();
    const auto& heard = app.world().resource<client::audio::cues::Heard>();
    EXPECT_TRUE(heard.hit_points.empty());
    EXPECT_FALSE(heard.last_mark);
    EXPECT_EQ(heard.draws, 0u);
    EXPECT_EQ(app.world().resource<client::audio::battle::Loudness>(), client::audio::battle::Loudness{});
    EXPECT_FALSE(app.world().resource<client::audio::voices::Spoken>().line);
}

TEST(FlatOneShots, VolumeIsTheRequestTimesTheGainsTimesTheFlatFactor) {
    engine::App app;
    sound_app(app);
    app.update();
    // Catalog, profile and duck are handed to play_at as arguments, so the test sets every factor
    // of the volume itself except the flat one.
    const auto sounds = sound_test::catalog_of(app, {"click", "victory"});
    client::net::ProfileStore profile;
    profile.profile.volume = 1.0f;
    profile.profile.effects_volume = 0.5f;
    engine::CommandQueue queue;
    engine::Commands cmd(app.world(), queue);
    client::audio::music::Duck duck;
    // A played sound is logged at trace level, so the level is lowered before the capture. It goes
    // back to info after the calls, or later tests in the same process would run at trace.
    logging::set_level(logging::Level::trace);
    logging::Capture logs;
    client::audio::play_at(cmd, sounds, profile, {"click", 0, 0.32f}, duck, 1.0f);
    // A name the catalog lacks must neither spawn an entity nor log a trace line, which is why
    // both counts below are one after two calls.
    client::audio::play_at(cmd, sounds, profile, {"no_such_sound", 0, 1.0f}, duck, 1.0f);
    // The spawn is only queued through Commands; the entity is in the world once the queue has
    // been applied.
    queue.apply(app.world());
    logging::set_level(logging::Level::info);
    auto spawned = players(app.world());
    ASSERT_EQ(spawned.size(), 1u);
    const auto* settings = app.world().get<audio::PlaybackSettings>(spawned[0]);
    ASSERT_TRUE(settings);
    // The request 0.32 times volume 1.0 times effects 0.5 is 0.16, so 0.088 pins the flat factor
    // at 0.55.
    EXPECT_NEAR(settings->volume.linear, 0.088f, 1e-6f);
    EXPECT_EQ(settings->mode, audio::PlaybackMode::despawn);
    EXPECT_FALSE(settings->spatial);
    const auto lines = logs.at(logging::Level::trace, "client::audio");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "sound click flat");
    // The Sink is looked up after a frame has run with the new entity, and it must carry the same
    // volume as the settings.
    app.update();
    const auto* sink = app.world().get<audio::Sink>(spawned[0]);
    ASSERT_TRUE(sink);
    EXPECT_NEAR(sink->volume(), 0.088f, 1e-6f);
}

TEST(FlatOneShots, StingersHoldTheMusicDown) {
    engine::App app;
    sound_app(app);
    const auto sounds = sound_test::catalog_of(app, {"click", "victory", "quake"});
    client::net::ProfileStore profile;
    // This queue is not applied: the test reads only the duck, which play_at changes directly
    // through its argument.
    engine::CommandQueue queue;
    engine::Commands cmd(app.world(), queue);
    struct Case {
        const char* name;
        float until, now, want;
    };
    // A victory at 10 holds for 9, so the end moves from 3 to 19. A click has no hold and leaves
    // 3. The quake must not shorten a hold that already runs to 30. The dragon_roar is not in this
    // catalog, and 3 stays.
    for (const Case c : {Case{"victory", 3.0f, 10.0f, 19.0f}, Case{"click", 3.0f, 10.0f, 3.0f},
                         Case{"quake", 30.0f, 10.0f, 30.0f}, Case{"dragon_roar", 3.0f, 10.0f, 3.0f}}) {
        client::audio::music::Duck duck{c.until, 1.0f};
        client::audio::play_at(cmd, sounds, profile, {c.name, 0, 1.0f}, duck, c.now);
        EXPECT_FLOAT_EQ(duck.until, c.want) << c.name;
    }
    // The result is a length and not an end time: played at 10, boss_slain would hold until 13.5.
    EXPECT_EQ(client::audio::duck_hold("boss_slain"), 3.5f);
}

TEST(FoundChime, OncePerDistinctFoundInstant) {
    engine::App app;
    sound_app(app);
    app.insert_resource(client::net::LobbyView{});
    app.update();
    // The first update has run start-up by now, so this catalog replaces whatever Sounds the
    // plugin set up.
    app.world().insert_resource(sound_test::catalog_of(app, {"level_up"}));
    auto set_found = [&](std::optional<int> at) {
        auto lobby = app.world().resource_mut<client::net::LobbyView>();
        if (at) lobby->found = client::net::FoundView{engine::Duration{*at}, 10.0f, 1};
        else lobby->found.reset();
    };
    // Sets or clears the found match, runs the frames and returns how many more players there are.
    // The count is a net one: it relies on no earlier chime ending within those frames.
    auto chimes_after = [&](std::optional<int> at, int frames) {
        set_found(at);
        const auto before = players(app.world()).size();
        for (int i = 0; i < frames; ++i) app.update();
        return players(app.world()).size() - before;
    };
    EXPECT_EQ(chimes_after(std::nullopt, 2), 0u);
    EXPECT_EQ(chimes_after(5, 4), 1u);
    // A new instant chimes again although the view was never cleared between 5 and 6, and the
    // further frames with the same instant add nothing.
    EXPECT_EQ(chimes_after(6, 3), 1u);
    EXPECT_EQ(chimes_after(std::nullopt, 1), 0u);
    // Instant 6 has chimed before, but the frame without a found match made the system forget it,
    // so it counts as new.
    EXPECT_EQ(chimes_after(6, 2), 1u);
    // The level-up hold ducks the music.
    EXPECT_GT(app.world().resource<client::audio::music::Duck>().until, 0.0f);
}

TEST(Listener, FollowsTheOneCamerasFocusWithoutTurning) {
    engine::App app;
    sound_app(app);
    app.update();  // start-up spawns the listener
    auto listener = [&]() -> engine::Transform {
        for (auto [e, t] : app.world().query<engine::Entity, const engine::Transform>().with<client::audio::Ears>())
            return t;
        // An ASSERT cannot be used in a lambda that returns a value. The fallback equals the
        // transform expected at the start, so only this failure reveals a missing listener.
        ADD_FAILURE() << "no listener";
        return {};
    };
    // With no camera in the world the listener stays at the origin, unturned.
    EXPECT_EQ(listener(), engine::Transform{});
    std::size_t ears = 0;
    for (auto item : app.world().query<engine::Entity, const audio::SpatialListener>().with<client::audio::Ears>()) {
        (void)item;
        ++ears;
    }
    EXPECT_EQ(ears, 1u);

    client::battle::camera::RtsCamera cam;
    cam.focus = {12, 0, -30};
    const engine::Entity camera = app.world().spawn(cam);
    app.update();
    // The translation is the camera's focus itself, not the place the camera looks from; rotation
    // and scale keep their defaults.
    EXPECT_EQ(listener(), (engine::Transform{{12, 0, -30}, engine::Quat::identity(), {1, 1, 1}}));

    // Zoom and pitch: only the focus matters.
    {
        auto c = app.world().get_mut<client::battle::camera::RtsCamera>(camera);
        c->distance = 60;
        c->pitch = 1.2f;
        c->focus = {-4, 2, 8};
    }
    app.update();
    EXPECT_EQ(listener(), (engine::Transform{{-4, 2, 8}, engine::Quat::identity(), {1, 1, 1}}));

    // Two cameras: nothing moves.
    client::battle::camera::RtsCamera other;
    other.focus = {50, 0, 50};
    app.world().spawn(other);
    // The first camera's focus moves as well, so a listener that still followed either camera
    // would end at (1, 1, 1) or (50, 0, 50) instead of staying at the last focus.
    app.world().get_mut<client::battle::camera::RtsCamera>(camera)->focus = {1, 1, 1};
    app.update();
    EXPECT_EQ(listener().translation, (engine::Vec3{-4, 2, 8}));
}

}  // namespace
