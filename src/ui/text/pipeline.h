// The main thread's text machinery as one resource: the faces, the glyph
// atlas and, per text node, its shaped text and the lines last broken, so
// that an unchanged text is neither shaped nor broken again.
#pragma once

#include "ui/text/atlas.h"
#include "ui/text/font.h"
#include "ui/text/shape.h"
#include "ui/text/text.h"

#include <engine/entity.h>

#include <unordered_map>

namespace ui::text {

class TextPipeline {
public:
    FontSystem fonts;
    GlyphAtlas atlas;

    // The shaped text of a node; null while its face is loading.
    const ShapedText* shaped(engine::Entity node, const Text& text, const TextFont& font, float scale,
                             const engine::Assets<Font>* assets, const engine::AssetServer* server);
    // Lines within max_width (inf for one line), cached per node.
    const Lines& lines(engine::Entity node, float max_width, Justify justify, float box_width);
    // The glyphs of the lines in the atlas, relative to the content box.
    TextLayoutInfo place(engine::Entity node, const Lines& lines);

    // Called when the scale factor changes: every glyph changes size.
    void set_scale(float scale);
    void forget(engine::Entity node) { nodes_.erase(node.index); }
    std::size_t shaped_count() const { return shaped_runs_; }

private:
    struct NodeCache {
        engine::Entity entity;
        std::string text;
        TextFont font;
        float scale = 0;
        std::uint64_t generation = 0;
        Face* face = nullptr;
        float size_px = 0;
        ShapedText shaped;
        struct Broken {
            float max_width, box_width;
            Justify justify;
            Lines lines;
        };
        std::vector<Broken> broken;  // the last few widths asked for
    };
    std::unordered_map<std::uint32_t, NodeCache> nodes_;
    float scale_ = 0;
    std::size_t shaped_runs_ = 0;
};

}  // namespace ui::text
