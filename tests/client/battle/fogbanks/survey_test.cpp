// The survey in a match: it waits for the asset-pack battlefield and the
// particle kit, then spawns the banks, the water mists and the pool mists
// once.
#include <gtest/gtest.h>

#include "battle_helpers.h"
#include "client/battle/fogbanks/plugin.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/particles/plugin.h"

namespace {

namespace fogbanks = client::battle::fogbanks;
namespace rp = ::render::particles;
using client::battle::land::Land;
using client::states::AppState;

struct Match {
    engine::App app;
    explicit Match() {
        engine::init_asset<render::Image>(app);
        app.add_plugin(rp::ParticlePlugin{});
        app.insert_resource(battle_test::game());
        app.insert_resource(client::view::ViewRotation{battle_test::game().world->map().centre, 0});
        app.init_state(AppState::Menu);
        app.add_plugin(fogbanks::FogBankPlugin{});
        app.update();
        battle_test::enter(app, AppState::InGame);
    }
    engine::World& w() { return app.world(); }
    void build(Land land) {
        client::battle::particles::Kit kit;
        kit.dot = w().resource_mut<engine::Assets<render::Image>>()->add(client::battle::particles::dot());
        w().insert_resource(std::move(kit));
        w().insert_resource(std::move(land));
        w().insert_resource(client::battle::scenery::KitLand{});
    }
    template <class T>
    std::size_t count() {
        std::size_t n = 0;
        for (auto [x] : w().query<const T>()) ++n;
        return n;
    }
};

// Without trees: no banks, yet the water and the springs have their mist.
TEST(FogSurvey, NoTreesNoBanksButWaterAndPoolMists) {
    Match m;
    m.app.update();
    EXPECT_FALSE(m.w().resource<fogbanks::FogSites>().surveyed);  // nothing built yet
    EXPECT_EQ(m.w().resource<fogbanks::FogSites>().seed, fogbanks::battle_seed);
    // The battlefield is built but the particle kit is not there yet.
    m.w().insert_resource(Land::flat(-20, -30, 81, -1));
    m.w().insert_resource(client::battle::scenery::KitLand{});
    m.app.update();
    EXPECT_FALSE(m.w().resource<fogbanks::FogSites>().surveyed);
    EXPECT_EQ(m.count<fogbanks::WaterMist>(), 0u);
    m.build(Land::flat(-20, -30, 81, -1));
    m.app.update();
    const auto& sites = m.w().resource<fogbanks::FogSites>();
    ASSERT_TRUE(sites.surveyed);
    EXPECT_TRUE(sites.forest.empty());
    EXPECT_FALSE(sites.water.empty());
    EXPECT_EQ(m.count<fogbanks::Bank>(), 0u);
    const std::size_t bases = battle_test::game().world->map().bases.size();
    EXPECT_EQ(m.count<fogbanks::WaterMist>(), sites.water.size() + bases);
    EXPECT_EQ(m.count<fogbanks::Puff>(), sites.water.size() + bases);
    // Every puff draws the kit's dot and is its mist's child.
    for (auto [e, puff, images] : m.w().query<engine::Entity, const fogbanks::Puff, const rp::EffectImages>()) {
        EXPECT_EQ(images.images.size(), 1u);
        EXPECT_NE(m.w().get<engine::Parent>(e), nullptr);
    }
    // Once per battle.
    m.app.update();
    EXPECT_EQ(m.count<fogbanks::WaterMist>(), sites.water.size() + bases);
    // Leaving the match takes every mist; entering again resets the sites.
    battle_test::enter(m.app, AppState::Results);
    EXPECT_EQ(m.count<fogbanks::Puff>(), 0u);
    battle_test::enter(m.app, AppState::InGame);
    EXPECT_EQ(m.w().resource<fogbanks::FogSites>().seed, fogbanks::battle_seed);
}

// Trees named "Tree…" at the root make sites; four banks rest with a wisp
// and a cloud each, the rest of the mist beside them.
TEST(FogSurvey, TreeClustersGiveSitesAndFourRestingBanks) {
    Match m;
    for (int i = 0; i < 8; ++i)
        m.w().spawn(client::kit::KitProp{"Tree_Pine_2"}, engine::Transform::from_translation({1 + 0.5f * i, 0, 1}));
    for (int i = 0; i < 8; ++i)  // not trees
        m.w().spawn(client::kit::KitProp{"Bush_1"}, engine::Transform::from_translation({60 + 0.5f * i, 0, 1}));
    const engine::Entity root = m.w().spawn(engine::Transform{});
    for (int i = 0; i < 8; ++i) {  // children do not count
        const engine::Entity t =
            m.w().spawn(client::kit::KitProp{"Tree_Oak"}, engine::Transform::from_translation({-60 + 0.5f * i, 0, 1}));
        m.w().set_parent(t, root);
    }
    m.build(Land::flat(-100, -100, 401, 0));
    m.app.update();
    const auto& sites = m.w().resource<fogbanks::FogSites>();
    ASSERT_EQ(sites.forest.size(), 1u);
    EXPECT_NEAR(sites.forest[0].x, 2.75f, 1e-4);
    EXPECT_FLOAT_EQ(sites.forest[0].y, 0);
    EXPECT_TRUE(sites.water.empty());
    EXPECT_EQ(m.count<fogbanks::Bank>(), 4u);
    EXPECT_EQ(m.count<fogbanks::Puff>(), 8u + battle_test::game().world->map().bases.size());
    // The rests drew from the battle's generator.
    EXPECT_NE(sites.seed, fogbanks::battle_seed);
}

}  // namespace
