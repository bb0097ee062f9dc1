// The components of a UI node: its layout style (Node), its place in the
// stacking order, visibility, scrolling, transform, picking and the
// results the layout writes back (ComputedNode). Lengths given by callers
// are logical pixels; everything computed is physical pixels.
#pragma once

#include "ui/geometry.h"

#include <engine/entity.h>
#include <engine/visibility.h>

#include <cstdint>
#include <optional>

namespace ui {

// A length: automatic, logical pixels, or a percentage.
struct Val {
    enum class Kind : std::uint8_t { auto_, px, percent };
    Kind kind = Kind::auto_;
    float value = 0;
    friend bool operator==(const Val&, const Val&) = default;

    static constexpr Val Auto() { return {}; }
    static constexpr Val Px(float v) { return {Kind::px, v}; }
    static constexpr Val Percent(float v) { return {Kind::percent, v}; }
    bool is_auto() const { return kind == Kind::auto_; }
};

struct UiRectVal {
    Val left = Val::Px(0), right = Val::Px(0), top = Val::Px(0), bottom = Val::Px(0);
    friend bool operator==(const UiRectVal&, const UiRectVal&) = default;
    static UiRectVal all(Val v) { return {v, v, v, v}; }
    static UiRectVal axes(Val horizontal, Val vertical) { return {horizontal, horizontal, vertical, vertical}; }
};

enum class Display : std::uint8_t { flex, none };
enum class PositionType : std::uint8_t { relative, absolute };
enum class FlexDirection : std::uint8_t { row, column, row_reverse };
enum class FlexWrap : std::uint8_t { no_wrap, wrap };
enum class JustifyContent : std::uint8_t { start, centre, end, space_between };
enum class AlignItems : std::uint8_t { start, centre, end, stretch, baseline };
enum class AlignSelf : std::uint8_t { auto_, start, centre, end, stretch, baseline };
enum class AlignContent : std::uint8_t { stretch, centre };
enum class OverflowAxis : std::uint8_t { visible, clip, scroll };

struct Overflow {
    OverflowAxis x = OverflowAxis::visible, y = OverflowAxis::visible;
    friend bool operator==(const Overflow&, const Overflow&) = default;
    static Overflow clip() { return {OverflowAxis::clip, OverflowAxis::clip}; }
    static Overflow scroll_y() { return {OverflowAxis::visible, OverflowAxis::scroll}; }
    bool clips_x() const { return x != OverflowAxis::visible; }
    bool clips_y() const { return y != OverflowAxis::visible; }
};

// The layout style of a node: a plain value, compared whole, so callers
// write it only when it really changes.
struct Node {
    Display display = Display::flex;
    PositionType position_type = PositionType::relative;
    FlexDirection flex_direction = FlexDirection::row;
    FlexWrap flex_wrap = FlexWrap::no_wrap;
    JustifyContent justify_content = JustifyContent::start;
    AlignItems align_items = AlignItems::stretch;
    AlignSelf align_self = AlignSelf::auto_;
    AlignContent align_content = AlignContent::stretch;
    float flex_grow = 0;
    float flex_shrink = 1;
    Val flex_basis = Val::Auto();
    Val width, height, min_width, min_height, max_width, max_height;
    // Absolute insets; an absent one is not constrained.
    std::optional<Val> left, right, top, bottom;
    UiRectVal margin, padding, border;
    Val row_gap = Val::Px(0), column_gap = Val::Px(0);
    Overflow overflow;
    friend bool operator==(const Node&, const Node&) = default;
};

// Order among siblings; higher draws above.
struct ZIndex {
    std::int32_t value = 0;
    friend bool operator==(const ZIndex&, const ZIndex&) = default;
};
// Starts a stack of its own among the roots: above or below every root of a
// lower or higher global z (roots have 0).
struct GlobalZIndex {
    std::int32_t value = 0;
    friend bool operator==(const GlobalZIndex&, const GlobalZIndex&) = default;
};

// Hidden keeps the node's place in the layout but neither draws nor picks
// it or anything below it. The same component as the renderer's, so one
// write hides a node whichever layer looks.
using engine::Visibility;

// Shifts the children, in logical pixels; callers clamp it to the content.
struct ScrollPosition {
    Vec2 offset;
    friend bool operator==(const ScrollPosition&, const ScrollPosition&) = default;
};

// Translation (logical px), scale and rotation (radians) about the node's
// centre, applied to the node and its descendants when drawing and picking.
struct UiTransform {
    Vec2 translation;
    Vec2 scale{1, 1};
    float rotation = 0;
    friend bool operator==(const UiTransform&, const UiTransform&) = default;
};

// How the pointer treats a node: default (hovered, and blocks what lies
// below), pass (hovered, the pointer goes on) or ignore (neither). A node
// without this component behaves as default.
enum class Pickable : std::uint8_t { block, pass, ignore };

enum class Interaction : std::uint8_t { none, hovered, pressed };

// Marks a button; spawn it with an Interaction (ui::button() does).
struct Button {
    friend bool operator==(const Button&, const Button&) = default;
};

// The cursor over the node, from -0.5 to 0.5 across its size (beyond that
// outside it); absent while the cursor is outside the window.
struct RelativeCursorPosition {
    std::optional<Vec2> normalized;
    bool over = false;
    friend bool operator==(const RelativeCursorPosition&, const RelativeCursorPosition&) = default;
};

struct Sides {
    float left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const Sides&, const Sides&) = default;
};

// What the layout computed, in physical pixels; written only when a value
// really changed.
struct ComputedNode {
    Vec2 size;
    // The extent of the children with the node's padding and border round
    // them, measured as `size` is: a scroll offset runs from 0 to
    // content_size - size.
    Vec2 content_size;
    Vec2 centre;        // of the border box, in the window, scroll offsets applied
    Sides border;
    Sides padding;
    float inverse_scale_factor = 1;
    std::uint32_t stack_index = 0;
    // The rectangle ancestors cut this node to (everything when none does).
    Rect clip = Rect::everything();
    friend bool operator==(const ComputedNode&, const ComputedNode&) = default;

    Rect rect() const { return Rect::from_centre(centre, size); }
    Rect content_rect() const {
        Rect r = rect();
        return {{r.min.x + border.left + padding.left, r.min.y + border.top + padding.top},
                {r.max.x - border.right - padding.right, r.max.y - border.bottom - padding.bottom}};
    }
    Rect inner_rect() const {
        Rect r = rect();
        return {{r.min.x + border.left, r.min.y + border.top}, {r.max.x - border.right, r.max.y - border.bottom}};
    }
};

// The window the interface is laid out in: its size in physical pixels and
// its scale factor, with the override the player may set taking precedence.
// The window layer fills it; tests set it.
struct Viewport {
    Vec2 physical_size{1280, 720};
    float scale_factor = 1;
    std::optional<float> scale_factor_override;
    friend bool operator==(const Viewport&, const Viewport&) = default;

    // The factor from logical to physical pixels of the interface.
    float ui_scale() const;
    Vec2 logical_size() const { return physical_size * (1.0f / ui_scale()); }
};

// The one interface view, drawn over every 3D view; without it nothing is
// drawn.
struct UiCamera {
    std::int32_t order = 0;
    friend bool operator==(const UiCamera&, const UiCamera&) = default;
};
struct IsDefaultUiCamera {
    friend bool operator==(const IsDefaultUiCamera&, const IsDefaultUiCamera&) = default;
};

}  // namespace ui
