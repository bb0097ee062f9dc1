// The "How to play" page: a scrolling column of ten captioned pictures that
// teach a first match. The pictures are files of the art folder; the texts
// are built in. Built once with the menu's pages; nothing in it changes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "client/art/root.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "engine/assets.h"
#include "engine/commands.h"
#include "render/image.h"

namespace client::screens::guide {

struct Entry {
    std::string_view stem;
    std::string_view title;
    std::string_view caption;
};
inline constexpr std::size_t entry_count = 10;
const std::array<Entry, entry_count>& entries();

// "ui/tutorial/{stem}.png".
std::string picture_path(std::string_view stem);

// Keeps a card's picture loaded while the page lives.
struct Picture {
    engine::Handle<::render::Image> image;
};
// Marks the text a card shows instead of a missing picture.
struct Placeholder {};

inline constexpr std::string_view placeholder_text = "This picture is made by tools/varnholt-art.";

// Spawns the page into the parent; a picture is loaded only when its file
// exists under the art root and there is an asset loader, else its card
// shows the placeholder.
void page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
          const Fonts& fonts, const art::ArtRoot& root, engine::AssetServer* server);

}  // namespace client::screens::guide
