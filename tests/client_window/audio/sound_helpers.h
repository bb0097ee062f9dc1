// What the sound tests share: the game the client ships with, a folder of
// tiny sound files, and an audio app on the loopback device.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace sound_test
