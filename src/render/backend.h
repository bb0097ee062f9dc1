// Which graphics backend the renderer uses. The setting is the environment
// variable VARNHOLT_BACKEND: "opengl" (the default when it is unset, since
// Filament's Vulkan backend crashes in the software Vulkan driver of the
// machines the game is built on), "vulkan" or "noop" (no GPU and no display:
// for tests of everything but pixels). Vulkan needs the materials compiled
// for it, which the build does only when asked.
#pragma once

#include <core/result.h>

#include <optional>
#include <string>
#include <string_view>

namespace render {

enum class Backend { opengl, vulkan, noop };

inline constexpr const char* backend_variable = "VARNHOLT_BACKEND";

// Whether the build compiled the materials for that backend (Vulkan only
// when configured with VARNHOLT_VULKAN_MATERIALS).
bool materials_built_for(Backend b);

// The backend the variable's value names (nullopt: unset). Any other value
// is an error whose text the start-up prints after "error: ".
core::Result<Backend, std::string> parse_backend(std::optional<std::string_view> value);

// The process's setting.
core::Result<Backend, std::string> backend_from_environment();

std::string_view backend_name(Backend b);

}  // namespace render
