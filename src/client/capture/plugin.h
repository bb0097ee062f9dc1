// CapturePlugin: the --capture launch mode. Without the option it does
// nothing. With it, the start-up creates the folder (with its parents) and
// inserts Tour; every frame the menu-pages walk, the local tour and the
// online tour run, in that order and before the menu's press handling, so
// that a button the online tour presses is handled in the same frame. The
// tours act as the menu, the HUD and the battle view would: pages and
// almanac entries shown, the local match started, orders sent through the
// game link, the camera placed, screenshots of the window ordered.
//
//   app.add_plugin(client::capture::CapturePlugin{});
#pragma once

#include <filesystem>
#include <string_view>

#include "client/battle/camera/camera.h"
#include "client/capture/tour.h"
#include "client/config/launch.h"
#include "engine/app.h"
#include "engine/messages.h"
#include "engine/resource.h"
#include "render/screenshot.h"

namespace client::capture {

struct CapturePlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// With --capture: creates the folder and inserts Tour (the local tour when
// the launch options ask for a local match, else the online tour). A
// folder that cannot be created logs "cannot create the capture folder: {}"
// and the client goes on as usual.
void begin(engine::Commands commands, engine::Res<config::Launch> launch);

// The three per-frame systems (while Tour exists).
void pages(engine::World& world);
void local_tour(engine::World& world);
void online_tour(engine::World& world);

// Orders a screenshot of the primary window as folder/"{name}.png".
void shoot(engine::World& world, const std::filesystem::path& folder, std::string_view name);

// The observer of the renderer's reports: settles the tour's pictures.
void settled(const ::render::ScreenshotDone& done, engine::OptResMut<Tour> tour);

// The camera moves of the tours.
// Looks at a match point: the island view left, the focus over the point's
// view position, 60 m away; pitch and field of view kept.
void look_at(battle::camera::RtsCamera& camera, const view::ViewRotation& rotation, sim::Vec2 point);
// The first island level from above, the battle view saved when the camera
// was on the battle; `span` is the island section's distance plus radius.
void island_overview(battle::camera::RtsCamera& camera, float span);
// Close to the first level, the saved view, pitch and field of view kept.
void island_close(battle::camera::RtsCamera& camera, float span);

}  // namespace client::capture
