// Buildings kept in step with the scene: rebuilt rather than edited, kept
// for an eliminated owner, drawn as props, pack parts or plain shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "client/battle/fade/marks.h"
#include "client/battle/grades/measures.h"
#include "client/battle/land/land.h"
#include "client/battle/ruins/ruins.h"
#include "client/battle/shafts/shaft.h"
#include "client/battle/structures/look.h"
#include "client/battle/structures/sync.h"
#include "client/battle/tapestry/tapestry.h"
#include "client/battle/turrets/turret.h"
#include "client/battle/units/selection.h"
#include "client/battle/wear/wear.h"
#include "client/kit/components.h"
#include "render/components.h"
#include "render/gltf/gltf.h"
#include "structures/structures_helpers.h"

namespace {

using namespace structures_test;
namespace structures = client::battle::structures;
using sim::state::StructureKind;

// A map position; the tests that compare it with world coordinates pass it through ViewRotation
// first.
const sim::Vec2 spot{60.0f, 70.0f};

// Expected colours are written as sRGB but compared with linear ones, so they are converted here;
// alpha is passed along as given.
render::Color linear(render::Color srgb) { return render::Color::srgb(srgb.r, srgb.g, srgb.b, srgb.a); }

// The last two flags given to structure() are standing and visible. Although a tower prop is
// loaded, the unseen tower is drawn as a plain translucent shape, and the prop appears only once
// the tower is seen.
TEST(Buildings, AStructureSeenAgainIsRebuiltOnceFromItsOutlineToItsModel) {
    StructuresApp t(0);
    t.props({{"tower", {3, 9, 3}}});
    t.put(7, structure(StructureKind::Tower, 1, spot, true, false));
    t.step();
    auto seen = t.buildings();
    ASSERT_EQ(seen.size(), 1u);
    // The entity id is how these tests detect a rebuild: a new id means the building was made
    // afresh, the same id that it was left alone.
    const engine::Entity outline = seen[7].entity;
    EXPECT_TRUE(seen[7].plain);
    EXPECT_NEAR(seen[7].colour.a, 0.45f, 1e-6);
    const auto* m = t.app.world().resource<engine::Assets<render::StandardMaterial>>().get(
        t.app.world().get<render::MeshMaterial<render::StandardMaterial>>(outline)->handle);
    EXPECT_EQ(m->alpha_mode, render::AlphaMode::blend);
    EXPECT_FALSE(m->unlit);

    t.step();
    EXPECT_EQ(t.buildings()[7].entity, outline) << "an unchanged structure keeps its building";

    t.put(7, structure(StructureKind::Tower, 1, spot, true, true));
    t.step();
    seen = t.buildings();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(t.app.world().alive(outline));
    EXPECT_FALSE(seen[7].plain);
    EXPECT_TRUE(seen[7].building.visible);
    const engine::Entity model = seen[7].entity;
    // A further step with the same input must keep the model, or buildings would be made anew
    // every frame.
    t.step();
    EXPECT_EQ(t.buildings()[7].entity, model);
}

TEST(Buildings, AGradeChangeRebuildsAndTheOldMaterialGoesWithIt) {
    StructuresApp t(0);
    t.put(3, structure(StructureKind::Tower, 1, spot, true, false));
    t.step();
    const auto& store = t.app.world().resource<engine::Assets<render::StandardMaterial>>();
    const auto unseen = t.app.world().get<render::MeshMaterial<render::StandardMaterial>>(t.buildings()[3].entity)->handle.id();
    auto damaged = structure(StructureKind::Tower, 1, spot, true, false);
    damaged.hp = 500;
    t.put(3, damaged);
    // Counted while the old building still stands, so the limit below holds only if the rebuild
    // frees at least as many materials as it adds.
    const std::size_t materials_before = store.size();
    t.step();
    // The first step rebuilds; the store is looked at only after the second, when the old
    // building's handles have had a further frame to be let go.
    t.step();
    EXPECT_EQ(t.buildings()[3].building.grade.damage, 1);
    // The rebuilt outline may show the same shared material; any other is
    // freed with the old building.
    const auto shown = t.app.world().get<render::MeshMaterial<render::StandardMaterial>>(t.buildings()[3].entity)->handle.id();
    if (shown != unseen) EXPECT_EQ(store.get(unseen), nullptr) << "the translucent material of the old building is freed";
    EXPECT_LE(store.size(), materials_before) << "no material outlives its building";
}

// The crown rises from 100 to 200 and its stage is the number of whole quarters passed, up to 4.
// At 124.9 that is still 0, at 125 it is 1, and at 175, 75 / 100 gives 3. Rebuilding at each stage
// rather than each frame keeps the tower's entity steady in between.
TEST(Buildings, ARisingCrownRebuildsTheTowerAtEachStageOnly) {
    StructuresApp t(0);
    t.props({{"tower", {3, 9, 3}}});
    t.kit_land();
    auto v = structure(StructureKind::Tower, 0, spot, true, true, 1);
    v.crown = protocol::frame::CrownView{"ballista", 100, 200};
    t.put(2, v);
    // The rows share one app and one last entity, so their order matters: each is judged against
    // the row before. The first counts as rebuilt because there was no building yet, and the jump
    // from 125 to 175 passes over stage 2 with a single rebuild.
    struct Step {
        double time;
        std::uint8_t stage;
        bool rebuilt;
    } steps[] = {{110, 0, true}, {120, 0, false}, {124.9, 0, false}, {125, 1, true},
                 {175, 3, true}, {199.9, 3, false}, {200, 4, true}, {260, 4, false}};
    engine::Entity last{};
    for (const Step& s : steps) {
        t.scene().time = s.time;
        t.step();
        const Seen b = t.buildings().at(2);
        EXPECT_EQ(b.building.grade.build, s.stage) << s.time;
        EXPECT_EQ(b.entity != last, s.rebuilt) << s.time;
        last = b.entity;
        const auto crowns = t.below<client::battle::turrets::Turret>(b.entity);
        ASSERT_EQ(crowns.size(), 1u) << s.time;
        // The size comes from the stage, not from the time, so the crown is equally large at 110
        // and 124.9. Before the share is applied the factor is 0.8 * 0.85 * 2.6 * 1.6 / 2.29,
        // about 1.235.
        const float share = client::battle::grades::crown_share(s.stage);
        EXPECT_NEAR(t.app.world().get<engine::Transform>(crowns[0])->scale.x, 0.8f * share * 0.85f * 2.6f * 1.6f / 2.29f,
                    1e-5)
            << s.time;
    }
}

// The tower prop serves only the standing tower. Without kit_land() there is no stump to show, so
// the fallen one becomes a plain shape.
TEST(Buildings, AFallWithoutThePackLeavesALowSlabInTheDestroyedColour) {
    StructuresApp t(0);
    t.props({{"tower", {3, 9, 3}}});
    t.put(4, structure(StructureKind::Tower, 1, spot));
    t.step();
    EXPECT_FALSE(t.buildings()[4].plain);
    t.put(4, structure(StructureKind::Tower, 1, spot, false));
    t.step();
    const auto seen = t.buildings();
    ASSERT_EQ(seen.size(), 1u);
    const Seen& slab = seen.at(4);
    EXPECT_TRUE(slab.plain);
    EXPECT_EQ(slab.colour, linear(structures::destroyed_colour()));
    // The slab is 0.6 m high and placed by its middle, so a centre at 0.3 puts its underside at
    // ground height 0. Changing one of the two numbers alone would sink it or leave it floating.
    EXPECT_FLOAT_EQ(slab.transform.translation.y, 0.3f);
    const auto* mesh = t.app.world().resource<engine::Assets<render::Mesh>>().get(
        t.app.world().get<render::Mesh3d>(slab.entity)->handle);
    const auto bounds = mesh->bounds();
    EXPECT_NEAR(bounds->max.y - bounds->min.y, 0.6f, 1e-5);
    EXPECT_NEAR(bounds->max.x - bounds->min.x, 1.6f * 1.6f, 1e-5);
}

TEST(Buildings, AFallOnThePackBattlefieldLeavesAStumpInTheSameFrame) {
    StructuresApp t(0);
    t.props({{"tower", {3, 9, 3}}});
    t.kit_land();
    t.put(4, structure(StructureKind::Tower, 1, spot, true, true, 1));
    t.step();
    const engine::Entity standing = t.buildings()[4].entity;
    // On the pack battlefield the tower is built from pack parts, even though a tower prop is
    // loaded as well.
    EXPECT_EQ(t.below<client::kit::KitProp>(standing).empty(), false);
    EXPECT_EQ(t.below<client::battle::tapestry::Tapestry>(standing).size(), 1u);

    t.put(4, structure(StructureKind::Tower, 1, spot, false, true, 1));
    t.step();
    const auto seen = t.buildings();
    ASSERT_EQ(seen.size(), 1u);
    // One step both removes the standing tower and puts up the ruin, so no frame shows both or
    // neither.
    EXPECT_FALSE(t.app.world().alive(standing));
    const engine::Entity ruin = seen.at(4).entity;
    EXPECT_FALSE(seen.at(4).building.standing);
    const auto props = t.below<client::kit::KitProp>(ruin);
    ASSERT_EQ(props.size(), 1u) << "the stump alone";
    EXPECT_EQ(t.app.world().get<client::kit::KitProp>(props[0])->name, "Tower_Base2_2");
    // The pack's scale for a tower, 4.16 / 2.29, about 1.817. The stump uses the same part as the
    // base, cut to 0.38 of that in height (about 0.69) and 0.85 in width (about 1.544).
    const float m = 2.6f * 1.6f / 2.29f;
    const auto& tf = *t.app.world().get<engine::Transform>(props[0]);
    EXPECT_NEAR(tf.scale.y, 0.38f * m, 1e-5);
    EXPECT_NEAR(tf.scale.x, 0.85f * m, 1e-5);
    EXPECT_EQ(t.app.world().get<client::battle::shafts::Shaft>(props[0])->factor, 1.0f);

    // The standing tower's base falls over beside it, once.
    std::vector<engine::Transform> falling;
    // The toppling base is an entity of its own, not a child of the ruin, which is why the ruin
    // above holds one prop only. It keeps the full scale m, unlike the shortened stump.
    for (auto [topple, tf, prop] : t.app.world().query<const client::battle::ruins::Topple, const engine::Transform,
                                                       const client::kit::KitProp>()) {
        falling.push_back(topple.rest);
        EXPECT_EQ(prop.name, "Tower_Base2_2");
        EXPECT_NEAR(tf.scale.y, m, 1e-5);
    }
    ASSERT_EQ(falling.size(), 1u);
    const engine::Vec3 at = t.app.world().resource<client::view::ViewRotation>().to_world(spot);
    EXPECT_NEAR(falling[0].translation.x, at.x, 1e-4);
    EXPECT_NEAR(falling[0].translation.z, at.z, 1e-4);
    // The ruin is still in the frame on the next step, and that must not start a second topple.
    // Only those whose start time has been set are counted.
    t.step();
    std::size_t still = 0;
    for (auto [topple] : t.app.world().query<const client::battle::ruins::Topple>()) still += topple.start_s >= 0;
    EXPECT_EQ(still, 1u) << "a fallen tower topples once";
}

// The tower was last drawn as an unseen outline, so when it comes into view already fallen, the
// fall itself is old news: the ruin appears without the toppling base.
TEST(Buildings, AFallSeenWhileUnseenDoesNotTopple) {
    StructuresApp t(0);
    t.props({{"tower", {3, 9, 3}}});
    t.kit_land();
    t.put(4, structure(StructureKind::Tower, 1, spot, true, false));
    t.step();
    t.put(4, structure(StructureKind::Tower, 1, spot, false, true));
    t.step();
    std::size_t falling = 0;
    for (auto [topple] : t.app.world().query<const client::battle::ruins::Topple>()) falling += topple.start_s >= 0;
    EXPECT_EQ(falling, 0u);
    EXPECT_FALSE(t.buildings()[4].building.standing);
}

// A building missing from the frame stays only if its owner is listed as no longer alive and it is
// not a wonder. An owner who is not listed does not count as eliminated, and one still playing
// loses the building from view.
TEST(Buildings, AVanishedBuildingStaysOnlyForAnEliminatedOwner) {
    struct Case {
        const char* what;
        StructureKind kind;
        bool owner_alive;
        bool listed;
        bool kept;
    } cases[] = {
        {"tower of an eliminated seat", StructureKind::Tower, false, true, true},
        {"gate of an eliminated seat", StructureKind::Gate, false, true, true},
        {"tower of a seat still playing", StructureKind::Tower, true, true, false},
        {"tower of a seat not listed", StructureKind::Tower, false, false, false},
        {"wonder of an eliminated seat", StructureKind::Wonder, false, true, false},
    };
    for (const Case& c : cases) {
        StructuresApp t(0);
        t.put(9, structure(c.kind, 2, spot));
        t.step();
        ASSERT_EQ(t.buildings().size(), 1u) << c.what;
        const engine::Entity before = t.buildings()[9].entity;
        // The building belongs to seat 2. Four players include that seat and two do not, so the
        // alive flag can be set only in the listed case.
        t.players(c.listed ? 4 : 2);
        if (c.listed) t.scene().frame->players[2].alive = c.owner_alive;
        t.remove(9);
        // Two steps, so that a kept building is shown to last and not just to go one frame late;
        // the entity check then proves it was not rebuilt either.
        t.step();
        t.step();
        const auto seen = t.buildings();
        EXPECT_EQ(seen.size(), c.kept ? 1u : 0u) << c.what;
        if (c.kept) { EXPECT_EQ(seen.at(9).entity, before) << c.what << ": left untouched"; }
    }
}

// Eliminated owners are looked up in the frame, so without one there is no reason left to keep a
// building.
TEST(Buildings, NoFrameRemovesEveryBuilding) {
    StructuresApp t(0);
    t.put(9, structure(StructureKind::Tower, 2, spot));
    t.step();
    t.scene().frame.reset();
    t.remove(9);
    t.step();
    EXPECT_TRUE(t.buildings().empty());
}

// The scale is the target width 2.6 * 1.6 = 4.16 divided by the prop's own width, capped at 4. A
// width of 0.05 would ask for 83.2 and gets 4, and a width of 0 ends at the same cap instead of an
// infinite scale. A prop twice as wide as the target is halved.
TEST(Buildings, PropsAreScaledToTheirTargetAndNeverPastFourTimes) {
    struct Case {
        float size_x;
        float scale;
    } cases[] = {{0.0f, 4.0f}, {0.05f, 4.0f}, {2.6f * 1.6f, 1.0f}, {2.0f * 2.6f * 1.6f, 0.5f}};
    for (const Case& c : cases) {
        StructuresApp t(0);
        t.props({{"tower", {c.size_x, 5, c.size_x}}});
        t.put(1, structure(StructureKind::Tower, 0, spot));
        t.step();
        const auto scenes = t.below<render::gltf::SceneRoot>(t.buildings()[1].entity);
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_NEAR(t.app.world().get<engine::Transform>(scenes[0])->scale.x, c.scale, 1e-5) << c.size_x;
        EXPECT_TRUE(t.app.world().contains<client::battle::fade::Fades>(scenes[0]));
    }
}

// The app is seated at 1, so the tower of seat 1 is blue, while seats 3 and 0 show their own
// colours. No props are loaded, which is what forces the plain shapes.
TEST(Buildings, PlainShapesTakeTheBuildingColourOwnBlue) {
    StructuresApp t(1);
    t.put(1, structure(StructureKind::Tower, 1, spot));
    t.put(2, structure(StructureKind::Tower, 3, {80, 70}));
    t.put(3, structure(StructureKind::Wonder, 0, {90, 70}));
    t.put(4, structure(StructureKind::Pillar, 0, {100, 70}));
    t.put(5, structure(StructureKind::GateTower, 0, {110, 70}));
    t.step();
    const auto seen = t.buildings();
    // Five structures go in and three buildings come out.
    ASSERT_EQ(seen.size(), 3u) << "pillars and gate towers are no buildings";
    EXPECT_EQ(seen.at(1).colour, linear({0.18f, 0.45f, 0.95f, 1}));
    EXPECT_EQ(seen.at(2).colour, linear({0.95f, 0.55f, 0.15f, 1}));
    EXPECT_EQ(seen.at(3).colour, linear({0.86f, 0.2f, 0.2f, 1}));
    EXPECT_FLOAT_EQ(seen.at(1).transform.translation.y, 4.0f);
    EXPECT_FLOAT_EQ(seen.at(3).transform.translation.y, 6.0f);
}

TEST(Buildings, OnlyWondersHaveARingShownWhileSelected) {
    StructuresApp t(0);
    t.props({{"tower", {3, 9, 3}}, {"wonder", {5, 12, 5}}});
    t.put(1, structure(StructureKind::Tower, 0, spot));
    t.put(2, structure(StructureKind::Wonder, 0, {90, 70}));
    t.step();
    // Looks the building up by id on each call, since a rebuild would change its entity.
    auto rings = [&](std::uint32_t id) { return t.below<structures::Badge>(t.buildings()[id].entity); };
    EXPECT_TRUE(rings(1).empty());
    ASSERT_EQ(rings(2).size(), 1u);
    // The ring exists from the start and is only hidden. This one entity is checked through every
    // selection below, so selecting must not rebuild the wonder.
    const engine::Entity ring = rings(2)[0];
    EXPECT_TRUE(t.app.world().contains<client::battle::wear::Unworn>(ring));
    EXPECT_EQ(*t.app.world().get<engine::Visibility>(ring), engine::Visibility::hidden);

    auto& selection = t.app.world().resource_mut<client::battle::units::Selection>().get();
    // Selecting the tower, which has no ring, must not light up the wonder's.
    selection.building = sim::ids::StructureId{1};
    t.step();
    EXPECT_EQ(*t.app.world().get<engine::Visibility>(ring), engine::Visibility::hidden);
    t.app.world().resource_mut<client::battle::units::Selection>()->building = sim::ids::StructureId{2};
    t.step();
    // Inherited rather than plainly visible, so the ring still goes with its building when that is
    // hidden.
    EXPECT_EQ(*t.app.world().get<engine::Visibility>(ring), engine::Visibility::inherited);
}

TEST(Buildings, APackTowerCarriesItsGradedPartsAndTufts) {
    StructuresApp t(0);
    t.props({{"tower", {3, 9, 3}}});
    t.kit_land();
    // Crown and hp are set before the tower is first put into the frame, so all its graded parts
    // must come from a single build.
    auto v = structure(StructureKind::Tower, 0, spot, true, true, 2);
    v.crown = protocol::frame::CrownView{"arcane", 0, 1};
    v.hp = 400;
    t.put(12, v);
    t.step();
    const Seen b = t.buildings()[12];
    auto& w = t.app.world();
    EXPECT_TRUE(w.contains<client::battle::fade::Fades>(b.entity));
    EXPECT_EQ(w.get<client::battle::wear::Wear>(b.entity)->level, 1u);
    EXPECT_EQ(t.below<client::battle::turrets::Turret>(b.entity).size(), 1u);
    EXPECT_EQ(t.below<render::PointLight>(b.entity).size(), 1u);
    const auto tufts = t.below<client::battle::fade::Trim>(b.entity);
    // The tufts depend on the structure's id and half its width, 2.08, so the same call gives the
    // expected number. The check for emptiness keeps two zero counts from passing as a match.
    EXPECT_EQ(tufts.size(), structures::foot_tufts(12, 2.6f * 1.6f * 0.5f).size());
    EXPECT_FALSE(tufts.empty());
}

TEST(Buildings, NewBuildingsSettleOnTheGround) {
    StructuresApp t(0);
    const engine::Vec3 at = t.app.world().resource<client::view::ViewRotation>().to_world(spot);
    // The land has to be in place before the tower is first built. It starts 5 m short of the
    // tower on both axes, in world coordinates, hence the conversion above.
    t.app.world().insert_resource(client::battle::land::Land::flat(at.x - 5, at.z - 5, 21, 1.5f));
    t.put(1, structure(StructureKind::Tower, 0, spot));
    t.step();
    EXPECT_FLOAT_EQ(t.buildings()[1].transform.translation.y, 4.0f + 1.5f);
    t.step();
    // The ground height is added when the building is made. Adding it again on a later step would
    // give 7 instead of 5.5 and make buildings climb frame by frame.
    EXPECT_FLOAT_EQ(t.buildings()[1].transform.translation.y, 4.0f + 1.5f) << "raised once";
}

}  // namespace
