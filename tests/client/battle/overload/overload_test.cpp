// Overloaded pillars: which pillars crackle, the arcs' sequence, and the
// system's glow, smoke, arcs and hidden column glows.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/bolts/bolts.h"
#include "client/battle/overload/overload.h"
#include "engine/state.h"
#include "engine/time.h"
#include "render/particles/components.h"

namespace {

namespace ov = client::battle::overload;
using client::battle::scene::Scene;
using protocol::frame::StructureView;
using sim::ids::StructureId;
using sim::state::StructureKind;
using namespace battle_test;

// Hit points are kept full so that two pillars built here differ only in place and in whether they
// stand. A caller that wants another kind overwrites it on the returned view.
StructureView pillar(sim::Vec2 at, bool standing) {
    StructureView s;
    s.kind = StructureKind::Pillar;
    s.pos = protocol::frame::Pos::from_vec2(at);
    s.standing = standing;
    s.hp = s.max_hp = 100;  // unhurt: no fire of its own
    return s;
}

// Structure 4 fails on standing and structure 5 on kind, so a filter that checked only one of the
// two would return an extra entry.
TEST(OverloadArcs, OnlyFallenPillarsCrackle) {
    Scene scene;
    StructureView tower = pillar({5, 5}, false);
    tower.kind = StructureKind::Tower;
    scene.structures = protocol::frame::StructureMap::from_entries(
        {{StructureId{3}, pillar({10, 20}, false)}, {StructureId{4}, pillar({30, 20}, true)}, {StructureId{5}, tower}});
    EXPECT_EQ(ov::overloaded(scene), (std::vector<ov::Pillar>{{3, {10, 20}}}));
}

TEST(OverloadArcs, OnePillarIdGivesOneSequenceOfShortArcsAtIrregularPauses) {
    // The extremes start inverted so that the first arc replaces them, and the range checks below
    // then cover all 600 arcs drawn.
    float shortest = 1e9f, longest = 0, least = 1e9f, most = 0;
    for (std::uint32_t id : {1u, 7u, 901u}) {
        for (std::uint32_t c = 0; c < 200; ++c) {
            const auto a = ov::arc_of(id, c), b = ov::arc_of(id, c);
            EXPECT_EQ(a.angle, b.angle);
            EXPECT_EQ(a.radius, b.radius);
            EXPECT_EQ(a.pause, b.pause);
            shortest = std::min(shortest, a.radius), longest = std::max(longest, a.radius);
            least = std::min(least, a.pause), most = std::max(most, a.pause);
            EXPECT_GE(a.angle, 0.0f);
            EXPECT_LT(a.angle, 6.2832f);
        }
        EXPECT_NE(ov::arc_of(id, 0).angle, ov::arc_of(id, 1).angle);
    }
    EXPECT_GE(shortest, 0.72f);
    EXPECT_LE(longest, 1.8f);
    EXPECT_GE(least, 0.18f);
    EXPECT_LE(most, 0.55f);
    // A constant pause of 0.3 s would pass both bounds above; only the spread rules it out.
    EXPECT_GT(most - least, 0.2f);  // irregular
}

// Runs the systems in a battle app on a hand-driven clock, so arc pacing follows the seconds
// passed to frame() and not the speed of the test run.
struct Crackle : ::testing::Test {
    Crackle() {
        battle_in_game(app);
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        // The pillar stands at {50, 40}: this glow is 0.8 m off along x and the next one 0.81 m
        // off along y, one on each side of the hiding radius.
        near = app.world().spawn(ov::PillarGlow{{50.8f, 40}}, engine::Visibility::inherited);
        far = app.world().spawn(ov::PillarGlow{{50, 40.81f}}, engine::Visibility::inherited);
        frame();  // the first frame in the match places the battle's own emitters
    }
    // Replaces the whole structure map; the effects follow only on the next frame().
    void set(bool standing) {
        app.world().resource_mut<Scene>()->structures =
            protocol::frame::StructureMap::from_entries({{StructureId{9}, pillar({50, 40}, standing)}});
    }
    void frame(double s = 0.05) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(s)));
        app.update();
    }
    std::size_t marked() {
        std::size_t n = 0;
        for (auto [o] : app.world().query<const ov::Overloaded>()) (void)o, ++n;
        return n;
    }
    // Counts the battle's own emitters too, so tests compare with a count taken before the
    // pillar's first frame.
    std::size_t emitters() {
        std::size_t n = 0;
        for (auto [e] : app.world().query<const render::particles::Emitter>()) (void)e, ++n;
        return n;
    }
    std::vector<client::battle::bolts::Bolt> bolts() {
        std::vector<client::battle::bolts::Bolt> out;
        for (auto [b] : app.world().query<const client::battle::bolts::Bolt>()) out.push_back(b);
        return out;
    }
    engine::Visibility seen(engine::Entity e) { return *app.world().get<engine::Visibility>(e); }
    engine::App app;
    engine::ManualSource clock;
    engine::Entity near, far;
};

TEST_F(Crackle, AStandingPillarShowsNothingAndKeepsItsGlow) {
    set(true);
    const std::size_t before = emitters();
    frame();
    frame();
    EXPECT_EQ(marked(), 0u);
    EXPECT_TRUE(bolts().empty());
    EXPECT_EQ(emitters(), before);
    EXPECT_EQ(seen(near), engine::Visibility::inherited);
}

TEST_F(Crackle, TheFirstFrameGlowsSmokesAndArcsAndTheGlowReturnsWhenItEnds) {
    set(false);
    const std::size_t before = emitters();
    frame();
    EXPECT_EQ(marked(), 1u);
    EXPECT_EQ(emitters(), before + 2);  // glow and smoke
    auto b = bolts();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].seed, 0u ^ 9u);
    EXPECT_EQ(b[0].brightness, 0.7f);
    EXPECT_EQ(b[0].from.y, 3.4f);
    EXPECT_EQ(b[0].to.y, 0.2f);
    // The reference is read before another update can change the map; later checks look pillar 9
    // up again.
    const auto& pace = app.world().resource<ov::Arcs>().pillars.at(9);
    EXPECT_EQ(pace.count, 1u);
    // 0.8 m away hidden, 0.81 m away not.
    EXPECT_EQ(seen(near), engine::Visibility::hidden);
    EXPECT_EQ(seen(far), engine::Visibility::inherited);
    // Arcs keep coming, one per pause.
    for (int i = 0; i < 40; ++i) frame();
    // The 40 frames add up to 2 s. A pause is at most 0.55 s and can overshoot by one 0.05 s
    // frame, so three more arcs need at most 1.8 s and make 4 with the first.
    EXPECT_GE(app.world().resource<ov::Arcs>().pillars.at(9).count, 4u);
    EXPECT_EQ(marked(), 1u);

    set(true);
    frame();
    EXPECT_EQ(marked(), 0u);
    // The pacing entry goes together with the marker, so a pillar that falls again does not resume
    // the old count.
    EXPECT_FALSE(app.world().resource<ov::Arcs>().pillars.contains(9));
    EXPECT_EQ(seen(near), engine::Visibility::inherited);
    EXPECT_EQ(emitters(), before);
}

TEST_F(Crackle, ANewMatchStartsThePacingAfresh) {
    set(false);
    frame();
    // 0.6 s is longer than the longest pause of 0.55 s, so the second arc is due whatever pause
    // was drawn.
    frame(0.6);
    EXPECT_GE(app.world().resource<ov::Arcs>().pillars.at(9).count, 2u);
    enter(app, client::states::AppState::Menu);
    enter(app, client::states::AppState::InGame);
    EXPECT_TRUE(app.world().resource<ov::Arcs>().pillars.empty());
}

}  // namespace
