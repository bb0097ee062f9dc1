/*
 * Reads the music index from JSON text and checks its entries' timing and file paths. Parsing
 * settles only shape and types, and its first error refuses the whole index. Timing and path are
 * separate tests, so a caller can drop a single track and keep the others.
 */
#include "client/audio/music/index.h"

#include <cmath>
#include <system_error>

#include "data/json/read.h"

namespace client::audio::music {

namespace json = data::json;

namespace {

json::Read<Entry> read_entry(const json::Value& v) {
    auto f = json::Fields::of(v, {"file", "length_s", "bar_s", "looped"}, "a music track");
    if (!f) return core::unexpected(std::move(f.error()));
    Entry e;
    auto file = f->required("file", json::as_string);
    if (!file) return core::unexpected(std::move(file.error()));
    e.file = std::move(*file);
    auto length = f->required("length_s", json::as_f32);
    if (!length) return core::unexpected(std::move(length.error()));
    e.length_s = *length;
    auto bar = f->required("bar_s", json::as_f32);
    if (!bar) return core::unexpected(std::move(bar.error()));
    e.bar_s = *bar;
    auto looped = f->required("looped", json::as_bool);
    if (!looped) return core::unexpected(std::move(looped.error()));
    e.looped = *looped;
    return e;
}

// `inner` lies within `outer` (both canonical).
bool within(const std::filesystem::path& outer, const std::filesystem::path& inner) {
    // Compares whole path parts, so a folder "art" does not contain "artwork" as a plain text
    // prefix test would claim.
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        // A trailing separator of the folder reads as an empty last part.
        if (o->empty()) continue;
        if (i == inner.end() || *o != *i) return false;
    }
    return true;
}

}  // namespace

core::Result<Index, std::string> Index::parse(std::string_view text) {
    auto v = json::parse(json::without_bom(text));
    if (!v) return core::unexpected(v.error().message());
    auto f = json::Fields::of(*v, {"tracks"}, "a music index");
    if (!f) return core::unexpected(f.error().message());
    auto tracks = f->required("tracks", [](const json::Value& t) { return json::as_map(t, read_entry); });
    if (!tracks) return core::unexpected(tracks.error().message());
    Index out;
    for (auto& [name, entry] : *tracks) out.tracks.insert_or_assign(name, std::move(entry));
    return out;
}

bool timing_ok(const Entry& e) {
    // The finite test is needed beside the comparison, because infinity is also above 0. A bar
    // length of 0 passes and later means no wait for a bar line.
    return std::isfinite(e.length_s) && e.length_s > 0 && std::isfinite(e.bar_s) && e.bar_s >= 0;
}

std::optional<std::string> track_path(const std::filesystem::path& root, std::string_view file) {
    if (file.empty()) return std::nullopt;
    const std::filesystem::path p(file);
    // On Windows a path such as "C:x" or "\x" is not absolute, yet it would still replace part of
    // the root when joined.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
    // Any ".." is refused, even in "a/../b.ogg", which would stay inside.
    for (const auto& part : p)
        if (part == "..") return std::nullopt;
    const std::string relative = "audio/" + p.generic_string();
    std::error_code ec;
    const auto full = root / relative;
    // The error-code forms make a missing file a plain refusal rather than an exception.
    if (!std::filesystem::is_regular_file(full, ec)) return std::nullopt;
    const auto folder = std::filesystem::canonical(root, ec);
    if (ec) return std::nullopt;
    // Both sides are resolved through links before they are compared, so a link inside the folder
    // that points outside is refused.
    const auto target = std::filesystem::canonical(full, ec);
    if (ec || !within(folder, target)) return std::nullopt;
    // The result stays relative to the root, with forward slashes: "music/flow.ogg" gives
    // "audio/music/flow.ogg".
    return relative;
}

}  // namespace client::audio::music
