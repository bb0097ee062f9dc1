#pragma once

// The graded parts of a standing tower as plain values: its base prop with
// the column stretch, its crown (which rises while it is built) and the
// crystal's light, and its team-coloured tapestry. The building builder
// spawns each as a direct child of the tower's entity; keeping the choice
// here lets every rule be tested without a scene.
//
//     const grades::TowerParts parts = grades::tower(grade, {0.85f * k, k, 0.85f * k}, team, turn);
//     spawn_prop(parts.base.model, parts.base.tint, parts.base.scale, parts.base.stretch);
//     if (parts.crown) spawn_crown(*parts.crown);

#include <optional>
#include <string_view>

#include "client/battle/grades/grade.h"
#include "client/battle/grades/measures.h"
#include "client/battle/turrets/turret.h"
#include "engine/transform.h"

namespace client::battle::grades {

struct BasePart {
    std::string_view model;
    Srgb tint;
    engine::Vec3 scale{1, 1, 1};  // the caller's; no offset, no rotation
    Stretch stretch;
    bool operator==(const BasePart&) const = default;
};

struct CrownPart {
    std::string_view model;
    float height = 0;  // above the tower's origin
    float scale = 1;   // uniform
    engine::Quat rotation;  // the aiming turn for a ballista, else none
    std::optional<turrets::Turret> turret;
    bool operator==(const CrownPart&) const = default;
};

// The crystal crown's glow: a point light without shadows. Its intensity is
// a luminous power in lumens, the unit the renderer's point lights take, so
// it passes unchanged; `range_m` is the distance at which it fades out.
struct CrownLight {
    Srgb colour;
    float lumens = 0;
    float range_m = 0;
    float height = 0;  // above the tower's origin
    bool shadows = false;
    bool operator==(const CrownLight&) const = default;
};

struct TapestryPart {
    Srgb colour;
    float radius = 0;  // of the curve the cloth hangs on
    float top = 0;     // height of its top edge
    float drop = 0;    // its length below the top edge
    bool operator==(const TapestryPart&) const = default;
};

struct TowerParts {
    BasePart base;
    std::optional<CrownPart> crown;  // only for a known crown
    std::optional<CrownLight> light;  // only for the crystal crown
    TapestryPart tapestry;
};

// The parts of a tower of this grade, scaled by (x, y, z), in the owner's
// team colour, with `turn` the rotation that aims a ballista. An unknown
// crown name shows no crown.
TowerParts tower(const Grade& grade, engine::Vec3 scale, Srgb team, engine::Quat turn);

// The crystal light's luminous power at a tower tier: (min(tier, 2) + 1) * 60000 lm.
float crystal_lumens(std::uint8_t tier);

// A point light's luminous intensity in candela for a luminous power in
// lumens, spread evenly over the sphere: lm / 4 pi. For a renderer that
// takes point lights in candela.
float candela_of_lumens(float lumens);

}  // namespace client::battle::grades
