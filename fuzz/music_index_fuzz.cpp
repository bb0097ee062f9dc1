// Any bytes as the music index, audio/music/tracks.json: an index or an
// error with its place, never a crash; a read entry's timing test holds for
// whatever numbers it carries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/audio/music/index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto read = client::audio::music::Index::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) {
        if (read.error().empty()) std::abort();
        return 0;
    }
    for (const auto& [name, entry] : read->tracks)
        if (client::audio::music::timing_ok(entry) && !(entry.length_s > 0)) std::abort();
    return 0;
}
