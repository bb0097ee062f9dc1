// The ambience of a battle: six looping beds (forest, water, fire, crystal,
// night, wind) whose levels follow what lies around the point the battle
// camera looks at, and bird calls from the trees of the outer woods.
// `start` spawns the silent beds on entering a battle, `survey` finds the
// sources once the battlefield is built, `mix` sets the beds' volumes and
// `calls` sounds the birds, every frame of the battle in that order.
#pragma once

#include <array>
#include <optional>

// The battle's headers name the renderer's types as `render::` from inside
// `client::`, so they come before the profile's, which opens `client::render`.
#include "client/battle/camera/camera.h"
#include "client/battle/land/land.h"
#include "client/battle/scenery/scenery.h"

#include "audio/components.h"
#include "client/audio/ambience/soundscape.h"
#include "client/audio/battle/loudness.h"
#include "client/audio/sounds.h"
#include "client/battle/spring/lines.h"
#include "client/config/game.h"
#include "client/kit/components.h"
#include "client/net/resources.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

namespace client::audio::ambience {

using Targets = std::array<float, bed_count>;

// The beds' targets with the camera's focus at (x, z) of a surveyed
// battlefield; on the floating island the wind alone.
Targets targets(const Soundscape& scape, sim::Vec2 focus, bool on_island);

// One draw of the bird-call generator: steps `state` and gives a value in [0, 1).
float draw(std::uint64_t& state);

// What the survey finds (the tree cells and perches from `trees`, the view
// positions of the top-level "Tree" kit props).
struct Found {
    std::vector<sim::Vec2> water, fires, dens, perches;
    std::map<std::pair<std::int32_t, std::int32_t>, float> trees;
    sim::Vec2 centre;
};
Found find(const config::Game& game, const view::ViewRotation& view, const client::battle::land::Land* land,
           const std::vector<sim::Vec2>& fires, const std::vector<client::battle::spring::Line>& springs,
           const std::vector<sim::Vec2>& trees);

// The fixed factor of the bird calls on top of the profile's gains, and
// how far from the focus a perch may call.
inline constexpr float call_factor = 0.5f;
inline constexpr float call_reach_m = 55.0f;
inline constexpr float call_spatial_scale = 0.06f;

using TopProps = engine::Query<const kit::KitProp, const engine::Transform, engine::Without<engine::Parent>>;

void start(engine::Commands cmd, engine::Res<Sounds> sounds, engine::ResMut<Soundscape> scape);

// Waits for the battlefield's fire list (both battlefields insert one); the
// height field adds the low ground when there is one, the kit props the
// trees when there are any.
void survey(engine::ResMut<Soundscape> scape, engine::Res<config::Game> game, engine::Res<view::ViewRotation> view,
            engine::OptRes<client::battle::land::Land> land, engine::OptRes<client::battle::scenery::Fires> fires,
            TopProps props);

void mix(engine::ResMut<Soundscape> scape, engine::Res<engine::Time> time, engine::Res<net::ProfileStore> profile,
         engine::Res<battle::Loudness> loudness, engine::Query<const client::battle::camera::RtsCamera> cameras,
         engine::Query<const BedPlayer, ::audio::Sink> beds);

void calls(engine::Commands cmd, engine::ResMut<Soundscape> scape, engine::Res<Sounds> sounds,
           engine::Res<net::ProfileStore> profile, engine::Res<engine::Time> time,
           engine::Query<const client::battle::camera::RtsCamera> cameras);

}  // namespace client::audio::ambience
