// The credits page: a text built into the program, in a small line format
// (a "# " title, "## " section headings, "- " list lines and "  - "
// indented sub-lines), shown as a scrolling column. Nothing inside a line
// is interpreted and nothing is clickable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "engine/commands.h"

namespace client::screens::credits {

enum class Kind : std::uint8_t { Title, Heading, Indented, Line };

struct CreditBlock {
    Kind kind = Kind::Line;
    std::string text;
    bool operator==(const CreditBlock&) const = default;
};

// One line, untrimmed; none for a line of white space only.
std::optional<CreditBlock> classify(std::string_view line);
// Every block of the text in order: lines split at line feeds (a carriage
// return before one dropped, a last line without one kept).
std::vector<CreditBlock> blocks(std::string_view text);

// The project's credits, embedded when the program is built.
std::string_view text();

void page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
          const Fonts& fonts);

}  // namespace client::screens::credits
