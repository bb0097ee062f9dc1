// The minimap's node and the view point under the cursor on it. The battle
// view's pointer asks this too (a cursor over the minimap is over the HUD,
// and points at the ground the minimap shows there), so it is built below
// the battle view, with the windowless client.
//
//   if (auto at = minimap::spot_under(nodes, window, cursor)) ground = *at;
#pragma once

#include <optional>
#include <utility>

#include "engine/engine.h"
#include "render/window.h"
#include "ui/node.h"

namespace client::hud::minimap {

// The logical size of the minimap's square on screen, whatever the map.
inline constexpr float node_px = 220.0f;

// The UI image node that shows the minimap; it spans `side_m` metres of
// view coordinates, centred on the map centre.
struct MinimapNode {
    float side_m = 220.0f;
    bool operator==(const MinimapNode&) const = default;
};

using Nodes = engine::Query<const ui::ComputedNode, const MinimapNode>;

// The view point under a physical pixel when the node's rectangle holds it
// (edges included): its place from -0.5 to 0.5 across the node times the
// side, y pointing down the screen and along +z.
std::optional<engine::Vec3> spot_in(const ui::ComputedNode& node, float side_m, ui::Vec2 physical);

// The view point under the cursor (logical pixels) on the one minimap node;
// none without exactly one node, without a cursor, or off the node. The
// cursor is scaled by the window's factor (1 without a window) into the
// layout's physical pixels.
std::optional<engine::Vec3> spot_under(Nodes& nodes, const ::render::Window* window,
                                       std::optional<std::pair<float, float>> cursor);

}  // namespace client::hud::minimap
