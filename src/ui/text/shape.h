// From a string to lines of positioned glyphs: the string made safe, shaped
// by HarfBuzz per paragraph, then broken into lines at white space within
// a width (a word longer than the width breaks between characters).
#pragma once

#include "ui/text/text.h"

#include <string>
#include <string_view>
#include <vector>

namespace ui::text {

// Decodes UTF-8 for display: invalid bytes become U+FFFD, control
// characters other than the line break are dropped.
std::u32string sanitize(std::string_view utf8);

struct ShapedGlyph {
    std::uint32_t glyph = 0;
    float advance = 0;  // physical px, letter spacing included
    float x_offset = 0, y_offset = 0;
    bool space = false;         // a break opportunity
    bool cluster_start = true;  // a character may begin here
};

struct ShapeParams {
    float size_px = 20;       // physical
    float letter_spacing_px = 0;
    float line_height = 1.2f;  // multiple of the size
    std::vector<FontFeature> features;
};

struct ShapedText {
    std::vector<std::vector<ShapedGlyph>> paragraphs;
    float line_box = 0;        // height of one line, never negative
    float baseline = 0;        // from the top of a line box
    float widest_word = 0;
    float widest_line = 0;     // unwrapped
};

ShapedText shape(Face& face, std::u32string_view text, const ShapeParams& params);

struct LaidGlyph {
    std::uint32_t glyph = 0;
    float x = 0;  // pen position
    float y = 0;  // baseline, from the top of the text
};

struct Lines {
    std::vector<LaidGlyph> glyphs;
    std::vector<float> widths;
    Vec2 size;
    float first_baseline = 0;
};

// max_width: the width to wrap in (inf: never); box_width, when finite,
// is the width lines are centred in.
Lines break_lines(const ShapedText& shaped, float max_width, Justify justify, float box_width);

}  // namespace ui::text
