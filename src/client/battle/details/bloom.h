// Flowers drawn from a value: the flower beds and the verge pick their
// blooms with it.
#pragma once

#include <optional>
#include <string_view>

namespace client::battle::details {

// Nothing unless 0.22 <= x < 0.3; then "pxl_flower_1", "pxl_flower_7" or
// "pxl_sunflower", by thirds of that span.
std::optional<std::string_view> bloom(float x);

}  // namespace client::battle::details
