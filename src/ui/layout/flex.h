// The flexbox subset the interface lays out with: a pure function from a
// tree of node styles (and a way to measure text leaves) to border boxes in
// physical pixels. Deterministic: the same tree gives the same boxes.
#pragma once

#include "ui/geometry.h"
#include "ui/node.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace ui::layout {

inline constexpr float inf = std::numeric_limits<float>::infinity();

struct Measured {
    float width = 0;
    float height = 0;
    // From the top of the content; NaN when there is none.
    float baseline = std::numeric_limits<float>::quiet_NaN();
};

// Measures leaves whose content is not boxes (texts), in physical pixels.
class Measurer {
public:
    virtual ~Measurer() = default;
    // max_width: inf for one line, else the width to wrap in; min_content:
    // the narrowest the content can be (a text's widest word).
    virtual Measured measure(std::uint32_t leaf, float max_width, bool min_content) = 0;
};

// One node of the tree to lay out. Children are indices into the same
// tree, listed in child_list from first_child on.
struct TreeNode {
    const Node* style = nullptr;
    std::uint32_t first_child = 0;
    std::uint32_t child_count = 0;
    bool measured = false;  // a leaf the Measurer sizes
};

struct Tree {
    std::vector<TreeNode> nodes;
    std::vector<std::uint32_t> child_list;
};

// A node's result. x, y are the border box's top left relative to the
// parent's border box (to the viewport for the root), unrounded.
struct Box {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 content_size;
    Sides border, padding;
    float baseline = std::numeric_limits<float>::quiet_NaN();
    bool laid_out = false;  // false under display none
};

// Lays out the tree under root (index 0 need not be the root) in a
// viewport of the given physical size, logical lengths times scale.
// boxes gets one entry per tree node.
void compute(const Tree& tree, std::uint32_t root, Vec2 viewport, float scale, Measurer* measurer,
             std::vector<Box>& boxes);

// Whole physical pixels: every edge is rounded in window space, so that
// neighbours stay flush. offsets[i] is the window position of node i's
// border box before rounding (as compute's boxes accumulate).
Rect round_rect(Vec2 window_origin, float width, float height);

}  // namespace ui::layout
