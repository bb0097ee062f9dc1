// What the sound tests share: the game the client ships with, a folder of
// tiny sound files, and an audio app on the loopback device.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audio/components.h"

#include "client/audio/sounds.h"
#include "client/config/game.h"
#include "data/model/game_data.h"
#include "engine/engine.h"

namespace sound_test {

const client::config::Game& game();

// A handle to a decoded test tone, added to the app's store.
client::audio::SoundHandle tone_in(engine::App& app, double seconds = 0.2);

// A catalog whose names each have one tone.
client::audio::Sounds catalog_of(engine::App& app, const std::vector<std::string>& names);

// A catalog whose names each have `variants` tones, and what it knows to
// tell the recorder which name and variant a handle is.
struct Labelled {
    client::audio::Sounds sounds;
    std::map<engine::AssetId, std::pair<std::string, std::size_t>> labels;
};
Labelled labelled(engine::App& app, const std::vector<std::string>& names, std::size_t variants = 1);

// One sound entity as it was spawned.
struct Played {
    std::string name;  // "?" for a handle the catalog does not know
    std::size_t variant = 0;
    audio::PlaybackSettings settings;
    std::optional<engine::Vec3> at;  // its transform's translation
    engine::Entity entity;
    bool operator==(const std::string& n) const { return name == n; }
};

// The sound entities spawned since the last call, in spawn order (each
// once: they are marked as taken).
std::vector<Played> take_played(engine::World& w, const Labelled& catalog);
std::vector<std::string> names_of(const std::vector<Played>& played);

}  // namespace sound_test
