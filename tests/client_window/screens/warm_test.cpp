// The pipeline warm-up's camera tour: how long a stop lasts with nothing
// compiling at 60 and at 10 frames a second, with a renderer that always
// compiles, where the camera stands at each stop, and that the tour waits
// without a battle camera and starts from the base in the next match.
#include <gtest/gtest.h>

#include "client/screens/warm/warm.h"
#include "screen_helpers.h"

namespace {

using namespace screen_test;
namespace warm = client::screens::warm;
namespace camera = client::battle::camera;

// Frames at `fps` from t = 0 until the stop ends; the seconds it took.
float stop_length(float fps, std::size_t waiting, std::size_t stop = 0) {
    warm::Warmup w;
    w.stop = stop;
    camera::RtsCamera cam;
    for (int frame = 0; frame < 10000; ++frame) {
        const float now = 100.0f + static_cast<float>(frame) / fps;
        if (auto done = warm::step(w, now, waiting, cam, {}, nullptr)) {
            EXPECT_EQ(w.stop, stop + 1);
            EXPECT_FALSE(w.stop_started);
            EXPECT_EQ(w.calm_frames, 0u);
            return *done;
        }
    }
    return -1;
}

TEST(WarmUp, AStopLastsAtLeastAFewCalmFramesAndAtMostEightSeconds) {
    EXPECT_NEAR(stop_length(60, 0), 0.4f, 0.02f) << "0.4 s and 8 calm frames at 60 frames a second";
    const float slow = stop_length(10, 0);
    EXPECT_GE(slow, 0.65f) << "eight calm frames take longer at 10 frames a second";
    EXPECT_LE(slow, 0.85f);
    for (std::size_t stop : {0u, 1u, 2u}) EXPECT_NEAR(stop_length(60, 3, stop), 8.0f, 0.02f) << "always compiling";
    // The frame that moves the camera is calm but cannot end the stop.
    warm::Warmup w;
    camera::RtsCamera cam;
    w.calm_frames = 100;
    EXPECT_FALSE(warm::step(w, 5.0f, 0, cam, {}, nullptr));
    EXPECT_EQ(w.stop_started, std::optional<float>(5.0f));
}

TEST(WarmUp, TheStopsAreTheBaseTheCentreAndTheIslandAndTheCentreIsSavedAsTheBattleView) {
    const auto& data = mini_game().world->data();
    camera::RtsCamera cam;
    cam.on_island = true;
    cam.saved_distance = 30;
    cam.distance = 70;
    const engine::Vec3 home{10, 0, -20};
    warm::move_to(cam, 0, home, &data);
    EXPECT_EQ(cam.focus, home);
    EXPECT_FALSE(cam.on_island);
    EXPECT_EQ(cam.distance, 30.0f) << "the saved distance";
    EXPECT_EQ(cam.pitch, camera::battle_pitch);
    EXPECT_EQ(cam.fov, camera::battle_fov);
    warm::move_to(cam, 1, home, &data);
    EXPECT_EQ(cam.focus, (engine::Vec3{0, 0, 0}));
    warm::move_to(cam, 2, home, &data);
    EXPECT_TRUE(cam.on_island);
    EXPECT_EQ(cam.focus, (engine::Vec3{0, 0, 1500}));
    EXPECT_FLOAT_EQ(cam.distance, 2.6f * (data.map.island.island_distance_m + data.map.island.island_radius_m));
    EXPECT_EQ(cam.pitch, camera::island_pitch);
    EXPECT_EQ(cam.fov, camera::island_fov);
    EXPECT_EQ(cam.saved_focus, (engine::Vec3{0, 0, 0})) << "the centre is the battle view after the tour";
    EXPECT_EQ(cam.saved_distance, 30.0f);
}

struct Tour : Screens {
    engine::ManualSource clock;
    Runner tour{ENGINE_SYSTEM(client::screens::warm::tour), {}};
    Tour() {
        w.insert_resource(warm::Warmup{});
        w.insert_resource(warm::Compiling{});
        w.insert_resource(client::view::ViewRotation{});
        w.resource_mut<engine::Time>()->set_source(clock.source());
    }
    void frames(int n, engine::Duration step = std::chrono::milliseconds(16)) {
        for (int i = 0; i < n; ++i) {
            clock.advance(step);
            w.resource_mut<engine::Time>()->advance();
            tour(w);
        }
    }
};

TEST(WarmUp, TheTourWaitsWithoutACameraOrVeilAndTheNextMatchStartsAtTheBase) {
    Tour t;
    t.w.spawn(client::screens::loading::LoadingVeil{});
    t.frames(120);
    EXPECT_EQ(t.w.resource<warm::Warmup>(), warm::Warmup{}) << "no camera: stop 0 for ever";
    const engine::Entity cam = t.w.spawn(camera::RtsCamera{});
    t.frames(600);
    EXPECT_EQ(t.w.resource<warm::Warmup>().stop, warm::stop_count);
    EXPECT_TRUE(t.w.get<camera::RtsCamera>(cam)->on_island);
    // A second camera pauses a tour; the next match resets it.
    auto reset = Runner{ENGINE_SYSTEM(client::screens::warm::reset), {}};
    reset(t.w);
    EXPECT_EQ(t.w.resource<warm::Warmup>(), warm::Warmup{});
    const engine::Entity other = t.w.spawn(camera::RtsCamera{});
    t.frames(30);
    EXPECT_EQ(t.w.resource<warm::Warmup>(), warm::Warmup{});
    t.w.despawn(other);
    t.frames(1);
    EXPECT_EQ(t.w.resource<warm::Warmup>().stop, 0u);
    EXPECT_TRUE(t.w.resource<warm::Warmup>().stop_started);
    EXPECT_FALSE(t.w.get<camera::RtsCamera>(cam)->on_island) << "back at the base";
}

}  // namespace
