#include "render/variants.h"

#include <cassert>

namespace render {

Faces faces_of(const StandardMaterial& base) {
    if (base.double_sided) return Faces::double_sided;
    return base.culling == Culling::none ? Faces::none : Faces::back;
}

namespace {

// Each row: a wanted index first, then its stand-ins, nearest first.
constexpr int face_order[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 1, 0}};
// opaque, mask, blend, premultiplied_additive, premultiplied: the see-through
// modes stand in for each other before the solid ones do.
constexpr int alpha_order[5][5] = {
    {0, 1, 2, 4, 3},
    {1, 0, 2, 4, 3},
    {2, 4, 3, 1, 0},
    {3, 4, 2, 1, 0},
    {4, 2, 3, 1, 0},
};

}  // namespace

MaterialSource variant_of(const VariantTable& table, const StandardMaterial& base) {
    const int shading = base.unlit ? 1 : 0;
    const int alpha = static_cast<int>(base.alpha_mode);
    const int faces = static_cast<int>(faces_of(base));
    for (int s : {shading, 1 - shading})
        for (int a : alpha_order[alpha])
            for (int f : face_order[faces])
                if (PackageFn fn = table[s][a][f]) return {fn()};
    assert(false && "a variant table holds at least one variant");
    return {};
}

}  // namespace render
