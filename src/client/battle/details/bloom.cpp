#include "client/battle/details/bloom.h"

#include <algorithm>
#include <array>

#include "core/num.h"

namespace client::battle::details {

std::optional<std::string_view> bloom(float x) {
    static constexpr std::array<std::string_view, 3> flowers{"pxl_flower_1", "pxl_flower_7", "pxl_sunflower"};
    if (!(x >= 0.22f && x < 0.3f)) return std::nullopt;
    // The span as the float difference 0.3 - 0.22 gives it (0.08000001),
    // so a value just under 0.3 still falls in the last third.
    constexpr float span = 0.3f - 0.22f;
    const auto i = std::min<std::uint32_t>(core::num::sat_cast<std::uint32_t>((x - 0.22f) / span * 3.0f), 2);
    return flowers[i];
}

}  // namespace client::battle::details
