/*
 * Rasterises glyphs on first request and caches them by face, glyph and size, packing their
 * coverage into shared pages. A miss in get renders through FreeType, asks place for room, copies
 * the pixels and queues the rectangle for upload. The drawing side drains that queue and the reset
 * flag separately.
 */
#include "ui/text/atlas.h"

#include "ui/text/face.h"

#include <cmath>

namespace ui::text {

// Only the last page is tried, then a fresh one. One pixel is left around each glyph: on a new
// page a 10 by 12 glyph lands at (1, 1) and the next at (12, 1); when that shelf is full, the
// following one starts at y = 14.
bool GlyphAtlas::place(int w, int h, std::uint16_t& page, int& x, int& y) {
    if (w + 2 > page_size || h + 2 > page_size) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (pages_.empty() || attempt == 1) {
            Page p;
            p.pixels.assign(std::size_t(page_size) * page_size, 0);
            pages_.push_back(std::move(p));
        }
        Page& p = pages_.back();
        if (p.shelf_x + w + 1 > page_size) {
            p.shelf_y += p.shelf_h + 1;
            p.shelf_x = 1;
            p.shelf_h = 0;
        }
        if (p.shelf_y + h + 1 <= page_size) {
            page = static_cast<std::uint16_t>(pages_.size() - 1);
            x = p.shelf_x, y = p.shelf_y;
            p.shelf_x += w + 1;
            p.shelf_h = std::max(p.shelf_h, h);
            return true;
        }
    }
    return false;
}

const AtlasGlyph* GlyphAtlas::get(Face& face, std::uint32_t glyph, float size_px) {
    if (!(size_px > 0) || !std::isfinite(size_px)) return nullptr;
    // Sizes are keyed in 64ths of a pixel, so 16.5 px becomes 1056. The cap keeps the conversion
    // in range, and a size that rounds to zero is refused below.
    const FT_F26Dot6 size26 = static_cast<FT_F26Dot6>(std::lround(std::min(size_px, 4096.0f) * 64));
    if (size26 <= 0) return nullptr;
    Key key{face.serial, glyph, size26};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (face.current_size != size26) {
        // At 72 dpi a point equals a pixel, so the size passes through unscaled. The size is state
        // of the shared FreeType face, hence the check against current_size.
        if (FT_Set_Char_Size(face.ft, 0, size26, 72, 72)) return nullptr;
        face.current_size = size26;
    }
    if (FT_Load_Glyph(face.ft, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT)) return nullptr;
    FT_GlyphSlot slot = face.ft->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return nullptr;
    const FT_Bitmap& bm = slot->bitmap;
    AtlasGlyph out;
    out.left = float(slot->bitmap_left);
    out.top = float(slot->bitmap_top);
    int w = int(bm.width), h = int(bm.rows);
    if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        int x = 0, y = 0;
        if (!place(w, h, out.page, x, y)) return nullptr;
        Page& p = pages_[out.page];
        for (int r = 0; r < h; ++r) {
            // Source rows are pitch bytes apart, which can differ from the width.
            const unsigned char* src = bm.buffer + std::ptrdiff_t(r) * bm.pitch;
            std::copy(src, src + w, p.pixels.begin() + std::ptrdiff_t(y + r) * page_size + x);
        }
        out.rect = {{float(x), float(y)}, {float(x + w), float(y + h)}};
        uploads_.push_back({out.page, out.rect});
    }
    return &glyphs_.emplace(key, out).first->second;
}

void GlyphAtlas::clear() {
    pages_.clear();
    glyphs_.clear();
    // Queued rectangles name pages that no longer exist. Pointers returned by get are invalid from
    // here on too.
    uploads_.clear();
    reset_ = true;
}

std::vector<GlyphAtlas::Upload> GlyphAtlas::take_uploads() { return std::exchange(uploads_, {}); }

bool GlyphAtlas::take_reset() { return std::exchange(reset_, false); }

}  // namespace ui::text
