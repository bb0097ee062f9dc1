// The seats' colours, one table for every view of a match: the battle's
// team colours, the HUD's herald and minimap, the island and the menus.
// The local seat is blue whatever its number; the others go by their
// number modulo 4. sRGB components.
#pragma once

#include <array>
#include <cstdint>

namespace client::view {

struct SeatColour {
    float r = 0, g = 0, b = 0;
    friend bool operator==(const SeatColour&, const SeatColour&) = default;
};

inline constexpr SeatColour own_seat_colour{0.18f, 0.45f, 0.95f};

inline constexpr SeatColour other_seat_colour(std::uint8_t seat) {
    constexpr std::array<SeatColour, 4> table{
        {{0.86f, 0.20f, 0.20f}, {0.25f, 0.70f, 0.30f}, {0.60f, 0.30f, 0.80f}, {0.95f, 0.55f, 0.15f}}};
    return table[seat % 4];
}

// The colour a seat shows to the local player.
inline constexpr SeatColour seat_colour(std::uint8_t seat, std::uint8_t local_seat) {
    return seat == local_seat ? own_seat_colour : other_seat_colour(seat);
}

}  // namespace client::view
