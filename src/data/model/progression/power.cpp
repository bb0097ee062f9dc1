#include "data/model/progression/power.h"

#include <type_traits>

namespace data::model::progression {

namespace {

// A summon's area is a fixed constant of the aiming mark, not a data field.
constexpr float summon_radius_m = 3.0f;

float effect_radius(const Effect& e) {
    return std::visit(
        [](const auto& alt) -> float {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(alt)>, Summon>)
                return summon_radius_m;
            else
                return alt.radius_m;
        },
        e);
}

}  // namespace

float Power::radius_m() const {
    float value = 0.0f;
    for (const Effect& e : effects) {
        // Written as a comparison so that a NaN radius leaves the value as is.
        const float r = effect_radius(e);
        if (r > value) value = r;
    }
    return value;
}

}  // namespace data::model::progression

namespace data::model {

VARNHOLT_CODEC_DEFINE(progression::Power)

}  // namespace data::model
