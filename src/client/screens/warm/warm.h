// The render-pipeline warm-up behind the loading veil. The renderer
// compiles a material's programs the first time a frame draws with it, so
// while the veil hides the battle the camera tours the three views a match
// opens on (the local base, the map centre, the floating island), staying
// at each until several frames in a row compiled nothing new. The loading
// veil counts the finished tour and a quiet renderer as readiness.
//
// Compiling shares the renderer's count of materials drawn for the first
// time in the last frame (render::FirstDraws); without a renderer it is a
// counter of its own that stays 0.
//
//   app.add_plugin(client::screens::warm::WarmPlugin{});
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "client/battle/camera/camera.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/screens/loading/veil.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

namespace client::screens::warm {

struct Compiling {
    std::shared_ptr<std::atomic<std::size_t>> counter = std::make_shared<std::atomic<std::size_t>>(0);
    // What the renderer counted in its last frame; readers may see the
    // frame before.
    std::size_t waiting() const { return counter ? counter->load(std::memory_order_relaxed) : 0; }
};

struct Warmup {
    std::optional<float> stop_started;  // real-clock seconds; none until the camera is there
    std::size_t stop = 0;               // 0, 1, 2; 3 once the tour is over
    std::uint32_t calm_frames = 0;      // frames in a row that compiled nothing
    bool operator==(const Warmup&) const = default;
};

enum class Stop : std::uint8_t { Base, Centre, Island };
inline constexpr std::size_t stop_count = 3;
// "Base", "Centre", "Island".
const char* stop_name(std::size_t stop);

inline constexpr float stop_at_least_s = 0.4f;
inline constexpr float stop_at_most_s = 8.0f;
inline constexpr std::uint32_t calm_needed = 8;

// Puts the camera at a stop: the home point or the map centre at the battle
// angles (leaving the island view), or the first island level seen from
// 2.6 x (island distance + island radius) at the island angles (saving the
// battle view the first time).
void move_to(battle::camera::RtsCamera& camera, std::size_t stop, engine::Vec3 home,
             const data::model::GameData* data);

// One frame of the tour at a stop with a camera: moves the camera on the
// stop's first frame, counts calm frames, and ends the stop after 8 s, or
// after 0.4 s with 8 calm frames. Returns the seconds spent when the stop
// ended on this frame.
std::optional<float> step(Warmup& warmup, float now_s, std::size_t waiting, battle::camera::RtsCamera& camera,
                          engine::Vec3 home, const data::model::GameData* data);

void reset(engine::ResMut<Warmup> warmup);

// Every frame in InGame while the veil is up and one battle camera exists.
void tour(engine::Query<engine::Entity, engine::With<loading::LoadingVeil>> veils, engine::ResMut<Warmup> warmup,
          engine::Res<Compiling> compiling, engine::Res<engine::Time> time, engine::Res<config::Game> game,
          engine::Res<net::MatchInfo> info, engine::Res<view::ViewRotation> rotation,
          engine::Query<battle::camera::RtsCamera> cameras);

struct WarmPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::screens::warm
