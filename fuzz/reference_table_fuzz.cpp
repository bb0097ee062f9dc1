// Any bytes as the reference unit table: every unit it holds is built as the
// loader builds it; faults come back as errors.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/baseline.h"
#include "data/baseline/raw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = data::baseline::raw::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    for (const auto& [faction_key, faction] : parsed->factions)
        for (const auto& [unit_key, unit] : faction.units) {
            auto built = data::baseline::baseline_unit(faction_key, unit_key, unit);
            (void)built;
        }
    return 0;
}
