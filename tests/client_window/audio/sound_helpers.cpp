#include "sound_helpers.h"

#include <stdexcept>

#include "audio_helpers.h"
#include "client/load_game.h"

namespace sound_test {

const client::config::Game& game() {
    static const client::config::Game loaded = [] {
        auto g = client::load_game(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!g) throw std::runtime_error("cannot load the game data: " + g.error());
        return std::move(*g);
    }();
    return loaded;
}

client::audio::SoundHandle tone_in(engine::App& app, double seconds) {
    auto decoded = audio::decode("tone.wav", audio_test::wav(audio_test::tone(seconds)));
    if (!decoded) throw std::runtime_error(decoded.error());
    return app.world().resource_mut<engine::Assets<audio::Sound>>()->add(std::move(*decoded));
}

client::audio::Sounds catalog_of(engine::App& app, const std::vector<std::string>& names) {
    client::audio::Sounds s;
    for (const auto& n : names) s.sounds[n] = {tone_in(app)};
    s.seed = 1;
    return s;
}

}  // namespace sound_test
