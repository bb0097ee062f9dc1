// The interface typefaces, loaded once at start-up from the art folder's
// fonts/ under their role names, and the default font that every text
// naming no face uses (fonts/default.ttf, when it can be read).
//
//   parts::caps("Settings", 18, parts::cream(), fonts)   // the small-caps face, or the default
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "client/art/root.h"
#include "engine/assets.h"
#include "engine/commands.h"
#include "engine/world.h"
#include "engine/resource.h"
#include "ui/text/font.h"
#include "ui/text/pipeline.h"

namespace client::screens {

using FontHandle = engine::Handle<ui::text::Font>;

// A face is absent when its file is missing from the art folder; the
// constructors then fall back to the default font.
struct Fonts {
    std::optional<FontHandle> display;     // the HUD's display texts
    std::optional<FontHandle> ornate;      // the logo
    std::optional<FontHandle> small_caps;  // capitals, titles, section headings
    std::optional<FontHandle> sans;        // body prose
    std::optional<FontHandle> sans_bold;   // emphasis
    friend bool operator==(const Fonts&, const Fonts&) = default;
};

// The files, relative to the art folder.
inline constexpr std::string_view default_font_file = "fonts/default.ttf";
inline constexpr std::string_view display_font_file = "fonts/display.ttf";
inline constexpr std::string_view ornate_font_file = "fonts/ornate.ttf";
inline constexpr std::string_view small_caps_font_file = "fonts/small_caps.ttf";
inline constexpr std::string_view sans_font_file = "fonts/sans.ttf";
inline constexpr std::string_view sans_bold_font_file = "fonts/sans_bold.ttf";

// The loader, run once at start-up: replaces the default font with
// fonts/default.ttf when that is a regular file of at most 32 MiB (bytes
// that are no font warn "could not replace the default font: ..." and keep
// the built-in one; a missing file is silent), then asks the asset server
// for each face whose file exists, in the order display, small caps, sans,
// ornate, sans bold, and inserts Fonts. A missing face is not reported.
void fonts(engine::Commands commands, engine::Res<art::ArtRoot> root, engine::ResMut<engine::AssetServer> server,
           engine::ResMut<ui::text::TextPipeline> pipeline);

// Runs the loader once, now; when it cannot run (a resource it needs is
// missing) logs "could not load the fonts: {}" at error level, inserts no
// Fonts and start-up goes on with the default face.
void load_fonts(engine::World& world);

}  // namespace client::screens
