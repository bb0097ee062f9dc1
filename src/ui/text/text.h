// Text components: one run per text node (font, size, colour, spacing,
// features), its wrapping and alignment, drop shadow and outline, and the
// glyphs the layout placed. A text shows its string as it is: there is no
// markup, so names from outside are safe in it.
#pragma once

#include "ui/decoration.h"
#include "ui/geometry.h"
#include "ui/text/font.h"

#include <engine/assets.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ui::text {

struct Text {
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
};

// An OpenType feature switch: {"tnum", 1}.
struct FontFeature {
    std::array<char, 4> tag{};
    std::uint32_t value = 1;
    friend bool operator==(const FontFeature&, const FontFeature&) = default;
};
FontFeature feature(const char (&tag)[5], std::uint32_t value = 1);
// Tabular lining figures.
std::vector<FontFeature> figures();

// One rem is 16 logical pixels.
inline constexpr float rem_px = 16.0f;

struct TextFont {
    engine::Handle<Font> font;  // empty: the default font
    float size = 20;            // logical px
    float weight = 400;         // kept, draws nothing different: bold comes from the face
    float letter_spacing_rem = 0;  // added after every glyph
    float line_height = 1.2f;      // a multiple of the size
    std::vector<FontFeature> features;
    friend bool operator==(const TextFont& a, const TextFont& b) {
        return a.font == b.font && a.size == b.size && a.weight == b.weight &&
               a.letter_spacing_rem == b.letter_spacing_rem && a.line_height == b.line_height && a.features == b.features;
    }
};

struct TextColor {
    Color color = Color::white();
    friend bool operator==(const TextColor&, const TextColor&) = default;
};

enum class Justify : std::uint8_t { start, centre };
enum class LineBreak : std::uint8_t { word, none };

struct TextLayout {
    Justify justify = Justify::start;
    LineBreak linebreak = LineBreak::word;
    friend bool operator==(const TextLayout&, const TextLayout&) = default;
};

// A copy of the glyphs beneath them, shifted (logical px), not blurred.
struct TextShadow {
    Color color = Color::black().with_alpha(0.75f);
    Vec2 offset{4, 4};
    friend bool operator==(const TextShadow&, const TextShadow&) = default;
};

// Eight copies of the glyphs beneath them, each shifted one width
// (logical px) in one of eight directions.
struct TextOutline {
    Color color = Color::black();
    float width = 1;
    friend bool operator==(const TextOutline&, const TextOutline&) = default;
};

// One glyph as laid out: its quad relative to the node's content box and
// its place in the glyph atlas, in physical pixels.
struct PositionedGlyph {
    Rect rect;
    std::uint16_t page = 0;
    Rect atlas;  // pixels of the page
    friend bool operator==(const PositionedGlyph&, const PositionedGlyph&) = default;
};

// Written by the layout for every text node.
struct TextLayoutInfo {
    std::vector<PositionedGlyph> glyphs;
    Vec2 size;
    friend bool operator==(const TextLayoutInfo&, const TextLayoutInfo&) = default;
};

}  // namespace ui::text
