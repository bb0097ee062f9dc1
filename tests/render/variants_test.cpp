/*
 * Checks which compiled material variant is picked for a StandardMaterial, with a full table and
 * with tables that have gaps. Each slot's package is a single byte holding the slot's own number,
 * so the first byte of the chosen package tells which slot was taken. Slots are numbered 15 *
 * shading + 3 * alpha mode + face, with lit as shading 0 and unlit as 1.
 */
#include "render/variants.h"

#include <gtest/gtest.h>

namespace {

// One distinct byte per slot, so a package names the variant it came from.
constexpr std::uint8_t bytes[2][5][3] = {
    {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {12, 13, 14}},
    {{15, 16, 17}, {18, 19, 20}, {21, 22, 23}, {24, 25, 26}, {27, 28, 29}},
};

// The span points into the constexpr table, which has static storage, so it stays valid after the
// return.
template <int S, int A, int F>
std::span<const std::uint8_t> slot() {
    return {&bytes[S][A][F], 1};
}

template <int S, int A>
constexpr std::array<render::PackageFn, 3> row() {
    return {slot<S, A, 0>, slot<S, A, 1>, slot<S, A, 2>};
}

render::VariantTable full() {
    return {{{row<0, 0>(), row<0, 1>(), row<0, 2>(), row<0, 3>(), row<0, 4>()},
             {row<1, 0>(), row<1, 1>(), row<1, 2>(), row<1, 3>(), row<1, 4>()}}};
}

// Reads the first byte, so the table must hold a variant the material can fall back to.
int picked(const render::VariantTable& t, const render::StandardMaterial& m) { return render::variant_of(t, m).package[0]; }

render::StandardMaterial base(bool unlit, render::AlphaMode a, render::Culling c, bool double_sided) {
    render::StandardMaterial m;
    m.unlit = unlit;
    m.alpha_mode = a;
    m.culling = c;
    m.double_sided = double_sided;
    return m;
}

using render::AlphaMode;
using render::Culling;

TEST(Variants, AFullTableGivesEachBaseItsOwnVariant) {
    const auto t = full();
    for (bool unlit : {false, true})
        for (int a = 0; a < 5; ++a)
            for (int f = 0; f < 3; ++f) {
                // Face 0 culls back faces, 1 culls nothing and 2 is double-sided. Unlit with alpha
                // mode 2 and face 1 gives 15 + 6 + 1 = 22.
                const auto m = base(unlit, static_cast<AlphaMode>(a), f == 1 ? Culling::none : Culling::back, f == 2);
                EXPECT_EQ(picked(t, m), (unlit ? 15 : 0) + 3 * a + f) << unlit << " " << a << " " << f;
            }
    // Double-sided wins over the culling it is given with.
    EXPECT_EQ(picked(t, base(false, AlphaMode::opaque, Culling::back, true)), 2);
}

TEST(Variants, ALeftOutVariantFallsToTheNearestCompiledOne) {
    struct Case {
        const char* what;
        std::vector<int> kept;  // slots left in the table
        render::StandardMaterial m;
        int want;
    };
    // Each want is a number from kept. For blending with back culling the exact slot would be 6;
    // of 7 and 0, slot 7 keeps the blending and gives up only the culling.
    const Case cases[] = {
        {"double-sided without its variant draws both faces", {0, 1}, base(false, AlphaMode::opaque, Culling::none, true), 1},
        {"no face variant but the back one", {0}, base(false, AlphaMode::opaque, Culling::none, false), 0},
        {"the additive glow falls to premultiplied", {6, 12}, base(false, AlphaMode::premultiplied_additive, Culling::back, false), 12},
        {"premultiplied falls to blended", {0, 6}, base(false, AlphaMode::premultiplied, Culling::back, false), 6},
        {"masked falls to opaque before blended", {0, 6}, base(false, AlphaMode::mask, Culling::back, false), 0},
        {"blending is kept before the culling", {7, 0}, base(false, AlphaMode::blend, Culling::back, false), 7},
        {"the shading is kept before the culling", {15, 1}, base(true, AlphaMode::opaque, Culling::back, false), 15},
        {"a lit base in an unlit-only table", {22, 26}, base(false, AlphaMode::premultiplied_additive, Culling::none, true), 26},
    };
    const auto all = full();
    for (const Case& c : cases) {
        render::VariantTable t{};
        // Turns a slot number back into its indices: 26 gives shading 1, alpha mode 11 / 3 = 3 and
        // face 2. Slots not listed stay empty from the value-initialised table.
        for (int k : c.kept) t[k / 15][(k % 15) / 3][k % 3] = all[k / 15][(k % 15) / 3][k % 3];
        EXPECT_EQ(picked(t, c.m), c.want) << c.what;
    }
}

}  // namespace
