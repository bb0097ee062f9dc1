#include "client/view/names.h"

namespace client::view {

std::string shown_name(std::string_view name) {
    std::size_t chars = 0, i = 0;
    while (i < name.size()) {
        // A character starts at any byte that is not a continuation byte.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) {
            if (chars == shown_name_chars) break;
            ++chars;
        }
        ++i;
    }
    return std::string(name.substr(0, i));
}

}  // namespace client::view
