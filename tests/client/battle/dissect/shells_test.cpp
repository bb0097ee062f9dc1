// Splitting meshes into shells, building sub-meshes, the walk below a
// structure and the shed counts.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "client/battle/dissect/bastion.h"
#include "client/battle/dissect/shells.h"
#include "client/kit/kit_helpers.h"
#include "engine/engine.h"

namespace {

namespace dissect = client::battle::dissect;
using dissect::Triangle;
using engine::Vec3;
using render::Mesh;

// A unit box (per-face vertices, as the primitives are made) moved by `at`.
Mesh box_at(Vec3 at) {
    // The size is given as half extents, so the box spans -0.5 to 0.5 on each axis before it is
    // moved.
    Mesh m = Mesh::box({0.5f, 0.5f, 0.5f});
    m.transform(engine::Transform::from_translation(at));
    return m;
}

// The second box's near face lies at x = 0.5 + gap. The merged boxes never share an index, even at
// gap 0, so only equal weld keys can join them into one shell.
Mesh two_boxes(float gap) {
    Mesh m = box_at({0, 0, 0});
    EXPECT_FALSE(m.merge(box_at({1.0f + gap, 0, 0})).has_value());
    return m;
}

// Two triangles that meet only at one corner each, at x = a and x = b.
Mesh touching(float a, float b) {
    // The inner corners are separate vertices, 2 at a and 3 at b, so the index list alone never
    // connects the triangles. Their other corners lie far apart, which leaves a and b to decide
    // the result.
    Mesh m;
    m.positions = {{-1, 0, 0}, {-1, 1, 0}, {a, 0, 0}, {b, 0, 0}, {2, 0, 0}, {2, 1, 0}};
    m.indices = {0, 1, 2, 3, 4, 5};
    return m;
}

// A refused mesh fails the check here and then counts as 0, so the caller's comparison still runs.
std::size_t shell_count(const Mesh& m) {
    auto shells = dissect::shells_of(m);
    EXPECT_TRUE(shells.has_value());
    return shells ? shells->size() : 0;
}

// Welding goes by rounded thousandths, not by distance: 0.0001 and 0.0004 are 0.3 mm apart and
// join, while 0.0004 and 0.0006 are only 0.2 mm apart and do not, because a rounding boundary lies
// between them.
TEST(MeshShells, WeldingDecidesWhichPiecesTouch) {
    struct Case {
        const char* what;
        Mesh mesh;
        std::size_t shells;
    };
    const Case cases[] = {
        {"two boxes sharing a face's positions", two_boxes(0.0f), 1},
        {"two boxes 2 mm apart", two_boxes(0.002f), 2},
        {"0.0001 and 0.0004 both weld to key 0", touching(0.0001f, 0.0004f), 1},
        {"0.0004 and 0.0006 give keys 0 and 1", touching(0.0004f, 0.0006f), 2},
    };
    for (const Case& c : cases) EXPECT_EQ(shell_count(c.mesh), c.shells) << c.what;

    EXPECT_EQ(dissect::weld_key(0.0001f), 0);
    EXPECT_EQ(dissect::weld_key(0.0004f), 0);
    EXPECT_EQ(dissect::weld_key(0.0006f), 1);
    EXPECT_EQ(dissect::weld_key(-0.0006f), -1);
    EXPECT_EQ(dissect::weld_key(0.0005f), 1);  // halves away from zero
    // Converting NaN or an out-of-range float to an integer is undefined in C++, so these inputs
    // need fixed keys of their own: 0 for NaN, and the nearest limit for values too large either
    // way.
    EXPECT_EQ(dissect::weld_key(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(dissect::weld_key(std::numeric_limits<float>::infinity()), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(dissect::weld_key(-1e30f), std::numeric_limits<std::int64_t>::min());
}

TEST(MeshShells, TrianglesCentresAndOrder) {
    const Mesh m = two_boxes(0.5f);
    auto shells = dissect::shells_of(m);
    ASSERT_TRUE(shells);
    ASSERT_EQ(shells->size(), 2u);
    // Each box: its twelve triangles in source order, the first box first.
    EXPECT_EQ((*shells)[0].triangles.size(), 12u);
    EXPECT_EQ((*shells)[0].triangles[0], (Triangle{0, 1, 2}));
    // A box has 24 vertices, four for each of six faces, so merging shifts the second box's
    // indices by 24.
    EXPECT_EQ((*shells)[1].triangles[0], (Triangle{24, 25, 26}));
    EXPECT_NEAR((*shells)[0].centre.x, 0.0f, 1e-6f);
    EXPECT_NEAR((*shells)[1].centre.x, 1.5f, 1e-6f);
    EXPECT_NEAR((*shells)[1].centre.y, 0.0f, 1e-6f);

    // The corners are counted per triangle: a vertex used twice weighs twice.
    Mesh fan;
    fan.positions = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {3, 3, 0}};
    // Vertices 0 and 2 are each used by both triangles. That makes the centre's x 6 / 6 = 1, where
    // a plain average of the four vertices would give 1.5; y is 1.5 either way, so x is the
    // telling check.
    fan.indices = {0, 1, 2, 0, 2, 3};
    auto one = dissect::shells_of(fan);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_NEAR((*one)[0].centre.x, (0 + 3 + 0 + 0 + 0 + 3) / 6.0f, 1e-6f);
    EXPECT_NEAR((*one)[0].centre.y, (0 + 0 + 3 + 0 + 3 + 3) / 6.0f, 1e-6f);
}

TEST(MeshShells, IndexListsAndTheirTails) {
    const Mesh indexed = touching(0.0004f, 0.0006f);
    // The indices of this mesh are simply 0 to 5, so dropping the list leaves the same two
    // triangles.
    Mesh plain = indexed;
    plain.indices.clear();  // consecutive vertex triples
    EXPECT_EQ(dissect::shells_of(plain), dissect::shells_of(indexed));

    // Seven or eight indices still hold two whole triangles; the incomplete third is ignored
    // rather than making the mesh unreadable.
    for (std::size_t extra : {1u, 2u}) {
        Mesh tail = indexed;
        for (std::size_t i = 0; i < extra; ++i) tail.indices.push_back(0);
        EXPECT_EQ(dissect::shells_of(tail), dissect::shells_of(indexed)) << extra << " left over";
    }
    Mesh short_list = indexed;
    // Two indices make no whole triangle, which gives a list that is present but empty.
    short_list.indices = {0, 1};
    auto none = dissect::shells_of(short_list);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    EXPECT_FALSE(dissect::shells_of(Mesh{}));  // no positions: none, not an empty list
}

// The mesh an art file with these triangles gives, its indices stored 16
// or 32 bits wide.
Mesh read_back(const Mesh& m, bool short_indices) {
    // Only positions and indices go through the file, which is enough because the shells are
    // compared by triangles and centres. A failed read returns an empty mesh, and splitting that
    // gives none.
    kit_test::Prim prim;
    prim.positions = m.positions;
    prim.indices = m.indices;
    prim.short_indices = short_indices;
    const std::string text = kit_test::gltf_json({{}, {kit_test::NodeSpec{"Piece", {}, {prim}, {}}}});
    auto read = render::gltf::read({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, {});
    EXPECT_TRUE(read) << (read ? "" : read.error());
    if (!read || read->pending->meshes.size() != 1) return {};
    return read->pending->meshes[0].second;
}

TEST(MeshShells, SixteenAndThirtyTwoBitIndicesGiveTheSameShells) {
    Mesh m = two_boxes(0.002f);
    // The third box spans y from 2.5 to 3.5, clear of the others, so with the 2 mm gap there are
    // three shells.
    EXPECT_FALSE(m.merge(box_at({0, 3, 0})).has_value());
    const Mesh narrow = read_back(m, true), wide = read_back(m, false);
    auto from_narrow = dissect::shells_of(narrow);
    ASSERT_TRUE(from_narrow);
    EXPECT_EQ(from_narrow->size(), 3u);
    EXPECT_EQ(from_narrow, dissect::shells_of(wide));
    EXPECT_EQ(from_narrow, dissect::shells_of(m));
}

TEST(MeshShells, ALoneWeldedTriangleIsAShellUnlessTouched) {
    Mesh m;
    // The first three corners all round to key 0 on each axis, so the triangle shrinks to a single
    // welded point. It must still be kept as a shell.
    m.positions = {{0, 0, 0}, {0.0001f, 0, 0}, {0, 0.0002f, 0}, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}};
    m.indices = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(shell_count(m), 2u);
    m.positions[3] = {0.0003f, 0, 0};  // the second triangle now touches that point
    EXPECT_EQ(shell_count(m), 1u);
}

TEST(MeshShells, BadIndicesGiveNone) {
    Mesh m = touching(0.0f, 0.0f);
    m.indices[4] = 6;  // one past the last vertex
    EXPECT_FALSE(dissect::shells_of(m));
    // The largest index would wrap to 0 if a range check added one to it.
    m.indices[4] = std::numeric_limits<std::uint32_t>::max();
    EXPECT_FALSE(dissect::shells_of(m));
    // An out-of-range index in the ignored tail harms nothing.
    Mesh tail = touching(0.0f, 0.0f);
    tail.indices.push_back(99);
    EXPECT_TRUE(dissect::shells_of(tail));
}

TEST(SubMesh, KeepsUsedVerticesInOrderOfFirstUse) {
    Mesh m;
    // Each vertex carries its own number in most attributes, so an entry copied from the wrong
    // vertex shows up.
    for (int i = 0; i < 8; ++i) {
        const float f = static_cast<float>(i);
        m.positions.push_back({f, 2 * f, 3 * f});
        m.normals.push_back({0, 1, 0});
        m.uvs.push_back({f, -f});
        m.uvs2.push_back({-f, f});
        m.colors.push_back({f, 0, 0, 1});
        m.joints.push_back({static_cast<std::uint16_t>(i), 0, 0, 0});
        m.weights.push_back({1, 0, 0, 0});
    }
    m.indices = {0, 1, 2};
    // Vertex 7 is met first and becomes 0, vertex 3 becomes 1, and the second 7 reuses 0. Vertex 7
    // at (7, 14, 21) less the centre (1, 1, 1) gives (6, 13, 20).
    const std::vector<Triangle> one{{7, 3, 7}};
    auto sub = dissect::sub_mesh(m, one, {1, 1, 1});
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->valid());
    EXPECT_EQ(sub->indices, (std::vector<std::uint32_t>{0, 1, 0}));
    EXPECT_EQ(sub->positions, (std::vector<Vec3>{{6, 13, 20}, {2, 5, 8}}));  // minus the centre
    EXPECT_EQ(sub->uvs[0], (std::array<float, 2>{7, -7}));
    EXPECT_EQ(sub->uvs2[1], (std::array<float, 2>{-3, 3}));
    EXPECT_EQ(sub->colors[1][0], 3.0f);
    EXPECT_EQ(sub->joints[0][0], 7);
    EXPECT_EQ(sub->weights.size(), 2u);
    EXPECT_EQ(sub->normals.size(), 2u);

    // Attributes the source lacks stay absent.
    Mesh bare;
    bare.positions = m.positions;
    auto plain = dissect::sub_mesh(bare, one, {});
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->normals.empty() && plain->uvs.empty() && plain->colors.empty() && plain->joints.empty());
}

TEST(SubMesh, RefusesTrianglesAndAttributesThatDoNotFit) {
    Mesh m = Mesh::box({1, 1, 1});
    EXPECT_FALSE(dissect::sub_mesh(m, std::vector<Triangle>{{0, 1, 24}}, {}));
    EXPECT_TRUE(dissect::sub_mesh(m, std::vector<Triangle>{{0, 1, 23}}, {}));
    // The triangle uses only vertices 0 to 2, which still have normals; the piece is refused
    // because the array's length differs from the vertex count.
    Mesh short_normals = m;
    short_normals.normals.pop_back();
    EXPECT_FALSE(dissect::sub_mesh(short_normals, std::vector<Triangle>{{0, 1, 2}}, {}));
    Mesh long_colours = m;
    long_colours.colors.assign(25, {1, 1, 1, 1});
    EXPECT_FALSE(dissect::sub_mesh(long_colours, std::vector<Triangle>{{0, 1, 2}}, {}));
}

TEST(ShedCount, Table) {
    struct Case {
        std::size_t n, stage, shed;
    };
    // Three shells shed nothing even at stage 2, and stage 0 sheds nothing at any size listed. The
    // stage 1 rows fit 16 %: 160 of 1000, with 1.6 of 10 counted as 2 and 0.64 of 4 as 1. The
    // share does not grow by that much at every stage, since 50 shells at stage 5 shed 19, not 40.
    const Case cases[] = {{3, 2, 0}, {4, 1, 1}, {10, 1, 2}, {10, 2, 4}, {50, 5, 19}, {50, 0, 0}, {4, 0, 0},
                          {4, 2, 2}, {0, 1, 0}, {1000, 1, 160}};
    for (const Case& c : cases) EXPECT_EQ(dissect::shed_count(c.n, c.stage), c.shed) << c.n << ", " << c.stage;
}

TEST(Descendants, DepthFirstStoppingAtBastions) {
    engine::World w;
    const engine::Entity root = w.spawn();
    const engine::Entity a = w.spawn(), a1 = w.spawn(), b = w.spawn(), b1 = w.spawn(), c = w.spawn();
    w.insert(b, dissect::Bastion{7u, 1});
    w.set_parent(a, root);
    w.set_parent(a1, a);
    w.set_parent(b, root);
    w.set_parent(b1, b);
    w.set_parent(c, root);
    std::vector<engine::Entity> out;
    // The root itself is not listed. The walk leaves out b and everything below it, then carries
    // on with b's sibling c.
    dissect::descendants(
        root, [&](engine::Entity e) { return w.children(e); },
        [&](engine::Entity e) { return w.contains<dissect::Bastion>(e); }, out);
    EXPECT_EQ(out, (std::vector<engine::Entity>{a, a1, c}));

    // Emptied so that entries from the first walk cannot be mistaken for results of the second,
    // which starts at a childless entity.
    out.clear();
    dissect::descendants(
        c, [&](engine::Entity e) { return w.children(e); }, [](engine::Entity) { return false; }, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
