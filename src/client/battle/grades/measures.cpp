/*
 * Turns a tier, damage stage or build stage into the scales, tints and heights that graded parts
 * share. The tower functions read one row through `tower_row`, the bastion functions read their
 * own table, and both limit the index with `row`. No state is kept, so a result depends on the
 * arguments and the constants alone.
 */
#include "client/battle/grades/measures.h"

#include <algorithm>
#include <array>

namespace client::battle::grades {

namespace {

constexpr std::array<TowerRow, 3> towers{{
    {"Tower_Base2_1", 0.97f, 2.13f, 2.91f, "Tow_Crossbow1", "Tow_Tesla1", "Tow_Crystal1"},
    {"Tower_Base2_2", 0.97f, 2.13f, 2.91f, "Tow_Crossbow2", "Tow_Tesla2", "Tow_Crystal2"},
    {"Tower_Base2_3", 0.88f, 1.89f, 3.04f, "Tow_Crossbow3", "Tow_Tesla3", "Tow_Crystal3"},
}};

struct BastionRow {
    float divisor = 1;
    float top_factor = 1;
};

constexpr std::array<BastionRow, 3> bastions{{{2.12f, 2.89f}, {2.14f, 2.91f}, {2.13f, 2.91f}}};

// The bastion models are 3.78 model units wide.
constexpr float bastion_width = 3.78f;
constexpr float great_gate_top_m = 11.2f;

// `rows` must be above 0, as `rows - 1` would wrap round for an empty table.
std::size_t row(std::uint8_t tier, std::size_t rows) { return std::min<std::size_t>(tier, rows - 1); }

Stretch band(std::uint8_t tier, float factor) {
    const TowerRow& r = tower_row(tier);
    Stretch s;
    s.low = r.band_start;
    s.high = r.band_end;
    s.factor = factor;
    return s;
}

}  // namespace

const TowerRow& tower_row(std::uint8_t tier) { return towers[row(tier, towers.size())]; }

float crown_share(std::uint8_t stage) {
    return static_cast<float>(std::min<std::uint8_t>(stage, 4)) * 0.25f * 0.7f + 0.3f;
}

// Stage 2 gives k = 0.72 and so (0.9, 0.85, 0.72). At stages 0 and 1 red and green lie above 1, so
// the tint can brighten as well as darken.
Srgb stone(std::uint8_t damage) {
    const float k = 1.0f - 0.14f * static_cast<float>(damage);
    return {1.25f * k, 1.18f * k, 1.0f * k, 1.0f};
}

// At tier 0 the band is 2.13 - 0.97 = 1.16 long and has to gain 0.25 * 2.91 = 0.7275, which makes
// the factor 1 + 0.7275 / 1.16, about 1.63.
Stretch shaft(std::uint8_t tier) {
    const TowerRow& r = tower_row(tier);
    return band(tier, 1.0f + 0.25f * r.band_length / (r.band_end - r.band_start));
}

Stretch footing(std::uint8_t tier) { return band(tier, 1.0f); }

std::pair<float, float> tower_top(float width, std::uint8_t tier) {
    const float length = tower_row(tier).band_length;
    return {width / 2.29f * 1.25f * length, length};
}

float bastion_scale(std::uint8_t tier) { return bastion_width / bastions[row(tier, bastions.size())].divisor; }

float bastion_top(std::uint8_t tier) {
    return bastion_width / bastions[row(tier, bastions.size())].divisor * bastions[row(tier, bastions.size())].top_factor;
}

float gate_top(std::uint8_t tier) { return tier >= 3 ? great_gate_top_m : bastion_top(tier); }

}  // namespace client::battle::grades
