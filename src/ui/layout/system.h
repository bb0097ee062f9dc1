// The layout step of the frame: finds the roots under which a node, text,
// image, the hierarchy, the viewport or the scale factor changed, lays out
// only those, writes ComputedNode and the texts' glyphs where a value
// really changed, and rebuilds the stacking order when anything that
// affects it changed.
#pragma once

#include "ui/geometry.h"
#include "ui/node.h"

#include <engine/resource.h>
#include <engine/world.h>

#include <cstdint>
#include <map>
#include <vector>

namespace ui {

// What the last layout step did, for tests and diagnostics.
struct LayoutStats {
    std::size_t roots_laid_out = 0;   // in the last step
    std::size_t nodes_written = 0;    // ComputedNode values that changed in the last step
    std::uint64_t steps_with_work = 0;
};

// Every node in stacking order, bottom first, with whether it is shown and
// the UI transform it is drawn and picked with.
struct UiStack {
    struct Entry {
        engine::Entity entity;
        bool visible = true;
        Affine2 transform;
    };
    std::vector<Entry> entries;
    std::vector<std::uint32_t> slot;  // entity index -> position + 1, 0 when absent

    const Entry* find(engine::Entity e) const {
        if (e.index >= slot.size() || slot[e.index] == 0) return nullptr;
        const Entry& en = entries[slot[e.index] - 1];
        return en.entity == e ? &en : nullptr;
    }
    bool visible(engine::Entity e) const {
        const Entry* en = find(e);
        return en && en->visible;
    }
};

namespace layout {

struct State {
    std::uint64_t last_tick = 0;
    bool first = true;
    Viewport viewport;
    std::uint64_t font_generation = 0;
    std::size_t node_count = 0;  // of the Node store when last checked
    // Per root: the nodes it laid out, to notice one that went.
    std::map<std::uint32_t, std::pair<engine::Entity, std::vector<engine::Entity>>> roots;
};

// PostUpdate, in LayoutSet.
void update(engine::World& world, engine::Local<State> state);

// Rebuilds UiStack from the tree and writes each ComputedNode's stack index.
void rebuild_stack(engine::World& world);

}  // namespace layout
}  // namespace ui
