// The graded tower parts put into the world below their tower.
#include <gtest/gtest.h>

#include "client/battle/grades/spawn.h"
#include "client/battle/shafts/shaft.h"
#include "client/battle/tapestry/tapestry.h"
#include "client/battle/turrets/turret.h"
#include "client/kit/components.h"
#include "engine/commands.h"
#include "render/components.h"

namespace {

namespace grades = client::battle::grades;
using client::battle::turrets::Turret;

// What one spawned tower left among its direct children. The world is gone by the time a test
// reads this, so names and the light are held as copies.
struct Spawned {
    std::vector<std::string> props;
    std::size_t turrets = 0, lamps = 0, tapestries = 0, shafts = 0;
    std::optional<render::PointLight> lamp;
    float lamp_height = 0;
};

// Builds a grade's parts with fixed scale, team colour and rotation, puts them under a bare tower
// entity and tallies the children.
Spawned spawn(const grades::Grade& g) {
    engine::World w;
    const engine::Entity tower = w.spawn(engine::Transform{});
    engine::CommandQueue queue;
    engine::Commands commands(w, queue);
    grades::spawn_tower(commands, tower,
                        grades::tower(g, {0.85f, 1.0f, 0.85f}, {0.18f, 0.45f, 0.95f, 1}, engine::Quat::identity()));
    // The parts are only queued up to here. The loop over the children has to come after this
    // apply, or it would find none of them.
    queue.apply(w);
    Spawned out;
    for (engine::Entity c : w.children(tower)) {
        EXPECT_EQ(*w.get<engine::Visibility>(c), engine::Visibility::inherited);
        if (const auto* p = w.get<client::kit::KitProp>(c)) out.props.push_back(p->name);
        // contains gives a bool, so each matching child adds 0 or 1.
        out.turrets += w.contains<Turret>(c);
        out.tapestries += w.contains<client::battle::tapestry::Tapestry>(c);
        out.shafts += w.contains<client::battle::shafts::Shaft>(c);
        if (const auto* l = w.get<render::PointLight>(c)) {
            ++out.lamps;
            out.lamp = *l;
            out.lamp_height = w.get<engine::Transform>(c)->translation.y;
        }
    }
    return out;
}

TEST(GradesSpawn, EachCrownBringsItsParts) {
    struct Case {
        const char* crown;
        std::vector<std::string> props;
        std::size_t turrets, lamps;
    } cases[] = {
        {nullptr, {"Tower_Base2_2"}, 0, 0},
        {"ballista", {"Tower_Base2_2", "Tow_Crossbow2"}, 1, 0},
        {"arcane", {"Tower_Base2_2", "Tow_Crystal2"}, 1, 1},
        {"tesla", {"Tower_Base2_2", "Tow_Tesla2"}, 0, 0},
        {"catapult", {"Tower_Base2_2"}, 0, 0},
    };
    // The list of props is compared in order, base before crown. "catapult" names no crown, so it
    // gives the same parts as no name, while tapestry and shaft come once in all five cases.
    for (const Case& c : cases) {
        grades::Grade g;
        g.tier = 1;
        g.build = 4;
        // With a null name the grade keeps its default crown; assigning the null pointer to a
        // string would be undefined.
        if (c.crown) g.crown = c.crown;
        const Spawned s = spawn(g);
        const char* name = c.crown ? c.crown : "none";
        EXPECT_EQ(s.props, c.props) << name;
        EXPECT_EQ(s.turrets, c.turrets) << name;
        EXPECT_EQ(s.lamps, c.lamps) << name;
        EXPECT_EQ(s.tapestries, 1u) << name;
        EXPECT_EQ(s.shafts, 1u) << name;
    }
}

TEST(GradesSpawn, TheCrystalLightIsALampOfItsLumensWithoutShadows) {
    grades::Grade g;
    g.tier = 2;
    g.build = 4;
    g.crown = "arcane";
    const Spawned s = spawn(g);
    ASSERT_TRUE(s.lamp);
    EXPECT_EQ(s.lamp->intensity, 180000.0f);
    EXPECT_EQ(s.lamp->range, 9.0f);
    EXPECT_FALSE(s.lamp->shadows);
    EXPECT_EQ(s.lamp->color, render::Color::srgb(0.3f, 0.55f, 1.0f));
    // The expected height is computed from the same grade, scale and rotation as in spawn(), so
    // these must stay equal. The team colour is left empty, as only the height is read.
    const auto parts = grades::tower(g, {0.85f, 1.0f, 0.85f}, {}, engine::Quat::identity());
    EXPECT_FLOAT_EQ(s.lamp_height, parts.light->height);
}

}  // namespace
