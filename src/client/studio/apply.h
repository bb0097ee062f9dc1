// Staging one request in the running client: player orders through the
// game link (skipped without one), the client resources the HUD, the island
// view and the battle view read, the camera, and the studio's own staging
// resources that the scene patches apply. What a request does not mention
// stays as the last one left it.
//
//   client::studio::apply(world, request);   // in the frame the request is taken
#pragma once

#include <cstdint>
#include <optional>

#include "client/studio/request.h"
#include "engine/world.h"
#include "sim/vec2.h"

namespace client::studio {

void apply(engine::World& world, const Request& request);

// The camera step alone: what `apply` does to the battle camera once the
// focus (a match point) and the view focus are known. Returns whether it
// placed the camera.
struct CameraAsk {
    std::optional<std::uint32_t> island;
    std::optional<engine::Vec3> world;  // view coordinates
    std::optional<sim::Vec2> focus;     // match point
    std::optional<std::string> place;
    std::optional<float> lift, distance, pitch_deg, fov_deg;
};
bool place_camera(engine::World& world, const CameraAsk& ask);

// Pauses (or resumes) the game clock and sets (or clears) the timeline's
// frozen flag, together.
void freeze(engine::World& world, bool on);

}  // namespace client::studio
