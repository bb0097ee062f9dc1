// The pack being made: every file's bytes by path, written at the end into
// a temporary sibling folder and renamed over the out folder, so a failed
// run never leaves half a pack where the client reads it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace art {

struct Pack {
    std::map<std::string, std::string> files;  // path relative to the pack, with forward slashes
    std::vector<std::string> warnings;
    // Icon names drawn as generated runes (the tool has no drawing for them),
    // for the review page.
    std::vector<std::string> rune_icons;

    void put(std::string path, std::string bytes) { files[std::move(path)] = std::move(bytes); }
    // "path size fnv1a64" per file, in path order.
    std::string manifest() const;
    std::size_t total_bytes() const;
};

// A name from the game data may become a file name only when it is made of
// ASCII letters, digits, "_" and "-" (and is not empty).
bool safe_name(std::string_view name);

// The checks of `write_pack` made before the slow work: `out` may be
// replaced, and a folder can be made beside it. Nothing is left behind.
core::Result<std::monostate, std::string> check_out(const std::filesystem::path& out);

// Writes the pack (with manifest.txt) as `out`. Refuses an existing `out`
// that holds no manifest.txt, leaving it untouched.
core::Result<std::monostate, std::string> write_pack(const Pack& pack, const std::filesystem::path& out);

}  // namespace art
