/*
 * Spawns point lights in an app and checks how many are shown and when one is written again. The
 * first test takes a lamp through changes to itself and its parent, comparing the count of written
 * lights around each frame; the second checks that Filament objects go away with the app.
 */
#include "render_helpers.h"

#include <gtest/gtest.h>

namespace {

using engine::Transform;
using render_test::stats;

TEST(Lamps, FollowTheirEntityAndItsVisibility) {
    auto app = render_test::noop_app();
    auto& w = app->world();
    const engine::Entity parent = w.spawn(Transform{});
    const engine::Entity lamp =
        w.spawn(Transform::from_translation({0, 3, 0}), render::PointLight{render::Color::white(), 60000.0f, 9.0f});
    w.set_parent(lamp, parent);
    // This frame writes the new lamp, so the "unchanged" step starts from a settled state.
    app->update();
    EXPECT_EQ(render::lamps_shown(w), 1u);

    struct Step {
        const char* what;
        std::function<void()> change;
        std::size_t shown;
        bool written;
    } steps[] = {
        {"unchanged", [] {}, 1, false},
        {"moved", [&] { w.get_mut<Transform>(parent)->translation = {4, 0, 0}; }, 1, true},
        {"brighter", [&] { w.get_mut<render::PointLight>(lamp)->intensity = 120000.0f; }, 1, true},
        {"parent hidden", [&] { w.insert(parent, render::Visibility::hidden); }, 0, true},
        {"still hidden", [] {}, 0, false},
        {"parent shown", [&] { w.insert(parent, render::Visibility::inherited); }, 1, true},
        {"despawned", [&] { w.despawn(parent); }, 0, false},
    };
    // The steps build on one another and must keep their order: "still hidden" needs the parent
    // hidden just before.
    for (const Step& s : steps) {
        const auto before = stats(*app).lights_written;
        s.change();
        app->update();
        EXPECT_EQ(render::lamps_shown(w), s.shown) << s.what;
        EXPECT_EQ(stats(*app).lights_written > before, s.written) << s.what;
    }
}

TEST(Lamps, NoFilamentObjectOutlivesTheApp) {
    const auto baseline = render::live_filament_objects();
    {
        // The inner scope destroys the app, with its lamps still spawned, before the objects are
        // counted again.
        auto app = render_test::noop_app();
        for (int i = 0; i < 4; ++i) app->world().spawn(Transform{}, render::PointLight{});
        app->update();
        EXPECT_EQ(render::lamps_shown(app->world()), 4u);
    }
    EXPECT_EQ(render::live_filament_objects(), baseline);
}

}  // namespace
