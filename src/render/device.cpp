/*
 * Reads the OpenGL renderer's name through a throwaway SDL context and turns such a name into
 * sampler limits. limits_for takes the probe's optional result as it is and matches it against
 * known CPU rasterisers; granted_anisotropy then clamps a request to those limits.
 */
#include "render/device.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace render {

namespace {

std::string lowered(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, so each byte goes in as unsigned
    // char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

}  // namespace

bool is_software_renderer(std::string_view renderer) {
    const std::string name = lowered(renderer);
    constexpr std::array<std::string_view, 4> cpu{"llvmpipe", "softpipe", "swiftshader", "software rasterizer"};
    return std::any_of(cpu.begin(), cpu.end(), [&](std::string_view n) { return name.find(n) != std::string::npos; });
}

DeviceLimits limits_for(std::optional<std::string> renderer) {
    DeviceLimits limits;
    if (!renderer) return limits;
    limits.software = is_software_renderer(*renderer);
    if (limits.software) limits.max_anisotropy = 1;
    // Moved last, since the software test above still reads the name.
    limits.renderer = std::move(*renderer);
    return limits;
}

std::optional<std::string> probe_gl_renderer() {
    // Gives up when SDL's video subsystem is not already running, rather than starting it.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return std::nullopt;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return std::nullopt;
    std::optional<std::string> name;
    if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int gl_renderer = 0x1F01;
        if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
            if (const unsigned char* text = get(gl_renderer)) name = std::string(reinterpret_cast<const char*>(text));
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return name;
}

std::uint8_t granted_anisotropy(std::uint8_t asked, const DeviceLimits& limits) {
    // With a limit of 1, a request for 8 gives 1; a request for 0 is raised to 1.
    return std::max<std::uint8_t>(1, std::min(asked, limits.max_anisotropy));
}

}  // namespace render
