#pragma once

// The shared dimensions of graded parts: the tower models of each tier and
// their column band, the stone tint of each damage stage and the heights
// that missiles, walls and ruins line up with. A tier past the tables takes
// the last row.
//
//     const grades::Stretch s = grades::shaft(grade.tier);   // onto the base prop
//     const float top = grades::tower_top(footprint, grade.tier).first;

#include <cstdint>
#include <string_view>
#include <utility>

namespace client::battle::grades {

// A colour in sRGB components, alpha linear.
struct Srgb {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Srgb&) const = default;
};

// How a tower base model is reshaped: its flared skirt pulled in, and the
// column band from `low` to `high` (model heights) lengthened by `factor`.
// The field order is the one the shaft stretcher takes.
struct Stretch {
    float skirt_top = 0.9f;
    float skirt_pivot = 0.74f;
    float skirt_from = 0.95f;
    float skirt_keep = 0.75f;
    float low = 0;
    float high = 0;
    float factor = 1;
    bool operator==(const Stretch&) const = default;
};

// One tier's tower models and the column band of its base.
struct TowerRow {
    std::string_view base;
    float band_start = 0;
    float band_end = 0;
    float band_length = 0;
    std::string_view crossbow;
    std::string_view tesla;
    std::string_view crystal;
};

const TowerRow& tower_row(std::uint8_t tier);

// min(stage, 4) * 0.25 * 0.7 + 0.3: a crown rises from 0.3 of its size.
float crown_share(std::uint8_t stage);

// (1.25 k, 1.18 k, 1.0 k, 1) with k = 1 - 0.14 d: warm stone, darker with damage.
Srgb stone(std::uint8_t damage);

// The base part's reshaping: its band lengthened by a quarter of the
// tier's column height.
Stretch shaft(std::uint8_t tier);
// The same band, kept at its length (stumps only trim the skirt).
Stretch footing(std::uint8_t tier);

// The height of a stretched tower base of footprint width w, and the tier's
// band length: (w / 2.29 * 1.25 * length, length).
std::pair<float, float> tower_top(float width, std::uint8_t tier);

// The gate towers ("bastions") beside a gate: their model scale and top.
float bastion_scale(std::uint8_t tier);
float bastion_top(std::uint8_t tier);
// A gate's top: a bastion's up to tier 2, the great gate's 11.2 m above.
float gate_top(std::uint8_t tier);

}  // namespace client::battle::grades
