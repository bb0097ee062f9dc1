// The selection rectangle shown while the player drags a box: a 1 px green
// border round a faint green fill, drawn as screen-space overlay quads in
// logical pixels. It shows only while the left button is held past the drag
// threshold with no pointer mode armed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "client/battle/orders/picking.h"
#include "render/overlay.h"
#include "render/window.h"

namespace client::battle::orders {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// The rectangle to show, or none.
std::optional<Rect> drag_rect(const Pointer& pointer, bool left_held, std::optional<Screen> cursor);

// The box's quads: the fill, then the top, bottom, left and right border.
std::array<render::OverlayQuad, 5> drag_quads(const Rect& r);

// Marks the box's quad entities; part is the index in drag_quads.
struct DragBoxPart {
    std::uint8_t part = 0;
};

void spawn_drag_box(engine::Commands commands);

void drag_box(engine::Res<Pointer> pointer, engine::Res<engine::Input<engine::MouseButton>> mouse,
              engine::Query<const render::Window> windows, engine::Res<camera::VirtualCursor> virtual_cursor,
              engine::Res<engine::CursorPosition> cursor,
              engine::Query<const DragBoxPart, render::OverlayQuad, engine::Visibility, engine::With<DragBox>> parts);

}  // namespace client::battle::orders
