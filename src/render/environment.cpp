/*
 * Fits nine polynomial coefficients per colour to a cube image and evaluates the fitted polynomial
 * again. The fit turns every texel of level 0 into a direction through face_direction, expands it
 * with basis, sums weighted normal equations and solves them in place. Evaluation expands its
 * direction with the same basis, so the order of the nine terms there is what gives each index of
 * Harmonics its meaning.
 */
#include "render/environment.h"

#include <cmath>
#include <cstdint>

#include "render/color.h"

namespace render {

namespace {

std::array<double, 9> basis(double x, double y, double z) {
    return {1, y, z, x, y * x, y * z, 3 * z * z - 1, z * x, x * x - y * y};
}

}  // namespace

// Directions go through texel centres: with n = 2, columns 0 and 1 give s = -0.5 and 0.5. On face
// 4, row 0 has t = -0.5 and so y = 0.5, the upper half.
std::array<float, 3> face_direction(int face, std::uint32_t o, std::uint32_t j, std::uint32_t n) {
    const float t = (static_cast<float>(o) + 0.5f) / static_cast<float>(n) * 2.0f - 1.0f;
    const float s = (static_cast<float>(j) + 0.5f) / static_cast<float>(n) * 2.0f - 1.0f;
    switch (face) {
    case 0: return {1, -t, -s};
    case 1: return {-1, -t, s};
    case 2: return {s, 1, t};
    case 3: return {s, -1, -t};
    case 4: return {s, -t, 1};
    default: return {-s, -t, -1};
    }
}

std::optional<Harmonics> irradiance_harmonics(const Image& cube) {
    if (!cube.cube || !cube.valid() || cube.encoding == Encoding::float32 || cube.levels.empty()) return std::nullopt;
    const std::uint32_t n = cube.width;
    const std::vector<std::uint8_t>& px = cube.levels[0];
    const bool srgb = cube.encoding == Encoding::srgb;
    double a[9][9] = {};
    double rhs[9][3] = {};
    for (int f = 0; f < 6; ++f)
        for (std::uint32_t o = 0; o < n; ++o)
            for (std::uint32_t j = 0; j < n; ++j) {
                const auto d = face_direction(f, o, j, n);
                const double len2 = double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2];
                const double len = std::sqrt(len2);
                // The solid angle of the texel, up to the constant (2/n)^2.
                const double w = 1.0 / (len2 * len);
                const auto b = basis(d[0] / len, d[1] / len, d[2] / len);
                const std::uint8_t* t = &px[((std::size_t(f) * n + o) * n + j) * 4];
                double c[3];
                for (int k = 0; k < 3; ++k) c[k] = srgb ? srgb_to_linear(t[k] / 255.0f) : t[k] / 255.0;
                for (int r = 0; r < 9; ++r) {
                    for (int q = 0; q < 9; ++q) a[r][q] += w * b[r] * b[q];
                    for (int k = 0; k < 3; ++k) rhs[r][k] += w * b[r] * c[k];
                }
            }
    // Gaussian elimination with partial pivoting: the normal equations of a
    // whole sphere are well conditioned.
    for (int col = 0; col < 9; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 9; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // A cube of side 1 ends here: its six directions lie on the axes, where yx is 0, so column
        // 4 has no pivot.
        if (std::fabs(a[pivot][col]) < 1e-12) return std::nullopt;
        for (int q = 0; q < 9; ++q) std::swap(a[col][q], a[pivot][q]);
        for (int k = 0; k < 3; ++k) std::swap(rhs[col][k], rhs[pivot][k]);
        // Clears the column above the pivot as well as below it, so that only the diagonal is left
        // and each unknown is one division at the end.
        for (int r = 0; r < 9; ++r) {
            if (r == col) continue;
            const double m = a[r][col] / a[col][col];
            if (m == 0) continue;
            for (int q = col; q < 9; ++q) a[r][q] -= m * a[col][q];
            for (int k = 0; k < 3; ++k) rhs[r][k] -= m * rhs[col][k];
        }
    }
    Harmonics h{};
    for (int r = 0; r < 9; ++r)
        for (int k = 0; k < 3; ++k) h[r][k] = static_cast<float>(rhs[r][k] / a[r][r]);
    return h;
}

// `dir` must have length 1, since the terms mix degrees. For (0, 0, 1) the result is c0 + c2 + 2
// c6.
std::array<float, 3> evaluate(const Harmonics& h, const std::array<float, 3>& dir) {
    const auto b = basis(dir[0], dir[1], dir[2]);
    std::array<float, 3> out{};
    for (int r = 0; r < 9; ++r)
        for (int k = 0; k < 3; ++k) out[k] += static_cast<float>(h[r][k] * b[r]);
    return out;
}

}  // namespace render
