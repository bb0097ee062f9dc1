// Lengthened columns: the reshaping rule at its edges, and the system that
// finds the meshes below a Shaft, caches their copies and marks them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "client/battle/shafts/stretch.h"

namespace {

namespace shafts = client::battle::shafts;
using engine::Entity;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using render::Mesh;
using shafts::Shaft;

constexpr float half_pi = std::numbers::pi_v<float> / 2;

// One vertex, reshaped.
Vec3 moved(Vec3 p, const Shaft& s, Vec3 axis = {0, 1, 0}) {
    // The mesh holds this one vertex and nothing else, so what comes back at index 0 is the rule
    // applied to that point, with no neighbours to hide an error.
    Mesh m;
    m.positions = {p};
    // reshape hands back an empty result for a mesh without positions. This one has a position, so
    // the result is used without a check.
    return shafts::reshape(m, axis, s)->positions[0];
}

// The tolerance allows for float rounding. Callers set a SCOPED_TRACE or loop over vertices,
// because a failure is reported at these lines and not at the call.
void expect_near(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST(Reshape, GoldenVertices) {
    // The band from 1 to 2 is 1 long, so factor 1.5 adds 0.5 in all. A point inside gains its
    // share: 1.5 becomes 1 + 0.5 × 1.5 = 1.75. A point at or above high gains the whole 0.5, so 3
    // becomes 3.5. The skirt's own settings stay at their defaults here, and the skirt rows depend
    // on those.
    const Shaft band{.low = 1, .high = 2, .factor = 1.5f};
    const Shaft plain{.low = 1, .high = 2, .factor = 1};
    struct Case {
        const char* what;
        Vec3 from;
        Shaft shaft;
        Vec3 to;
        // Last in the struct and with a default, so that rows for an upright column can leave it
        // out.
        Vec3 axis = {0, 1, 0};
    };
    // The slanted skirt row has radius 1 as well, since 0.6² + 0.8² = 1. Both coordinates must
    // shrink by the same 0.935, which shows that the pull follows the distance from the axis and
    // not x or z alone.
    const Case cases[] = {
        {"factor 1 keeps the band", {0.5f, 1.5f, 0}, plain, {0.5f, 1.5f, 0}},
        {"factor 1 keeps what is above", {0.2f, 7, 0.1f}, plain, {0.2f, 7, 0.1f}},
        {"the skirt pulls radius 1 in to 0.935", {1, 0.5f, 0}, band, {0.935f, 0.5f, 0}},
        {"the skirt along a slant", {0.6f, 0.5f, 0.8f}, band, {0.6f * 0.935f, 0.5f, 0.8f * 0.935f}},
        {"inside the skirt's reach", {0.9f, 0.5f, 0}, band, {0.9f, 0.5f, 0}},
        {"above the skirt", {1, 0.95f, 0}, band, {1, 0.95f, 0}},
        {"on the axis", {0, 0.5f, 0}, band, {0, 0.5f, 0}},
        {"exactly at low", {0.5f, 1, 0}, band, {0.5f, 1, 0}},
        {"inside the band", {0.5f, 1.5f, 0}, band, {0.5f, 1.75f, 0}},
        {"exactly at high: the full gain", {0.5f, 2, 0}, band, {0.5f, 2.5f, 0}},
        {"above the band", {0, 3, 0}, band, {0, 3.5f, 0}},
        {"below the model's origin", {0.2f, -1, 0}, band, {0.2f, -1, 0}},
        {"another up axis: the band", {1.5f, 1, 0}, band, {1.75f, 1, 0}, {1, 0, 0}},
        {"another up axis: the skirt", {0.5f, 0, 1}, band, {0.5f, 0, 0.935f}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_near(moved(c.from, c.shaft, c.axis), c.to);
    }
}

TEST(Reshape, OnlyPositionsChangeAndAMeshWithoutThemIsRefused) {
    Mesh m = Mesh::cylinder(1, 2, 8, 4);
    // One colour for each vertex, so that the comparison of colours below has real data to
    // compare.
    m.colors.assign(m.positions.size(), {0.1f, 0.2f, 0.3f, 1});
    const auto r = shafts::reshape(m, {0, 1, 0}, Shaft{.low = -1, .high = 1, .factor = 2});
    // Stops the test here if the mesh was refused, because the lines below dereference the result.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->normals, m.normals);
    EXPECT_EQ(r->uvs, m.uvs);
    EXPECT_EQ(r->colors, m.colors);
    EXPECT_EQ(r->indices, m.indices);
    // The cylinder's top is at y = 2, above high. It gains the full (2 - 1) × (1 - -1) = 2 and
    // ends at 4.
    EXPECT_FLOAT_EQ(r->bounds()->max.y, 4);
    EXPECT_FALSE(shafts::reshape(Mesh{}, {0, 1, 0}, Shaft{}));
}

// Runs the real system in an App. SetUp registers the system and stores one source mesh; a test
// then builds a prop with its children, calls app.update() and looks at which handle each entity
// shows, whether it is marked, and what the cache holds.
class Stretch : public ::testing::Test {
protected:
    // The mesh assets have to be registered before the last line, because meshes() dereferences
    // that resource. The cache is inserted before any update can run the system.
    void SetUp() override {
        engine::init_asset<Mesh>(app);
        app.insert_resource(shafts::Shafts{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(shafts::stretch));
        source = meshes().add(Mesh::cylinder(1, 2, 8, 4));
    }
    engine::World& w() { return app.world(); }
    engine::Assets<Mesh>& meshes() { return *w().resource_mut<engine::Assets<Mesh>>(); }
    const shafts::Shafts& cache() { return w().resource<shafts::Shafts>(); }
    // The translation and the scale are deliberately not neutral: if the system let them into the
    // axis or the reshaping, the expected shapes in the tests would no longer match.
    Entity child(Entity parent, Quat rotation = {}) {
        const Entity e = w().spawn(Transform{{3, 4, 5}, rotation, {2, 2, 2}});
        w().set_parent(e, parent);
        return e;
    }
    Entity meshed(Entity parent, Quat rotation = {}) {
        const Entity e = child(parent, rotation);
        w().insert(e, render::Mesh3d{source});
        return e;
    }
    // Follows the handle the entity holds now, so after an update this is the copy if the system
    // swapped it, and otherwise the source. The entity must have a Mesh3d whose mesh is still
    // stored, as neither lookup is checked.
    const Mesh& shown(Entity e) { return *meshes().get(w().get<render::Mesh3d>(e)->handle); }
    bool lengthened(Entity e) { return w().contains<shafts::Lengthened>(e); }

    engine::App app;
    engine::Handle<Mesh> source;
    // No skirt, so that the bounds show the stretch alone.
    const Shaft tower{.skirt_from = 100, .low = 0, .high = 1, .factor = 1.25f};
};

// The rotations between the mesh and the prop make the axis; the prop's
// own turn, the translations and the scales do not count.
TEST_F(Stretch, TheAxisIsTheProductOfTheRotationsPassed) {
    // Turns about two different axes do not commute, so a product taken in the wrong order gives
    // another axis and fails the test.
    const Quat q1 = Quat::from_axis_angle({1, 0, 0}, 0.4f), q2 = Quat::from_axis_angle({0, 0, 1}, 0.7f);
    // The prop's own turn of 1 radian and its scale of 3 are there to be ignored; the expected
    // axis below is built without them.
    const Entity prop = w().spawn(tower, Transform{{}, Quat::from_axis_angle({0, 0, 1}, 1.0f), {3, 3, 3}});
    const Entity node = child(prop, q1);
    const Entity part = meshed(node, q2);
    app.update();
    ASSERT_TRUE(lengthened(part));
    const Quat r = q1 * q2;
    // r turns mesh space into the prop's space. Its conjugate, which is the inverse for a unit
    // quaternion, brings the prop's up back into mesh space, where reshape needs it.
    const Vec3 axis = Quat{-r.x, -r.y, -r.z, r.w}.rotate({0, 1, 0});
    // The expected mesh comes from reshape itself, so this test checks the axis and the Shaft the
    // system chose; the rule's own numbers are checked by the Reshape tests.
    const Mesh want = *shafts::reshape(*meshes().get(source), axis, tower);
    ASSERT_EQ(shown(part).positions.size(), want.positions.size());
    for (std::size_t i = 0; i < want.positions.size(); ++i) expect_near(shown(part).positions[i], want.positions[i]);
    EXPECT_EQ(cache().meshes.size(), 1u);
}

TEST_F(Stretch, AShaftOnTheMeshEntityItselfIsIgnored) {
    const Entity prop = w().spawn(tower, Transform{});
    const Entity part = meshed(prop);
    // A second Shaft on the same entity as the mesh, with a factor far from the tower's, so that
    // the height shows which of the two was used.
    w().insert(part, Shaft{.low = 0, .high = 1, .factor = 3});
    app.update();
    EXPECT_FLOAT_EQ(shown(part).bounds()->max.y, 2.25f);  // 2 + 0.25 × 1, not 2 + 2

    // Alone, its own Shaft does nothing.
    const Entity lone = w().spawn(Transform{}, render::Mesh3d{source}, Shaft{.low = 0, .high = 1, .factor = 3});
    app.update();
    EXPECT_FALSE(lengthened(lone));
    // Still the source's id: the handle was not even swapped for an equal copy.
    EXPECT_EQ(w().get<render::Mesh3d>(lone)->handle.id(), source.id());
}

TEST_F(Stretch, LengthenedCopiesAndMeshesOutsideAShaftAreLeftAlone) {
    const Entity prop = w().spawn(tower, Transform{});
    const Entity copy = child(prop);
    // This entity lies below a Shaft and shows a mesh, so the marker is all that keeps the system
    // from lengthening it. Without that rule a copy would be stretched again on a later update.
    w().insert(copy, shafts::Lengthened{});
    w().insert(copy, render::Mesh3d{source});
    const Entity loose = w().spawn(Transform{}, render::Mesh3d{source});
    app.update();
    // The second update shows that nothing is picked up on a later frame either.
    app.update();
    EXPECT_EQ(w().get<render::Mesh3d>(copy)->handle.id(), source.id());
    EXPECT_EQ(w().get<render::Mesh3d>(loose)->handle.id(), source.id());
    EXPECT_FALSE(lengthened(loose));
    // Neither entity led to a copy being made, even one that was then left unused.
    EXPECT_TRUE(cache().meshes.empty());
}

TEST_F(Stretch, AMeshNotLoadedYetIsLeftAloneForGood) {
    const Entity prop = w().spawn(tower, Transform{});
    const Entity part = child(prop);
    const engine::Handle<Mesh> missing = meshes().add(Mesh::box({1, 1, 1})).weak();
    // Adding a mesh and removing it again leaves a handle whose id finds nothing in the store,
    // which is how a mesh that is not there looks to the system.
    meshes().remove(missing.id());
    w().insert(part, render::Mesh3d{missing});
    app.update();
    // No marker and no cache entry: the system skips a mesh it cannot read and does not
    // dereference the failed lookup.
    EXPECT_FALSE(lengthened(part));
    EXPECT_TRUE(cache().meshes.empty());
}

// Equal meshes under equal axes share one copy; under two axes, two.
TEST_F(Stretch, TheCacheKeyHoldsTheAxis) {
    const Entity prop = w().spawn(tower, Transform{});
    const Entity a = meshed(prop), b = meshed(prop);
    const Entity turned = meshed(prop, Quat::from_axis_angle({1, 0, 0}, half_pi));
    app.update();
    ASSERT_TRUE(lengthened(a) && lengthened(b) && lengthened(turned));
    EXPECT_EQ(w().get<render::Mesh3d>(a)->handle.id(), w().get<render::Mesh3d>(b)->handle.id());
    EXPECT_NE(w().get<render::Mesh3d>(a)->handle.id(), w().get<render::Mesh3d>(turned)->handle.id());
    // Three entities but two entries: a and b share the upright one, and the turned part has its
    // own.
    EXPECT_EQ(cache().meshes.size(), 2u);
    // Upright, the column grows along y; turned a quarter about +x, the
    // prop's up is the mesh's -z, and the column grows along that.
    EXPECT_FLOAT_EQ(shown(a).bounds()->max.y, 2.25f);
    const auto tb = *shown(turned).bounds();
    // For the turned part y lies across the column, so its reach of 2 stays. The side at z = -1 is
    // at height 1, exactly at high, and gains 0.25 × 1 to reach -1.25. The side at z = 1 is at
    // height -1, below low, and does not move.
    EXPECT_NEAR(tb.max.y, 2.0f, 1e-5f);
    EXPECT_NEAR(tb.min.z, -1.25f, 1e-5f);
    EXPECT_NEAR(tb.max.z, 1.0f, 1e-5f);

    // A later prop of the same model reuses the copies.
    const std::size_t stored = meshes().size();
    meshed(w().spawn(tower, Transform{}));
    app.update();
    // The asset store is counted as well as the cache, since a copy made and then dropped from the
    // cache would show only here.
    EXPECT_EQ(meshes().size(), stored);
    EXPECT_EQ(cache().meshes.size(), 2u);
}

}  // namespace
