// Buildings drawn from plain values share the meshes and materials made of
// them: a map's worth of towers must not upload a copy each, since the
// renderer's handles are finite; and a part is freed with the last building
// that shows it.
#include <gtest/gtest.h>

#include <set>

#include "client/battle/structures/building.h"
#include "render/components.h"
#include "render/material.h"
#include "render/mesh.h"
#include "structures/structures_helpers.h"

namespace {

using namespace structures_test;
using sim::state::StructureKind;

struct Parts {
    std::set<engine::AssetId> meshes, materials;
    std::size_t buildings = 0;
};

Parts parts_of(StructuresApp& t) {
    Parts p;
    auto& w = t.app.world();
    for (const auto& [id, seen] : t.buildings()) {
        ++p.buildings;
        if (const auto* m = w.get<render::Mesh3d>(seen.entity)) p.meshes.insert(m->handle.id());
        if (const auto* m = w.get<render::MeshMaterial<render::StandardMaterial>>(seen.entity))
            p.materials.insert(m->handle.id());
    }
    return p;
}

sim::Vec2 spot(std::uint32_t i) { return {20.0f + 7.0f * static_cast<float>(i % 20), 30.0f + 9.0f * static_cast<float>(i / 20)}; }

TEST(SharedParts, ManyPlainBuildingsOfOneShapeAndColourShowOneMeshAndOneMaterial) {
    struct Case {
        const char* what;
        StructureKind kind;
        bool visible, standing;
    };
    const Case cases[] = {
        {"unseen towers (see-through outlines)", StructureKind::Tower, false, true},
        {"seen towers without a prop", StructureKind::Tower, true, true},
        {"fallen wonders (slabs)", StructureKind::Wonder, true, false},
    };
    for (const Case& c : cases) {
        StructuresApp t(0);
        constexpr std::uint32_t n = 60;
        for (std::uint32_t i = 0; i < n; ++i) t.put(i + 1, structure(c.kind, 1, spot(i), c.standing, c.visible));
        t.step();
        const Parts p = parts_of(t);
        EXPECT_EQ(p.buildings, n) << c.what;
        EXPECT_EQ(p.meshes.size(), 1u) << c.what;
        EXPECT_EQ(p.materials.size(), 1u) << c.what;
    }
}

TEST(SharedParts, RebuildsReuseThePartsAndTheLastBuildingTakesThemAlong) {
    StructuresApp t(0);
    auto& w = t.app.world();
    const auto& meshes = w.resource<engine::Assets<render::Mesh>>();
    const auto& materials = w.resource<engine::Assets<render::StandardMaterial>>();
    constexpr std::uint32_t n = 30;
    for (std::uint32_t i = 0; i < n; ++i) t.put(i + 1, structure(StructureKind::Tower, 1, spot(i), true, false));
    t.step();
    const Parts first = parts_of(t);
    ASSERT_EQ(first.meshes.size(), 1u);
    const std::size_t meshes_before = meshes.size();

    // Each structure's grade changes in turn: every building is rebuilt,
    // and not one more mesh is made.
    for (std::uint32_t i = 0; i < n; ++i) {
        auto damaged = structure(StructureKind::Tower, 1, spot(i), true, false);
        damaged.hp = 500;
        t.put(i + 1, damaged);
        t.step();
    }
    t.step();
    const Parts rebuilt = parts_of(t);
    EXPECT_EQ(rebuilt.buildings, n);
    EXPECT_EQ(rebuilt.meshes, first.meshes) << "the rebuilt outlines show the mesh they showed";
    EXPECT_EQ(rebuilt.materials, first.materials);
    EXPECT_EQ(meshes.size(), meshes_before);

    for (std::uint32_t i = 0; i < n; ++i) t.remove(i + 1);
    t.step();
    t.step();
    EXPECT_EQ(meshes.get(*first.meshes.begin()), nullptr) << "the shared mesh goes with the last building";
    EXPECT_EQ(materials.get(*first.materials.begin()), nullptr);

    // And the next building makes its part afresh.
    t.put(99, structure(StructureKind::Tower, 1, spot(0), true, false));
    t.step();
    const Parts again = parts_of(t);
    ASSERT_EQ(again.meshes.size(), 1u);
    EXPECT_NE(meshes.get(*again.meshes.begin()), nullptr);
}

}  // namespace
