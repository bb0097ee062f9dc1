#include "data/model/progression/faction.h"

#include <algorithm>

namespace data::model::progression {

namespace {

bool lists(const MoraleBoost& b, unit::ModelClass model) {
    return std::find(b.models.begin(), b.models.end(), model) != b.models.end();
}

}  // namespace

float Morale::boost(unit::ModelClass model, std::uint32_t tier, CardStat stat) const {
    // -0.0 so that no applying boost gives -0.0 (equal to 0); list order so
    // that the f32 sum has the same bits everywhere.
    float sum = -0.0f;
    for (const MoraleBoost& b : boosts)
        if (b.stat == stat && b.tier <= tier && lists(b, model)) sum += b.amount;
    return sum;
}

bool Morale::rallies(unit::ModelClass model) const {
    return std::any_of(boosts.begin(), boosts.end(), [&](const MoraleBoost& b) { return lists(b, model); });
}

}  // namespace data::model::progression

namespace data::model {

VARNHOLT_CODEC_DEFINE(progression::Faction)

}  // namespace data::model
