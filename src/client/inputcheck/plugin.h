// InputCheckPlugin: the --input-check launch mode. Without the option it
// does nothing. With it, the start-up creates the output folder and inserts
// Check, and every frame `run` moves the script one step through the
// client's own input path: synthetic keys and mouse buttons through the
// engine's event functions (as the window's events arrive), the pointer
// through the battle's virtual cursor, screenshots of the primary window.
//
//   app.add_plugin(client::inputcheck::InputCheckPlugin{});
#pragma once

#include <optional>

#include "client/battle/scene/scene.h"
#include "client/config/launch.h"
#include "client/inputcheck/check.h"
#include "engine/app.h"
#include "engine/messages.h"
#include "engine/resource.h"
#include "render/components.h"
#include "render/screenshot.h"

namespace client::inputcheck {

struct InputCheckPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// With a folder in the launch options: creates it (with its parents) and
// inserts Check. A folder that cannot be created logs "cannot create the
// input check folder: {}" and ends the run with status 1.
void begin(engine::Commands commands, engine::Res<config::Launch> launch,
           engine::MessageWriter<engine::AppExit> exit);

// One frame of the script against the running client (PreUpdate, while
// Check exists, so that the input it sends is seen this frame).
void run(engine::World& world);

// The scene's units of the seat that are in play, with their positions.
std::vector<Point> own_points(const battle::scene::Scene& scene, std::uint8_t seat);
// Whether the local avatar stands at, or walks toward, pedestal `slot` of
// island level 1.
bool heading_to(const battle::scene::Scene& scene, std::uint64_t slot);

// Asks for a screenshot of the primary window as <folder>/<name>.png.
void shoot(engine::World& world, const std::filesystem::path& folder, std::string_view name);

// The point's place in a window of the logical size as the camera sees it;
// none behind the camera or outside the window.
std::optional<std::pair<float, float>> project(const ::render::Camera3d& camera, const engine::GlobalTransform& at,
                                               std::pair<float, float> viewport, engine::Vec3 point);

}  // namespace client::inputcheck
