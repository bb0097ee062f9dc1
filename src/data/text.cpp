/*
 * Turns a byte offset into a line and column by scanning the text from its start, so the cost
 * grows with the offset.
 */
#include "data/text.h"

#include <string>

namespace data::text {

Position position(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    Position pos;
    for (std::size_t i = 0; i < offset; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++pos.line;
            pos.column = 1;
        } else if ((c & 0xC0) != 0x80) {
            // UTF-8 continuation bytes (10xxxxxx) add no column, so a two-byte character counts
            // once.
            ++pos.column;
        }
    }
    return pos;
}

std::string at(std::string_view text, std::size_t offset) {
    Position p = position(text, offset);
    return " at line " + std::to_string(p.line) + " column " + std::to_string(p.column);
}

}  // namespace data::text
