// What plays: an entity with an AudioPlayer (the sound) and its
// PlaybackSettings gets a Sink once the sound has loaded; the sink's volume
// may be changed while it plays and its position read. A spatial sink sounds
// from its entity's global translation as heard by the one SpatialListener.
//
//   cmd.spawn(audio::AudioPlayer{sound}, audio::PlaybackSettings::despawn().with_volume(0.5f));
#pragma once

#include <cmath>
#include <optional>

#include "audio/sound.h"
#include "engine/assets.h"
#include "engine/transform.h"

namespace audio {

struct AudioPlayer {
    engine::Handle<Sound> sound;
};

enum class PlaybackMode : std::uint8_t {
    once,     // plays to its end and stays, silent
    loop,     // plays again from the start, without end
    despawn,  // the entity is removed the frame after the sound ended
};

// A linear factor; decibels are read as 10^(dB / 20).
struct Volume {
    float linear = 1.0f;
    static Volume decibels(float db) { return {std::pow(10.0f, db / 20.0f)}; }
    bool operator==(const Volume&) const = default;
};

struct PlaybackSettings {
    PlaybackMode mode = PlaybackMode::once;
    Volume volume;
    float speed = 1.0f;
    bool paused = false;
    bool muted = false;
    bool spatial = false;
    // Metres of the world per unit of the listener's distance: the sound is
    // at full volume up to 1 / scale and falls as the inverse square beyond.
    float spatial_scale = 1.0f;
    std::optional<double> start_s;   // where playing starts
    std::optional<double> length_s;  // how much plays (from the start position)

    static PlaybackSettings once() { return {}; }
    static PlaybackSettings looping() { return {.mode = PlaybackMode::loop}; }
    static PlaybackSettings despawn() { return {.mode = PlaybackMode::despawn}; }
    PlaybackSettings with_volume(float linear) const {
        PlaybackSettings s = *this;
        s.volume = {linear};
        return s;
    }
    PlaybackSettings with_spatial(float scale) const {
        PlaybackSettings s = *this;
        s.spatial = true;
        s.spatial_scale = scale;
        return s;
    }
    bool operator==(const PlaybackSettings&) const = default;
};

// The playing sound of an entity, added by the device sync when the source
// starts. Volume, speed and pause may be set; the position (seconds played
// since the start of the sound, growing across loops) is the sync's.
class Sink {
public:
    Sink() = default;
    explicit Sink(const PlaybackSettings& s)
        : volume_(s.volume.linear), speed_(s.speed), paused_(s.paused), muted_(s.muted), spatial_(s.spatial) {}

    float volume() const { return volume_; }
    void set_volume(float linear) { volume_ = linear; }
    float speed() const { return speed_; }
    void set_speed(float speed) { speed_ = speed; }
    bool paused() const { return paused_; }
    void pause() { paused_ = true; }
    void play() { paused_ = false; }
    bool muted() const { return muted_; }
    void set_muted(bool m) { muted_ = m; }
    bool spatial() const { return spatial_; }
    // Seconds played, counted across loops.
    double position() const { return position_s_; }
    // The sound reached its end (never for a loop).
    bool finished() const { return finished_; }

    // For the device sync.
    void advance_to(double seconds) { position_s_ = seconds; }
    void finish() { finished_ = true; }

private:
    float volume_ = 1.0f;
    float speed_ = 1.0f;
    bool paused_ = false;
    bool muted_ = false;
    bool spatial_ = false;
    double position_s_ = 0.0;
    bool finished_ = false;
};

// The listener entity's marker: its global translation is where the ears
// are; the ears lie `gap` metres apart on its local x axis.
struct SpatialListener {
    float gap = 9.0f;
    engine::Vec3 left_ear() const { return {-gap / 2, 0, 0}; }
    engine::Vec3 right_ear() const { return {gap / 2, 0, 0}; }
};

}  // namespace audio
