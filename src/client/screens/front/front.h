// The front page: the greeting with the two first actions (play, learn to
// play) and the lobby's message on the left; on the right what is new in
// this build and four links into the other pages. Built once, as static
// content; its buttons act through the press handler.
//
//   front::page(commands, panel, chisels, fonts, message);
#pragma once

#include <array>
#include <string_view>

#include "client/screens/fonts.h"
#include "client/screens/home/page.h"
#include "client/theme/chisel/chisels.h"
#include "engine/commands.h"

namespace client::screens::front {

// Marks the orange prose that shows the lobby's message.
struct Message {};

struct Link {
    std::string_view title;
    std::string_view description;
    home::Page page;
};
const std::array<std::string_view, 4>& news_items();
const std::array<Link, 4>& link_rows();

void page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
          const Fonts& fonts, std::string_view message);
void welcome(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
             const Fonts& fonts, std::string_view message);
void news(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
          const Fonts& fonts);
void links(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
           const Fonts& fonts);

}  // namespace client::screens::front
