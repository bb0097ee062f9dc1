// The glyph atlas: glyphs rasterised at their physical size into pages of
// 8-bit coverage, packed in shelves. The drawing layer uploads only the
// rectangles added since it last asked. A change of scale factor starts
// the atlas afresh, since every glyph changes size.
#pragma once

#include "ui/geometry.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ui::text {

struct Face;

struct AtlasGlyph {
    std::uint16_t page = 0;
    Rect rect;           // in the page, pixels; empty for a blank glyph (a space)
    float left = 0;      // from the pen to the bitmap's left edge
    float top = 0;       // from the baseline up to the bitmap's top edge
};

class GlyphAtlas {
public:
    static constexpr int page_size = 1024;

    struct Page {
        std::vector<std::uint8_t> pixels;  // page_size * page_size, row by row
        int shelf_x = 1, shelf_y = 1, shelf_h = 0;
    };
    struct Upload {
        std::uint16_t page;
        Rect rect;
        friend bool operator==(const Upload&, const Upload&) = default;
    };

    // The glyph at this size, rasterised now if new; null when the face
    // cannot render it.
    const AtlasGlyph* get(Face& face, std::uint32_t glyph, float size_px);

    // Forgets everything (the scale factor changed); every page is new.
    void clear();
    // The rectangles written since the last call, and whether pages were
    // started afresh (then upload them whole).
    std::vector<Upload> take_uploads();
    bool take_reset();

    const std::vector<Page>& pages() const { return pages_; }
    std::size_t glyph_count() const { return glyphs_.size(); }

private:
    struct Key {
        std::uint64_t face;
        std::uint32_t glyph;
        std::int64_t size26;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = k.face * 0x9E3779B97F4A7C15ull;
            h ^= (std::uint64_t(k.glyph) << 32 | std::uint64_t(k.size26 & 0xFFFFFFFF)) + 0x7F4A7C15ull + (h << 6) + (h >> 2);
            return static_cast<std::size_t>(h ^ (h >> 29));
        }
    };
    bool place(int w, int h, std::uint16_t& page, int& x, int& y);

    std::vector<Page> pages_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;  // nodes: entries stay put
    std::vector<Upload> uploads_;
    bool reset_ = true;
};

}  // namespace ui::text
