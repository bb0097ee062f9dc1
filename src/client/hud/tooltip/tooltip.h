// Tooltips: any node with a Tip shows it in the one shared panel while
// hovered or pressed (or while it is the forced preview), above the node,
// or below it near the window's top, kept 8 from both window edges. The
// panel, its texts and its body are written only when a value changes,
// so a steady hover costs nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/hud/icon/icons.h"
#include "client/screens/fonts.h"
#include "client/states/app_state.h"
#include "client/theme/chisel/chisels.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "render/window.h"
#include "ui/node.h"

namespace client::hud::tooltip {

struct Tip {
    std::string title;     // empty: the tip never shows
    std::string subtitle;  // empty: hidden
    std::string body;      // rich text, lines apart by line breaks; empty: hidden
    std::string hint;      // empty: hidden
    bool operator==(const Tip&) const = default;
};

struct TipPanel {};

enum class TipText : std::uint8_t { title = 0, subtitle = 1, hint = 2 };

// The body's container, with the body it shows.
struct TipBody {
    std::string shown;
    bool operator==(const TipBody&) const = default;
};

// A node whose tip shows as if hovered.
struct TipPreview {
    std::optional<engine::Entity> entity;
};

inline constexpr float panel_width = 320;
inline constexpr float edge = 8;

// The hidden panel and its five children, removed on leaving `state`.
engine::Entity spawn(engine::Commands& commands, const theme::chisel::Chisels& chisels,
                     std::optional<screens::FontHandle> display, states::AppState state);

// Where the panel goes for a node (logical px): left, and top or bottom.
struct Placement {
    float left = edge;
    std::optional<float> top;
    std::optional<float> bottom;
    bool operator==(const Placement&) const = default;
};
// The node's centre and half height; the window's logical size (0 x 0
// without one).
Placement place(float cx, float cy, float half, float window_w, float window_h);

void show(engine::Query<engine::Entity, const Tip, const ui::ComputedNode, engine::Opt<const ui::Interaction>> tips,
          engine::OptRes<TipPreview> preview,
          engine::Query<const ::render::Window, engine::With<::render::PrimaryWindow>> windows,
          engine::Query<ui::Node, engine::With<TipPanel>> panels,
          engine::Query<const TipText, ui::text::Text, ui::Node, engine::Without<TipPanel>> texts,
          engine::Query<engine::Entity, TipBody, ui::Node, engine::Without<TipPanel>, engine::Without<TipText>> bodies,
          engine::Commands commands, engine::OptResMut<icon::Icons> icons,
          engine::OptResMut<engine::Assets<icon::IconMaterial>> materials);

}  // namespace client::hud::tooltip
