// The floating island: its resources, the scene built on entering a match
// and its per-frame systems in the order of order.h. The island view is the
// battle camera with its island flag set; the island only acts on that.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace client::island {

// The seat whose hero avatar the entity shows.
struct Avatar {
    std::uint8_t seat = 0;
    bool operator==(const Avatar&) const = default;
};

// The player's own hero avatar is selected on the island.
struct AvatarSelected {
    bool selected = false;
    bool operator==(const AvatarSelected&) const = default;
};

// The camera has been put on the island in this match.
struct OpenedOnIsland {
    bool opened = false;
    bool operator==(const OpenedOnIsland&) const = default;
};

namespace props {
// The island's dressing: seconds waited for it and whether it is done in
// this match (the loading veil waits for `done`).
struct IslandDressed {
    float waited = 0;
    bool done = false;
    bool operator==(const IslandDressed&) const = default;
};
}  // namespace props

struct IslandPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// The per-frame systems the plugin registers now, by table name.
std::vector<std::string> registered_update_systems();

}  // namespace client::island
