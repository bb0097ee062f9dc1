// The shared records of the network glue besides the links: one match event
// as a message, the profile with its folder, and when the connecting screen
// began.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "client/profile/profile.h"
#include "engine/time.h"
#include "sim/event.h"

namespace client::net {

// One match event the server sent; the events of one poll come in the
// server's order, each with the tick of the message that carried it.
struct GameEvent {
    sim::event::Event event;
    std::uint64_t tick = 0;
};

// The loaded profile and the folder it lives in (none: nothing is saved).
struct ProfileStore {
    std::optional<std::filesystem::path> dir;
    profile::Profile profile;

    // Writes the profile whole into its folder; does nothing without one.
    // Failures are the profile module's warnings.
    void save() const;
};

// When the application last entered Connecting (monotonic).
struct Loading {
    engine::Duration since{0};
};

}  // namespace client::net
