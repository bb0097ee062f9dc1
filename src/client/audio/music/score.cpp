/*
 * Builds the score in two layers: two fixed legacy files looked for on disk, then the tracks of
 * the music index. An index that is missing or cannot be parsed is logged, and the score then
 * holds just the legacy tracks that were found. A bad index entry costs only its own track.
 */
#include <system_error>

#include "audio/components.h"
#include "client/audio/music/index.h"
#include "client/audio/music/music.h"
#include "data/file.h"
#include "logging/logging.h"

namespace client::audio::music {

namespace {

constexpr std::string_view log_target = "client::audio";

engine::Handle<::audio::Sound> load_streamed(engine::AssetServer& assets, const std::string& path) {
    return assets.load_with<::audio::Sound>(path, "streamed", ::audio::SoundSettings{.streamed = true});
}

}  // namespace

Score score(const std::filesystem::path& root, engine::AssetServer& assets) {
    Score out;
    for (const auto& [name, file] : {std::pair{"legacy_menu", "audio/music_menu.ogg"},
                                     std::pair{"legacy_battle", "audio/music_battle.ogg"}}) {
        std::error_code ec;
        // The error_code overload returns false instead of throwing, so an absent legacy file is
        // passed over without a log line. Legacy tracks carry zero for length and bar, and they
        // loop.
        if (std::filesystem::is_regular_file(root / file, ec))
            out.insert_or_assign(name, Track{load_streamed(assets, file), 0, 0, true});
    }
    const std::string where(index_path);
    auto text = data::file::read_text(root / where);
    if (!text) {
        logging::warn(log_target, "no music index at " + where + " (" + text.error() + "); run tools/varnholt-art");
        return out;
    }
    auto index = Index::parse(*text);
    if (!index) {
        logging::error(log_target, "cannot read the music index " + where + ": " + index.error());
        return out;
    }
    for (const auto& [name, entry] : index->tracks) {
        const auto path = timing_ok(entry) ? track_path(root, entry.file) : std::nullopt;
        if (!path) {
            logging::warn(log_target, "skipping music track " + name + ": missing file or bad timing");
            continue;
        }
        // Must run after the legacy pass: insert_or_assign lets an index track named "legacy_menu"
        // replace the file found there.
        out.insert_or_assign(name, Track{load_streamed(assets, *path), entry.length_s, entry.bar_s, entry.looped});
    }
    return out;
}

}  // namespace client::audio::music
