// Any bytes as the icon atlas's index, ui/icons.json: an index or an error
// with its place; a read index, once checked, keeps every icon's cell inside
// the atlas.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/hud/icon/atlas.h"
#include "client/hud/icon/icons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto read = client::hud::icon::read_index(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read) {
        if (read.error().empty()) std::abort();
        return 0;
    }
    const auto kept = client::hud::icon::checked(std::move(*read));
    const std::uint64_t cells = std::uint64_t{std::max(kept.columns, 1u)} * std::max(kept.rows, 1u);
    for (const auto& [name, cell] : kept.icons)
        if (cell >= cells) std::abort();
    return 0;
}
