#include "protocol/kinds.h"

#include <algorithm>

#include "protocol/frame.h"

namespace protocol::kinds {

Kinds Kinds::of(const data::model::GameData& data) {
    std::vector<std::string> names;
    names.reserve(data.units.size());
    for (const auto& [name, unit] : data.units) names.push_back(name);
    // The data's map already orders its keys; sorting again pins the byte
    // order whatever container the data uses.
    std::sort(names.begin(), names.end());
    return Kinds(std::move(names));
}

std::optional<std::uint16_t> Kinds::index(std::string_view name) const {
    const auto it = std::lower_bound(names_.begin(), names_.end(), name);
    if (it == names_.end() || *it != name) return std::nullopt;
    const auto at = static_cast<std::size_t>(it - names_.begin());
    if (at >= frame::no_kind) return std::nullopt;
    return static_cast<std::uint16_t>(at);
}

std::optional<std::string_view> Kinds::name(std::uint16_t index) const {
    if (index >= names_.size()) return std::nullopt;
    return names_[index];
}

}  // namespace protocol::kinds
