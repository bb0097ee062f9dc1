// The sound of battle: the cue player that decides which of the frame's
// cues really sound, how loud and at what pitch, under budgets per frame,
// per group and per name; the measurement of how loud the mix is around
// the listener; and the din, a crowd-of-battle bed that swells with the
// rate of nearby combat. `Loudness` is what comes out of it for the music,
// the ambience, the debug panel and the sound check.
//
//   measure -> battle -> swell, every frame of a battle, in that order:
//   the player starts from this frame's measurement, the swell smooths
//   what the player heard.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/components.h"
#include "client/art/art.h"
#include "client/audio/battle/loudness.h"
#include "client/audio/catalog/catalog.h"
#include "client/audio/cues/cues.h"
#include "client/audio/ears.h"
#include "client/audio/sounds.h"
#include "client/audio/voices/voices.h"
#include "client/audio/xp/xp.h"
#include "client/battle/camera/camera.h"
#include "client/battle/hammers/tap.h"
#include "client/battle/orders/picking.h"
#include "client/net/resources.h"
#include "engine/engine.h"

namespace client::audio::battle {

// Marks a one-shot started from a combat cue.
struct Combat {};
// Marks the din loop.
struct Din {};

// Every one-shot plays with this spatial scale; the measurement assumes it.
inline constexpr float spatial_scale = 0.11f;
inline constexpr float combat_reach_m = 45.0f;  // combat cues farther from the focus are dropped
inline constexpr std::uint64_t combat_per_frame = 4;
inline constexpr std::uint64_t combat_alive = 14;
inline constexpr float combat_ceiling = 1.0f;
inline constexpr float ceiling = 1.25f;
inline constexpr float floor_share = 0.35f;  // of its volume a cue over the ceiling keeps
inline constexpr float voice_duck = 0.6f;    // combat cues under a voice line
inline constexpr float swell_tau_s = 1.2f;
inline constexpr float full_din_rate = 30.0f;  // weighted combat cues per second
inline constexpr float din_gain = 0.3f;

// How loud a sound at distance d (metres) is heard: full up to 1 / 0.11 m,
// then the inverse square.
float att(float d);

// A group's budget and its variation.
struct GroupRule {
    float gap_s;
    std::uint64_t limit;
    float spread;  // pitch, either way
    float floor;   // least volume factor
};
const GroupRule& rule_of(catalog::Group group);
// The least time between two plays of a name: its own gap or its group's.
float gap_of(std::string_view name, catalog::Group group);

// A fraction in [0, 1) from SplitMix64's mix of x: its top 24 bits.
float draw(std::uint64_t x);

// One accepted one-shot.
struct Shot {
    std::string_view name;
    std::uint64_t variant = 0;
    engine::Vec3 position;
    float volume = 1;
    float speed = 1;
    catalog::Group group;
    bool combat = false;
};
// Spawns one spatial one-shot, removed when it ends or the battle does.
void play_at(engine::Commands& cmd, SoundHandle sound, const Shot& shot);

// On entering a battle: the silent din loop, when there is one.
void din_start(engine::Commands cmd, engine::Res<Sounds> sounds);

void measure(engine::Query<const engine::GlobalTransform, engine::With<Ears>> listeners,
             engine::Query<const ::audio::Sink, engine::Opt<const engine::GlobalTransform>,
                           engine::Opt<const xp::Shimmer>>
                 sinks,
             engine::Query<engine::Entity, engine::With<Combat>> combat, engine::Query<const catalog::Group> groups,
             engine::ResMut<Loudness> loudness);

// What the cue player reuses from frame to frame, so that a frame that
// starts nothing allocates nothing.
struct CueScratch {
    std::vector<Cue> cues;
    std::vector<std::pair<float, std::uint32_t>> order;  // squared distance, index
    std::vector<engine::Vec3> taps;
    std::vector<Shot> accepted;
};

// What the player needs besides the cue list.
struct Budget {
    float now = 0;
    engine::Vec3 focus;
    float gains = 1;  // the profile's volume times its effects volume
    bool voice = false;
};
// Drops far combat cues, weighs the rest into `pending` and orders the list
// nearest first (stable); `order` receives the indices.
void arrange(CueScratch& scratch, engine::Vec3 focus, cues::Heard& heard);
// Runs the arranged list through the budgets: what passes goes into
// `accepted` with its variant, volume and speed, whether or not the
// catalog has a sound for it; every refusal counts in `skipped`.
void spend(CueScratch& scratch, const Budget& budget, cues::Heard& heard, Loudness& loudness);

void battle(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
            engine::OptRes<client::battle::scene::Scene> scene, engine::OptRes<config::Game> game,
            engine::OptRes<view::ViewRotation> rotation, engine::OptRes<art::Art> art,
            engine::OptRes<art::GltfStore> gltfs, engine::OptRes<net::MatchInfo> match,
            engine::OptRes<client::battle::orders::Markers> markers, engine::Res<engine::Time> time,
            engine::Query<const client::battle::camera::RtsCamera> cameras,
            engine::Query<engine::Entity, engine::With<voices::Voice>> voices,
            engine::MessageReader<net::GameEvent> events,
            engine::MessageReader<client::battle::hammers::Tap> taps, engine::ResMut<cues::Heard> heard,
            engine::ResMut<Loudness> loudness, engine::Local<CueScratch> scratch);

void swell(engine::Res<engine::Time> time, engine::Res<net::ProfileStore> profile, engine::ResMut<cues::Heard> heard,
           engine::ResMut<Loudness> loudness, engine::Query<::audio::Sink, engine::With<Din>> dins);

}  // namespace client::audio::battle
