#include "data/model/rules.h"

#include <algorithm>

namespace data::model::rules {

float CentreXp::weight(float t) const {
    // Two plain comparisons rather than std::clamp, so that a NaN passes
    // through unchanged and every platform computes the same bits.
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    float span = edge_weight - centre_weight;
    float part = span * t;
    return centre_weight + part;
}

const DragonEra* BossRules::era(std::uint32_t n) const {
    if (eras.empty()) return nullptr;
    return &eras[std::min<std::size_t>(n, eras.size() - 1)];
}

std::span<const CampKind> CampRules::kinds_of(std::optional<std::uint64_t> pack) const {
    if (!pack) return kinds;
    if (*pack >= packs.size()) return {};
    return packs[*pack].kinds;
}

const CampKind* CampRules::kind_of(std::optional<std::uint64_t> pack, std::uint64_t n) const {
    auto list = kinds_of(pack);
    return n < list.size() ? &list[n] : nullptr;
}

std::optional<std::uint64_t> CampRules::pack_for(float draw) const {
    // The sum is kept in f32 and added in list order so that every machine
    // picks the same pack for the same draw.
    float sum = 0.0f;
    for (std::size_t i = 0; i < packs.size(); ++i) {
        sum += packs[i].chance;
        if (sum > draw) return i;
    }
    return std::nullopt;
}

}  // namespace data::model::rules

namespace data::model {

VARNHOLT_CODEC_DEFINE(rules::Rules)

}  // namespace data::model
