/*
 * Keeps five quad entities through a battle and reshapes them as the mouse moves, rather than
 * spawning a box for each drag. `spawn_drag_box` has to run first; `drag_box` then derives the
 * rectangle and matches each entity to its quad by index.
 */
#include "client/battle/orders/drag_box.h"

#include <cmath>

#include "client/battle/orders/point.h"
#include "client/states/app_state.h"
#include "engine/state.h"

namespace client::battle::orders {

namespace {

// Over the battle, under any HUD drawn later.
constexpr int box_z = 1000;

}  // namespace

// Applies the same drag and mode tests as `click_frame`, so the box appears for a drag whose
// release would box-select.
std::optional<Rect> drag_rect(const Pointer& pointer, bool left_held, std::optional<Screen> cursor) {
    if (!pointer.press || !left_held || !cursor || pointer.mode.kind != Mode::Kind::Normal) return std::nullopt;
    if (!is_drag(*pointer.press, *cursor)) return std::nullopt;
    const auto [px, py] = *pointer.press;
    const auto [cx, cy] = *cursor;
    // The smaller coordinates make any drag direction work: from (300, 200) to (100, 260) gives x
    // 100, y 200, width 200, height 60.
    return Rect{std::fmin(px, cx), std::fmin(py, cy), std::fabs(px - cx), std::fabs(py - cy)};
}

std::array<render::OverlayQuad, 5> drag_quads(const Rect& r) {
    const render::Color border = render::Color::srgb(0.4f, 1.0f, 0.5f, 0.9f);
    const render::Color fill = render::Color::srgb(0.4f, 1.0f, 0.5f, 0.12f);
    auto quad = [](float x, float y, float w, float h, render::Color c) {
        render::OverlayQuad q;
        q.x = x;
        q.y = y;
        // An empty rectangle would give the fill a width of -2, so sizes stop at 0.
        q.width = std::fmax(w, 0.0f);
        q.height = std::fmax(h, 0.0f);
        q.color = c;
        q.z = box_z;
        return q;
    };
    // The sides start below the top line and end above the bottom one, since overlapping
    // translucent quads would show at the corners. A height of 60 gives sides of 58.
    return {quad(r.x + 1, r.y + 1, r.width - 2, r.height - 2, fill), quad(r.x, r.y, r.width, 1, border),
            quad(r.x, r.y + r.height - 1, r.width, 1, border), quad(r.x, r.y + 1, 1, r.height - 2, border),
            quad(r.x + r.width - 1, r.y + 1, 1, r.height - 2, border)};
}

void spawn_drag_box(engine::Commands commands) {
    const auto quads = drag_quads({});
    for (std::uint8_t i = 0; i < quads.size(); ++i)
        commands.spawn(DragBox{}, DragBoxPart{i}, quads[i], engine::Visibility::hidden,
                       engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
}

void drag_box(engine::Res<Pointer> pointer, engine::Res<engine::Input<engine::MouseButton>> mouse,
              engine::Query<const render::Window> windows, engine::Res<camera::VirtualCursor> virtual_cursor,
              engine::Res<engine::CursorPosition> cursor,
              engine::Query<const DragBoxPart, render::OverlayQuad, engine::Visibility, engine::With<DragBox>> parts) {
    const auto rect = drag_rect(*pointer, mouse->pressed(engine::MouseButton::Left),
                                camera::cursor_of(only_window(windows), *virtual_cursor, *cursor));
    const auto quads = drag_quads(rect.value_or(Rect{}));
    for (auto [part, quad, visibility] : parts) {
        // Without a rectangle the quads keep their last shape and are only hidden.
        if (rect && part.part < quads.size()) quad.set_if_changed(quads[part.part]);
        visibility.set_if_changed(rect ? engine::Visibility::inherited : engine::Visibility::hidden);
    }
}

}  // namespace client::battle::orders
