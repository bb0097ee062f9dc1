// The clip each dressed body plays, on a model of known clip lengths: a
// timed swing brings the blow to its impact tick (a one-tick swing too),
// runs out into idle between blows, an untimed attacker paces its attack
// clip by its reload, and a thrown unit falls, lies and rises on its death
// clip.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "battle_helpers.h"
#include "client/art/clips.h"
#include "client/battle/models/models.h"
#include "client/battle/units/bodies.h"
#include "engine/time.h"

namespace {

namespace models = client::battle::models;
using client::art::Clip;
using data::model::unit::AttackMode;
using data::model::unit::UnitDef;
using engine::Entity;

constexpr float impact_share = 0.5f;
constexpr float death_s = 1.0f;

struct Animate : ::testing::Test {
    std::unique_ptr<engine::World> wp = std::make_unique<engine::World>();
    engine::World& W() { return *wp; }
    engine::ManualSource clock;
    Entity body, player;

    // A body of the kind with the model "m" whose attack clip lasts `attack_s`.
    void make(std::uint16_t kind, float attack_s) {
        W().insert_resource(battle_test::game());
        W().insert_resource(engine::Time{});
        W().resource_mut<engine::Time>()->set_source(clock.source());
        client::art::Art art;
        auto& m = art.models["m"];
        m.impact = impact_share;
        m.seconds = {{Clip::Idle, 2.0f}, {Clip::Walk, 1.0f}, {Clip::Run, 0.8f}, {Clip::Attack, attack_s}, {Clip::Death, death_s}};
        std::map<Clip, engine::animation::NodeIndex> nodes;
        for (Clip c : client::art::clips) nodes[c] = static_cast<engine::animation::NodeIndex>(c) + 1;
        m.animation = std::pair{client::art::GraphHandle{}, nodes};
        W().insert_resource(std::move(art));
        client::battle::scene::Scene scene;
        client::battle::scene::SceneUnit u;
        u.id = sim::ids::UnitId{1};
        u.view = battle_test::unit_at(10, 10, 0, kind);
        scene.units.push_back(u);
        scene.time = 100;
        W().insert_resource(std::move(scene));
        player = W().spawn(engine::animation::Player{}, engine::animation::Transitions{});
        client::art::Animated a;
        a.player = player;
        W().get_mut<engine::animation::Transitions>(player)->play(*W().get_mut<engine::animation::Player>(player),
                                                                 nodes[Clip::Idle], 0).repeat();
        body = W().spawn(client::battle::units::UnitBody{sim::ids::UnitId{1}}, client::art::Dressed{"m", "blue", 0}, a);
    }
    client::battle::scene::SceneUnit& unit() { return W().resource_mut<client::battle::scene::Scene>()->units[0]; }
    void frame(std::chrono::milliseconds dt = std::chrono::milliseconds(20)) {
        clock.advance(dt);
        W().resource_mut<engine::Time>()->advance();
        models::animate(W());
    }
    Clip clip() { return W().get<client::art::Animated>(body)->clip; }
    float rate() {
        const auto* p = W().get<engine::animation::Player>(player);
        const auto* a = p->animation(static_cast<engine::animation::NodeIndex>(clip()) + 1);
        return a ? a->speed() : std::nanf("");
    }
    float hz() { return float(battle_test::game().world->tick_rate()); }
};

bool timed_melee(const UnitDef& d) {
    const auto m = d.stats.attacks.find(AttackMode::Melee);
    return !d.neutral && m != d.stats.attacks.end() && m->second.windup_share > 0;
}
bool untimed_ranged(const UnitDef& d) {
    const auto m = d.stats.attacks.find(AttackMode::Melee);
    return !d.neutral && d.stats.attacks.contains(AttackMode::Ranged) &&
           (m == d.stats.attacks.end() || !(m->second.windup_share > 0));
}

TEST_F(Animate, ATimedSwingLandsOnItsImpactTickAndRunsOutIntoIdle) {
    make(battle_test::kind_where(timed_melee), 1.0f);
    unit().view.target = sim::state::Target::unit(sim::ids::UnitId{2});
    unit().view.swing = std::pair<std::uint64_t, std::uint64_t>{100, 110};
    W().resource_mut<client::battle::scene::Scene>()->time = 104;
    frame();
    EXPECT_EQ(clip(), Clip::Attack);
    // Half the 1 s clip over the 10 ticks to the blow.
    EXPECT_FLOAT_EQ(rate(), impact_share * 1.0f / (10.0f / hz()));
    // Past the clip's end the swing is spent: idle between blows, never a
    // looping attack.
    W().resource_mut<client::battle::scene::Scene>()->time = 101 + 20.5;
    frame();
    EXPECT_EQ(clip(), Clip::Idle);
    EXPECT_FLOAT_EQ(rate(), 1.0f);
    // A blow in the swing's own tick still has a finite rate: one tick's gap.
    unit().view.swing = std::pair<std::uint64_t, std::uint64_t>{200, 200};
    W().resource_mut<client::battle::scene::Scene>()->time = 201.01;
    frame();
    EXPECT_EQ(clip(), Clip::Attack);
    EXPECT_FLOAT_EQ(rate(), impact_share * 1.0f * hz());
    EXPECT_TRUE(std::isfinite(rate()));
}

TEST_F(Animate, AnUntimedAttackerPacesItsClipByItsReload) {
    const std::uint16_t kind = battle_test::kind_where(untimed_ranged);
    const UnitDef& def = *battle_test::game().world->unit_def(std::string(*battle_test::game().kinds.name(kind)));
    float reload = 1e9f;
    for (const auto& [mode, a] : def.stats.attacks) reload = std::fmin(reload, a.reload_s);
    ASSERT_GT(reload, 0.0f);
    const struct {
        float clip_s, rate;
    } cases[] = {{reload, 1.0f}, {reload * 1.8f, 1.8f}, {reload * 9, 2.5f}, {reload * 0.1f, 0.5f}};
    for (const auto& c : cases) {
        wp = std::make_unique<engine::World>();
        make(kind, c.clip_s);
        unit().view.target = sim::state::Target::unit(sim::ids::UnitId{2});
        frame();
        EXPECT_EQ(clip(), Clip::Attack) << c.clip_s;
        EXPECT_NEAR(rate(), c.rate, 1e-5f) << c.clip_s;
    }
}

TEST_F(Animate, AThrownUnitFallsLiesAndRisesOnItsDeathClip) {
    make(battle_test::kind_where(timed_melee), 1.0f);
    unit().lift = 1.5f;  // in the air
    frame();
    EXPECT_EQ(clip(), Clip::Death);
    EXPECT_FLOAT_EQ(rate(), 1.6f);
    unit().lift = 0;
    unit().view.pinned = true;  // landed, lying
    frame();
    EXPECT_EQ(clip(), Clip::Death);
    EXPECT_FLOAT_EQ(rate(), 1.0f);
    EXPECT_TRUE(W().get<client::art::Animated>(body)->held);
    // Back on its feet: the death clip backwards from its end for 0.5 s.
    unit().view.pinned = false;
    frame();
    EXPECT_EQ(clip(), Clip::Death);
    EXPECT_FLOAT_EQ(rate(), -2.0f * death_s);
    const auto* active = W().get<engine::animation::Player>(player)->animation(static_cast<engine::animation::NodeIndex>(Clip::Death) + 1);
    ASSERT_NE(active, nullptr);
    EXPECT_FLOAT_EQ(active->seek_time(), death_s - 0.02f);
    for (int i = 0; i < 20; ++i) frame();  // 0.4 s
    EXPECT_EQ(clip(), Clip::Death);
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(clip(), Clip::Idle);
}

}  // namespace
