// Selected units answer: a line when they are clicked or selected alone,
// when they get an order, and an annoyed line when the player keeps
// clicking one unit. One line plays at a time; a line that falls due while
// another plays is dropped, never queued. What is said goes into `Spoken`,
// which the portrait reads.
#pragma once

#include <string_view>

#include "client/audio/sounds.h"
#include "client/audio/voices/spoken.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "data/model/unit.h"
#include "engine/engine.h"

namespace client::audio::voices {

// Marks a playing voice line.
struct Voice {};

// The playback speed of a speaker's voice by its model class.
float tone_of(data::model::unit::ModelClass model);

// Clicks within this many seconds of each other make a streak; this many
// clicks make the annoyed line, and one annoyed line waits this long for
// the next.
inline constexpr float streak_gap_s = 2.5f;
inline constexpr std::uint64_t annoyed_after = 8;
inline constexpr float annoyed_rest_s = 90.0f;

void speak(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
           engine::OptRes<client::battle::scene::Scene> scene, engine::OptRes<config::Game> game,
           engine::OptRes<net::MatchInfo> match, engine::OptRes<client::battle::units::Selection> selection,
           engine::OptRes<client::battle::orders::Markers> markers,
           engine::OptRes<client::battle::orders::Pointer> pointer, engine::Res<engine::Time> time,
           engine::Query<engine::Entity, engine::With<Voice>> playing, engine::ResMut<Spoken> spoken);

}  // namespace client::audio::voices
