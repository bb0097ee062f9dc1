// The portals in a battle app: placed once round every pillar of every
// seat, alive only at the local seat, quiet while the next unit cannot
// come, and the flash that plays out at a wave.
#include "client/battle/spawnfx/portals.h"

#include <gtest/gtest.h>

#include <chrono>

#include "../battle_helpers.h"
#include "client/battle/units/looks.h"
#include "engine/time.h"
#include "sim/systems/production/muster.h"

namespace {

namespace fx = client::battle::spawnfx;
using client::battle::scene::Scene;

// Shared set-up for the portal tests: a running battle, a clock moved by hand and a rune sheet
// made in memory. Seat 1 is the local seat throughout, which is why the tests below single out
// index 1.
struct Portals : ::testing::Test {
    engine::App app;
    engine::ManualSource clock;

    Portals() {
        battle_test::battle_in_game(app, 1);
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        auto images = app.world().resource_mut<engine::Assets<render::Image>>();
        fx::Runes runes;
        // The 12 x 8 sheet has cells a third of its width, 4 pixels, so two rows of three give the
        // six glyphs. They go in before the first update, because the first frame is the one the
        // tests expect to place everything.
        for (const auto& g : fx::cut_glyphs(sheet())) runes.glyphs.push_back(images->add(g));
        app.insert_resource(std::move(runes));
    }
    void frame() {
        // The clock moves before the update, so the systems see a step of a thirtieth of a second
        // in that same update.
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(1.0 / 30.0)));
        app.update();
    }
    static render::Image sheet() {
        render::Image img;
        img.width = 12;
        img.height = 8;
        img.levels = {std::vector<std::uint8_t>(12 * 8 * 4, 200)};
        return img;
    }
    template <class C>
    std::size_t count() {
        std::size_t n = 0;
        for (auto [c] : app.world().query<const C>()) (void)c, ++n;
        return n;
    }
    // Counts by blend mode instead of by component, so it also finds the glyphs of other seats,
    // which carry no Glyph component. The local rings use the same blend and are counted too.
    std::size_t glyph_meshes() {
        std::size_t n = 0;
        for (auto [m] : app.world().query<const render::MeshMaterial<render::StandardMaterial>>()) {
            const auto* mat = app.world().resource<engine::Assets<render::StandardMaterial>>().get(m.handle);
            // A handle whose material is absent from the assets is passed over instead of
            // dereferenced.
            if (mat && mat->alpha_mode == render::AlphaMode::premultiplied_additive) ++n;
        }
        return n;
    }
};

TEST_F(Portals, EveryPillarOfEverySeatGetsSixGlyphsAndTheLocalSeatItsRings) {
    frame();
    const auto& world = *battle_test::game().world;
    std::size_t pillars = 0, local = 0;
    for (std::size_t s = 0; s < world.map().bases.size(); ++s) {
        const auto n = sim::systems::production::muster::spawn_area(world, static_cast<std::uint8_t>(s)).size();
        pillars += n;
        if (s == 1) local = n;
    }
    ASSERT_GT(local, 0u);
    EXPECT_EQ(count<fx::Glyph>(), 6 * local);
    EXPECT_EQ(count<fx::Portal>(), 2 * local);
    // With 12 pillars in all and 3 of them local this would be 72 glyphs and 6 rings, 78 meshes,
    // of which only 18 glyphs carry the component.
    EXPECT_EQ(glyph_meshes(), 6 * pillars + 2 * local);
    EXPECT_TRUE(app.world().resource<fx::Wave>().placed);
    frame();
    EXPECT_EQ(count<fx::Glyph>(), 6 * local);  // placed once
}

TEST_F(Portals, WithoutAFittingUnitTheGlyphsRestAndNoWaveFlashes) {
    // A frame in the opening: nothing fits, so even a wrapped cycle does
    // not flash and every glyph stays at rest.
    app.world().resource_mut<Scene>()->frame = battle_test::frame(1, {});
    frame();
    // Set after the first frame has placed the portals, and close to 1, so that the next frame
    // starts from the end of a cycle.
    app.world().resource_mut<fx::Wave>()->phase = 0.99f;
    frame();
    EXPECT_FLOAT_EQ(app.world().resource<fx::Wave>().flash, 0.0f);
    for (auto [g] : app.world().query<const fx::Glyph>()) {
        EXPECT_FLOAT_EQ(g.level, fx::rest_level);
        const auto* m = app.world().resource<engine::Assets<render::StandardMaterial>>().get(g.material);
        // The material is checked as well as the level, since it is what gets drawn; 0.12 is the
        // same resting brightness that glyph_target gives in the rules tests.
        EXPECT_EQ(m->base_color, (fx::Scaled{client::battle::units::own_colour()}.with_luminance_scaled(0.12f)));
    }
}

TEST_F(Portals, ARunningFlashPlaysOutAndBrightensTheGlyphs) {
    app.world().resource_mut<Scene>()->frame = battle_test::frame(1, {});
    frame();
    // Started by hand, because with no fitting unit no wave would start it; the flash must play on
    // regardless.
    app.world().resource_mut<fx::Wave>()->flash = 0.7f;
    frame();
    EXPECT_GT(app.world().resource<fx::Wave>().flash, 0.0f);
    for (auto [g] : app.world().query<const fx::Glyph>()) EXPECT_GT(g.level, fx::rest_level);
    // The rings swell and show while the flash runs.
    bool shown = false;
    // One visible ring is enough, as pulse keeps a ring at opacity 0 until its delay has passed.
    for (auto [p] : app.world().query<const fx::Portal>()) shown = shown || p.alpha > 0;
    EXPECT_TRUE(shown);
}

}  // namespace
