/*
 * Checks how line segments are collected in Lines and then drawn. The drawer tests share
 * drawing_app(), whose system adds as many segments in each frame as the Drawing resource asks
 * for; a test sets that count, updates the app and reads LineStats or the collected segments.
 * Together they pin down that lines last one frame while the buffers behind them are kept and
 * grow.
 */
#include "render/lines.h"
#include "render_helpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::Vec3;
using render::LineColor;
using render::Lines;
using render::LineStats;

TEST(LineCollection, StripsBecomeSegmentsAndPointsThatAreNotFiniteAreDropped) {
    Lines lines;
    const LineColor blue = LineColor::srgb(0.18f, 0.45f, 0.95f, 0.6f);
    lines.strip({{0, 4, 0}, {1.8f, 3.4f, 0}, {0, 2.8f, 0}}, blue);
    lines.strip({{5, 5, 5}}, blue);  // one point: no segment
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    lines.segment({nan, 0, 0}, {1, 1, 1}, blue);
    lines.segment({0, 0, 0}, {1, inf, 1}, blue);
    lines.strip({{0, 0, 0}, {nan, 0, 0}, {2, 0, 0}}, blue);  // both pieces touch the NaN
    // Zero length but finite, so it is kept: two segments from the first strip and this one make
    // 3.
    lines.segment({0, 0, 0}, {0, 0, 0}, LineColor::linear(1, 0.2f, 0.2f));
    ASSERT_EQ(lines.segments().size(), 3u);
    EXPECT_EQ(lines.segments()[0], (render::LineSegment{{0, 4, 0}, {1.8f, 3.4f, 0}, blue}));
    EXPECT_EQ(lines.segments()[1], (render::LineSegment{{1.8f, 3.4f, 0}, {0, 2.8f, 0}, blue}));
    // The colour keeps the space it was written in.
    EXPECT_EQ(lines.segments()[1].color.space, render::ColorSpace::srgb);
    EXPECT_EQ(lines.segments()[2].color.space, render::ColorSpace::linear);
}

// Draws `count` segments every frame while it is set.
struct Drawing {
    std::size_t count = 0;
};
// Only adds and never clears, so the count stays right only if the list is emptied between frames.
void draw_some(engine::ResMut<Lines> lines, engine::Res<Drawing> drawing) {
    for (std::size_t i = 0; i < drawing->count; ++i)
        lines->segment({float(i), 0, 0}, {float(i), 1, 0}, LineColor::linear(1, 1, 1));
}

std::unique_ptr<engine::App> drawing_app() {
    auto app = render_test::noop_app();
    app->insert_resource(Drawing{});
    app->add_systems(engine::Update, ENGINE_SYSTEM(draw_some));
    app->world().spawn(engine::Transform::from_translation({0, 0, 10}), render::Camera3d{});
    return app;
}

TEST(LineDrawer, EachFrameShowsOnlyItsOwnLinesAndTheBuffersOnlyGrow) {
    auto app = drawing_app();
    auto& w = app->world();
    // Sets the count before the update that draws it, and returns a copy of the stats that later
    // frames do not change.
    auto frame = [&](std::size_t count) {
        w.resource_mut<Drawing>()->count = count;
        app->update();
        return w.resource<LineStats>();
    };
    // Nothing drawn yet: nothing made.
    EXPECT_EQ(frame(0).buffers_made, 0u);
    EXPECT_EQ(render::renderable_count(w), 0u);

    struct Step {
        std::size_t count;
        std::uint64_t buffers_made;  // since the start
        std::uint32_t capacity;
    };
    // Capacity doubles until the count fits, yet one growth makes one buffer: 3000 goes from 512
    // past 1024 and 2048 to 4096, and buffers_made rises by 1.
    const Step steps[] = {
        {10, 1, 256}, {10, 1, 256}, {256, 1, 256},   // reused while they fit
        {257, 2, 512}, {3000, 3, 4096}, {0, 3, 4096}, // grown by doubling, kept when empty
        {40, 3, 4096}, {4096, 3, 4096},
    };
    std::uint64_t uploads = 0;
    for (const Step& s : steps) {
        const LineStats st = frame(s.count);
        EXPECT_EQ(st.buffers_made, s.buffers_made) << s.count;
        EXPECT_EQ(st.capacity, s.capacity) << s.count;
        EXPECT_EQ(st.drawn, s.count);
        // A frame without lines uploads nothing, so the total stays put at the step with 0.
        if (s.count) ++uploads;
        EXPECT_EQ(st.uploads, uploads) << s.count;
        // The frame's lines are still there to read after it, and only its own.
        EXPECT_EQ(w.resource<Lines>().segments().size(), s.count);
    }
    // The line drawer is one renderable outside the entity sync.
    EXPECT_EQ(render::renderable_count(w), 0u);
}

TEST(LineDrawer, AddingThePluginTwiceKeepsOneClearing) {
    auto app = drawing_app();
    app->add_plugin(render::LinesPlugin{});
    app->world().resource_mut<Drawing>()->count = 5;
    // Two frames of 5 have to leave 5: 10 would mean that nothing was cleared between them.
    app->update();
    app->update();
    EXPECT_EQ(app->world().resource<Lines>().segments().size(), 5u);
}

TEST(LineDrawer, NothingOfItOutlivesTheApp) {
    const auto baseline = render::live_filament_objects();
    {
        auto app = drawing_app();
        // 600 is more than the 256 segments of the smallest buffer seen above, so a larger one has
        // to be released too.
        app->world().resource_mut<Drawing>()->count = 600;
        for (int i = 0; i < 4; ++i) app->update();
    }
    EXPECT_EQ(render::live_filament_objects(), baseline);
}

}  // namespace
