/*
 * Takes text through three stages: sanitize() decodes it to code points, shape() has HarfBuzz turn
 * each paragraph into glyphs with advances in pixels, and break_lines() wraps and positions them.
 * Shaping does not depend on the width, so one ShapedText can be broken many times. The space and
 * cluster_start flags set while shaping are what tells the breaker where a line may end.
 */
#include "ui/text/shape.h"

#include "ui/text/face.h"

#include <cmath>
#include <limits>

namespace ui::text {

// The array length of 5 is four tag characters and the closing null, so a tag of another length
// does not compile.
FontFeature feature(const char (&tag)[5], std::uint32_t value) {
    return FontFeature{{tag[0], tag[1], tag[2], tag[3]}, value};
}

std::vector<FontFeature> figures() { return {feature("tnum"), feature("lnum")}; }

namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The no-break space U+00A0 is absent, so it holds its neighbours together as part of a word.
bool is_space(char32_t c) { return c == U' ' || c == 0x3000 || (c >= 0x2000 && c <= 0x200A); }

}  // namespace

std::u32string sanitize(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t c = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else {
            // Continuation bytes needed after the lead byte. Stray continuation bytes, C0, C1 and
            // F5 upwards get -1 and become U+FFFD.
            int need = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xC2 && b <= 0xDF ? 1 : -1;
            if (need > 0 && i + std::size_t(need) < s.size()) {
                // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3
                // continuation bytes. E2 82 AC gives 0x2, then 0x82, then 0x20AC, the euro sign.
                char32_t v = b & (0x3F >> need);
                bool ok = true;
                for (int k = 1; k <= need && ok; ++k) {
                    unsigned char n = static_cast<unsigned char>(s[i + k]);
                    ok = (n & 0xC0) == 0x80;
                    v = (v << 6) | (n & 0x3F);
                }
                // Overlong forms, surrogates and values past U+10FFFF are invalid.
                char32_t least = need == 1 ? 0x80 : need == 2 ? 0x800 : 0x10000;
                if (ok && v >= least && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                    c = v;
                    len = std::size_t(need) + 1;
                }
            }
        }
        // A failed sequence advances one byte only, so decoding picks up again at the next valid
        // lead; E0 80 80 becomes three U+FFFD.
        i += len;
        // Tested after decoding, so that controls written in two bytes, such as C2 85, are dropped
        // too. Tabs and carriage returns go as well.
        if (c == U'\n' || !is_control(c)) out.push_back(c);
    }
    return out;
}

ShapedText shape(Face& face, std::u32string_view text, const ShapeParams& p) {
    ShapedText out;
    const float size = std::isfinite(p.size_px) && p.size_px > 0 ? p.size_px : 0;
    const float unit = size / face.metrics.units_per_em;
    const float lh = std::isfinite(p.line_height) ? std::max(0.0f, p.line_height) : 1.2f;
    out.line_box = lh * size;
    const float ascent = face.metrics.ascender * unit, descent = -face.metrics.descender * unit;
    // The space left over is split evenly above and below the text. With size 20, line height 1.2,
    // ascent 15 and descent 5, the box is 24 and the baseline (24 - 20) / 2 + 15 = 17.
    out.baseline = (out.line_box - (ascent + descent)) / 2 + ascent;
    const float spacing = std::isfinite(p.letter_spacing_px) ? p.letter_spacing_px : 0;

    std::vector<hb_feature_t> feats;
    for (const FontFeature& f : p.features)
        feats.push_back({HB_TAG(f.tag[0], f.tag[1], f.tag[2], f.tag[3]), f.value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});

    hb_buffer_t* buf = hb_buffer_create();
    std::size_t start = 0;
    // Each line break ends a paragraph, even an empty one: "a\n" gives two, and an empty string
    // gives one, so it still takes up a line.
    while (true) {
        std::size_t end = text.find(U'\n', start);
        std::u32string_view para = text.substr(start, end == std::u32string_view::npos ? std::u32string_view::npos : end - start);
        std::vector<ShapedGlyph> glyphs;
        if (!para.empty() && size > 0) {
            // The buffer still holds the last paragraph's glyphs and its guessed direction and
            // script.
            hb_buffer_clear_contents(buf);
            hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(para.data()), int(para.size()), 0, int(para.size()));
            hb_buffer_guess_segment_properties(buf);
            hb_shape(face.hb_font, buf, feats.data(), unsigned(feats.size()));
            unsigned n = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
            hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
            glyphs.reserve(n);
            std::uint32_t last_cluster = std::numeric_limits<std::uint32_t>::max();
            for (unsigned k = 0; k < n; ++k) {
                ShapedGlyph g;
                g.glyph = info[k].codepoint;
                g.advance = float(pos[k].x_advance) * unit + spacing;
                g.x_offset = float(pos[k].x_offset) * unit;
                g.y_offset = float(pos[k].y_offset) * unit;
                std::uint32_t cl = info[k].cluster;
                // Clusters index into para because it was added from offset 0; they lead from a
                // glyph back to its character.
                g.space = cl < para.size() && is_space(para[cl]);
                // Glyphs with clusters 0, 1, 1, 2 get true, true, false, true: a base and its
                // mark, or the parts of one character, are not split between lines.
                g.cluster_start = cl != last_cluster;
                last_cluster = cl;
                glyphs.push_back(g);
            }
        }
        float word = 0, line = 0;
        for (const ShapedGlyph& g : glyphs) {
            line += g.advance;
            word = g.space ? 0 : word + g.advance;
            out.widest_word = std::max(out.widest_word, word);
        }
        out.widest_line = std::max(out.widest_line, line);
        out.paragraphs.push_back(std::move(glyphs));
        if (end == std::u32string_view::npos) break;
        // When the text ends in a line break, start equals its size, which substr accepts and
        // answers with an empty paragraph.
        start = end + 1;
    }
    hb_buffer_destroy(buf);
    return out;
}

// Works in two passes: the first sets glyphs from x = 0 on each line and records the line's range,
// the second shifts them once the widest line is known.
Lines break_lines(const ShapedText& shaped, float max_width, Justify justify, float box_width) {
    Lines out;
    struct Line {
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    std::vector<LaidGlyph> glyphs;
    std::vector<float> xs;  // pen x of each glyph within its line
    // The layout rounds both edges of a box to whole pixels, which can take
    // up to a pixel off a box sized to its text (half a pixel at each edge
    // when it starts at a fraction): a line may run that far over rather
    // than wrap.
    const float limit = std::isfinite(max_width) ? max_width + 1.01f : std::numeric_limits<float>::infinity();

    for (const auto& para : shaped.paragraphs) {
        std::size_t line_begin = glyphs.size();
        float x = 0;         // pen
        float visible = 0;   // width without trailing spaces
        std::size_t k = 0;
        // Spaces before the wrap have already been pushed, so they stay in the line being ended,
        // but its width leaves them out.
        auto end_line = [&]() {
            lines.push_back({line_begin, glyphs.size(), visible});
            line_begin = glyphs.size();
            x = 0;
            visible = 0;
        };
        while (k < para.size()) {
            if (para[k].space) {
                // HarfBuzz offsets point up and y here points down, hence the minus. The baseline
                // is added in the second pass.
                glyphs.push_back({para[k].glyph, x + para[k].x_offset, -para[k].y_offset});
                x += para[k].advance;
                ++k;
                continue;
            }
            // The next word.
            std::size_t w_end = k;
            float ww = 0;
            while (w_end < para.size() && !para[w_end].space) ww += para[w_end++].advance;
            // Spaces at the end of a line hang: they take no width.
            if (visible > 0 && x + ww > limit) end_line();
            // With words of 40 and 30, a space of 5 and max_width 70, the limit is 71.01; 45 + 30
            // is over it, so the second word wraps and the first line is 40 wide.
            if (ww > limit) {
                // Longer than the line: break between characters.
                for (; k < w_end; ++k) {
                    // x > 0 lets a glyph wider than the limit stand on a line by itself instead of
                    // leaving an empty one before it. Five glyphs of 10 at max_width 20 make lines
                    // of 2, 2 and 1.
                    if (para[k].cluster_start && x > 0 && x + para[k].advance > limit) end_line();
                    glyphs.push_back({para[k].glyph, x + para[k].x_offset, -para[k].y_offset});
                    x += para[k].advance;
                    visible = x;
                }
            } else {
                for (; k < w_end; ++k) {
                    glyphs.push_back({para[k].glyph, x + para[k].x_offset, -para[k].y_offset});
                    x += para[k].advance;
                }
                visible = x;
            }
        }
        // Pushed even without glyphs, which gives an empty paragraph its height.
        lines.push_back({line_begin, glyphs.size(), visible});
    }

    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    const float frame = std::isfinite(box_width) ? box_width : widest;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        // A line of 60 in a frame of 100 moves by 20. A line wider than the frame gets a negative
        // shift and sticks out equally on both sides.
        float shift = justify == Justify::centre ? (frame - l.width) / 2 : 0;
        // The third line, with a line box of 24 and a baseline of 17, sits at 2 * 24 + 17 = 65.
        float base = float(li) * shaped.line_box + shaped.baseline;
        for (std::size_t g = l.begin; g < l.end; ++g) {
            glyphs[g].x += shift;
            glyphs[g].y += base;
        }
        out.widths.push_back(l.width);
    }
    out.glyphs = std::move(glyphs);
    out.size = {widest, float(lines.size()) * shaped.line_box};
    out.first_baseline = shaped.baseline;
    return out;
}

}  // namespace ui::text
