// Where the art lies: the folder the asset server reads models, textures
// and sounds from.
//
//   auto root = client::art::resolve_root(command_line.assets, client::executable_path());
#pragma once

#include <filesystem>
#include <optional>

namespace client::art {

struct ArtRoot {
    std::filesystem::path path;
    friend bool operator==(const ArtRoot&, const ArtRoot&) = default;
};

// "assets" beside the executable when that folder exists, else the folder
// the build writes the placeholder art pack into.
std::filesystem::path default_root(const std::optional<std::filesystem::path>& executable);

// The build's own art folder (configured at build time).
std::filesystem::path build_root();

// `given` (the --assets option) or else the default root, made canonical
// and absolute; a path that cannot be made canonical (a folder that does
// not exist) is kept as it was, for the loaders to report.
ArtRoot resolve_root(const std::optional<std::filesystem::path>& given,
                     const std::optional<std::filesystem::path>& executable);

}  // namespace client::art
