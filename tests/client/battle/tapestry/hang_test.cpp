// Tapestries: the cloth's grid at its corners and edges, the rod, and the
// system that dresses each tapestry once and shares what is equal.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "client/battle/tapestry/hang.h"

namespace {

namespace tapestry = client::battle::tapestry;
using engine::Entity;
using engine::Vec3;
using render::Color;
using render::Mesh;
using render::StandardMaterial;
using tapestry::Tapestry;

// Compares each component on its own, with 1e-5 of slack for rounding in the sines and cosines.
// The checks don't stop the test, so one wrong vertex reports all its wrong components.
void expect_near(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// Vertices run row by row from the top, 11 columns by 9 rows, so vertex = row * 11 + column. The
// 10 by 8 cells between them give 160 triangles.
TEST(Cloth, GridCornersHemAndShade) {
    const float r = 2, h = 5, a = 3;
    const Mesh m = tapestry::cloth(r, h, a);
    ASSERT_TRUE(m.valid());
    EXPECT_EQ(m.positions.size(), 99u);
    EXPECT_EQ(m.indices.size(), 3u * 160);
    EXPECT_EQ(m.normals.size(), 99u);
    EXPECT_EQ(m.colors.size(), 99u);
    EXPECT_TRUE(m.uvs.empty());
    // The cloth spans 0.9 radians about the z axis, so its side edges stand at 0.45 to either side
    // of the middle.
    const float s = std::sin(0.45f), c = std::cos(0.45f);
    // Radius factor at the hem's column 2: 1 + 0.08 * 0.5878 = 1.047, so a radius of 2 becomes
    // about 2.094 there. The corner and middle cases expect the bare radius.
    const float q90 = 1 + 0.08f * std::sin(0.8f * std::numbers::pi_v<float>);
    struct Case {
        const char* what;
        std::uint32_t vertex;
        Vec3 at;
        float shade;
    };
    // Shade rises from 0.45 at a side edge to 1 two columns in, and the bottom row is darkened by
    // 0.82 on top of that. With a top of 5 and a drop of 3, the hem's corners lie at y = 5 - 2.4 =
    // 2.6, its middle at 2, and column 2 at 5 - 2.4 - 0.24 = 2.36.
    const Case cases[] = {
        {"top left", 0, {-r * s, h, r * c}, 0.45f},
        {"top right", 10, {r * s, h, r * c}, 0.45f},
        {"one column in", 1, {r * std::sin(-0.36f), h, r * std::cos(-0.36f)}, 0.842857f},
        {"top middle", 5, {0, h, r}, 1.0f},
        // The hem's corners hang 0.8 of the drop, its middle the full drop.
        {"bottom left", 88, {-r * s, h - 0.8f * a, r * c}, 0.82f * 0.45f},
        {"bottom right", 98, {r * s, h - 0.8f * a, r * c}, 0.82f * 0.45f},
        {"bottom middle", 93, {0, h - a, r}, 0.82f},
        // Two columns in: 0.4 of the way down the point, the ripple at the
        // hem at its fullest, (1 + 0.08 sin 0.8π) of the radius.
        {"hem two columns in", 90,
         {r * q90 * std::sin(-0.27f), h - 0.8f * a - 0.4f * 0.2f * a, r * q90 * std::cos(-0.27f)}, 0.82f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        expect_near(m.positions[k.vertex], k.at);
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(m.colors[k.vertex][ch], k.shade, 1e-5f);
        EXPECT_FLOAT_EQ(m.colors[k.vertex][3], 1);
    }
    // Normals point out from the axis, unbent by the ripple.
    for (std::size_t v = 0; v < 99; ++v) {
        // The column alone sets the angle: column 0 gives -0.45, column 5 gives 0 and column 10
        // gives 0.45. Every row therefore repeats the same 11 normals, all level.
        const float theta = (static_cast<float>(v % 11) / 10 - 0.5f) * 0.9f;
        expect_near(m.normals[v], {std::sin(theta), 0, std::cos(theta)});
    }
    // The first cell is split along the diagonal from its lower left (11) to its upper right (1).
    // This order is counter-clockwise seen from outside; swapping two indices would turn the face
    // toward the wall.
    EXPECT_EQ((std::vector<std::uint32_t>(m.indices.begin(), m.indices.begin() + 6)),
              (std::vector<std::uint32_t>{0, 11, 1, 1, 11, 12}));
    // The front faces look out, away from the wall.
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 p = m.positions[m.indices[i]];
        const Vec3 n = engine::cross(m.positions[m.indices[i + 1]] - p, m.positions[m.indices[i + 2]] - p);
        EXPECT_GT(engine::dot(n, m.normals[m.indices[i]]), 0.0f) << i / 3;
    }
}

// For radius 2 the cloth's half chord is 2 * sin 0.45 = 0.870, and the bar reaches 12% further to
// each side, 0.974.
TEST(Rod, AnEightSidedBarAlongXLongerThanTheChord) {
    const Mesh m = tapestry::rod(2);
    const auto b = *m.bounds();
    const float half = 2 * 0.43496552f * 1.12f;
    EXPECT_NEAR(b.min.x, -half, 1e-5f);
    EXPECT_NEAR(b.max.x, half, 1e-5f);
    EXPECT_NEAR(b.max.y, 0.035f, 1e-5f);
    EXPECT_NEAR(b.max.z, 0.035f, 1e-5f);
    EXPECT_EQ(m.indices.size(), 3u * 4 * 8);  // 8 side quads and two 8-piece caps
}

// Runs the dressing system alone in a bare app. The mesh and material stores and the Hangings
// cache are put in before the first update, because the system works on all three.
class Hang : public ::testing::Test {
protected:
    void SetUp() override {
        engine::init_asset<Mesh>(app);
        engine::init_asset<StandardMaterial>(app);
        app.insert_resource(tapestry::Hangings{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(tapestry::hang));
    }
    engine::World& w() { return app.world(); }
    Entity spawn(Tapestry t) { return w().spawn(t, engine::Transform{}, engine::Visibility::inherited); }
    // Only for an entity that has been dressed: the component pointer is dereferenced unchecked,
    // here and in material_of.
    engine::AssetId mesh_of(Entity e) { return w().get<render::Mesh3d>(e)->handle.id(); }
    engine::AssetId material_of(Entity e) {
        return w().get<render::MeshMaterial<StandardMaterial>>(e)->handle.id();
    }
    const StandardMaterial& material(Entity e) {
        return *w().resource<engine::Assets<StandardMaterial>>().get(material_of(e));
    }
    // Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value. An
    // entity without children yields an empty Entity instead of reading past the end.
    Entity rod_of(Entity e) {
        const auto kids = w().children(e);
        EXPECT_EQ(kids.size(), 1u);
        return kids.empty() ? Entity{} : kids[0];
    }
    const tapestry::Hangings& hangings() { return w().resource<tapestry::Hangings>(); }
    engine::App app;
};

TEST_F(Hang, ClothOnTheEntityAndTheRodAsItsChild) {
    const Color red = Color::srgb(0.7f, 0.1f, 0.1f);
    // The numbers are radius, top height and drop, in the order that cloth() takes them.
    const Entity e = spawn({red, 2, 5, 3});
    app.update();
    ASSERT_TRUE(w().contains<render::Mesh3d>(e));
    const Mesh& cloth = *w().resource<engine::Assets<Mesh>>().get(mesh_of(e));
    EXPECT_EQ(cloth.positions, tapestry::cloth(2, 5, 3).positions);
    const StandardMaterial& m = material(e);
    EXPECT_EQ(m.base_color, red);
    EXPECT_FLOAT_EQ(m.perceptual_roughness, 0.9f);
    EXPECT_FLOAT_EQ(m.metallic, 0);
    EXPECT_TRUE(m.double_sided);
    EXPECT_EQ(m.alpha_mode, render::AlphaMode::opaque);

    const Entity rod = rod_of(e);
    const auto* at = w().get<engine::Transform>(rod);
    ASSERT_NE(at, nullptr);
    // The rod hangs at the cloth's top. Its depth is that of the cloth's side edges, 2 * cos 0.45
    // = 1.801, plus 0.035, the bar's own reach in z, which makes 1.836.
    EXPECT_EQ(at->translation, (Vec3{0, 5, 2 * 0.90044713f + 0.035f}));
    EXPECT_EQ(at->rotation, engine::Quat::identity());
    EXPECT_EQ(at->scale, (Vec3{1, 1, 1}));
    const StandardMaterial& gold = material(rod);
    EXPECT_EQ(gold.base_color, Color::srgb(0.95f, 0.74f, 0.36f));
    EXPECT_FLOAT_EQ(gold.perceptual_roughness, 0.35f);
    EXPECT_FLOAT_EQ(gold.metallic, 0.7f);
    EXPECT_FALSE(gold.double_sided);
    EXPECT_EQ(gold.culling, render::Culling::back);

    // Dressed once: the inserted mesh takes it out of the query.
    app.update();
    // A second dressing would show up here as a second rod.
    EXPECT_EQ(w().children(e).size(), 1u);
}

TEST_F(Hang, EqualSizesAndColoursShare) {
    // Two colours that differ as floats but pack to the same value. Materials are shared by the
    // packed value, so near_a must end up with the material of a.
    const Color a = Color::srgb(0.4f, 0.2f, 0.6f), near_a = Color::srgb(0.4008f, 0.2003f, 0.6f);
    ASSERT_NE(a, near_a);
    ASSERT_EQ(tapestry::packed_srgb(a), tapestry::packed_srgb(near_a));
    const Entity first = spawn({a, 2, 5, 3});
    const Entity longer = spawn({near_a, 2, 5, 4});    // same rod, its own cloth
    const Entity other = spawn({Color::srgb(0.1f, 0.5f, 0.1f), 2, 6, 3});  // another top: its own rod
    app.update();
    EXPECT_EQ(material_of(first), material_of(longer));
    EXPECT_NE(material_of(first), material_of(other));
    EXPECT_EQ(mesh_of(rod_of(first)), mesh_of(rod_of(longer)));
    EXPECT_NE(mesh_of(first), mesh_of(longer));
    EXPECT_NE(mesh_of(rod_of(first)), mesh_of(rod_of(other)));
    EXPECT_EQ(material_of(rod_of(first)), material_of(rod_of(other)));
    // Cloths are told apart by all three sizes: (2, 5, 3), (2, 5, 4) and (2, 6, 3). Rods ignore
    // the drop, so (2, 5) serves two tapestries and (2, 6) is the second. Cloth materials follow
    // the packed colour alone.
    EXPECT_EQ(hangings().cloths.size(), 3u);
    EXPECT_EQ(hangings().rods.size(), 2u);
    EXPECT_EQ(hangings().cloth_materials.size(), 2u);

    // A later tapestry of the same sizes reuses everything.
    const Entity again = spawn({a, 2, 5, 3});
    app.update();
    EXPECT_EQ(mesh_of(again), mesh_of(first));
    EXPECT_EQ(material_of(again), material_of(first));
    EXPECT_EQ(hangings().cloths.size(), 3u);
}

TEST_F(Hang, ATapestryThatHasAMeshIsNeverTouched) {
    const auto own = w().resource_mut<engine::Assets<Mesh>>()->add(Mesh::box({1, 1, 1}));
    const Entity e = spawn({Color::white(), 2, 5, 3});
    // The mesh must be there before the first update, or the system would dress the entity.
    w().insert(e, render::Mesh3d{own});
    app.update();
    EXPECT_EQ(mesh_of(e), own.id());
    EXPECT_FALSE(w().contains<render::MeshMaterial<StandardMaterial>>(e));
    EXPECT_TRUE(w().children(e).empty());
    // Not even a cloth was built for it, so the skip comes before the cache is filled.
    EXPECT_TRUE(hangings().cloths.empty());
}

}  // namespace
