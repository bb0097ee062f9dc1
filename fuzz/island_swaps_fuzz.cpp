// The island's ground swaps ("island.json", written by the art pipeline or
// a modder): a spec or an error, and every texture path the client would
// hand to the asset loader stays inside the art folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "client/island/swaps/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto spec = client::island::swaps::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!spec) return 0;
    for (const auto& [faction, swaps] : spec->factions)
        for (const auto& s : swaps)
            for (const auto* given : {&s.base, &s.normal}) {
                const auto path = client::island::swaps::inside_art(*given);
                if (!path) continue;
                if (path->empty() || path->front() == '/') std::abort();
                for (const auto& part : std::filesystem::path(*path))
                    if (part == "..") std::abort();
            }
    return 0;
}
