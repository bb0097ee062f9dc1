#include "render/backend.h"

#include <cstdlib>

#ifndef VARNHOLT_VULKAN_MATERIALS
#define VARNHOLT_VULKAN_MATERIALS 0
#endif

namespace render {

bool materials_built_for(Backend b) { return b != Backend::vulkan || VARNHOLT_VULKAN_MATERIALS; }

core::Result<Backend, std::string> parse_backend(std::optional<std::string_view> value) {
    if (!value) return Backend::opengl;
    if (*value == "opengl") return Backend::opengl;
    if (*value == "vulkan") {
        // Without its packages every material would fail to load in the
        // window, so the start-up says why instead.
        if (!materials_built_for(Backend::vulkan))
            return core::unexpected(std::string(
                "VARNHOLT_BACKEND=vulkan needs a build with the Vulkan materials (cmake -DVARNHOLT_VULKAN_MATERIALS=ON)"));
        return Backend::vulkan;
    }
    if (*value == "noop") return Backend::noop;
    // The value is the user's; keep it printable on one line.
    std::string shown;
    for (char c : *value) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return core::unexpected("VARNHOLT_BACKEND must be opengl, vulkan or noop, not " + shown);
}

core::Result<Backend, std::string> backend_from_environment() {
    const char* v = std::getenv(backend_variable);
    return parse_backend(v ? std::optional<std::string_view>(v) : std::nullopt);
}

std::string_view backend_name(Backend b) {
    switch (b) {
        case Backend::opengl: return "opengl";
        case Backend::vulkan: return "vulkan";
        case Backend::noop: return "noop";
    }
    return "opengl";
}

}  // namespace render
