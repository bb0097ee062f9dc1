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
// screenshots, files or exit).
const std::vector<Unbuilt>& table() {
    static const std::vector<Unbuilt> all{
        {"--gear-sheet", [](const CommandLine& c) { return c.gear_sheet.has_value(); }},
        {"--pose-sheet", [](const CommandLine& c) { return c.pose_sheet.has_value(); }},
        {"--pose-lineup", [](const CommandLine& c) { return c.pose_lineup; }},
        {"--demo-scene", [](const CommandLine& c) { return c.demo_scene.has_value(); }},
        {"--kit-sheet", [](const CommandLine& c) { return c.kit_sheet.has_value(); }},
        {"--demo-look", [](const CommandLine& c) { return !c.demo_look.empty(); }},
        {"--demo-only", [](const CommandLine& c) { return !c.demo_only.empty(); }},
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
