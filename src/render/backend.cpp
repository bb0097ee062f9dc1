#include "render/backend.h"

#include <cstdlib>

namespace render {

core::Result<Backend, std::string> parse_backend(std::optional<std::string_view> value) {
    if (!value) return Backend::opengl;
    if (*value == "opengl") return Backend::opengl;
    if (*value == "vulkan") return Backend::vulkan;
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
