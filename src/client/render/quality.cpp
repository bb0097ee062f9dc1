/*
 * Converts Quality to and from text by array index, so both name arrays must keep the enum's
 * order.
 */
#include "client/render/quality.h"

#include <cstddef>

namespace client::render {

std::string_view name(Quality q) { return quality_names[static_cast<std::size_t>(q)]; }

std::optional<Quality> quality_option(std::string_view text) {
    for (std::size_t i = 0; i < quality_options.size(); ++i)
        if (quality_options[i] == text) return static_cast<Quality>(i);
    return std::nullopt;
}

}  // namespace client::render
