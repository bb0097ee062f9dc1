// The island's figures through the art library: the look of the chosen
// cards, the clips of a stride, and the models swapped in once loaded.
#include "client/island/looks/looks.h"

#include <gtest/gtest.h>

#include "data/model/game_data.h"
#include "render/components.h"
#include "audio/sound_helpers.h"

namespace {

namespace looks = client::island::looks;
namespace island = client::island;
using client::art::Clip;
using sound_test::game;
using State = sim::state::AvatarState;

TEST(IslandLooks, TheLookByteIsTheLastCardsPath) {
    const auto& data = game().world->data();
    struct Case {
        const char* hero;
        std::vector<std::string> cards;
        std::uint8_t want;
    };
    // The last card alone decides: 6 for shield_wall, 7 for muster_call. If the last name is
    // unknown the result is 0, without going back to the valid card before it, and an unknown hero
    // gives 0 whatever the cards.
    for (const Case& c : std::vector<Case>{{"aldric", {}, 0},
                                           {"aldric", {"shield_wall"}, 6},
                                           {"aldric", {"muster_call"}, 7},
                                           {"aldric", {"muster_call", "shield_wall"}, 6},
                                           {"aldric", {"shield_wall", "no_such_power"}, 0},
                                           {"nobody", {"shield_wall"}, 0}})
        EXPECT_EQ(looks::finish_of(data, c.hero, c.cards), c.want) << c.hero << " " << c.cards.size();
}

TEST(IslandLooks, AStrideAsksForItsClip) {
    client::art::Art art;
    // Each gait is listed with the ground speed at which its clip plays at rate 1.
    art.models["m"].gaits = {{Clip::Walk, 1.5f}, {Clip::Run, 4.0f}};
    struct Case {
        island::Gait gait;
        float speed, scale;
        Clip clip;
        float rate;
    };
    // For a paced stride the rate is the speed divided by the gait's speed times the scale: 2.4 /
    // 1.5 = 1.6 for the walk, 6.4 / (4 x 1.6) = 1 for the run. Teleport and Idle ignore the speed
    // and play at 1. A scale of 0 must still give a finite rate, here 3.
    for (const Case c : {Case{island::Gait::Teleport, 3, 1, Clip::Attack, 1}, Case{island::Gait::Idle, 3, 1, Clip::Idle, 1},
                         Case{island::Gait::Paced, 2.4f, 1, Clip::Walk, 1.6f},
                         Case{island::Gait::Paced, 6.4f, 1.6f, Clip::Run, 1.0f},
                         Case{island::Gait::Paced, 1, 0, Clip::Run, 3.0f}}) {
        const auto [clip, rate] = looks::clip_of(art, "m", island::Stride{c.gait, c.speed}, c.scale);
        EXPECT_EQ(clip, c.clip) << c.speed;
        EXPECT_NEAR(rate, c.rate, 1e-4f) << c.speed;
    }
}

// An app with an art library whose every avatar and unit model of the
// hero's faction is "loaded" (a glTF with one empty scene).
struct Figures {
    engine::App app;
    Figures() {
        // These calls come first because the store fetched below is dereferenced without a check.
        engine::init_asset<render::gltf::Gltf>(app);
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::StandardMaterial>(app);
        app.insert_resource(game());
        client::art::Art art;
        auto& gltfs = *app.world().resource_mut<client::art::GltfStore>();
        render::gltf::Gltf g;
        g.scenes.push_back({});
        const auto handle = gltfs.add(std::move(g));
        const auto& names = data::model::EnumInfo<data::model::unit::ModelClass>::names;
        // Walks the enum's own names, so whichever class the avatar or a statue asks for has an
        // entry. They share one handle, which means a test can tell models apart by name but not
        // by scene.
        for (std::size_t i = 0; i < names.size(); ++i)
            art.models["western_kingdoms_" + std::string(names[i])].gltf = handle;
        app.insert_resource(std::move(art));
        client::net::MatchInfo info;
        // Seat 0 links the parts: the lineup gives it the hero aldric, show() fills in its level
        // and cards, and the avatar under test is Avatar{0}.
        info.lineup.push_back({0, "Ann", std::string("aldric"), false});
        app.insert_resource(info);
        app.insert_resource(client::battle::scene::Scene{});
    }
    // Replaces the whole frame with one holding seat 0 alone. Nothing changes on the figures until
    // the next update runs the systems.
    void show(std::uint32_t level, std::vector<std::string> cards) {
        auto& scene = *app.world().resource_mut<client::battle::scene::Scene>();
        protocol::frame::Frame f;
        protocol::frame::PlayerView p;
        p.seat = 0;
        p.level = level;
        p.cards = std::move(cards);
        f.players.push_back(p);
        scene.frame = f;
    }
    // Keeps just the direct children with a SceneRoot, so other children of the figure do not
    // disturb the count.
    std::vector<engine::Entity> scenes_under(engine::Entity e) {
        std::vector<engine::Entity> out;
        for (engine::Entity k : app.world().children(e))
            if (app.world().get<render::gltf::SceneRoot>(k)) out.push_back(k);
        return out;
    }
};

TEST(IslandLooks, TheAvatarTakesItsModelAndTheLookOfItsFirstCard) {
    Figures f;
    f.app.add_systems(engine::Update, ENGINE_SYSTEM(looks::redress));
    f.app.add_systems(engine::Update, ENGINE_SYSTEM(looks::gear));
    // Starts as the placeholder: an empty model name, a mesh of its own and the colour blue, which
    // must survive the change of model.
    const engine::Entity capsule = f.app.world().spawn(island::Avatar{0}, client::art::Dressed{"", "blue", 0},
                                                       render::Mesh3d{}, engine::Transform{});
    f.app.update();  // no frame: nothing
    EXPECT_EQ(f.app.world().get<client::art::Dressed>(capsule)->model, "");
    f.show(1, {});
    f.app.update();
    const auto* dressed = f.app.world().get<client::art::Dressed>(capsule);
    // Asks the art library for the expected name instead of spelling it out, so the test holds
    // whichever class it picks for level 1.
    const auto want = f.app.world().resource<client::art::Art>().avatar_model(game(), "aldric", 1);
    ASSERT_TRUE(want);
    EXPECT_EQ(dressed->model, *want);
    EXPECT_EQ(dressed->finish, 0);
    EXPECT_EQ(dressed->colour, "blue");
    // The placeholder mesh has to go when the model arrives, or both would be drawn in the same
    // place.
    EXPECT_FALSE(f.app.world().get<render::Mesh3d>(capsule));
    ASSERT_EQ(f.scenes_under(capsule).size(), 1u);
    // The scene's entity is kept because its identity is the evidence: the same one after an idle
    // update, a different one after the look changes.
    const auto first = f.scenes_under(capsule)[0];
    EXPECT_TRUE(f.app.world().get<client::herogear::HeroGear>(capsule));
    // Unchanged: nothing respawned.
    f.app.update();
    EXPECT_EQ(f.scenes_under(capsule), std::vector<engine::Entity>{first});
    // The first card: look 0 -> 6, the model respawned.
    f.show(2, {"shield_wall"});
    f.app.update();
    EXPECT_EQ(f.app.world().get<client::art::Dressed>(capsule)->finish, 6);
    ASSERT_EQ(f.scenes_under(capsule).size(), 1u);
    EXPECT_NE(f.scenes_under(capsule)[0], first);
    EXPECT_FALSE(f.app.world().alive(first));
    // The level 2 card reaches the gear as well as the finish: the look of 6 and the Light path in
    // the hand come from the same choice.
    EXPECT_EQ(f.app.world().get<client::herogear::HeroGear>(capsule)->hand, data::model::progression::Path::Light);
}

TEST(IslandLooks, AStatueTurnsIntoItsModelOnceLoadedAndWaitsOtherwise) {
    Figures f;
    f.app.add_systems(engine::Update, ENGINE_SYSTEM(looks::ready_statues));
    // The transform for the finished model, kept inside PendingStatue. The placeholder below is
    // spawned at y 2.45 and full size, so finding y 2 and scale 0.8 afterwards shows that the
    // stored transform replaced it.
    engine::Transform statue = engine::Transform::from_translation({1, 2, 3});
    statue.scale = {0.8f, 0.8f, 0.8f};
    const engine::Entity ready = f.app.world().spawn(
        island::scenery::PendingStatue{statue, "western_kingdoms_heavy_infantry"}, render::Mesh3d{},
        engine::Transform::from_translation({1, 2.45f, 3}));
    const engine::Entity waiting = f.app.world().spawn(island::scenery::PendingStatue{statue, "not_loaded"},
                                                       render::Mesh3d{}, engine::Transform{});
    // Indexing the map creates an entry with default contents. The name is therefore known to the
    // library but has no loaded glTF, which is the waiting case rather than that of an unknown
    // model.
    f.app.world().resource_mut<client::art::Art>()->models["not_loaded"];
    f.app.update();
    EXPECT_FALSE(f.app.world().get<island::scenery::PendingStatue>(ready));
    EXPECT_FALSE(f.app.world().get<render::Mesh3d>(ready));
    EXPECT_EQ(*f.app.world().get<engine::Transform>(ready), statue);
    EXPECT_EQ(f.app.world().get<client::art::Dressed>(ready)->colour, "white");
    EXPECT_EQ(f.scenes_under(ready).size(), 1u);
    // A waiting statue keeps both its mark and its mesh: the mark lets a later update find it
    // again, and the mesh keeps something in view until then.
    EXPECT_TRUE(f.app.world().get<island::scenery::PendingStatue>(waiting));
    EXPECT_TRUE(f.app.world().get<render::Mesh3d>(waiting));
}

}  // namespace
