// Skin poses: shared by every skinned entity with the same joints in the
// same mesh space, worked out again only when something they depend on
// moved, left out while hidden and given the frame they are shown.
#include "render/gltf/gltf.h"

#include "render/components.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace {

using namespace render;
using namespace render::gltf;
using engine::Entity;
using engine::GlobalTransform;
using engine::Transform;

// Two units of a skeleton of three joints, each with two skinned parts on
// one node and a copy under the first part, hidden at first.
struct Bodies {
    engine::World w;
    std::uint64_t last = 0;
    struct Unit {
        Entity root;
        std::vector<Entity> joints;
        Entity part_a, part_b, copy;
    };
    Unit units[2];

    Bodies() {
        std::vector<Mat4> ibm(3, Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        ibm[1][13] = -1.0f;  // the second joint's bind place is one up
        auto shared_ibm = std::make_shared<const std::vector<Mat4>>(ibm);
        for (int u = 0; u < 2; ++u) {
            Unit& unit = units[u];
            unit.root = w.spawn(Transform::from_translation({float(u) * 10, 0, 0}));
            Entity up = unit.root;
            for (int j = 0; j < 3; ++j) {
                const Entity joint = w.spawn(Transform::from_translation({0, 1, 0}));
                w.set_parent(joint, up);
                unit.joints.push_back(joint);
                up = joint;
            }
            const Entity node = w.spawn(Transform::from_translation({0, 0, 1}));
            w.set_parent(node, unit.root);
            const SkinnedMesh skin{shared_ibm, unit.joints};
            unit.part_a = w.spawn(Transform{}, Mesh3d{}, skin);
            unit.part_b = w.spawn(Transform{}, Mesh3d{}, skin);
            w.set_parent(unit.part_a, node);
            w.set_parent(unit.part_b, node);
            unit.copy = w.spawn(Transform{}, Mesh3d{}, skin, engine::Visibility::hidden);
            w.set_parent(unit.copy, unit.part_a);
        }
        frame();
    }
    std::uint64_t run_tick = 0;
    // The changes between two frames come at a tick of their own, as the
    // app's systems give them.
    void frame() {
        run_tick = w.tick();
        engine::propagate_transforms(w, last);
        propagate_visibility(w);
        update_skins(w);
        w.advance_tick();
    }
    std::vector<Mat4> expected(Entity e) {
        const Mat4 to_mesh = inverse_affine(matrix_of(*w.get<GlobalTransform>(e)));
        const SkinnedMesh& sm = *w.get<SkinnedMesh>(e);
        std::vector<Mat4> out;
        for (std::size_t j = 0; j < sm.joints.size(); ++j) {
            const GlobalTransform* g = w.get<GlobalTransform>(sm.joints[j]);
            out.push_back(g ? multiply(to_mesh, multiply(matrix_of(*g), (*sm.inverse_bind)[j]))
                            : Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        }
        return out;
    }
    const SkinPose* pose(Entity e) { return w.get<SkinPose>(e); }
    bool marked_now(Entity e) {
        auto& s = w.storage<SkinPose>();
        return s.changed_tick(s.slot(e.index)) == run_tick;
    }
    void expect_current(Entity e, const char* what) {
        const SkinPose* p = pose(e);
        ASSERT_TRUE(p && p->joints) << what;
        EXPECT_EQ(*p->joints, expected(e)) << what;
    }
};

TEST(Skins, PartsAndShownCopiesShareOnePoseAndHiddenOnesGetNone) {
    Bodies b;
    for (const auto& u : b.units) {
        b.expect_current(u.part_a, "first part");
        ASSERT_TRUE(b.pose(u.part_b));
        EXPECT_EQ(b.pose(u.part_a)->joints, b.pose(u.part_b)->joints);
        EXPECT_FALSE(b.pose(u.copy)) << "a hidden copy has its pose worked out";
    }
    EXPECT_NE(b.pose(b.units[0].part_a)->joints, b.pose(b.units[1].part_a)->joints);

    // Shown after its unit moved: its pose is there the same frame, shared
    // and current.
    b.w.get_mut<Transform>(b.units[0].joints[1])->rotation = engine::Quat::from_axis_angle({1, 0, 0}, 0.5f);
    b.w.insert(b.units[0].copy, engine::Visibility::inherited);
    b.frame();
    b.expect_current(b.units[0].copy, "the copy shown");
    EXPECT_EQ(b.pose(b.units[0].copy)->joints, b.pose(b.units[0].part_a)->joints);
}

TEST(Skins, OnlyPosesWhoseJointsOrMeshMovedAreWorkedOutAgain) {
    Bodies b;
    const auto& moved = b.units[0];
    const auto& still = b.units[1];
    const auto still_pose = b.pose(still.part_a)->joints;
    struct Step {
        const char* what;
        std::function<void(Bodies&)> change;
        bool first_unit_marked;
    };
    const std::vector<Step> steps{
        {"nothing moved", [](Bodies&) {}, false},
        {"a joint turned",
         [&](Bodies& x) {
             x.w.get_mut<Transform>(moved.joints[2])->rotation = engine::Quat::from_axis_angle({0, 0, 1}, 0.3f);
         },
         true},
        {"a joint rewritten unchanged",
         [&](Bodies& x) {
             auto t = x.w.get_mut<Transform>(moved.joints[0]);
             *t = t.read();
         },
         false},
        {"the whole unit moved",
         [&](Bodies& x) { x.w.get_mut<Transform>(moved.root)->translation.x += 1; }, true},
        {"the copy shown joins the parts' pose",
         [&](Bodies& x) { x.w.insert(moved.copy, engine::Visibility::inherited); }, false},
    };
    for (const Step& s : steps) {
        s.change(b);
        b.frame();
        EXPECT_EQ(b.marked_now(moved.part_a), s.first_unit_marked) << s.what;
        EXPECT_EQ(b.marked_now(moved.part_b), s.first_unit_marked) << s.what;
        b.expect_current(moved.part_a, s.what);
        EXPECT_EQ(b.pose(moved.part_a)->joints, b.pose(moved.part_b)->joints) << s.what;
        EXPECT_FALSE(b.marked_now(still.part_a)) << s.what;
        EXPECT_EQ(b.pose(still.part_a)->joints, still_pose) << s.what;
    }
}

TEST(Skins, AUserInAnotherMeshSpaceGetsAPoseOfItsOwn) {
    Bodies b;
    const auto& u = b.units[0];
    b.w.insert(u.copy, engine::Visibility::inherited);
    b.w.get_mut<Transform>(u.copy)->translation = {0, 0, 2};
    b.frame();
    b.expect_current(u.copy, "the shifted copy");
    b.expect_current(u.part_a, "its part");
    EXPECT_NE(b.pose(u.copy)->joints, b.pose(u.part_a)->joints);
    // Back in place, it shares again.
    b.w.get_mut<Transform>(u.copy)->translation = {0, 0, 0};
    b.frame();
    b.expect_current(u.copy, "the copy back in place");
    EXPECT_EQ(b.pose(u.copy)->joints, b.pose(u.part_a)->joints);
}

TEST(Skins, AJointThatIsGoneCountsAsTheIdentity) {
    Bodies b;
    const auto& u = b.units[0];
    // The last joint has no children: despawning it leaves the others.
    b.w.despawn(u.joints[2]);
    b.frame();
    ASSERT_TRUE(b.pose(u.part_a));
    EXPECT_EQ((*b.pose(u.part_a)->joints)[2], (Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    b.expect_current(u.part_b, "the part without its last joint");
}

// A unit that keeps moving takes turns between two buffers of joint
// matrices instead of making new ones each frame.
TEST(Skins, AMovingSkinReusesItsBuffers) {
    Bodies b;
    std::set<const void*> buffers;
    for (int frame = 0; frame < 10; ++frame) {
        b.w.get_mut<Transform>(b.units[0].joints[0])->translation.x += 0.1f;
        b.frame();
        b.expect_current(b.units[0].part_a, "moving");
        buffers.insert(b.pose(b.units[0].part_a)->joints.get());
    }
    EXPECT_LE(buffers.size(), 2u);
}

}  // namespace
