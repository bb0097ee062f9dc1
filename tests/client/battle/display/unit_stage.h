// A few units posed by hand on the placeholder pack's battlefield, for the
// pictures of unit bodies: the art battle app on a manual clock, its art
// settled and in the match, with an empty frame of four seats; units of
// one real kind are put in the scene beside the map's centre and the
// camera looks at them.
#pragma once

#include <chrono>
#include <memory>

#include "art_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"

namespace unit_stage {

using client::battle::scene::SceneUnit;

struct Stage {
    std::unique_ptr<engine::App> app;
    engine::ManualSource clock;
    std::uint16_t kind = 0;  // a unit kind of a seat, with a rider
    sim::Vec2 centre;

    engine::World& w() { return app->world(); }
    client::battle::scene::Scene& scene() { return w().resource_mut<client::battle::scene::Scene>().get(); }
    // One frame 20 ms on.
    void step() {
        clock.advance(std::chrono::milliseconds(20));
        app->update();
    }
    // A unit of the stage's kind `dx` metres east of the centre.
    SceneUnit unit(std::uint32_t id, float dx, int seat) const {
        SceneUnit u;
        u.id = sim::ids::UnitId{id};
        u.view = battle_test::unit_at(centre.x + dx, centre.y, seat, kind);
        u.pos = {centre.x + dx, centre.y};
        return u;
    }
    void look_at_centre(float distance) {
        for (auto [cam] : w().query<client::battle::camera::RtsCamera>()) {
            cam.get().focus = w().resource<client::view::ViewRotation>().to_world(centre);
            cam.get().distance = distance;
        }
    }
};

// The stage in a window of the given size. Null (with the failure reported)
// when the window or the art does not come up.
inline std::unique_ptr<Stage> open(int width, int height) {
    auto stage = std::make_unique<Stage>();
    stage->app = display_test::art_battle_app(
        {.width = static_cast<std::uint32_t>(width), .height = static_cast<std::uint32_t>(height)});
    if (!stage->app) return nullptr;
    auto& w = stage->w();
    w.resource_mut<engine::Time>()->set_source(stage->clock.source());
    stage->app->update();
    if (!display_test::run_until(*stage->app, [&] { return display_test::art_settled(*stage->app); },
                                 [&] { stage->step(); })) {
        ADD_FAILURE() << "the art did not settle";
        return nullptr;
    }
    battle_test::enter(*stage->app, client::states::AppState::InGame);
    display_test::keep_undressed(*stage->app);

    const auto& game = battle_test::game();
    stage->kind = battle_test::kind_where([](const auto& d) { return !d.neutral && !d.riderless; });
    stage->centre = game.world->map().centre;
    auto& scene = stage->scene();
    scene.frame = protocol::frame::Frame{};
    for (std::uint8_t s = 0; s < 4; ++s) {
        protocol::frame::PlayerView p;
        p.seat = s;
        scene.frame->players.push_back(p);
    }
    return stage;
}

}  // namespace unit_stage
