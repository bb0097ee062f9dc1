// The music director and the music mix, run every frame in every state,
// the director first. The director reads the application state, the match
// and the battle's loudness, chooses a mood, changes to it on the next bar
// line of the playing track (lesser moods only after 15 s), starts and
// rotates the mood's tracks with crossfades; the mix fades every music sink
// and holds the music under stingers and loud fighting.
#pragma once

#include <optional>

// The battle's headers name the renderer's types as `render::` from inside
// `client::`, so they come before the profile's, which opens `client::render`.
#include "client/battle/scene/scene.h"

#include "audio/components.h"
#include "client/audio/battle/loudness.h"
#include "client/audio/mood/mood.h"
#include "client/audio/music/music.h"
#include "client/audio/sounds.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/states/app_state.h"
#include "engine/engine.h"

namespace client::audio::music {

using MusicSinks = engine::Query<engine::Entity, Music, engine::Opt<const ::audio::Sink>>;

// Seconds played by a music sink, growing across loops; 0 before it plays.
float position(const ::audio::Sink* sink);
float position(MusicSinks& sinks, engine::Entity e);

// What the director reads of the state and the match this frame (the
// boss events aside), keeping the structures' hit points in `director`.
mood::Signals signals(Director& director, std::optional<states::AppState> state, const net::MatchInfo* match,
                      const config::Game* game, const client::battle::scene::Scene* scene, float din);

// Seconds until the next bar line of the playing track; 0 without one.
float bar_wait(const Director& director, const Score& score, MusicSinks& sinks);

// Starts a track of mood `m`: the first playlist entry from `start` on that
// the score holds, else the mood's fallback; none when there is neither.
std::optional<Playing> spawn(engine::Commands& cmd, const Score& score, mood::Mood m, std::uint64_t start,
                             float fade_in_s);

// Lets every wanted music sink fade out and makes `m` current.
void change(Director& director, MusicSinks& sinks, mood::Mood m, float now);

void direct(engine::Commands cmd, engine::Res<Sounds> sounds, engine::OptRes<engine::State<states::AppState>> state,
            engine::OptRes<net::MatchInfo> match, engine::OptRes<config::Game> game,
            engine::OptRes<client::battle::scene::Scene> scene, engine::Res<battle::Loudness> loudness,
            engine::Res<engine::Time> time, engine::MessageReader<net::GameEvent> events,
            engine::ResMut<Director> director, MusicSinks sinks);

// The fixed factor of the music on top of the profile's gains.
inline constexpr float music_factor = 0.45f;

void mix(engine::Commands cmd, engine::Res<engine::Time> time, engine::Res<net::ProfileStore> profile,
         engine::OptRes<engine::State<states::AppState>> state, engine::Res<battle::Loudness> loudness,
         engine::Res<Director> director, engine::ResMut<Duck> duck,
         engine::Query<engine::Entity, Music, engine::Opt<::audio::Sink>> sinks);

}  // namespace client::audio::music
