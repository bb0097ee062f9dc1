/*
 * Makes sounds for the tests out of generated tones and reads back what a system played. Every
 * tone is decoded from memory and added to the app's store of sounds, so the app needs that store,
 * which the tests get by adding the audio plugin first. A labelled catalog remembers the asset id
 * of each tone, and take_played uses those ids to turn spawned entities back into names and
 * variants. It marks what it returns, so the next call sees only newer entities.
 */
#include "sound_helpers.h"

#include <algorithm>
#include <stdexcept>

#include "audio_helpers.h"
#include "client/load_game.h"

namespace sound_test {

const client::config::Game& game() {
    // Loaded on the first call and shared by every later one. If loading throws, the static stays
    // uninitialised and the next call tries again.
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

Labelled labelled(engine::App& app, const std::vector<std::string>& names, std::size_t variants) {
    Labelled out;
    for (const auto& n : names)
        for (std::size_t i = 0; i < variants; ++i) {
            // Each variant needs a tone of its own: a shared handle would have one id, and its
            // label would be overwritten.
            auto h = tone_in(app);
            out.labels[h.id()] = {n, i};
            out.sounds.sounds[n].push_back(h);
        }
    out.sounds.seed = 1;
    return out;
}

namespace {
// An empty marker component, private to this file.
struct Taken {};
}  // namespace

std::vector<Played> take_played(engine::World& w, const Labelled& catalog) {
    std::vector<Played> out;
    for (auto [e, player, settings, t] :
         w.query<engine::Entity, const audio::AudioPlayer, const audio::PlaybackSettings, engine::Opt<const engine::Transform>>()
             .without<Taken>()) {
        Played p;
        if (auto it = catalog.labels.find(player.sound.id()); it != catalog.labels.end()) {
            p.name = it->second.first;
            p.variant = it->second.second;
        } else {
            p.name = "?";
        }
        p.settings = settings;
        // A sound without a transform leaves the position empty, which sets it apart from one at
        // the origin.
        if (t) p.at = t->translation;
        p.entity = e;
        out.push_back(p);
    }
    // Spawn order: entity indices grow, but a freed index may be reused, so
    // sort by what the world says is newest is not possible; indices do.
    std::sort(out.begin(), out.end(), [](const Played& a, const Played& b) { return a.entity.index < b.entity.index; });
    // Marked after the query loop has ended, so the world does not change while the query walks
    // it.
    for (const auto& p : out) w.insert(p.entity, Taken{});
    return out;
}

std::vector<std::string> names_of(const std::vector<Played>& played) {
    std::vector<std::string> out;
    for (const auto& p : played) out.push_back(p.name);
    return out;
}

}  // namespace sound_test
