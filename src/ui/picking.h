// The pointer over the interface: which nodes the cursor is over (hit
// tests in reverse stacking order, inside every clipping ancestor), the
// Interaction state of nodes that carry one, and the cursor relative to
// nodes that ask for it. Runs in PreUpdate, after the input is filled.
#pragma once

#include "ui/layout/system.h"
#include "ui/node.h"

#include <engine/commands.h>
#include <engine/input.h>
#include <engine/query.h>
#include <engine/resource.h>

#include <optional>
#include <set>
#include <vector>

namespace ui {

// Every hovered node, topmost first, down to the first that blocks.
struct HoverMap {
    std::vector<engine::Entity> hovered;
    friend bool operator==(const HoverMap&, const HoverMap&) = default;

    bool over_ui() const { return !hovered.empty(); }
    bool contains(engine::Entity e) const;
};

// The hit list for a point in physical pixels over the current stack.
std::vector<engine::Entity> hit_test(engine::World& w, const UiStack& stack, Vec2 point);

// The cursor in physical pixels; absent while it is outside the window.
std::optional<Vec2> physical_cursor(const engine::CursorPosition& cursor, const Viewport& vp);

// Where the presses that began over a node are remembered.
struct PressState {
    std::set<engine::Entity> pressed;
};

// Nodes with Button get an Interaction when they have none.
void add_button_interaction(engine::Commands commands,
                            engine::Query<engine::Entity, engine::With<Button>, engine::Without<Interaction>> buttons);
void update_hover(engine::World& w);
void update_interaction(engine::Res<HoverMap> hover, engine::Res<UiStack> stack,
                        engine::Res<engine::Input<engine::MouseButton>> mouse,
                        engine::Query<engine::Entity, Interaction> nodes, engine::Local<PressState> state);
void update_relative_cursor(engine::Res<engine::CursorPosition> cursor, engine::OptRes<Viewport> viewport,
                            engine::Res<HoverMap> hover, engine::Res<UiStack> stack,
                            engine::Query<engine::Entity, const ComputedNode, RelativeCursorPosition> nodes);

}  // namespace ui
