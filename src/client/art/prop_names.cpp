// The art library's prop names, apart from the rest of the library: the
// battle's set-up asks them, and the battle is built without the windowed
// part that loads the library.
#include <algorithm>

#include "client/art/art.h"

namespace client::art {

std::vector<std::string> Art::prop_names(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& [name, p] : props)
        if (std::string_view(name).substr(0, prefix.size()) == prefix) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace client::art
