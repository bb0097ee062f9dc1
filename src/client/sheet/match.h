// What the modes that watch a local match share (the sheets, the frame-time
// bench, the sound check): starting the match as the menu's local play
// does, knowing when its battle has begun, the local seat's units and base,
// orders through the game link, the battle camera turned to a match point,
// and the end of the program.
//
//   if (!match::battle_begun(world) && steps.overdue(now, match::battle_limit_s))
//       return match::give_up(world, "bench");  // logs and ends with status 1
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "client/battle/scene/scene.h"
#include "engine/world.h"
#include "sim/command.h"
#include "sim/ids.h"
#include "sim/map/map.h"
#include "sim/vec2.h"

namespace client::sheet::match {

// A local match that has not reached its battle after this long (real
// seconds) never will: its server failed, or the window never drew.
inline constexpr double battle_limit_s = 180.0;

// Resets the match facts and starts a local match; false when it did not
// start (start_local has logged why).
bool start(engine::World& world);

// The application is in the match, the scene holds a frame, and that
// frame's phase is the battle (the opening is over).
bool battle_begun(engine::World& world);

// Logs "{mode}: the battle did not start within {limit} s" and ends the
// program with status 1.
void give_up(engine::World& world, std::string_view target, std::string_view mode);

std::uint8_t local_seat(engine::World& world);
const battle::scene::Scene* scene(engine::World& world);
// The seat's units of the scene, ascending id.
std::vector<sim::ids::UnitId> units_of(const battle::scene::Scene& scene, std::uint8_t seat);
// The built map's base of the local seat; none when the seat has none.
const sim::map::Base* own_base(engine::World& world);
const sim::map::MapGeometry* map(engine::World& world);

// Sends when a game link exists; returns whether one did.
bool send(engine::World& world, sim::command::Command command);
bool has_link(engine::World& world);

// With exactly one battle camera: back from the island view (its saved
// distance restored), focused on the match point at 52° and 35°.
void look_at(engine::World& world, sim::Vec2 point);

// The physical size of the window when exactly one exists.
std::optional<std::pair<std::uint32_t, std::uint32_t>> window_size(engine::World& world);

void exit(engine::World& world, int status);

// Writes a mode's report whole and ends the program: status 0 with
// "{done} written to PATH" and the text logged, or status 1 with
// "cannot write the {noun}: ..." when it cannot be written.
void write_and_exit(engine::World& world, std::string_view target, const std::filesystem::path& path,
                    const std::string& text, std::string_view noun, std::string_view done);

}  // namespace client::sheet::match
