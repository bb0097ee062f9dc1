/*
 * Works out the parts of a standing tower from its grade, the caller's scale and the team colour,
 * without touching the scene. The stretch from `shaft` fixes the column's top, and crown, light
 * and tapestry are all placed from that same stretch.
 */
#include "client/battle/grades/tower.h"

#include <algorithm>
#include <numbers>

namespace client::battle::grades {

namespace {

constexpr Srgb crystal_glow{0.3f, 0.55f, 1.0f, 1.0f};
constexpr float crystal_range_m = 9.0f;

}  // namespace

float crystal_lumens(std::uint8_t tier) {
    return static_cast<float>(std::min(tier, top_tower_tier) + 1) * 60000.0f;
}

float candela_of_lumens(float lumens) { return lumens / (4.0f * std::numbers::pi_v<float>); }

TowerParts tower(const Grade& grade, engine::Vec3 scale, Srgb team, engine::Quat turn) {
    const TowerRow& row = tower_row(grade.tier);
    const float span = row.band_end - row.band_start;
    const Stretch stretch = shaft(grade.tier);
    const float s = stretch.factor;
    // The stretch adds (s - 1) * span, a quarter of the band length, so the top is 1.25 *
    // band_length, or 3.6375 at tier 0. `tower_top` uses the same 1.25, and the two must change
    // together.
    const float top = row.band_length + (s - 1.0f) * span;

    TowerParts parts;
    parts.base = BasePart{row.base, stone(grade.damage), scale, stretch};

    if (grade.crown) {
        const float c = crown_share(grade.build);
        CrownPart crown;
        crown.height = top * scale.y;
        crown.scale = 0.8f * c * scale.x;
        const std::string_view name = *grade.crown;
        // Both moving crowns carry the turret mark: the ballista aims, the
        // crystal spins; the coil has no moving part.
        if (name == "ballista") {
            crown.model = row.crossbow;
            crown.rotation = turn;
            crown.turret = turrets::Turret{false};
        } else if (name == "tesla") {
            crown.model = row.tesla;
        } else if (name == "arcane") {
            crown.model = row.crystal;
            crown.turret = turrets::Turret{true};
            parts.light = CrownLight{crystal_glow, crystal_lumens(grade.tier), crystal_range_m,
                                     top * scale.y + 1.4f * c * scale.x, false};
        }
        // The model stays empty for a name that matched no branch, and then no crown is stored.
        if (!crown.model.empty()) parts.crown = crown;
    }

    // At tier 0 and scale 1 the cloth starts at 2.13 + 0.7275 - 0.05 = 2.8075 and hangs 0.45 *
    // 1.8875, about 0.85.
    parts.tapestry = TapestryPart{team, 0.93f * scale.x + 0.03f,
                                  scale.y * (row.band_end + (s - 1.0f) * span - 0.05f),
                                  0.45f * scale.y * span * s};
    return parts;
}

}  // namespace client::battle::grades
