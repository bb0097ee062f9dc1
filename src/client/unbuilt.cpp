#include "client/unbuilt.h"

#include <functional>

#include "logging/logging.h"

namespace client {

namespace {

struct Unbuilt {
    const char* option;
    std::function<bool(const CommandLine&)> given;
};

// Read from what each option reaches today. The automation modes that need
// a match start the local match and then do nothing of their own (no
// screenshots, files or exit); --studio also freezes nothing it shoots.
const std::vector<Unbuilt>& table() {
    static const std::vector<Unbuilt> all{
        {"--capture", [](const CommandLine& c) { return c.capture.has_value(); }},
        {"--capture-online", [](const CommandLine& c) { return c.capture_online; }},
        {"--camera-sheet", [](const CommandLine& c) { return c.camera_sheet.has_value(); }},
        {"--look-sheet", [](const CommandLine& c) { return c.look_sheet.has_value(); }},
        {"--map-sheet", [](const CommandLine& c) { return c.map_sheet.has_value(); }},
        {"--bench", [](const CommandLine& c) { return c.bench.has_value(); }},
        {"--sound-check", [](const CommandLine& c) { return c.sound_check.has_value(); }},
        {"--studio", [](const CommandLine& c) { return c.studio.has_value(); }},
        {"--studio-warm-up", [](const CommandLine& c) { return c.studio_warm_up != CommandLine{}.studio_warm_up; }},
        {"--studio-opening", [](const CommandLine& c) { return c.studio_opening; }},
    };
    return all;
}

}  // namespace

std::vector<std::string> unbuilt_options(const CommandLine& cl) {
    std::vector<std::string> out;
    for (const Unbuilt& u : table())
        if (u.given(cl)) out.emplace_back(u.option);
    return out;
}

void warn_unbuilt(const CommandLine& cl) {
    for (const std::string& option : unbuilt_options(cl))
        logging::warn("client", option + " is not available in this build", {{"option", option}});
}

}  // namespace client
