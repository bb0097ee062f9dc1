// Column-major 4 x 4 matrices for affine maps.
#include "render/gltf/gltf.h"

#include <cmath>

namespace render::gltf {

// The axes become the first three columns and the translation the fourth, so element (row, column)
// is at column * 4 + row. The last row is the 0 0 0 1 that inverse_affine relies on.
Mat4 matrix_of(const engine::GlobalTransform& g) {
    return {g.x_axis.x, g.x_axis.y, g.x_axis.z, 0, g.y_axis.x, g.y_axis.y, g.y_axis.z, 0,
            g.z_axis.x, g.z_axis.y, g.z_axis.z, 0, g.translation.x, g.translation.y, g.translation.z, 1};
}

// Gives a * b: applied to a point, b acts first and then a.
Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

// The inverse of an affine map (last row 0 0 0 1); identity when singular.
Mat4 inverse_affine(const Mat4& m) {
    // The letters run along the rows (a b c, d e f, g h i) while the array runs down the columns.
    const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // The negated comparison also sends a NaN determinant to the identity. A uniform scale of 1e-6
    // has determinant 1e-18 and is inverted; one of 1e-7 has 1e-21 and is not.
    if (!(std::fabs(det) > 1e-20f)) return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float k = 1 / det;
    Mat4 r{};
    r[0] = (e * i - f * h) * k, r[4] = (c * h - b * i) * k, r[8] = (b * f - c * e) * k;
    r[1] = (f * g - d * i) * k, r[5] = (a * i - c * g) * k, r[9] = (c * d - a * f) * k;
    r[2] = (d * h - e * g) * k, r[6] = (b * g - a * h) * k, r[10] = (a * e - b * d) * k;
    const float tx = m[12], ty = m[13], tz = m[14];
    // Uses the linear part inverted above, so it must come after it: a scale of 2 with x offset 6
    // becomes a scale of 0.5 with offset -3.
    r[12] = -(r[0] * tx + r[4] * ty + r[8] * tz);
    r[13] = -(r[1] * tx + r[5] * ty + r[9] * tz);
    r[14] = -(r[2] * tx + r[6] * ty + r[10] * tz);
    r[15] = 1;
    return r;
}

engine::Transform decompose(const Mat4& m) {
    engine::Transform t;
    {
        Vec3 cx{(m[0]), (m[1]), (m[2])}, cy{(m[4]), (m[5]), (m[6])},
            cz{(m[8]), (m[9]), (m[10])};
        float sx = std::sqrt(engine::dot(cx, cx)), sy = std::sqrt(engine::dot(cy, cy)), sz = std::sqrt(engine::dot(cz, cz));
        // A negative triple product means a mirroring map. With the sign moved into the x scale,
        // the divided axes form a proper rotation, which a quaternion can hold.
        if (engine::dot(engine::cross(cx, cy), cz) < 0) sx = -sx;
        t.translation = {(m[12]), (m[13]), (m[14])};
        t.scale = {sx, sy, sz};
        // A zero scale leaves no axis to divide out, so the rotation then keeps the default of
        // engine::Transform.
        if (sx != 0 && sy != 0 && sz != 0) {
            cx = cx * (1 / sx), cy = cy * (1 / sy), cz = cz * (1 / sz);
            // Rotation matrix to quaternion.
            const float tr = cx.x + cy.y + cz.z;
            engine::Quat q;
            // Each branch divides by an s that is well away from 0. The identity has trace 3, so s
            // = 4 and w = 1; a half turn about x has trace -1, takes the next branch and gets x =
            // 1 with the rest 0.
            if (tr > 0) {
                const float s = std::sqrt(tr + 1) * 2;
                q = {(cy.z - cz.y) / s, (cz.x - cx.z) / s, (cx.y - cy.x) / s, s / 4};
            } else if (cx.x > cy.y && cx.x > cz.z) {
                const float s = std::sqrt(1 + cx.x - cy.y - cz.z) * 2;
                q = {s / 4, (cy.x + cx.y) / s, (cz.x + cx.z) / s, (cy.z - cz.y) / s};
            } else if (cy.y > cz.z) {
                const float s = std::sqrt(1 + cy.y - cx.x - cz.z) * 2;
                q = {(cy.x + cx.y) / s, s / 4, (cz.y + cy.z) / s, (cz.x - cx.z) / s};
            } else {
                const float s = std::sqrt(1 + cz.z - cx.x - cy.y) * 2;
                q = {(cz.x + cx.z) / s, (cz.y + cy.z) / s, s / 4, (cx.y - cy.x) / s};
            }
            t.rotation = q;
        }
        return t;
    }
    return t;
}

}  // namespace render::gltf
