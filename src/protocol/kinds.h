// The table between unit-kind names and the 16-bit numbers unit views carry.
// Server and client derive it from the same game data, so they agree on
// every index without sending the names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/model/game_data.h"

namespace protocol::kinds {

class Kinds {
public:
    Kinds() = default;
    explicit Kinds(std::vector<std::string> sorted_names) : names_(std::move(sorted_names)) {}

    // The keys of the data's units in ascending byte order; structures are
    // not unit kinds and have no index.
    static Kinds of(const data::model::GameData& data);

    // The position of `name`, when it is below 65535: that value is what a
    // unit view shows for a kind without an index, so no kind may have it.
    std::optional<std::uint16_t> index(std::string_view name) const;
    // The name at `index`; none past the end.
    std::optional<std::string_view> name(std::uint16_t index) const;

    const std::vector<std::string>& names() const { return names_; }
    bool operator==(const Kinds&) const = default;

private:
    std::vector<std::string> names_;
};

}  // namespace protocol::kinds
