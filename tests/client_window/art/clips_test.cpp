// Clip choice, pacing and the four controls on a playing model.
#include "client/art/clips.h"

#include <gtest/gtest.h>

namespace {

using namespace client::art;
using engine::Entity;
namespace anim = engine::animation;

// The gait is the one nearest in speed on a log scale, and the rate is the wanted speed over the
// gait's own, kept within 0.3 to 3. For 2.4, ln(2.4 / 1.5) is 0.47 and ln(4 / 2.4) is 0.51, so
// Walk wins at 2.4 / 1.5 = 1.6. For 20, 20 / 4 = 5 is cut to 3; for 0 the rate is raised to 0.3.
TEST(ArtPace, PicksTheGaitByLogDistanceAndClampsTheRate) {
    Art art;
    art.models["m"].gaits = {{Clip::Walk, 1.5f}, {Clip::Run, 4.0f}};
    // Indexing creates the entry, so bare is a known model without gaits; it and an unknown name
    // both get Walk at rate 1.
    art.models["bare"];
    struct Case {
        const char* model;
        float speed;
        Clip clip;
        float rate;
    };
    for (const Case& c : std::vector<Case>{{"m", 2.4f, Clip::Walk, 1.6f},
                                           {"m", 20, Clip::Run, 3.0f},
                                           {"m", 0, Clip::Walk, 0.3f},
                                           {"bare", 7, Clip::Walk, 1.0f},
                                           {"unknown", 7, Clip::Walk, 1.0f}}) {
        const auto [clip, rate] = art.pace(c.model, c.speed);
        EXPECT_EQ(clip, c.clip) << c.model << " " << c.speed;
        EXPECT_NEAR(rate, c.rate, 1e-5f) << c.model << " " << c.speed;
    }
}

// A model with the given clips (one second each, a curve on target 0).
struct Fixture {
    engine::World w;
    Art art;
    Entity bone, player;
    std::map<Clip, anim::NodeIndex> nodes;

    explicit Fixture(std::vector<Clip> kinds) {
        w.insert_resource(engine::Assets<anim::Clip>{});
        w.insert_resource(engine::Assets<anim::Graph>{});
        anim::Graph g;
        float x = 0;
        for (Clip k : kinds) {
            anim::Clip c;
            // y runs from 0 to 1 over the second, so the bone's height shows how far a clip has
            // played, and x is the clip's index, which tells the poses apart.
            c.curves.push_back({0, anim::Property::translation, anim::Interpolation::linear, {0, 1}, {x, 0, 0, x, 1, 0}});
            c.measure();
            nodes[k] = g.add_clip(w.resource_mut<engine::Assets<anim::Clip>>()->add(c), 1, anim::Graph::root);
            x += 1;
        }
        Model& m = art.models["m"];
        // The graph goes into its store only once the clips are in it. With no kinds the model
        // still has a graph, only with an empty node map.
        m.animation = std::pair{w.resource_mut<engine::Assets<anim::Graph>>()->add(g), nodes};
        bone = w.spawn(engine::Transform{});
        player = w.spawn(anim::Player{}, anim::Transitions{}, anim::GraphHandle{m.animation->first}, anim::Targets{{bone}});
    }
    // Starts Idle at once, without a fade, and looping. The fixture's clips must include Idle,
    // since nodes.at throws otherwise. Animated keeps its default clip, which the tests rely on
    // being Idle.
    Animated start() {
        Animated a;
        a.player = player;
        auto p = w.get_mut<anim::Player>(player);
        w.get_mut<anim::Transitions>(player)->play(*p, nodes.at(Clip::Idle), 0).repeat();
        return a;
    }
    // Null when the clip is not playing, which is how the tests see that a fade has ended.
    const anim::Active* active(Clip k) { return w.get<anim::Player>(player)->animation(nodes.at(k)); }
};

TEST(ArtClip, FallsBackToIdleAndIsAbsentWithoutClips) {
    Fixture f({Clip::Idle, Clip::Walk});
    EXPECT_EQ(f.art.clip("m", Clip::Attack)->second, f.nodes.at(Clip::Idle));
    EXPECT_EQ(f.art.clip("m", Clip::Walk)->second, f.nodes.at(Clip::Walk));
    Fixture none({});
    EXPECT_FALSE(none.art.clip("m", Clip::Idle));
    EXPECT_FALSE(f.art.clip("other", Clip::Idle));
}

TEST(ArtSwitch, FadesOverAFifthOfASecondAndNeverRestartsThePlayingClip) {
    Fixture f({Clip::Idle, Clip::Walk, Clip::Death});
    Animated a = f.start();
    anim::animate(f.w, 0.3f);
    switch_to(f.art, "m", a, Clip::Walk, f.w);
    EXPECT_EQ(a.clip, Clip::Walk);
    // Half of the 0.2 s fade, hence the weight of 0.5.
    anim::animate(f.w, 0.1f);
    ASSERT_TRUE(f.active(Clip::Idle));
    EXPECT_NEAR(f.active(Clip::Idle)->weight(), 0.5f, 1e-4f);
    const float walk_time = f.active(Clip::Walk)->seek_time();
    switch_to(f.art, "m", a, Clip::Walk, f.w);  // the same clip: nothing, even mid-fade
    EXPECT_FLOAT_EQ(f.active(Clip::Walk)->seek_time(), walk_time);
    EXPECT_TRUE(f.active(Clip::Idle));
    // That makes 0.1 + 0.15 = 0.25 s since the switch, past the end of the fade, so Idle is gone.
    anim::animate(f.w, 0.15f);
    EXPECT_FALSE(f.active(Clip::Idle));
    // Death plays once and holds its last pose.
    switch_to(f.art, "m", a, Clip::Death, f.w);
    for (int i = 0; i < 30; ++i) anim::animate(f.w, 0.1f);
    ASSERT_TRUE(f.active(Clip::Death));
    EXPECT_TRUE(f.active(Clip::Death)->finished());
    EXPECT_FLOAT_EQ(f.active(Clip::Death)->seek_time(), 1.0f);
    EXPECT_NEAR(f.w.get<engine::Transform>(f.bone)->translation.y, 1.0f, 1e-5f);
    // Missing pieces make the controls do nothing.
    Animated lost = a;
    // The bone has no Player. The clip must stay Death, so that Animated does not name a clip that
    // was never started.
    lost.player = f.bone;
    switch_to(f.art, "m", lost, Clip::Idle, f.w);
    EXPECT_EQ(lost.clip, Clip::Death);
}

TEST(ArtControls, AlignRestartAndRate) {
    Fixture f({Clip::Idle, Clip::Attack});
    Animated a = f.start();
    anim::animate(f.w, 0.5f);
    align(f.art, "m", a, 0.55f, 0.1f, f.w);  // 0.05 away: left alone
    EXPECT_NEAR(f.active(Clip::Idle)->seek_time(), 0.5f, 1e-5f);
    align(f.art, "m", a, 0.65f, 0.1f, f.w);  // 0.15 away: seeks
    EXPECT_NEAR(f.active(Clip::Idle)->seek_time(), 0.65f, 1e-5f);
    EXPECT_EQ(f.active(Clip::Idle)->completions(), 0u);
    // From 0.65, another 0.5 s passes the end at 1 once, so there is one completion; the seek
    // before it counted none.
    anim::animate(f.w, 0.5f);
    ASSERT_EQ(f.active(Clip::Idle)->completions(), 1u);
    restart(f.art, "m", a, Clip::Idle, -2.0f, f.w);
    EXPECT_FLOAT_EQ(f.active(Clip::Idle)->seek_time(), 0.0f);
    EXPECT_EQ(f.active(Clip::Idle)->completions(), 0u);
    EXPECT_EQ(a.clip, Clip::Idle);
    set_rate(f.art, "m", a, -0.5f, f.w);
    EXPECT_FLOAT_EQ(f.active(Clip::Idle)->speed(), -0.5f);
    set_rate(f.art, "none", a, 2.0f, f.w);
    EXPECT_FLOAT_EQ(f.active(Clip::Idle)->speed(), -0.5f);
}

TEST(ArtPrepare, BuildsAGraphPerModelOnceItsGltfIsThere) {
    engine::App app;
    app.add_plugin(render::gltf::GltfPlugin{});
    app.add_plugin(ArtPlugin{});
    auto& w = app.world();
    render::gltf::Gltf g;
    anim::Clip idle, walk;
    idle.curves.push_back({0, anim::Property::scale, anim::Interpolation::step, {0, 2}, {1, 1, 1, 2, 2, 2}});
    idle.measure();
    g.named_animations["idle"] = w.resource_mut<engine::Assets<anim::Clip>>()->add(idle);
    // Has no curves, so its length is 0 and not absent; the -1 below tells the two apart.
    g.named_animations["walk"] = w.resource_mut<engine::Assets<anim::Clip>>()->add(walk);
    // No Clip goes by this name, so it is left out and the node map ends up with two entries.
    g.named_animations["dance"] = g.named_animations["walk"];
    Art art;
    art.models["m"].gltf = w.resource_mut<client::art::GltfStore>()->add(std::move(g));
    w.insert_resource(std::move(art));
    app.update();
    const Art& a = w.resource<Art>();
    ASSERT_TRUE(a.models.at("m").animation);
    EXPECT_EQ(a.models.at("m").animation->second.size(), 2u);
    EXPECT_FLOAT_EQ(a.clip_seconds("m", Clip::Idle).value_or(0), 2.0f);
    EXPECT_FLOAT_EQ(a.clip_seconds("m", Clip::Walk).value_or(-1), 0.0f);
    // clip_seconds does not fall back to Idle, whereas clip does, as Death shows on the next line.
    EXPECT_FALSE(a.clip_seconds("m", Clip::Run));
    EXPECT_TRUE(a.clip("m", Clip::Death));
}

}  // namespace
