/*
 * Chooses the art folder in order of preference: the given path, then "assets" beside the
 * executable, then the folder set at build time.
 */
#include "client/art/root.h"

#include <system_error>

#ifndef VARNHOLT_ART_FALLBACK
#error "the build configures VARNHOLT_ART_FALLBACK, the folder of the placeholder art pack"
#endif

namespace client::art {

std::filesystem::path build_root() { return VARNHOLT_ART_FALLBACK; }

std::filesystem::path default_root(const std::optional<std::filesystem::path>& executable) {
    // A bare file name has no parent path and goes straight to the build's folder; /opt/game/run
    // would look for /opt/game/assets.
    if (executable && executable->has_parent_path()) {
        auto beside = executable->parent_path() / "assets";
        std::error_code ec;
        if (std::filesystem::is_directory(beside, ec)) return beside;
    }
    return build_root();
}

ArtRoot resolve_root(const std::optional<std::filesystem::path>& given,
                     const std::optional<std::filesystem::path>& executable) {
    std::filesystem::path p = given ? *given : default_root(executable);
    std::error_code ec;
    auto canonical = std::filesystem::canonical(p, ec);
    return ArtRoot{ec ? p : canonical};
}

}  // namespace client::art
