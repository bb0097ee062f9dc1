/*
 * Turns a node's string into atlas quads in three steps that share one cache entry per node index:
 * shaped() fills the entry, lines() breaks its shaped text and place() looks up the glyphs.
 * shaped() must have succeeded for the node first, since lines() throws std::out_of_range without
 * an entry.
 */
#include "ui/text/pipeline.h"

#include "ui/text/face.h"

#include <cmath>

namespace ui::text {

namespace {

// NaN matches nothing, so such a width is broken anew at each call.
bool same_width(float a, float b) { return a == b || (std::isinf(a) && std::isinf(b)); }

}  // namespace

const ShapedText* TextPipeline::shaped(engine::Entity node, const Text& text, const TextFont& font, float scale,
                                       const engine::Assets<Font>* assets, const engine::AssetServer* server) {
    Face* face = fonts.face_for(font.font, assets, server);
    if (!face) {
        nodes_.erase(node.index);
        return nullptr;
    }
    NodeCache& c = nodes_[node.index];
    // The whole entity is compared, not just its index, so a new entity on a reused index can't
    // take over the old text.
    if (c.entity == node && c.face == face && c.scale == scale && c.generation == fonts.generation() &&
        c.text == text.text && c.font == font)
        return &c.shaped;
    c.entity = node;
    c.text = text.text;
    c.font = font;
    c.scale = scale;
    c.generation = fonts.generation();
    c.face = face;
    // The old lines were broken from the previous shaping.
    c.broken.clear();
    ShapeParams p;
    // Size 20 at scale 1.5 gives 30 px; a negative or non-finite size gives 0, which shapes to no
    // glyphs.
    c.size_px = std::isfinite(font.size) ? std::max(0.0f, font.size) * scale : 0;
    p.size_px = c.size_px;
    p.letter_spacing_px = font.letter_spacing_rem * rem_px * scale;
    p.line_height = font.line_height;
    p.features = font.features;
    c.shaped = shape(*face, sanitize(text.text), p);
    ++shaped_runs_;
    return &c.shaped;
}

const Lines& TextPipeline::lines(engine::Entity node, float max_width, Justify justify, float box_width) {
    NodeCache& c = nodes_.at(node.index);
    for (const auto& b : c.broken)
        if (same_width(b.max_width, max_width) && same_width(b.box_width, box_width) && b.justify == justify) return b.lines;
    // The oldest entry goes first, however recently it was used. Adding a width can move the
    // others, so a reference returned earlier does not outlast it.
    if (c.broken.size() >= 4) c.broken.erase(c.broken.begin());
    c.broken.push_back({max_width, box_width, justify, break_lines(c.shaped, max_width, justify, box_width)});
    return c.broken.back().lines;
}

TextLayoutInfo TextPipeline::place(engine::Entity node, const Lines& lines) {
    TextLayoutInfo info;
    info.size = lines.size;
    auto it = nodes_.find(node.index);
    if (it == nodes_.end() || !it->second.face) return info;
    NodeCache& c = it->second;
    info.glyphs.reserve(lines.glyphs.size());
    for (const LaidGlyph& g : lines.glyphs) {
        const AtlasGlyph* a = atlas.get(*c.face, g.glyph, c.size_px);
        if (!a || a->rect.empty()) continue;
        // Whole pixels for the pen keep the coverage crisp.
        float x = std::round(g.x) + a->left;
        // y grows downwards: a baseline at 24.4 rounds to 24, and a top of 15 puts the quad at 9.
        float y = std::round(g.y) - a->top;
        info.glyphs.push_back({Rect::from_size({x, y}, a->rect.size()), a->page, a->rect});
    }
    return info;
}

void TextPipeline::set_scale(float scale) {
    if (scale == scale_) return;
    scale_ = scale;
    atlas.clear();
    nodes_.clear();
}

}  // namespace ui::text
