// Hero gear: choices from cards, the piece table, fitting and floating.
#include "client/herogear/gear.h"

#include "render/components.h"

#include "art_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace client::herogear;
using engine::Entity;

// Names no hero but searches the game data for a suitable one, and skips if there is none, so a
// change of heroes does not break it.
TEST(HeroGear, FromCardsTakesTheFirstCardOfEachLevel) {
    const auto& gd = art_test::game();
    // A hero with two level-3 cards on different paths.
    for (const auto& [name, hero] : gd.heroes) {
        std::vector<const data::model::progression::Card*> three;
        for (const auto& c : hero.cards)
            if (c.level == 3) three.push_back(&c);
        // With equal paths the two card orders would give the same answer and prove nothing, so
        // such heroes are passed over.
        if (three.size() < 2 || three[0]->path == three[1]->path) continue;
        // The unknown name stands first to show that it is skipped rather than ending the search.
        const std::vector<std::string> first{"no such card", three[0]->power, three[1]->power};
        const std::vector<std::string> second{three[1]->power, three[0]->power};
        EXPECT_EQ(HeroGear::from_cards(gd, name, first).back, three[0]->path);
        EXPECT_EQ(HeroGear::from_cards(gd, name, second).back, three[1]->path);
        EXPECT_FALSE(HeroGear::from_cards(gd, name, first).hand);
        // An unknown hero keeps its name and gets no path in any place, even though the cards
        // listed are real.
        EXPECT_EQ(HeroGear::from_cards(gd, "nobody", first), (HeroGear{"nobody", {}, {}, {}}));
        return;
    }
    GTEST_SKIP() << "no hero with two level-3 cards of different paths";
}

TEST(HeroGear, PieceTableBySetAndLevel) {
    EXPECT_EQ(HeroGear::up_to("h", 3, Path::Dark), (HeroGear{"h", Path::Dark, Path::Dark, std::nullopt}));
    struct Case {
        HeroGear gear;
        std::size_t count;
    };
    // Gear without any path still has one piece, the gem at the head. Light at level 2 adds two
    // hand pieces, making 3.
    for (const Case& c : std::vector<Case>{{HeroGear{"h"}, 1},
                                           {HeroGear::up_to("h", 4, Path::Light), 9},
                                           {HeroGear::up_to("h", 4, Path::Dark), 12},
                                           {HeroGear::up_to("h", 2, Path::Light), 3}})
        EXPECT_EQ(pieces(c.gear).size(), c.count);
    const auto dark = pieces(HeroGear::up_to("h", 4, Path::Dark));
    // The back ring of four shards, a quarter turn apart.
    EXPECT_EQ(dark[3].shape, shard);
    EXPECT_EQ(dark[3].slot, spine);
    EXPECT_NEAR(dark[4].phase - dark[3].phase, std::numbers::pi_v<float> / 2, 1e-5f);
    EXPECT_EQ(dark.back().shape, cone);
    EXPECT_EQ(dark.back().motion.kind, MotionKind::Orbit);
}

// A hero with one named child, which is what equip needs before it fits anything. The mesh and
// material stores are in the world before prepare is called.
struct Rig {
    engine::World w;
    Entity hero, hand;
    Rig() {
        w.insert_resource(engine::Assets<render::Mesh>{});
        w.insert_resource(engine::Assets<render::StandardMaterial>{});
        prepare(w);
        hero = w.spawn(engine::Transform{}, engine::GlobalTransform{}, HeroGear{"h"});
        hand = w.spawn(engine::Name{"Bip001 R Hand"}, engine::Transform{}, engine::GlobalTransform{});
        w.set_parent(hand, hero);
    }
};

TEST(HeroGear, EquipFitsOnceAndRefitsOnACardChange) {
    Rig r;
    Entity bare = r.w.spawn(engine::Transform{}, engine::GlobalTransform{}, HeroGear{"h"});
    equip(r.w);
    EXPECT_FALSE(r.w.get<Fitted>(bare));  // no named descendant yet: later
    ASSERT_TRUE(r.w.get<Fitted>(r.hero));
    // A copy, so the old entities can still be compared and checked after the refit has replaced
    // the list.
    const auto first = r.w.get<Fitted>(r.hero)->pieces;
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(r.w.get<Fitted>(r.hero)->nodes, std::vector<Entity>{r.hand});
    // A second run with the gear unchanged must keep the same entities; otherwise the pieces would
    // be rebuilt on each call.
    equip(r.w);
    EXPECT_EQ(r.w.get<Fitted>(r.hero)->pieces, first);
    r.w.insert(r.hero, HeroGear::up_to("h", 2, Path::Light));
    equip(r.w);
    const auto& now = r.w.get<Fitted>(r.hero)->pieces;
    EXPECT_EQ(now.size(), 3u);
    EXPECT_FALSE(r.w.alive(first[0]));
    // The hand pieces follow the hand node; materials are shared per tone.
    EXPECT_EQ(r.w.get<GearPiece>(now[1])->anchor, r.hand);
    // Three pieces but two materials: the two hand pieces share one handle.
    EXPECT_EQ(r.w.resource<GearKit>().materials.size(), 2u);
    EXPECT_EQ(r.w.get<render::MeshMaterial<render::StandardMaterial>>(now[1])->handle,
              r.w.get<render::MeshMaterial<render::StandardMaterial>>(now[2])->handle);
}

TEST(HeroGear, FloatPlacesTheHeadGemAndShrinksWithTheHero) {
    Rig r;
    equip(r.w);
    const Entity gem_entity = r.w.get<Fitted>(r.hero)->pieces[0];
    float_trinkets_at(r.w, 0);
    // Also a copy, so it has to be read again after each float_trinkets_at.
    auto t = *r.w.get<engine::Transform>(gem_entity);
    // No head node: 1.85 above the hero, the orbit at radius 0.32 x 1.8.
    EXPECT_NEAR(t.translation.x, 0.32f * 1.8f, 1e-5f);
    EXPECT_NEAR(t.translation.y, 1.85f + 0.05f * 1.8f, 1e-5f);
    EXPECT_NEAR(t.scale.x, 0.045f * 1.8f, 1e-6f);
    float_trinkets_at(r.w, 1);
    t = *r.w.get<engine::Transform>(gem_entity);
    // The orbit turns 0.6 radians per unit of time and the bob follows sin(2.1 t). At time 1, x is
    // 0.32 x 0.825 x 1.8, about 0.475, and y about 2.002. At time 0 the sine is 0, which leaves
    // just the fixed 0.05 of height.
    EXPECT_NEAR(t.translation.x, 0.32f * std::cos(0.6f) * 1.8f, 1e-5f);
    EXPECT_NEAR(t.translation.y, 1.85f + (0.05f + 0.04f * std::sin(2.1f)) * 1.8f, 1e-5f);
    EXPECT_NEAR(t.translation.z, 0.32f * std::sin(0.6f) * 1.8f, 1e-5f);
    // A hero scaled to 0 counts as 0.01.
    engine::GlobalTransform tiny;
    tiny.x_axis = tiny.y_axis = tiny.z_axis = {0, 0, 0};
    r.w.insert(r.hero, tiny);
    float_trinkets_at(r.w, 0);
    t = *r.w.get<engine::Transform>(gem_entity);
    // The height above the hero shrinks along with the gem: 1.94 x 0.01 = 0.0194. The floor of
    // 0.01 keeps the gem's scale above zero.
    EXPECT_NEAR(t.translation.y, (1.85f + 0.05f * 1.8f) * 0.01f, 1e-5f);
    EXPECT_NEAR(t.scale.x, 0.045f * 1.8f * 0.01f, 1e-7f);
    // A hero that is gone takes its trinkets with it.
    r.w.despawn(r.hero);
    float_trinkets_at(r.w, 0);
    EXPECT_FALSE(r.w.alive(gem_entity));
}

}  // namespace
