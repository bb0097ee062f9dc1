// The interface pictures: the menu's painted backdrop and the guide's ten
// framed diagrams (no text), made from gradients, noise and the glyph shapes.
#pragma once

#include <string>

#include "image.h"
#include "pack.h"

namespace art {

inline constexpr const char* tutorial_stems[10] = {"goal",  "carousel", "levels", "army",      "centre",
                                                   "levelup", "camps",  "armory", "defences", "victory"};

Image menu_backdrop(const std::string& path);      // 1920 x 1080
Image tutorial_picture(const std::string& stem);   // 960 x 540

// Adds ui/menu/backdrop.png and ui/tutorial/<stem>.png.
void add_ui_images(Pack& pack);

}  // namespace art
