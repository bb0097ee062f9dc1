// The review page of a pack: every model with its size, triangle count,
// node and material names and clips, and every texture shown as an image.
#pragma once

#include <filesystem>
#include <string>

#include "core/result.h"
#include "image.h"
#include "pack.h"

namespace art {

// Writes DIR/index.html (and PNG previews of the DDS textures under
// DIR/previews/); `pack_from_gallery` is the pack folder relative to DIR.
core::Result<std::monostate, std::string> write_gallery(const Pack& pack, const std::filesystem::path& dir,
                                                        const std::string& pack_from_gallery);

// Level 0 of one of our DDS files; an empty image for anything else.
Image decode_dds(const std::string& bytes);

}  // namespace art
