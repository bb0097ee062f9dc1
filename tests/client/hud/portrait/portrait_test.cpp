// The live portrait: the subject of a selection, the look of a unit kind,
// the framing, and on a driven clock the stage's body, its measuring, the
// voice-line gestures and the stage's own render layer.
#include "client/hud/portrait/portrait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "../selection/selection_helpers.h"
#include "client/audio/voices/spoken.h"
#include "client/battle/camera/camera.h"
#include "client/states/app_state.h"

namespace {

namespace hud = client::hud;
namespace portrait = client::hud::portrait;
using client::states::AppState;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::state::StructureKind;

// A small match seen from seat 3, with one own archer, two giants of seat 2, and an own wonder and
// tower. The tests below depend on these ids and owners.
struct Stage {
    client::config::Game game = selection_test::game();
    client::art::Art art;
    client::art::GltfStore gltfs;
    client::net::MatchInfo info;
    client::battle::scene::Scene scene;

    Stage() {
        // One empty model serves for all the names. The look needs an entry to exist under the
        // name and doesn't need any geometry in it; a kind whose name is not listed has no look.
        const auto model = gltfs.add(render::gltf::Gltf{{render::gltf::Scene{}}});
        for (const char* name : {"tf_archer", "nowhere_heavy_infantry", "tf_siege", "tf_heavy_cavalry"})
            art.models[name].gltf = model;
        // The zero size is used further down, where the scale of the prop is worked out from it.
        art.props["wonder"] = client::art::Prop{model, {0, 0, 0}};
        info.seat = 3;
        sim::state::PlayerState me;
        scene = hud_test::scene(me, hud_test::battle(), 10);
        for (std::uint8_t seat : {2, 3}) {
            protocol::frame::PlayerView p;
            p.seat = seat;
            // Armour 9 for seat 2 and 10 for seat 3 lie on either side of the step to the last
            // finish. Seat 1 gets no player view at all, which is the case of an owner whose
            // upgrades are unknown.
            p.upgrades = protocol::FlatMap<std::string, std::uint32_t>::from_entries(
                {{"armory.armor", seat == 2 ? 9u : 10u}, {"armory.weapons", 4u}});
            scene.frame->players.push_back(p);
        }
        scene.units = {selection_test::scene_unit(game, 1, "t_archer", 9, 9, Owner::of_seat(3)),
                       selection_test::scene_unit(game, 2, "t_giant", 9, 9, Owner::of_seat(2)),
                       selection_test::scene_unit(game, 3, "t_giant", 9, 9, Owner::of_seat(2))};
        scene.structures.push_back(StructureId{1}, selection_test::structure(StructureKind::Wonder, 3));
        scene.structures.push_back(StructureId{2}, selection_test::structure(StructureKind::Tower, 3));
    }
    std::optional<portrait::PortraitLook> subject(const client::battle::units::Selection& s, bool island = false,
                                                  hud::Inspected inspected = {}) const {
        return portrait::subject(scene, s, game, art, info, {}, island, inspected);
    }
};

TEST(Portrait, TheSubjectOfASelection) {
    const Stage st;
    using Sel = client::battle::units::Selection;
    // The mixed selections fix the precedence: picked units win over a building, and so does a
    // watched unit over a tower. A building in turn wins over pillars, even a tower, which brings
    // no look of its own and so leaves the portrait empty.
    Sel units_and_wonder;
    units_and_wonder.picked = {UnitId{1}};
    units_and_wonder.building = StructureId{1};
    Sel wonder;
    wonder.building = StructureId{1};
    Sel pillars_and_tower;
    pillars_and_tower.pillars = {0};
    pillars_and_tower.building = StructureId{2};
    Sel pillars;
    pillars.pillars = {0, 1};
    Sel tower_and_watched;
    tower_and_watched.building = StructureId{2};
    tower_and_watched.watched_unit = UnitId{2};
    Sel giants;
    // The archer has the lowest id and belongs to the local player, yet the giants, two against
    // one, give the portrait.
    giants.picked = {UnitId{1}, UnitId{2}, UnitId{3}};
    struct Case {
        const char* what;
        Sel selection;
        bool island;
        hud::Inspected inspected;
        std::optional<std::string> model;
    };
    // The island cases show that the selection is ignored there: the same three units give nothing
    // until a kind is inspected, and an inspected kind needs no selection.
    const Case cases[] = {
        {"nothing", {}, false, {}, std::nullopt},
        {"units with a building", units_and_wonder, false, {}, "tf_archer"},
        {"the wonder", wonder, false, {}, "prop:wonder"},
        {"pillars with a building", pillars_and_tower, false, {}, std::nullopt},
        {"pillars", pillars, false, {}, "kit:Column3A"},
        {"a tower and a watched unit", tower_and_watched, false, {}, "nowhere_heavy_infantry"},
        {"the largest kind", giants, false, {}, "nowhere_heavy_infantry"},
        {"the island, nothing inspected", giants, true, {}, std::nullopt},
        {"the island", {}, true, {"t_archer"}, "tf_archer"},
    };
    for (const Case& c : cases) {
        const auto look = st.subject(c.selection, c.island, c.inspected);
        EXPECT_EQ(look ? std::optional(look->model) : std::nullopt, c.model) << c.what;
    }
    // The wonder takes the colour of its owner but wears no outfit or finish. Its size is fixed,
    // and with fit false the stage doesn't measure the body.
    const auto w = st.subject(wonder);
    EXPECT_EQ((std::tuple{w->colour, w->finish, w->outfit.has_value(), w->size, w->fit}),
              (std::tuple{std::string("blue"), std::uint8_t{0}, false, 2.4f, false}));
    EXPECT_EQ(st.subject(pillars)->size, 3.6f);
}

TEST(Portrait, TheLookOfAUnitKind) {
    const Stage st;
    auto look = [&](const std::string& kind, Owner owner) {
        return portrait::unit_look(st.scene, st.game, st.art, st.info, kind, owner);
    };
    // The outfit carries the raw upgrade levels, armour 9 and weapons 4, while the finish is the
    // coarser step worked out from the armour alone.
    const auto enemy = look("t_giant", Owner::of_seat(2));
    EXPECT_EQ(enemy->colour, "purple");
    EXPECT_EQ(enemy->finish, 5) << "armour level 9";
    EXPECT_EQ(enemy->outfit, (client::art::Outfit{9, 4}));
    EXPECT_TRUE(enemy->fit) << "a radius of 1.2 m";
    EXPECT_FLOAT_EQ(enemy->size, 2.92f);
    const auto own = look("t_archer", Owner::of_seat(3));
    EXPECT_EQ(own->colour, "blue");
    EXPECT_EQ(own->finish, 6) << "armour level 10";
    EXPECT_FALSE(own->fit);
    EXPECT_FLOAT_EQ(own->size, 1.8f);
    // A neutral owner has no seat and so no upgrades: the same archer that is blue with finish 6
    // for seat 3 comes out white and plain.
    const auto island = look("t_archer", Owner::neutral());
    EXPECT_EQ(island->colour, "white");
    EXPECT_EQ(island->finish, 0);
    EXPECT_EQ(island->outfit, (client::art::Outfit{0, 0}));
    EXPECT_EQ(look("t_archer", Owner::of_seat(1))->colour, "green") << "a seat without a player view: no upgrades";
    EXPECT_TRUE(look("t_siege", Owner::neutral())->fit);
    const auto wraith = look("t_rider", Owner::neutral());
    EXPECT_TRUE(wraith->fit && wraith->riderless && wraith->spectral);
    EXPECT_FALSE(look("t_hero", Owner::neutral())) << "no model in the art";
    // The pairs mark the ends of each band: armour 1 and 2 give 2, 3 to 5 give 3, 6 to 8 give 4, 9
    // alone gives 5, and from 10 on it stays at 6 however high the level.
    const std::pair<std::uint32_t, std::uint8_t> finishes[] = {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {5, 3}, {6, 4},
                                                               {8, 4}, {9, 5}, {10, 6}, {40, 6}};
    for (auto [armour, finish] : finishes) EXPECT_EQ(portrait::finish_of_armour(armour), finish) << armour;
}

TEST(Portrait, FramingAtRestLooksAtTheFocusFromAboveAndBehind) {
    // With a size of 2 the focus is at height 1.6 and the eye at 1.9, 2.3 in front of it on the z
    // axis, so the view tilts slightly down.
    const engine::Vec3 focus{0, 0.8f * 2, -2600};
    const auto at = portrait::framing(focus, 2, 0, 0);
    EXPECT_NEAR(at.translation.x, 0, 1e-5);
    EXPECT_NEAR(at.translation.y, 0.95f * 2, 1e-5);
    // A wider tolerance than for x and y: near 2600 neighbouring floats are already about 0.00024
    // apart.
    EXPECT_NEAR(at.translation.z, -2600 + 1.15f * 2, 1e-3);
    const engine::Vec3 ahead = at.rotation.rotate({0, 0, -1});
    const engine::Vec3 to = focus - at.translation;
    const float n = std::sqrt(engine::dot(to, to));
    // Both vectors have length 1, so their dot product reaches 1 just when the camera looks
    // straight at the focus.
    EXPECT_NEAR(engine::dot(ahead, to * (1 / n)), 1, 1e-5);
    // Not exactly 1 because of the tilt: 0.3 down over 2.3 gives an up vector with y of about
    // 0.992.
    EXPECT_NEAR(at.rotation.rotate({0, 1, 0}).y, 1, 0.02) << "upright";
    // Pushed in, the eye comes closer.
    const auto pushed = portrait::framing(focus, 2, 0, 1);
    EXPECT_LT(pushed.translation.z, at.translation.z);
    // The box is given by its centre and half extents. Centre (1, 2, 3) with halves of 1, moved by
    // 10 in x, runs from (10, 1, 2) to (12, 3, 4); corner 0 is the lowest in all three axes and
    // corner 7 the highest.
    const auto corners = portrait::box_corners({{1, 2, 3}, {1, 1, 1}}, engine::GlobalTransform::from({{10, 0, 0}}));
    EXPECT_EQ(corners[0], (engine::Vec3{10, 1, 2}));
    EXPECT_EQ(corners[7], (engine::Vec3{12, 3, 4}));
}

// Runs the real plugin in a match on a clock that moves when a test calls step, so gesture times
// and frame counts are exact.
struct OnStage : ::testing::Test {
    engine::App app;
    engine::World& w = app.world();
    engine::ManualSource clock;
    Stage st;
    engine::Entity frame_node;

    OnStage() {
        w.resource_mut<engine::Time>()->set_source(clock.source());
        app.insert_resource(engine::Assets<render::Image>{});
        app.init_state<AppState>(AppState::Menu);
        app.insert_resource(st.game);
        app.insert_resource(st.scene);
        app.insert_resource(client::battle::units::Selection{});
        app.insert_resource(hud::selection::Focus{});
        app.insert_resource(hud::Inspected{});
        app.insert_resource(st.info);
        // The art and the models are moved out of st, while the game, scene and match info were
        // copied. After this the tests must use the world's resources and not st.art or st.gltfs.
        app.insert_resource(std::move(st.art));
        app.insert_resource(std::move(st.gltfs));
        app.add_plugin(portrait::PortraitPlugin{});
        // One update in the menu, then one that carries out the change to InGame, so that the
        // stage is set up by the normal way into a match.
        app.update();
        w.resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
        app.update();
        // Built from the Portrait resource, so it has to come after the updates above.
        frame_node = w.spawn(portrait::frame(w.resource<portrait::Portrait>(), 116).node, portrait::PortraitFrame{});
    }
    // One frame, with the clock moved first so that the systems see dt as the time passed.
    void step(double dt = 1.0 / 60) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(dt)));
        app.update();
    }
    // Sets the picked units and the building together, so select({}) clears both. Pillars and a
    // watched unit are not touched.
    void select(std::set<UnitId> picked, std::optional<StructureId> building = std::nullopt) {
        auto s = w.resource_mut<client::battle::units::Selection>();
        s->picked = std::move(picked);
        s->building = building;
    }
    // Gives the null entity when there is no portrait camera, which the first test rules out
    // before it relies on the camera.
    engine::Entity camera() {
        for (auto [e] : w.query<engine::Entity>().with<portrait::PortraitCamera>()) return e;
        return {};
    }
    std::vector<engine::Entity> bodies() {
        std::vector<engine::Entity> out;
        for (auto [e] : w.query<engine::Entity>().with<portrait::PortraitBody>()) out.push_back(e);
        return out;
    }
    bool frame_shown() { return w.get<ui::Node>(frame_node)->display == ui::Display::flex; }
    bool active() { return w.get<render::Camera3d>(camera())->active; }
};

TEST_F(OnStage, ALookSpawnsOneBodyAndNoLookHidesTheFrameButKeepsIt) {
    ASSERT_FALSE(camera().is_null());
    step();
    EXPECT_FALSE(frame_shown());
    EXPECT_FALSE(active());
    EXPECT_FALSE(w.resource<portrait::Portrait>().shown);
    select({UnitId{2}});
    step();
    EXPECT_TRUE(frame_shown());
    EXPECT_TRUE(active());
    ASSERT_EQ(bodies().size(), 1u);
    const engine::Entity body = bodies()[0];
    // The giant's look asks for fitting, so its body starts out marked as still to be measured.
    // Until that is done the camera uses the size from the look, 2.92.
    EXPECT_TRUE(w.get<portrait::Unfitted>(body));
    EXPECT_EQ(w.get<client::art::Dressed>(body)->colour, "purple");
    EXPECT_FLOAT_EQ(w.get<portrait::PortraitCamera>(camera())->size, 2.92f);
    step();
    EXPECT_EQ(bodies(), std::vector{body}) << "the same key keeps the body";
    select({});
    step();
    EXPECT_FALSE(frame_shown());
    EXPECT_FALSE(active());
    EXPECT_FALSE(w.resource<portrait::Portrait>().shown);
    // Losing the look hides the frame and stops the camera, but the body stays in the world. It is
    // replaced at the next look, even one for the same unit.
    EXPECT_EQ(bodies(), std::vector{body});
    select({UnitId{2}});
    step();
    EXPECT_NE(bodies(), std::vector{body}) << "a look after none always respawns";
    // The wonder's prop has a size of 0: it is scaled as if it were 0.1 m.
    select({}, StructureId{1});
    step();
    ASSERT_EQ(bodies().size(), 1u);
    // 2.4 / 0.1 = 24. Without the lower limit the division by a size of 0 would give an infinite
    // scale.
    EXPECT_FLOAT_EQ(w.get<engine::Transform>(bodies()[0])->scale.x, 2.4f / 0.1f);
}

TEST_F(OnStage, FitMeasuresAfterThreeFramesAndGivesUpAtThirty) {
    select({UnitId{2}});
    step();  // spawned and counted once
    const engine::Entity body = bodies()[0];
    // A visible part 1 wide, 2 high and centred at height 1, standing in for the meshes that a
    // loaded model would bring.
    const engine::Entity part = w.spawn(render::Aabb{{0, 1, -2600}, {0.5f, 1, 0.25f}},
                                        engine::GlobalTransform::from({{0, 0, 0}}), render::InheritedVisibility{true});
    w.set_parent(part, body);
    // Large and far up, but not visible. If it were measured as well, both the size and the focus
    // checked below would be far off.
    const engine::Entity hidden = w.spawn(render::Aabb{{0, 50, -2600}, {9, 9, 9}}, engine::GlobalTransform{},
                                          render::InheritedVisibility{false});
    w.set_parent(hidden, body);
    step();
    EXPECT_TRUE(w.get<portrait::Unfitted>(body)) << "two frames: waiting";
    step();
    EXPECT_FALSE(w.get<portrait::Unfitted>(body));
    const auto& cam = *w.get<portrait::PortraitCamera>(camera());
    // The height of 2 decides here, giving 2.3, and the focus moves to the centre of the visible
    // box.
    EXPECT_FLOAT_EQ(cam.size, 1.15f * 2);  // the height, over 0.8 x the width
    EXPECT_FLOAT_EQ(cam.focus.y, 1);
    EXPECT_FLOAT_EQ(cam.focus.z, -2600);

    // A model with nothing visible keeps its size framing and is let go at 30.
    select({UnitId{3}});
    step();
    // Units 2 and 3 are the same kind with the same owner, so selecting the other one keeps the
    // fitted body. The new owner changes colour and armour, and with them the key, which brings a
    // fresh body.
    w.resource_mut<client::battle::scene::Scene>()->units[2].view.owner = Owner::of_seat(3);  // a new key
    step();
    const engine::Entity bare = bodies()[0];
    // The frame that spawned the body counts as the first, so at the top of each round it has had
    // i frames. The step in round 29 is the thirtieth, and that one lets it go.
    for (int i = 1; i < 30; ++i) {
        EXPECT_TRUE(w.get<portrait::Unfitted>(bare)) << i;
        step();
    }
    EXPECT_FALSE(w.get<portrait::Unfitted>(bare));
    EXPECT_FLOAT_EQ(w.get<portrait::PortraitCamera>(camera())->size, 2.92f);
}

TEST_F(OnStage, VoiceLinesGestureOnceAndTheSelectLineLeansTheCameraIn) {
    select({UnitId{1}});
    step();
    // From the eye to the focus, so a lean shows as a smaller value whatever the subject's size.
    auto distance = [&] {
        const auto& c = *w.get<portrait::PortraitCamera>(camera());
        const engine::Vec3 d = w.get<engine::Transform>(camera())->translation - c.focus;
        return std::sqrt(engine::dot(d, d));
    };
    // Without the sound's resource, nothing gestures.
    step();
    EXPECT_EQ(w.resource<portrait::Gesture>(), portrait::Gesture{});
    client::audio::voices::Spoken spoken;
    spoken.line = "move";
    // The time of speaking tells one line from the next. The gesture stores it, and a line is
    // taken up when the stored value differs.
    spoken.said_at = 2.5f;
    app.insert_resource(spoken);
    step();
    const float t0 = static_cast<float>(w.resource<engine::Time>().elapsed_secs());
    EXPECT_EQ(w.resource<portrait::Gesture>().line, 2.5f);
    EXPECT_NEAR(w.resource<portrait::Gesture>().until, t0 + 1.2f, 1e-4);
    EXPECT_EQ(w.resource<portrait::Gesture>().talk, 0) << "a move line walks without leaning";
    // Longer than the 1.2 seconds of the gesture, so this one step runs past its end and until
    // goes back to 0.
    step(1.25);
    EXPECT_EQ(w.resource<portrait::Gesture>().until, 0);
    step();
    EXPECT_EQ(w.resource<portrait::Gesture>().until, 0) << "the same line does not start again";

    w.resource_mut<client::audio::voices::Spoken>()->line = "select";
    // Changed together with the line, since a line with the old time would pass for the one
    // already played.
    w.resource_mut<client::audio::voices::Spoken>()->said_at = 9;
    step();
    // The lean starts at 1 and runs down to 0 over 0.7 seconds. The frame that starts it already
    // takes off its own 1/60 s, leaving about 0.976.
    EXPECT_FLOAT_EQ(w.resource<portrait::Gesture>().talk, 1 - (1.0f / 60) / 0.7f);
    const float start = distance();
    // Together with the first frame this makes 0.35 s, so talk stands at 0.5.
    step(0.35 - 1.0 / 60);  // half way down: the deepest lean
    EXPECT_LT(distance(), start * 0.95f);
    // Brings the total to 0.75 s, past the end of the 0.7: talk has to stop at 0 and not go
    // negative, and the camera is back at its distance.
    step(0.4);
    EXPECT_EQ(w.resource<portrait::Gesture>().talk, 0);
    EXPECT_GT(distance(), start * 0.95f);
}

TEST_F(OnStage, TheStageIsOnItsOwnLayerWhichNoOtherCameraSees) {
    // Two cameras that are not the portrait's: one spawned without layers of its own, one with a
    // mask chosen by hand.
    const engine::Entity battle = w.spawn(render::Camera3d{}, client::battle::camera::RtsCamera{});
    const engine::Entity minimap = w.spawn(render::Camera3d{}, render::RenderLayers{0b11});
    select({UnitId{1}});
    step();
    const engine::Entity body = bodies()[0];
    // Added below the body's child after the body was spawned, the way a model's parts arrive once
    // it is loaded. The layer therefore has to reach deeper levels and later arrivals, or the part
    // would show up in the battle view and not in the portrait.
    const engine::Entity dressed_part = w.spawn(engine::Transform{});
    w.set_parent(dressed_part, w.children(body)[0]);
    step();
    EXPECT_EQ(w.get<render::RenderLayers>(dressed_part)->mask, portrait::stage_layer);
    // A camera without a mask is given the low eight layers minus the stage's. The minimap's own
    // mask is left as it was.
    EXPECT_EQ(w.get<render::RenderLayers>(battle)->mask, 0xff & ~portrait::stage_layer);
    EXPECT_EQ(w.get<render::RenderLayers>(minimap)->mask, 0b11);
    EXPECT_EQ(w.get<render::RenderLayers>(camera())->mask, portrait::stage_layer);
}

}  // namespace
