// A battle app for the building tests: the scene written by the test, a
// manual clock, an art library of empty props and, on request, the
// asset-pack battlefield's marker.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle_helpers.h"
#include "client/art/art.h"
#include "client/battle/scene/scene.h"
#include "client/battle/structures/building.h"
#include "engine/engine.h"
#include "protocol/frame.h"
#include "render/color.h"

namespace structures_test {

protocol::frame::StructureView structure(sim::state::StructureKind kind, std::uint8_t owner, sim::Vec2 at,
                                         bool standing = true, bool visible = true, std::uint8_t tier = 0);

// What a building entity shows.
struct Seen {
    engine::Entity entity;
    client::battle::structures::Building building;
    engine::Transform transform;
    bool plain = false;           // a mesh of its own, not a prop
    render::Color colour;         // the plain shape's base colour (linear)
    std::vector<engine::Entity> children;
};

class StructuresApp {
public:
    explicit StructuresApp(std::uint8_t seat = 0);

    engine::App app;
    engine::ManualSource clock;

    client::battle::scene::Scene& scene();
    // Every seat listed, alive.
    void players(std::uint8_t count = 4);
    void put(std::uint32_t id, const protocol::frame::StructureView& v);
    void remove(std::uint32_t id);
    // Props of the art library by name, each with an empty loaded scene.
    void props(const std::map<std::string, std::array<float, 3>>& sizes);
    void kit_land();
    void step(std::chrono::milliseconds ms = std::chrono::milliseconds(16));

    std::map<std::uint32_t, Seen> buildings();
    // Entities below `root` (all depths) that carry T.
    template <class T>
    std::vector<engine::Entity> below(engine::Entity root) {
        std::vector<engine::Entity> out;
        std::vector<engine::Entity> todo{root};
        auto& w = app.world();
        while (!todo.empty()) {
            const engine::Entity e = todo.back();
            todo.pop_back();
            for (engine::Entity c : w.children(e)) {
                if (w.contains<T>(c)) out.push_back(c);
                todo.push_back(c);
            }
        }
        return out;
    }

private:
    std::vector<std::pair<sim::ids::StructureId, protocol::frame::StructureView>> structures_;
    void publish();
};

}  // namespace structures_test
