// The shape check of a player order that arrives from a client, before the
// server queues it: how many units it may name, which points are usable, how
// long a name and how large an index may be. Whether the order makes sense
// in the match is the rule systems' to decide.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include <optional>
#include "sim/command.h"
#include "sim/vec2.h"

namespace protocol::command {

inline constexpr std::size_t max_units = 256;
inline constexpr float max_coordinate_m = 1000;
inline constexpr std::size_t max_name_bytes = 64;
inline constexpr std::uint64_t max_index = 64;

struct CommandError {
    struct TooManyUnits {
        std::uint64_t count = 0;
        bool operator==(const TooManyUnits&) const = default;
    };
    struct BadPoint {
        sim::Vec2 point;
        bool operator==(const BadPoint&) const = default;
    };
    struct NameTooLong {
        std::uint64_t bytes = 0;
        bool operator==(const NameTooLong&) const = default;
    };
    struct BadIndex {
        std::uint64_t value = 0;
        bool operator==(const BadIndex&) const = default;
    };

    std::variant<TooManyUnits, BadPoint, NameTooLong, BadIndex> value;

    // "an order may name at most 256 units, got 257",
    // "point [1000.5, 0] is not a usable map position",
    // "name of 65 bytes is too long", "index 65 is out of range".
    std::string message() const;
    bool operator==(const CommandError&) const = default;
};

// The first check the order fails, in the order of its fields; none when it
// passes them all. No effects.
std::optional<CommandError> check_command(const sim::command::Command& c);

}  // namespace protocol::command
