/*
 * Checks how the kit's models are laid out on a sheet and photographed. Places run along x and
 * wrap into rows along z, the ground is sized from the number of models, and select picks the
 * models by name. For each model, frame takes its place and box and sets a camera at the length
 * given by distance, looking at the centre of the box.
 */
#include "client/kit/catalog/layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace client::kit::catalog;

float length(engine::Vec3 v) { return std::sqrt(engine::dot(v, v)); }

Models named(std::initializer_list<const char*> names) {
    Models m;
    for (const char* n : names) m.emplace(n, ModelInfo{});
    return m;
}

// Cells are 18 wide and a place is the middle of its cell, hence the 9; index 14 starts the second
// row at 6009 + 18 = 6027.
TEST(KitSheetLayout, RowsOfFourteen) {
    EXPECT_EQ(place(0), (engine::Vec3{9, 0, 6009}));
    EXPECT_EQ(place(13), (engine::Vec3{13 * 18 + 9, 0, 6009}));
    EXPECT_EQ(place(14), (engine::Vec3{9, 0, 6027}));

    struct Case {
        std::size_t n;
        float centre_z, half_z;
    };
    // The ground spans whole rows plus 18 on every side. With 15 models there are two rows, z from
    // 6000 to 6036, so the centre is 6018 and the half depth 18 + 18 = 36. The width stays that of
    // 14 cells even for two models.
    const Case cases[] = {{15, 6018, 36}, {2, 6009, 27}, {14, 6009, 27}, {29, 6027, 45}, {0, 6000, 18}};
    for (const Case& c : cases) {
        const Ground g = ground(c.n);
        EXPECT_FLOAT_EQ(g.centre.x, 126) << c.n;
        EXPECT_FLOAT_EQ(g.centre.y, -0.02f) << c.n;
        EXPECT_FLOAT_EQ(g.centre.z, c.centre_z) << c.n;
        EXPECT_FLOAT_EQ(g.half_x, 144) << c.n;
        EXPECT_FLOAT_EQ(g.half_z, c.half_z) << c.n;
    }
}

TEST(KitSheetLayout, SelectionInByteOrder) {
    // Byte order puts capitals before small letters and compares digits one by one, so "Rock_10"
    // precedes "Rock_2".
    const Models m = named({"Rock_2", "Rock_10", "rock", "Rock", "Tree"});
    EXPECT_EQ(select(m, {}), (std::vector<std::string>{"Rock", "Rock_10", "Rock_2", "Tree", "rock"}));
    // An empty list means every model; otherwise names match by exact case and unknown ones are
    // dropped silently.
    EXPECT_EQ(select(m, {"Tree", "rock", "Nothing", "ROCK"}), (std::vector<std::string>{"Tree", "rock"}));
    EXPECT_TRUE(select(m, {"nothing"}).empty());
}

TEST(KitSheetLayout, FramingFromTheBox) {
    // The unrecorded box: 2 m from (-1, 0, -1), centred 1 m up.
    const Shot plain = frame({9, 0, 6009}, ModelInfo{}, "Banner");
    const engine::Vec3 centre{9, 1, 6009};
    EXPECT_NEAR(length(plain.transform.translation - centre), 3.7f, 1e-3f);  // at z = 6009, in floats
    EXPECT_EQ(plain.name, "Banner");
    // It looks back at the centre.
    const engine::Vec3 look = plain.transform.rotation.rotate({0, 0, -1});
    // Dividing by the distance of 3.7 makes this a unit vector, comparable with the rotated -z
    // axis, the way the camera looks.
    const engine::Vec3 to = (centre - plain.transform.translation) * (1.0f / 3.7f);
    EXPECT_NEAR(look.x, to.x, 1e-4f);
    EXPECT_NEAR(look.y, to.y, 1e-4f);
    EXPECT_NEAR(look.z, to.z, 1e-4f);

    ModelInfo tiny{std::array<float, 3>{0.1f, 0.2f, 0.3f}, std::array<float, 3>{0, 0, 0}};
    // The three distances fit 1.35 times the longest side plus 1, with that side taken as 0.6 at
    // least: 1.35 * 0.6 + 1 = 1.81 here, and 1.35 * 10 + 1 = 14.5 for the tall box.
    EXPECT_NEAR(distance(tiny), 1.81f, 1e-5f);
    const Shot t = frame({0, 0, 0}, tiny, "Tiny");
    EXPECT_NEAR(length(t.transform.translation - engine::Vec3{0.05f, 0.1f, 0.15f}), 1.81f, 1e-4f);

    ModelInfo tall{std::array<float, 3>{1, 10, 1}, std::nullopt};
    EXPECT_NEAR(distance(tall), 14.5f, 1e-4f);
}

TEST(KitSheetLayout, SheetLook) {
    const client::kit::demo::DemoLook l = sheet_look();
    EXPECT_EQ(l.tonemapping, "aces");
    EXPECT_FLOAT_EQ(l.fog_start, 400);
    EXPECT_FLOAT_EQ(l.fog_end, 800);
    EXPECT_FLOAT_EQ(l.exposure, 0.4f);
    EXPECT_EQ(l.vignette, (client::kit::demo::Pair{0, 0}));
    EXPECT_FLOAT_EQ(l.softness, 0);
    EXPECT_FLOAT_EQ(l.occlusion, 0);
    EXPECT_TRUE(l.curves.curves().is_identity());
    EXPECT_FLOAT_EQ(l.sun_lux, 4480);  // the rest is the default look
}

}  // namespace
