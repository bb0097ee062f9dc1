// The compiled variants of the standard material and of each extension of
// it. Filament fixes shading, blending and culling when a material is
// compiled, so one template becomes up to 30 packages; a look compiles only
// the variants its bases can have (cmake/materials.cmake writes the table
// `embedded::PREFIX_variants` into <materials/PREFIX_variants.h>, with an
// empty slot for each variant left out).
#pragma once

#include "render/material.h"

#include <array>
#include <cstdint>
#include <span>

namespace render {

using PackageFn = std::span<const std::uint8_t> (*)();

// Where a base falls in a table of variants.
enum class Faces { back, none, double_sided };

// [unlit][alpha mode, in the order of AlphaMode][faces]
using VariantTable = std::array<std::array<std::array<PackageFn, 3>, 5>, 2>;

Faces faces_of(const StandardMaterial& base);

// The package for the base's shading, blending and culling. A variant the
// table leaves out is stood in for by the nearest one it has: the other
// culling first (faces drawn are kept before faces lit), then the blending
// closest in how it composes, then the other shading. The table holds at
// least one variant.
MaterialSource variant_of(const VariantTable& table, const StandardMaterial& base);

}  // namespace render
