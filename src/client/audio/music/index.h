// The music index, audio/music/tracks.json, written by the art tool: an
// object "tracks" mapping each track name to its file (under audio/), its
// length, its bar length (0: no bar grid) and whether it loops seamlessly.
// Every entry needs all four keys with their types, or the whole file is
// refused; unknown keys are ignored. Whether a track is kept (finite
// timing, a file that exists inside the art folder) is the score's test.
//
//   auto index = client::audio::music::Index::parse(text);
//   if (!index) log(index.error());  // "... at line 3 column 14"
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace client::audio::music {

struct Entry {
    std::string file;  // relative to audio/
    float length_s = 0;
    float bar_s = 0;
    bool looped = false;
    bool operator==(const Entry&) const = default;
};

struct Index {
    std::map<std::string, Entry, std::less<>> tracks;

    // The index of a file's text, or the reader's error with its place.
    static core::Result<Index, std::string> parse(std::string_view text);
};

// Whether an entry's timing is playable: a finite length above 0 and a
// finite bar length of at least 0 (-0 included).
bool timing_ok(const Entry& e);

// The asset path "audio/<file>" when it names a regular file inside the art
// folder `root`: nothing for an absolute path, one with a ".." component,
// or one that leads out of the folder through a link.
std::optional<std::string> track_path(const std::filesystem::path& root, std::string_view file);

}  // namespace client::audio::music
