// The inside of a face: a FreeType face for rasterising and a HarfBuzz font
// at the face's own units for shaping. Main thread only.
#pragma once

#include "ui/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace ui::text {

struct Face {
    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face();

    std::shared_ptr<const std::string> bytes;  // FreeType and HarfBuzz read these in place
    FT_Face ft = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hb_face = nullptr;
    hb_font_t* hb_font = nullptr;
    FaceMetrics metrics;
    std::uint64_t serial = 0;
    FT_F26Dot6 current_size = -1;  // the FreeType size last set, in 26.6 px
};

// Makes a face from bytes with the given library; the error says why not.
core::Result<std::unique_ptr<Face>, std::string> make_face(FT_Library lib, std::shared_ptr<const std::string> bytes);

struct FontSystem::Inner {
    FT_Library lib = nullptr;
    std::unique_ptr<Face> default_face;
    std::map<engine::AssetId, std::unique_ptr<Face>> faces;
    ~Inner();
};

}  // namespace ui::text
