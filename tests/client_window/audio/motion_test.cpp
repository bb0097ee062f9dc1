// The march, the orb hums, the avatar's footsteps and the experience
// shimmer in a battle whose clock the test drives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "client/audio/march/march.h"
#include "client/audio/motion/motion.h"
#include "client/audio/plugin.h"
#include "client/audio/xp/xp.h"
#include "client/states/app_state.h"
#include "sound_helpers.h"

namespace {

using client::audio::march::Tramp;
using client::audio::xp::Full;
using client::audio::xp::Sparkle;
using client::battle::camera::RtsCamera;
using client::states::AppState;

// An app with the whole audio plugin on the loopback device and a scene the test fills by hand. A
// test calls `start` first, then changes the scene or the camera and calls `step`, since nothing
// reacts until a frame runs.
struct Motion : ::testing::Test {
    engine::App app;
    sound_test::Labelled catalog;
    std::shared_ptr<engine::Duration> clock = std::make_shared<engine::Duration>(0);
    // Kept so that a test can switch `on_island` during the battle.
    engine::Entity camera;

    // `loops`: the catalog has the march, travel and experience loops.
    void start(bool loops) {
        client::net::ProfileStore profile;
        profile.profile.volume = 1;
        profile.profile.effects_volume = 1;
        app.insert_resource(profile);
        app.insert_resource(client::net::MatchInfo{});
        app.insert_resource(sound_test::game());
        app.insert_resource(client::view::ViewRotation{});
        // A scene put in before `start` is kept, so a test can decide what the battle's first
        // frame sees.
        if (!app.world().has<client::battle::scene::Scene>()) app.insert_resource(client::battle::scene::Scene{});
        app.world().resource_mut<engine::Time>()->set_source([c = clock] { return *c; });
        // Begins outside the battle, so that the change to InGame further down is a real entry,
        // made when the sounds are in place.
        app.init_state(AppState::Menu);
        app.add_plugin(client::audio::AudioPlugin{::audio::DeviceOptions::loopback()});
        app.update();
        catalog = sound_test::labelled(app, {"step", "xp_full"}, 1);
        if (loops) {
            for (const char* name : {"march", "travel", "xp"}) {
                // Each loop gets a tone of its own; the label is found by sound id, so a shared
                // tone could not be told apart.
                auto h = sound_test::tone_in(app, 1.0);
                catalog.labels[h.id()] = {name, 0};
                if (std::string(name) == "march") catalog.sounds.march = h;
                else if (std::string(name) == "travel") catalog.sounds.travel = h;
                else catalog.sounds.xp = h;
            }
        }
        // Must come before the battle is entered, as the loops start there from these handles.
        app.world().insert_resource(catalog.sounds);
        RtsCamera cam;
        cam.focus = {0, 0, 0};
        camera = app.world().spawn(cam);
        app.world().resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
        step(0.016);
        step(0.016);
    }
    std::vector<sound_test::Played> step(double seconds) {
        *clock += std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds));
        app.update();
        return sound_test::take_played(app.world(), catalog);
    }
    // Replaces all units with `count` moving ones at one spot. The default spot is in view of a
    // camera focused on the origin; {400, 110} is not.
    void walkers(std::size_t count, sim::Vec2 at = {110, 110}) {
        auto scene = app.world().resource_mut<client::battle::scene::Scene>();
        // The ids start at 1 on every call, so units left from an earlier call would share them.
        scene->units.clear();
        for (std::size_t i = 0; i < count; ++i) {
            client::battle::scene::SceneUnit u;
            u.id = sim::ids::UnitId{static_cast<std::uint32_t>(i + 1)};
            u.pos = at;
            // Any speed above zero will do: a unit that stands still is not counted.
            u.speed = 0.05f;
            scene->units.push_back(u);
        }
    }
    float tramp() { return app.world().resource<Tramp>().level; }
    // Counts the players that exist now, not those started in the last frame. Sounds without a
    // label are passed over.
    std::size_t count_of(const char* name) {
        std::size_t n = 0;
        for (auto [e, p] : app.world().query<engine::Entity, const audio::AudioPlayer>())
            if (auto it = catalog.labels.find(p.sound.id()); it != catalog.labels.end() && it->second.first == name) ++n;
        return n;
    }
};

TEST_F(Motion, MarchTargetsAndView) {
    EXPECT_FLOAT_EQ(client::audio::march::target_of(14), 1.0f);
    // The target is sqrt(n / 14), capped at 1: three walkers give sqrt(3 / 14) = 0.463, fourteen
    // or more give 1.
    EXPECT_NEAR(client::audio::march::target_of(3), 0.46f, 0.005f);
    EXPECT_FLOAT_EQ(client::audio::march::target_of(30), 1.0f);
    EXPECT_FLOAT_EQ(client::audio::march::target_of(0), 0.0f);
    RtsCamera cam;  // 36 m at 52 degrees, 35 degrees of view
    // Half the height of the view at the focus: tan(17.5°) × 36 m is about 11.35 m. At 16:9 the
    // half width is about 20.2 m, and a margin of 6 m is added, so the edge lies near 26.2 m.
    const float h = std::tan(cam.fov / 2) * cam.distance;
    EXPECT_TRUE(client::audio::march::in_view(cam, {h * 16 / 9 + 5.9f, 0, 0}));
    EXPECT_FALSE(client::audio::march::in_view(cam, {h * 16 / 9 + 6.1f, 0, 0}));
    // The camera looks down at a slant, so along the ground the half height stretches to 11.35 /
    // sin(52°), about 14.4 m, plus the same 6 m. One check is made beyond the focus and one before
    // it, for both signs of z.
    EXPECT_TRUE(client::audio::march::in_view(cam, {0, 0, -(h / std::sin(cam.pitch) + 5.9f)}));
    EXPECT_FALSE(client::audio::march::in_view(cam, {0, 0, h / std::sin(cam.pitch) + 6.1f}));
}

TEST_F(Motion, TheMarchFollowsTheWalkersAndFadesOnTheIsland) {
    start(true);
    ASSERT_EQ(count_of("march"), 1u);
    walkers(3);
    for (int i = 0; i < 100; ++i) step(0.1);  // 10 s: settled
    EXPECT_NEAR(tramp(), std::sqrt(3.0f / 14.0f), 0.01f);
    walkers(14);
    step(0.8);  // one time constant
    // After one time constant 1 − 1/e, or 63 %, of the way is covered: 0.463 + 0.537 × 0.632 is
    // about 0.80. It is a single frame of 0.8 s, so the smoothing must follow the time gone and
    // not the number of frames.
    EXPECT_NEAR(tramp(), std::sqrt(3.0f / 14.0f) + (1 - std::sqrt(3.0f / 14.0f)) * (1 - std::exp(-1.0f)), 0.01f);
    for (int i = 0; i < 100; ++i) step(0.1);
    EXPECT_NEAR(tramp(), 1.0f, 0.01f);
    for (auto [sink] : app.world().query<const audio::Sink>().with<client::audio::march::March>())
        EXPECT_NEAR(sink.volume(), 0.35f * tramp(), 1e-5f);
    // Standing still or far out of view counts for nothing.
    walkers(14, {400, 110});
    step(0.8);
    // The target is now 0, so one time constant leaves 1/e of the full level, about 0.37.
    EXPECT_NEAR(tramp(), std::exp(-1.0f), 0.01f);
    walkers(14);
    // Back to full, so that the fall on the island can be checked against the same 1/e.
    for (int i = 0; i < 100; ++i) step(0.1);
    // The walkers are still in view of the focus; the island alone sets the target to 0.
    app.world().get_mut<RtsCamera>(camera)->on_island = true;
    step(0.8);
    EXPECT_NEAR(tramp(), std::exp(-1.0f), 0.01f);
}

TEST_F(Motion, NoLoopFilesSpawnNothingButTheLevelsMove) {
    start(false);
    walkers(14);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(step(0.1).empty());
    // One second at a time constant of 0.8 s gives 1 − e^(−1.25), about 0.71. The level is worked
    // out even with no loop to play it.
    EXPECT_GT(tramp(), 0.5f);
    EXPECT_EQ(count_of("march") + count_of("xp"), 0u);
    std::size_t sinks = 0;
    // Counts every player, labelled or not. The cast to void keeps the compiler from warning about
    // an unused variable.
    for (auto item : app.world().query<const audio::AudioPlayer>()) (void)item, ++sinks;
    EXPECT_EQ(sinks, 0u);
}

TEST_F(Motion, AvatarStepsOnlyOnTheIslandAndNotAcrossATeleport) {
    start(true);
    const auto avatar = app.world().spawn(client::island::Avatar{0}, engine::Transform{});
    // Moves the avatar `dx` along x before each frame and returns how many footsteps were heard.
    // The distance carried towards the next step lives in the app, so it goes on from one call to
    // the next.
    auto walk = [&](float dx, int frames) {
        std::size_t played = 0;
        for (int i = 0; i < frames; ++i) {
            app.world().get_mut<engine::Transform>(avatar)->translation.x += dx;
            for (const auto& p : step(0.016)) played += p.name == "step";
        }
        return played;
    };
    // Lets a frame see the avatar where it stands before it first moves.
    step(0.016);
    // On the battlefield the avatar walks silently.
    EXPECT_EQ(walk(0.35f, 4), 0u);
    app.world().get_mut<RtsCamera>(camera)->on_island = true;
    step(0.016);
    // 1.4 m walked before; 0.9 spent on a silent step leaves 0.5. Start anew
    // with a teleport, then 2.8 m in steps of 0.35 m: three steps.
    EXPECT_EQ(walk(5.0f, 1), 0u);
    // 8 × 0.35 = 2.8 m holds three strides of 0.9 m and leaves 0.1 m over.
    EXPECT_EQ(walk(0.35f, 8), 3u);
    // About 0.1 m carried: 0.6 m more is not a step, 0.85 m is.
    EXPECT_EQ(walk(0.2f, 3), 0u);
    // The total is now 0.95 m, past the stride.
    EXPECT_EQ(walk(0.25f, 1), 1u);
    for (auto [p, s] : app.world().query<const audio::AudioPlayer, const audio::PlaybackSettings>())
        if (catalog.labels.at(p.sound.id()).first == "step") {
            EXPECT_TRUE(s.spatial);
            EXPECT_FLOAT_EQ(s.spatial_scale, 0.11f);
        }
}

TEST_F(Motion, AnOrbOfATowerHumsUntilItsMissileGoes) {
    start(true);
    using client::battle::missiles::Missile;
    using data::model::world::ShotKind;
    Missile orb;
    orb.kind = ShotKind::Orb;
    orb.from_tower = true;
    // The two copies differ from the tower's orb in one field each: who shot it, and its kind.
    // Either difference is enough to keep a missile silent.
    Missile unit_orb = orb;
    unit_orb.from_tower = false;
    Missile arrow = orb;
    arrow.kind = ShotKind::Arrow;
    const auto a = app.world().spawn(orb, engine::Transform::from_translation({5, 1, 5}));
    app.world().spawn(unit_orb, engine::Transform{});
    app.world().spawn(arrow, engine::Transform{});
    step(0.016);
    // One hum for three missiles.
    ASSERT_EQ(count_of("travel"), 1u);
    engine::Entity hum;
    for (auto [e, parent] : app.world().query<engine::Entity, const engine::Parent>().with<client::audio::motion::Hum>()) {
        // The hum is a child of the missile's entity, which is how it moves along with it.
        EXPECT_EQ(parent.entity, a);
        hum = e;
    }
    step(0.016);
    EXPECT_EQ(count_of("travel"), 1u);  // started once
    // The hum follows the missile in the world.
    EXPECT_EQ(app.world().get<engine::GlobalTransform>(hum)->translation, (engine::Vec3{5, 1, 5}));
    // The missile lands: its entity stays a moment, the component goes.
    app.world().remove<Missile>(a);
    step(0.016);
    step(0.016);
    EXPECT_EQ(count_of("travel"), 0u);
    // The clean-up removes the hum and leaves its parent alone.
    EXPECT_TRUE(app.world().alive(a));
}

// Adds to the battle fixture a way to set the local player's experience, gain and level.
struct Shimmer : Motion {
    // Writes straight into the scene's frame, making one if there is none yet. It takes effect at
    // the next `step`. With `battle` false the match is put back in its opening, where the shimmer
    // is silent.
    void own(float xp, float rate, std::uint32_t level = 1, bool battle = true) {
        auto scene = app.world().resource_mut<client::battle::scene::Scene>();
        if (!scene->frame) scene->frame.emplace();
        scene->frame->own.level = level;
        scene->frame->own.xp = xp;
        scene->frame->own.xp_rate = rate;
        if (battle) scene->frame->phase.value = sim::state::Phase::Battle{};
        else scene->frame->phase.value = sim::state::Phase::Opening{};
    }
    float next_xp() {
        return static_cast<float>(sound_test::game().world->data().levels.at(2).xp_required);
    }
};

// Calls `read` on a scene of its own, so no app is started and no smoothing comes in between.
TEST_F(Shimmer, TargetsFromTheRateAndSilenceWhenFull) {
    const auto& data = sound_test::game().world->data();
    const float pool = data.rules.centre_xp.pool_per_second;
    client::battle::scene::Scene scene;
    scene.frame.emplace();
    scene.frame->phase.value = sim::state::Phase::Battle{};
    const float next = static_cast<float>(data.levels.at(2).xp_required);
    struct Case {
        const char* what;
        float xp, rate;
        bool battle;
        float target;
        // Empty means undecided, which differs from `false`: at the highest level there is no next
        // amount to compare with.
        std::optional<bool> full;
    };
    // Any gain at all starts from 0.6, so even a hundredth of the pool gives 0.612, while no gain
    // gives 0. The opening and a full crystal silence the shimmer although the rate is above zero.
    for (const Case& c : {Case{"three times the pool", 0, 3 * pool, true, 1.0f, false},
                          Case{"faster", 0, 10 * pool, true, 1.0f, false},
                          Case{"slowly", 0, 0.01f * pool, true, 0.6f + 0.4f * 0.03f, false},
                          Case{"not holding the centre", 0, 0, true, 0.0f, false},
                          Case{"in the opening", 0, pool, false, 0.0f, false},
                          Case{"full", next, pool, true, 0.0f, true}}) {
        SCOPED_TRACE(c.what);
        scene.frame->own.xp = c.xp;
        scene.frame->own.xp_rate = c.rate;
        if (c.battle) scene.frame->phase.value = sim::state::Phase::Battle{};
        else scene.frame->phase.value = sim::state::Phase::Opening{};
        const auto r = client::audio::xp::read(scene, data);
        EXPECT_NEAR(r.target, c.target, 1e-5f);
        EXPECT_EQ(r.full, c.full);
    }
    scene.frame->own.level = data.max_level();
    EXPECT_FALSE(client::audio::xp::read(scene, data).full);  // no next level: undecided
    // 0.39999998 is what 1 − 0.6 gives in floats; the floor and the span must still add up to a
    // full level.
    EXPECT_FLOAT_EQ(0.6f + 0.39999998f * 1.0f, 1.0f);
}

TEST_F(Shimmer, AFullCrystalChimesOnceAndNotOnTheFirstFrame) {
    // The test rests on this rule of the game data and stops here if it is switched off.
    ASSERT_TRUE(sound_test::game().world->data().rules.match.manual_level_up);
    // Full already on the battle's first frame: no chime.
    app.insert_resource(client::battle::scene::Scene{});
    // Written before `start`, which keeps the scene, so the battle's first frame already finds a
    // full crystal. The amount is far beyond what a level asks for.
    own(1e9f, 0);
    start(true);
    auto names = [&](double dt) { return sound_test::names_of(step(dt)); };
    EXPECT_TRUE(names(0.016).empty());
    // The state is remembered even though nothing was heard: the chime belongs to the change from
    // not full to full.
    EXPECT_EQ(app.world().resource<Sparkle>().full, Full::Yes);
    // Level up: no longer full; filling again chimes once.
    own(0, 12, 2);
    EXPECT_TRUE(names(0.016).empty());
    own(1e9f, 12, 2);
    const float before = app.world().resource<client::audio::music::Duck>().until;
    EXPECT_EQ(names(0.016), std::vector<std::string>{"xp_full"});
    // The chime also ducks the music, by moving the end of the duck further on.
    EXPECT_GT(app.world().resource<client::audio::music::Duck>().until, before);
    EXPECT_TRUE(names(0.016).empty());
    // The shimmer rises while filling and falls silent when full.
    own(0, 1000, 2);
    // Four seconds bring the level close to 1, so the fall below starts from a known value.
    for (int i = 0; i < 40; ++i) names(0.1);
    EXPECT_NEAR(app.world().resource<Sparkle>().level, 1.0f, 0.01f);
    own(1e9f, 1000, 2);
    // One frame of 0.9 s is one time constant of the fall, leaving 1/e, about 0.37.
    names(0.9);
    EXPECT_NEAR(app.world().resource<Sparkle>().level, std::exp(-1.0f), 0.01f);
    for (auto [sink] : app.world().query<const audio::Sink>().with<client::audio::xp::Shimmer>()) {
        // Loudest at 0.12, scaled by the smoothed level.
        EXPECT_NEAR(sink.volume(), 0.12f * app.world().resource<Sparkle>().level, 1e-5f);
        EXPECT_NEAR(sink.speed(), client::audio::xp::wobble(app.world().resource<engine::Time>().elapsed_secs()), 0.0021f);
    }
}

}  // namespace
