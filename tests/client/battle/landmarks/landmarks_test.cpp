// The plain battlefield's landmarks: which props each base and den gets,
// the banners' colours, the lights, and the hover and flicker on the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "battle_helpers.h"
#include "client/battle/fade/marks.h"
#include "client/battle/landmarks/landmarks.h"
#include "client/battle/recolour/marks.h"
#include "client/view/seats.h"
#include "render/components.h"
#include "render/gltf/gltf.h"

namespace {

namespace landmarks = client::battle::landmarks;
using engine::Vec3;

// Runs landmarks::spawn once in an app of its own, with a stand-alone glTF for each prop named,
// and lets a test find the spawned entities by prop name. A prop left out of the list is absent
// from the art as well, which is how missing props are tried.
struct Placed {
    engine::App app;
    std::map<std::string, client::art::GltfHandle> handles;

    Placed(const client::config::Game& game, const std::vector<std::string>& props, std::uint8_t local_seat,
           std::uint32_t turns = 0) {
        // The glTF store has to exist before the loop below adds to it.
        engine::init_asset<render::gltf::Gltf>(app);
        auto& w = app.world();
        client::art::Art art;
        for (const auto& name : props) {
            render::gltf::Gltf g;
            // The glTF holds a single empty scene, enough for a scene root to refer to; no mesh is
            // needed to count entities.
            g.scenes.push_back({});
            // Each name gets its own handle, kept here because the handle is all that tells one
            // spawned prop from another in of().
            handles[name] = w.resource_mut<client::art::GltfStore>()->add(std::move(g));
            art.props[name] = {handles[name], {1, 1, 1}};
        }
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        landmarks::spawn(commands, art, w.resource<client::art::GltfStore>(), game,
                         {game.world->map().centre, turns}, local_seat);
        // Commands only queue the spawns; until they are applied the world holds none of the
        // landmarks, and the queries would find nothing.
        queue.apply(w);
    }
    engine::World& w() { return app.world(); }
    std::vector<engine::Entity> of(const std::string& name) {
        std::vector<engine::Entity> out;
        // A name that was never registered gives an empty list, so tests can ask for a missing
        // prop. Using find also avoids adding an empty handle to the map.
        const auto it = handles.find(name);
        if (it == handles.end()) return out;
        for (auto [e, root] : w().query<engine::Entity, const render::gltf::SceneRoot>())
            if (root.scene.gltf == it->second) out.push_back(e);
        return out;
    }
    std::size_t lights() { return w().query<const render::PointLight>().count(); }
};

const std::vector<std::string> every{"shop_armory", "shop_workshop", "banner", "lamp_post", "campfire", "shrine_crystal"};

TEST(Landmarks, EveryGroupOnEveryBase) {
    const auto& game = battle_test::game();
    const auto& map = game.world->map();
    const std::size_t dens = game.world->data().map.layout.dens.size();
    Placed p(game, every, 0);
    std::size_t armories = 0, workshops = 0;
    // The first shop of a base brings the armory and a second one the workshop; a base without
    // shops gets neither.
    for (const auto& b : map.bases) armories += !b.shops.empty(), workshops += b.shops.size() > 1;
    EXPECT_EQ(p.of("shop_armory").size(), armories);
    EXPECT_EQ(p.of("shop_workshop").size(), workshops);
    for (auto e : p.of("shop_armory")) EXPECT_TRUE(p.w().contains<client::battle::fade::Fades>(e));
    EXPECT_EQ(p.of("banner").size(), 4 * map.bases.size());
    EXPECT_EQ(p.of("lamp_post").size(), 6 * map.bases.size());
    EXPECT_EQ(p.of("campfire").size(), 4 * dens);
    ASSERT_EQ(p.of("shrine_crystal").size(), 1u);
    EXPECT_EQ(p.lights(), 6 * map.bases.size() + 4 * dens);
    // The lights: in lumens, without shadows, over their props.
    std::size_t lamps = 0, fires = 0;
    // This query passes over lights without a Flicker. The two totals below add up to the light
    // count checked above, so together they show that every light flickers.
    for (auto [light, t, f] : p.w().query<const render::PointLight, const engine::Transform, const landmarks::Flicker>()) {
        EXPECT_FALSE(light.shadows);
        // The animation reckons intensity from base, so a base that differed would make the light
        // jump on the first frame.
        EXPECT_EQ(f.base, light.intensity);
        // Lamps and fires carry the same components; only the intensity tells them apart here.
        if (light.intensity == landmarks::lamp_lumens) {
            ++lamps;
            EXPECT_EQ(light.range, 11.0f);
            EXPECT_EQ(t.translation.y, 3.0f);
        } else {
            ++fires;
            EXPECT_EQ(light.intensity, landmarks::fire_lumens);
            EXPECT_EQ(light.range, 13.0f);
            EXPECT_FLOAT_EQ(t.translation.y, 1.2f);
        }
    }
    EXPECT_EQ(lamps, 6 * map.bases.size());
    EXPECT_EQ(fires, 4 * dens);
    // The crystal over the centre, large, hovering.
    const auto crystal = p.of("shrine_crystal")[0];
    // The view puts the map's centre at the world origin, hence x near 0.
    const auto& ct = *p.w().get<engine::Transform>(crystal);
    EXPECT_NEAR(ct.translation.x, 0.0f, 1e-4f);
    EXPECT_EQ(ct.translation.y, 6.5f);
    EXPECT_EQ(ct.scale, (Vec3{2.2f, 2.2f, 2.2f}));
    ASSERT_TRUE(p.w().get<landmarks::Hover>(crystal));
}

TEST(Landmarks, OneShopGetsOnlyTheArmory) {
    auto map = battle_test::game().world->map();
    // The min only cuts shop lists down; a plain resize to 1 would give a shop to a base that had
    // none.
    for (auto& b : map.bases) b.shops.resize(std::min<std::size_t>(b.shops.size(), 1));
    // Base 1 goes from one shop to three, the others stay at one, so exactly one workshop is
    // expected.
    map.bases[1].shops.push_back(map.bases[1].shops[0]);
    map.bases[1].shops.push_back(map.bases[1].shops[0]);
    client::config::Game game;
    // The shared world is const, so the edited map goes into a new world over the same data. The
    // map is moved from here, and the checks below read it back through game.
    game.world = std::make_shared<const sim::world::World>(battle_test::game().world->data(), std::move(map));
    Placed p(game, every, 0);
    EXPECT_EQ(p.of("shop_armory").size(), game.world->map().bases.size());
    // A base with three shops gets two landmarks, no more.
    EXPECT_EQ(p.of("shop_workshop").size(), 1u);
}

TEST(Landmarks, TheOwnBannersAreBlueWhateverTheSeat) {
    const auto& game = battle_test::game();
    const auto& map = game.world->map();
    for (std::uint8_t local = 0; local < 4; ++local) {
        // The seat number doubles as the number of quarter turns, so each seat is tried with a
        // different view.
        Placed p(game, {"banner"}, local, local);
        std::map<std::uint8_t, std::size_t> by_colour_seat;
        const auto own = client::view::own_seat_colour;
        const auto blue = render::Color::srgb(own.r, own.g, own.b);
        std::size_t blues = 0;
        for (auto e : p.of("banner")) {
            const auto* dye = p.w().get<client::battle::recolour::Dyed>(e);
            ASSERT_TRUE(dye);
            EXPECT_TRUE(p.w().contains<client::battle::recolour::Cloth>(e));
            blues += dye->colour == blue;
            for (const auto& b : map.bases) {
                const auto c = client::view::other_seat_colour(b.seat);
                // The local seat is left out, since its banners wear the own colour and not the
                // one other players would see for it.
                if (b.seat != local && dye->colour == render::Color::srgb(c.r, c.g, c.b)) ++by_colour_seat[b.seat];
            }
        }
        EXPECT_EQ(blues, 4u) << int(local);
        for (const auto& b : map.bases)
            if (b.seat != local) {
                // Exactly four also shows that the colours differ: two seats sharing one would
                // count eight each.
                EXPECT_EQ(by_colour_seat[b.seat], 4u) << int(local) << " " << int(b.seat);
            }
    }
}

TEST(Landmarks, AMissingPropLeavesOutItsGroup) {
    const auto& game = battle_test::game();
    // No campfire prop: no campfire and no campfire light; the lamps stay.
    Placed p(game, {"lamp_post", "banner"}, 0);
    EXPECT_TRUE(p.of("campfire").empty());
    // Campfire lights depend on the campfire prop, so only the six lamps a base remain.
    EXPECT_EQ(p.lights(), 6 * game.world->map().bases.size());
    for (auto [light] : p.w().query<const render::PointLight>()) EXPECT_EQ(light.intensity, landmarks::lamp_lumens);
    Placed none(game, {}, 0);
    EXPECT_EQ(none.w().query<const render::gltf::SceneRoot>().count(), 0u);
    EXPECT_EQ(none.lights(), 0u);
}

TEST(LandmarksAnimate, HoverAndFlickerOnTheClock) {
    const landmarks::Hover hover{{1, 6.5f, 2}};
    // At t = 0 the crystal rests at its base with no turn.
    EXPECT_EQ(landmarks::hover_at(hover, 0), hover.base);
    EXPECT_EQ(landmarks::hover_turn(0), engine::Quat::identity());
    float low = 100, high = -100;
    // The sweep covers 20 s in steps of 1 ms, long and fine enough to come within 1 mm of both
    // ends of the 6.5 ± 0.35 m swing.
    for (int i = 0; i < 20000; ++i) {
        const float y = landmarks::hover_at(hover, 0.001f * static_cast<float>(i)).y;
        low = std::min(low, y), high = std::max(high, y);
    }
    EXPECT_GE(low, 6.15f - 1e-4f);
    EXPECT_LE(high, 6.85f + 1e-4f);
    EXPECT_NEAR(low, 6.15f, 1e-3f);
    EXPECT_NEAR(high, 6.85f, 1e-3f);
    // A quarter turn a second.
    const auto turned = landmarks::hover_turn(1.0f).rotate({1, 0, 0});
    // A quarter turn about the upright axis takes +x onto the z axis; the absolute value leaves
    // the direction of turning open.
    EXPECT_NEAR(turned.x, 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(turned.z), 1.0f, 1e-5f);
    // A lamp of phase 0 at t = 0: 0.85 x 60000.
    EXPECT_FLOAT_EQ(landmarks::flicker_at({60000, 0}, 0), 51000.0f);
    // The bounds are 0.85 ± 0.08 of the base, here 92400 to 111600 lumens, with one lumen spare
    // for float rounding. The phase of 2.3 tries a light that is out of step with the lamp above.
    for (int i = 0; i < 5000; ++i) {
        const float v = landmarks::flicker_at({120000, 2.3f}, 0.0137f * static_cast<float>(i));
        EXPECT_GE(v, 0.77f * 120000 - 1);
        EXPECT_LE(v, 0.93f * 120000 + 1);
    }

    // The system writes both from the game clock.
    engine::App app;
    app.insert_resource(engine::Time{});
    app.add_systems(engine::Update, ENGINE_SYSTEM(landmarks::animate));
    auto& w = app.world();
    // The transform starts at the origin, so a height near 6.5 can only have come from the system.
    const auto crystal = w.spawn(hover, engine::Transform{});
    render::PointLight light;
    const auto lamp = w.spawn(landmarks::Flicker{60000, 0}, light);
    app.update();
    // The time is read back after the update, so the expected values follow the clock itself and
    // not an assumed frame length.
    const float t = static_cast<float>(w.resource<engine::Time>().elapsed_secs());
    EXPECT_NEAR(w.get<engine::Transform>(crystal)->translation.y, landmarks::hover_at(hover, t).y, 1e-5f);
    EXPECT_NEAR(w.get<render::PointLight>(lamp)->intensity, landmarks::flicker_at({60000, 0}, t), 1e-2f);
}

}  // namespace
