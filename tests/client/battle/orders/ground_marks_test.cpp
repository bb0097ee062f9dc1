// Ground marks, rally lines and flags, read back from the segments the
// line drawer collected.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "battle_helpers.h"
#include "client/battle/orders/ground_marks.h"
#include "client/battle/scene/scene.h"
#include "render/window.h"

namespace {

namespace orders = client::battle::orders;
using engine::Vec3;
using orders::MarkKind;
using render::LineColor;
using render::Lines;

float horizontal(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(GroundMarks, EachKindDrawsItsShapeAndOldMarksGo) {
    struct Case {
        MarkKind kind;
        float age;
        std::size_t segments;  // 0: nothing drawn
        float radius;          // of a circle
        LineColor colour;      // of the first segment
    };
    const Case cases[] = {
        {MarkKind::Attack, 0.0f, 32, 1.2f, orders::attack_colour},
        {MarkKind::Attack, 0.45f, 32, 1.95f, orders::attack_colour},
        {MarkKind::Repair, 0.0f, 32, 3.0f, orders::repair_colour},
        {MarkKind::Repair, 0.6f, 32, 4.0f, orders::repair_colour},
        {MarkKind::Rally, 0.3f, 3, 0, orders::pole_colour},
        {MarkKind::Move, 0.1f, 0, 0, {}},
        {MarkKind::AttackMove, 0.1f, 0, 0, {}},
        {MarkKind::Walk, 0.1f, 0, 0, {}},
        // Exactly 0.9 s old: removed, not drawn.
        {MarkKind::Attack, 0.9f, 0, 0, {}},
        {MarkKind::Rally, 0.9f, 0, 0, {}},
    };
    const Vec3 at{12, 0.5f, -4};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " age " << c.age);
        orders::Markers markers;
        // Ages are whole float differences: the mark at 0, "now" at the age.
        markers.mark(at, 0.0f, c.kind);
        Lines lines;
        orders::draw_marks(lines, markers, c.age);
        ASSERT_EQ(lines.segments().size(), c.segments);
        EXPECT_EQ(markers.marks.size(), c.age >= 0.9f ? 0u : 1u);
        if (!c.segments) continue;
        EXPECT_EQ(lines.segments()[0].color, c.colour);
        if (c.radius > 0) {
            const Vec3 centre{at.x, at.y + 0.1f, at.z};
            for (const auto& s : lines.segments()) {
                EXPECT_NEAR(horizontal(s.a, centre), c.radius, 1e-4f);
                EXPECT_FLOAT_EQ(s.a.y, centre.y);
                EXPECT_FLOAT_EQ(s.b.y, centre.y);
            }
            // The strip closes on itself.
            EXPECT_NEAR(horizontal(lines.segments().front().a, lines.segments().back().b), 0, 1e-4f);
        }
    }
}

TEST(GroundMarks, PruningKeepsTheYoungerMarksInOrder) {
    orders::Markers markers;
    markers.mark({1, 0, 0}, 0.0f, MarkKind::Move);
    markers.mark({2, 0, 0}, 0.5f, MarkKind::Attack);
    markers.mark({3, 0, 0}, 0.25f, MarkKind::Rally);
    markers.mark({4, 0, 0}, 1.0f, MarkKind::Repair);
    Lines lines;
    orders::draw_marks(lines, markers, 1.25f);  // ages 1.25, 0.75, 1.0, 0.25
    ASSERT_EQ(markers.marks.size(), 2u);
    EXPECT_EQ(markers.marks[0].at.x, 2);
    EXPECT_EQ(markers.marks[1].at.x, 4);
    EXPECT_EQ(lines.segments().size(), 64u);
}

TEST(GroundMarks, BannerPolePointsUpAndFlagPointsAlongX) {
    Lines lines;
    orders::banner(lines, {5, 1, 7});
    ASSERT_EQ(lines.segments().size(), 3u);
    const auto s = lines.segments();
    auto near = [](Vec3 a, Vec3 b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z) < 1e-5f; };
    const Vec3 ends[3][2] = {{{5, 1, 7}, {5, 5, 7}}, {{5, 5, 7}, {6.8f, 4.4f, 7}}, {{6.8f, 4.4f, 7}, {5, 3.8f, 7}}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(near(s[i].a, ends[i][0])) << i;
        EXPECT_TRUE(near(s[i].b, ends[i][1])) << i;
        EXPECT_EQ(s[i].color, i == 0 ? orders::pole_colour : orders::flag_colour);
    }
    EXPECT_EQ(s[0].color.space, render::ColorSpace::srgb);
    EXPECT_EQ(orders::attack_colour.space, render::ColorSpace::linear);
    EXPECT_EQ(orders::repair_colour.space, render::ColorSpace::linear);
    EXPECT_EQ(orders::rally_line_colour, LineColor::srgb(0.18f, 0.45f, 0.95f, 0.6f));
}

// A scene of seat 0 with a frame whose rallies are given.
struct Rallies {
    client::battle::scene::Scene scene;
    client::net::MatchInfo info;
    client::battle::units::Selection selection;
    client::view::ViewRotation rotation;
    std::vector<sim::Vec2> scratch;

    Rallies() {
        rotation.centre = battle_test::game().world->map().centre;
        scene.frame = battle_test::frame(10, {});
    }
    const std::vector<sim::Vec2>& pads() const {
        for (const auto& b : battle_test::game().world->map().bases)
            if (b.seat == info.seat) return b.spawn_pads;
        throw std::runtime_error("no base for seat 0");
    }
    Lines draw() {
        Lines lines;
        orders::draw_rallies(lines, {scene, battle_test::game(), info, selection, rotation}, scratch);
        return lines;
    }
    std::size_t flags(const Lines& lines) const {
        std::size_t n = 0;
        for (const auto& s : lines.segments()) n += s.color == orders::pole_colour;
        return n;
    }
    std::size_t rally_lines(const Lines& lines) const {
        std::size_t n = 0;
        for (const auto& s : lines.segments()) n += s.color == orders::rally_line_colour;
        return n;
    }
};

TEST(RallyFlags, NearbyRalliesShareAFlag) {
    struct Case {
        float apart;
        std::size_t flags;
    };
    for (const Case c : {Case{0.4f, 1}, Case{0.6f, 2}, Case{0.0f, 1}, Case{5.0f, 2}}) {
        SCOPED_TRACE(c.apart);
        Rallies r;
        ASSERT_GE(r.pads().size(), 2u);
        const sim::Vec2 p = r.rotation.centre;
        r.scene.frame->own.pillar_rallies = {p, sim::Vec2{p.x + c.apart, p.y}};
        const Lines lines = r.draw();
        EXPECT_EQ(r.flags(lines), c.flags);
        EXPECT_EQ(lines.segments().size(), 3 * c.flags);  // nothing selected: no lines
        // The first rally keeps its flag, on the ground.
        EXPECT_EQ(lines.segments()[0].a, r.rotation.to_world(p));
    }
}

TEST(RallyFlags, LinesRunFromSelectedPillarsWithARally) {
    Rallies r;
    ASSERT_GE(r.pads().size(), 2u);
    const sim::Vec2 p = r.rotation.centre;
    r.scene.frame->own.pillar_rallies = {std::nullopt, p};
    // Pillar 0 has no rally: no line; pillar 1 does; pillar 7 is no pillar
    // of the base at all.
    r.selection.pillars = {0, 1, 7};
    Lines lines = r.draw();
    ASSERT_EQ(r.rally_lines(lines), 1u);
    const auto& line = lines.segments()[0];
    EXPECT_EQ(line.a, r.rotation.to_world_at(r.pads()[1], 0.25f));
    EXPECT_EQ(line.b, r.rotation.to_world_at(p, 0.25f));
    EXPECT_EQ(r.flags(lines), 1u);

    r.selection.pillars = {0};
    lines = r.draw();
    EXPECT_EQ(r.rally_lines(lines), 0u);
    EXPECT_EQ(r.flags(lines), 1u);

    // A rally list longer than the base's pillars draws flags, never a
    // line from a pillar that does not exist.
    r.scene.frame->own.pillar_rallies.assign(r.pads().size() + 2, sim::Vec2{p.x + 9, p.y});
    r.selection.pillars = {r.pads().size(), r.pads().size() + 1};
    lines = r.draw();
    EXPECT_EQ(r.rally_lines(lines), 0u);
    EXPECT_EQ(r.flags(lines), 1u);
}

TEST(RallyFlags, NothingBeforeTheFirstFrame) {
    Rallies r;
    r.scene.frame.reset();
    r.selection.pillars = {0, 1};
    EXPECT_TRUE(r.draw().segments().empty());
}

// The systems in the battle app: marks and rallies reach the line drawer
// each frame, the drawer is emptied between frames.
TEST(GroundMarkSystems, DrawWhileInGameAndPruneByFrameTime) {
    engine::App app;
    engine::ManualSource clock;
    battle_test::battle_app(app, 0);
    app.world().resource_mut<engine::Time>()->set_source(clock.source());
    app.world().spawn(render::Window{1280, 720});
    app.update();
    battle_test::enter(app, client::states::AppState::InGame);
    auto& w = app.world();
    auto frame = [&](int ms) {
        clock.advance(std::chrono::milliseconds(ms));
        app.update();
        return w.resource<Lines>().segments().size();
    };
    // Selected pillars before any frame came: nothing.
    w.resource_mut<client::battle::units::Selection>()->pillars = {0, 1};
    EXPECT_EQ(frame(20), 0u);

    const float now = static_cast<float>(w.resource<engine::Time>().elapsed_secs());
    w.resource_mut<orders::Markers>()->mark({1, 0, 1}, now, MarkKind::Attack);
    EXPECT_EQ(frame(100), 32u);
    EXPECT_EQ(frame(100), 32u);
    // Past 0.9 s the mark is gone from the list and the picture.
    EXPECT_EQ(frame(800), 0u);
    EXPECT_TRUE(w.resource<orders::Markers>().marks.empty());

    // A frame with a rally: its flag every frame from now on.
    auto& scene = w.resource_mut<client::battle::scene::Scene>().get();
    scene.frame = battle_test::frame(5, {});
    scene.frame->own.pillar_rallies = {w.resource<client::view::ViewRotation>().centre, std::nullopt};
    EXPECT_EQ(frame(20), 3u + 1u);  // the flag and the line from selected pillar 0
    EXPECT_EQ(frame(20), 4u);
}

}  // namespace
