// The results sheet shown, first sheet 0.
#pragma once

#include <cstdint>

namespace client::screens::results {

struct Tab {
    std::uint8_t sheet = 0;
    friend bool operator==(const Tab&, const Tab&) = default;
};

}  // namespace client::screens::results
