// Places on the floating islands where a seat's hero avatar can stand.
#pragma once

#include <cstdint>
#include <variant>

#include "core/bin.h"

namespace sim::island {

// The centre of an island level, or one pedestal of that level's carousel.
// Wire form: index 0 then `level`, or index 1 then `level` and `index`.
struct Spot {
    struct Centre {
        std::uint32_t level = 0;
        bool operator==(const Centre&) const = default;
    };
    struct Pedestal {
        std::uint32_t level = 0;
        std::uint64_t index = 0;
        bool operator==(const Pedestal&) const = default;
    };

    std::variant<Centre, Pedestal> at = Centre{};

    std::uint32_t level() const;
    bool operator==(const Spot&) const = default;
};

void encode(core::bin::Writer& w, const Spot& s);
template <class T>
core::bin::Decoded<T> decode(core::bin::Reader& r);
template <>
core::bin::Decoded<Spot> decode<Spot>(core::bin::Reader& r);

}  // namespace sim::island
