// The tapestries and the shafts through the battle plugin: their caches are
// there from the start and their systems run in a match, not in the menu.
#include <gtest/gtest.h>

#include "battle_helpers.h"
#include "client/battle/shafts/stretch.h"
#include "client/battle/tapestry/hang.h"
#include "render/components.h"

namespace {

using client::states::AppState;
namespace shafts = client::battle::shafts;
namespace tapestry = client::battle::tapestry;

// The same entities pass through both states: spawned in the menu, left alone by one update there,
// then dealt with once the match has begun. This shows that waiting entities are picked up late
// and not lost.
TEST(DressingWiring, TapestriesAndShaftsAreDealtWithInAMatchOnly) {
    engine::App app;
    battle_test::battle_app(app);
    app.update();
    auto& w = app.world();
    ASSERT_TRUE(w.has<shafts::Shafts>());
    ASSERT_TRUE(w.has<tapestry::Hangings>());

    const engine::Entity cloth = w.spawn(tapestry::Tapestry{render::Color::srgb(0.2f, 0.3f, 0.8f), 2, 4, 2},
                                         engine::Transform{}, engine::Visibility::inherited);
    const engine::Entity prop = w.spawn(shafts::Shaft{.low = 0, .high = 1, .factor = 1.25f}, engine::Transform{});
    const auto column = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::cylinder(1, 2, 8, 2));
    const engine::Entity part = w.spawn(engine::Transform{}, render::Mesh3d{column});
    // The shaft sits on the parent and the mesh on its child, so the system has to look below the
    // prop to find what it lengthens.
    w.set_parent(part, prop);
    app.update();
    EXPECT_FALSE(w.contains<render::Mesh3d>(cloth));
    EXPECT_FALSE(w.contains<shafts::Lengthened>(part));

    battle_test::enter(app, AppState::InGame);
    app.update();
    EXPECT_TRUE(w.contains<render::Mesh3d>(cloth));
    EXPECT_EQ(w.children(cloth).size(), 1u);
    EXPECT_TRUE(w.contains<shafts::Lengthened>(part));
    // The part now points to another mesh asset; the handle kept in column is what makes the
    // comparison possible.
    EXPECT_NE(w.get<render::Mesh3d>(part)->handle.id(), column.id());
}

}  // namespace
