// The draw list: what the interface shows this frame as a flat list of
// textured, coloured rectangles in painter's order, built from the nodes
// without touching the GPU. Per node, in stacking order: box shadows,
// background, gradient or material, border, image, text shadow, outline,
// glyphs. The drawing layer turns the list into renderables and rebuilds
// its buffers only when the list changed.
#pragma once

#include "ui/decoration.h"
#include "ui/geometry.h"
#include "ui/material.h"
#include "ui/node.h"

#include <engine/world.h>

#include <cstdint>
#include <vector>

namespace ui {

enum class DrawKind : std::uint8_t { box_shadow, background, gradient, material, border, image, text_shadow, outline, glyph };

struct DrawItem {
    DrawKind kind = DrawKind::background;
    engine::Entity node;
    Rect rect;                        // physical px, before the transform
    Rect uv{{0, 0}, {1, 1}};          // 0..1, y down
    Color color = Color::white();     // linear, straight alpha
    Rect clip = Rect::everything();   // physical px
    Affine2 transform;                // the node's UI transform
    Corners radii{};                  // physical px
    Sides border;                     // widths, for the border item
    float blur = 0;                   // box shadows
    std::uint32_t texture = 0;        // glyphs: the atlas page
    engine::AssetId image = 0;        // images: the renderer's image
    MaterialRef material;             // materials
    std::uint32_t gradient = 0;       // gradients: index into DrawList::gradients
    friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

struct GradientDraw {
    float angle = 0;
    float length = 0;  // of the gradient line, physical px
    GradientSpace space = GradientSpace::linear_rgb;
    std::vector<ResolvedStop> stops;
    friend bool operator==(const GradientDraw&, const GradientDraw&) = default;
};

struct DrawList {
    std::vector<DrawItem> items;
    std::vector<GradientDraw> gradients;
    std::uint64_t version = 0;  // bumped when the contents change
    bool same_contents(const DrawList& o) const { return items == o.items && gradients == o.gradients; }
};

// The eight directions the outline copies are shifted in, in draw order.
extern const Vec2 outline_directions[8];

// Builds the list from the current stack and components; nothing without
// a UI camera.
void build_draw_list(engine::World& w, DrawList& out);

// Last: rebuilds the DrawList resource, bumping its version only when the
// contents changed.
void extract_draw_list(engine::World& w);

}  // namespace ui
