/*
 * Leads the battle camera through the stops while the loading veil is up. tour() runs each frame
 * in InGame and passes the clock, the waiting count and the camera to step(), which calls
 * move_to() on a stop's first frame and keeps its progress in the Warmup resource. reset() clears
 * that progress on entering InGame, so each match gets a tour of its own.
 */
#include "client/screens/warm/warm.h"

#include <fmt/format.h>

#include "client/states/app_state.h"
#include "logging/logging.h"
#include "render/first_draws.h"

namespace client::screens::warm {

namespace camera = battle::camera;

const char* stop_name(std::size_t stop) {
    switch (stop) {
        case 0: return "Base";
        case 1: return "Centre";
        case 2: return "Island";
        default: return "?";
    }
}

void move_to(camera::RtsCamera& cam, std::size_t stop, engine::Vec3 home, const data::model::GameData* data) {
    if (stop == static_cast<std::size_t>(Stop::Island)) {
        // Saved only when coming from the battle view; a second call on the island would otherwise
        // overwrite the saved values with the island's own.
        if (!cam.on_island) {
            cam.saved_focus = cam.focus;
            cam.saved_distance = cam.distance;
            cam.on_island = true;
        }
        cam.focus = camera::island_focus;
        // Without data a default Island stands in. The conditional yields a temporary, which the
        // reference keeps alive to the end of the block.
        const auto& island = data ? data->map.island : data::model::world::Island{};
        // An island distance of 100 m and a radius of 20 m give 2.6 * 120 = 312 m.
        cam.distance = 2.6f * (island.island_distance_m + island.island_radius_m);
        cam.pitch = camera::island_pitch;
        cam.fov = camera::island_fov;
        return;
    }
    // The base, or the map centre, which is the view origin.
    cam.focus = stop == static_cast<std::size_t>(Stop::Base) ? home : engine::Vec3{0, 0, 0};
    // The focus was just set by the stop, so only the distance has to come back from the saved
    // view.
    if (cam.on_island) {
        cam.distance = cam.saved_distance;
        cam.on_island = false;
    }
    cam.pitch = camera::battle_pitch;
    cam.fov = camera::battle_fov;
}

std::optional<float> step(Warmup& w, float now_s, std::size_t waiting, camera::RtsCamera& cam, engine::Vec3 home,
                          const data::model::GameData* data) {
    if (w.stop >= stop_count) return std::nullopt;
    if (!w.stop_started) {
        move_to(cam, w.stop, home, data);
        w.stop_started = now_s;
    }
    w.calm_frames = waiting != 0 ? 0 : w.calm_frames + 1;
    const float t = now_s - *w.stop_started;
    // With 10 calm frames at 0.3 s the stop goes on; at 0.5 s it ends. At 8 s it ends even if
    // materials are still being counted, so a busy renderer cannot hold the tour forever.
    if (!(t >= stop_at_most_s || (t >= stop_at_least_s && w.calm_frames >= calm_needed))) return std::nullopt;
    // An empty start time makes the next call move the camera to the next stop.
    w.stop_started.reset();
    ++w.stop;
    w.calm_frames = 0;
    return t;
}

void reset(engine::ResMut<Warmup> warmup) { warmup.get() = Warmup{}; }

void tour(engine::Query<engine::Entity, engine::With<loading::LoadingVeil>> veils, engine::ResMut<Warmup> warmup,
          engine::Res<Compiling> compiling, engine::Res<engine::Time> time, engine::Res<config::Game> game,
          engine::Res<net::MatchInfo> info, engine::Res<view::ViewRotation> rotation,
          engine::Query<camera::RtsCamera> cameras) {
    if (warmup.read().stop >= stop_count || veils.count() == 0 || cameras.count() != 1) return;
    const float now = static_cast<float>(time->real().elapsed_secs());
    // Copied before step() advances the counter, so the log names the stop that has just ended.
    const std::size_t stop = warmup.read().stop;
    for (auto [cam] : cameras) {
        // Only move_to() uses the home point, and it runs on a stop's first frame, so later frames
        // pass a zero vector.
        const engine::Vec3 home =
            warmup.read().stop_started ? engine::Vec3{} : camera::home(*rotation, *info, *game);
        const data::model::GameData* data = game->world ? &game->world->data() : nullptr;
        // Only the stop's first frame moves the camera: later frames leave
        // it unmarked.
        std::optional<float> done;
        if (!warmup.read().stop_started) {
            done = step(warmup.get(), now, compiling->waiting(), cam.get(), home, data);
        } else {
            // The copy merely fills the parameter: with stop_started set, step() does not touch
            // the camera.
            camera::RtsCamera unused = cam.read();
            done = step(warmup.get(), now, compiling->waiting(), unused, home, data);
        }
        if (done) logging::info("client::screens::warm", fmt::format("load warm-up: {} ready after {:.2f} s", stop_name(stop), *done));
    }
}

void WarmPlugin::build(engine::App& app) {
    Compiling compiling;
    // The renderer's count when there is a renderer, so both read one word.
    if (const auto* first = app.world().get_resource<::render::FirstDraws>()) compiling.counter = first->count;
    app.insert_resource(std::move(compiling));
    // A Warmup that is already in the world is kept.
    if (!app.world().has<Warmup>()) app.insert_resource(Warmup{});
    app.add_systems(engine::OnEnter(states::AppState::InGame), ENGINE_SYSTEM(reset));
    app.add_systems(engine::Update, ENGINE_SYSTEM(tour).run_if(engine::in_state(states::AppState::InGame)));
}

}  // namespace client::screens::warm
