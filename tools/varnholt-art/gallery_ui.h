// The review page's sections for the interface and audio files.
#pragma once

#include <string>

#include "pack.h"

namespace art {

std::string html_escape(const std::string& s);
// `atlas_preview` is the atlas as a PNG, relative to the page.
std::string gallery_icons(const Pack& pack, const std::string& atlas_preview);
std::string gallery_fonts(const Pack& pack, const std::string& pack_from_gallery);
std::string gallery_ui_images(const Pack& pack, const std::string& pack_from_gallery);
std::string gallery_sounds(const Pack& pack, const std::string& pack_from_gallery);
std::string gallery_music(const Pack& pack, const std::string& pack_from_gallery);

}  // namespace art
