// What the studio fakes in the frozen scene, one resource per kind of
// moment: requests set them (cumulatively: a request changes only what it
// names) and the scene patches apply them to every frame's scene.
//
//   app.insert_resource(client::studio::Wrecks{});   // the plugin inserts all nine
//   wrecks.list.push_back({{12.5f, -40.0f}, 0.3f});   // a request's "wreck"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/model/shot_kind.h"
#include "protocol/frame.h"
#include "sim/ids.h"
#include "sim/vec2.h"

namespace client::studio {

struct Wreck {
    sim::Vec2 at;        // match point
    float share = 0;     // of the structure's maximum health
    bool operator==(const Wreck&) const = default;
};

// Appended to, never emptied.
struct Wrecks {
    std::vector<Wreck> list;
    bool operator==(const Wrecks&) const = default;
};

// Seats shown as conquered by the player; appended to, never emptied.
struct Conquered {
    std::vector<std::uint8_t> seats;
    bool operator==(const Conquered&) const = default;
};

struct Mender {
    sim::ids::UnitId unit;
    sim::ids::StructureId structure;
    sim::Vec2 spot;  // match point
    bool operator==(const Mender&) const = default;
};

struct Mending {
    std::vector<Mender> list;
    bool operator==(const Mending&) const = default;
};

struct Crowned {
    std::optional<std::pair<std::string, float>> crown;  // name, progress 0 to 1
    bool operator==(const Crowned&) const = default;
};

struct Volley {
    std::uint64_t fired = 0;  // scene tick
    std::vector<std::pair<std::uint32_t, protocol::frame::ProjectileView>> shots;
    bool operator==(const Volley&) const = default;
};

struct Zapping {
    std::optional<data::model::world::ShotKind> kind;
    std::vector<Volley> volleys;
    std::uint32_t next = 0;  // the next projectile number (above 900000)
    bool operator==(const Zapping&) const = default;
};

struct Traits {
    bool on = false;
    bool operator==(const Traits&) const = default;
};

struct Woods {
    std::optional<sim::Vec2> at;
    bool operator==(const Woods&) const = default;
};

struct Reach {
    std::optional<std::uint32_t> level;
    bool operator==(const Reach&) const = default;
};

struct Unlabelled {
    bool on = false;
    bool operator==(const Unlabelled&) const = default;
};

}  // namespace client::studio
