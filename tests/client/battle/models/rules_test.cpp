// The unit models' shared rules: the model scale, the outfit and its gear
// finish, the swing clock, the steady direction, and deaths remembered and
// turned into corpses.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/battle/models/models.h"
#include "client/battle/units/bodies.h"
#include "client/net/resources.h"
#include "client/states/app_state.h"
#include "engine/state.h"

namespace {

namespace models = client::battle::models;
using sim::ids::UnitId;

// The default game with kinds of chosen radius, art name and scale.
client::config::Game sized_game() {
    client::config::Game g = battle_test::game();
    auto data = g.world->data();
    const auto base = data.units.begin()->second;
    auto add = [&](const char* name, float radius, std::optional<std::string> art, float scale) {
        auto def = base;
        def.name = name;
        def.stats.radius_m = radius;
        def.art = std::move(art);
        def.scale = scale;
        data.units[name] = def;
    };
    add("big_plain", 1.5f, std::nullopt, 1.0f);
    add("big_drawn", 1.5f, "drawn", 1.2f);
    add("edge_plain", 1.2f, std::nullopt, 2.0f);
    add("small_plain", 1.19f, std::nullopt, 0.9f);
    g.world = std::make_shared<const sim::world::World>(std::move(data), g.world->map());
    return g;
}

TEST(ModelRules, ScaleOfTheKind) {
    const auto g = sized_game();
    const struct {
        const char* kind;
        float scale;
    } cases[] = {
        {"big_plain", 1.5f / 0.6f},   // a borrowed model grows to the footprint
        {"big_drawn", 1.2f},          // its own art: the data's scale alone
        {"edge_plain", 2.0f * 1.2f / 0.6f},
        {"small_plain", 0.9f},
        {"no_such_kind", 1.0f},       // no definition, a small default radius
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(models::scale_of(g, c.kind), c.scale) << c.kind;
    EXPECT_FLOAT_EQ(models::scale_of(client::config::Game{}, "big_plain"), 1.0f);
}

TEST(ModelRules, OutfitAndFinish) {
    client::battle::scene::Scene scene;
    scene.frame = protocol::frame::Frame{};
    protocol::frame::PlayerView p;
    p.seat = 2;
    p.upgrades = decltype(p.upgrades)::from_entries({{"armory.armor", 4}, {"armory.weapons", 7}, {"other", 9}});
    scene.frame->players.push_back(p);
    const auto own = models::outfit(scene, false, sim::ids::Owner::of_seat(2));
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, (client::art::Outfit{4, 7}));
    EXPECT_FALSE(models::outfit(scene, true, sim::ids::Owner::of_seat(2)));   // a camp unit
    EXPECT_FALSE(models::outfit(scene, false, sim::ids::Owner::neutral()));        // no seat
    EXPECT_FALSE(models::outfit(scene, false, sim::ids::Owner::of_seat(1)));  // not listed

    const std::pair<std::uint32_t, int> finishes[] = {{0, 0}, {1, 2}, {2, 2}, {3, 3}, {5, 3}, {6, 4},
                                                      {8, 4}, {9, 5}, {10, 6}, {4000000000u, 6}};
    for (auto [tier, finish] : finishes) EXPECT_EQ(models::finish_of(tier), finish) << tier;
}

TEST(ModelRules, SwingClock) {
    // A 1 s clip with its blow at 40%, at 20 ticks a second.
    const float clip = 1.0f, share = 0.4f;
    const double hz = 20;
    // A swing of 10 ticks: the impact moment (0.4 s of clip) lands in 0.5 s.
    auto t = models::swing_clock(clip, share, 100, 110, 106, hz);
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->rate, 0.8f);
    EXPECT_FLOAT_EQ(t->time, 5.0f / 20 * 0.8f);
    // At the impact tick the clip is one tick short of its impact moment.
    t = models::swing_clock(clip, share, 100, 110, 110, hz);
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->time, 0.4f - 0.05f * 0.8f, 1e-6f);
    // The clip starts one tick after the swing: none before.
    EXPECT_FALSE(models::swing_clock(clip, share, 100, 110, 100.5, hz));
    EXPECT_TRUE(models::swing_clock(clip, share, 100, 110, 101, hz));
    // A one-tick swing, and one whose blow comes before its start, still
    // get a finite rate.
    for (std::uint64_t impact : {101u, 100u, 90u}) {
        t = models::swing_clock(clip, share, 100, impact, 101, hz);
        ASSERT_TRUE(t) << impact;
        EXPECT_FLOAT_EQ(t->rate, 0.4f * 20) << impact;
    }
    // Past the clip's end: none (the caller plays idle).
    EXPECT_FALSE(models::swing_clock(clip, share, 100, 110, 101 + 25, hz));
    EXPECT_TRUE(models::swing_clock(clip, share, 100, 110, 101 + 24.9, hz));
    EXPECT_FALSE(models::swing_clock(clip, share, 100, 110, 106, 0));
}

TEST(ModelRules, SteadyDirection) {
    models::Steady s;
    const float speed = 2.0f;  // fast from 1 m/s
    EXPECT_FALSE(models::steady_direction(s, speed, false));
    s.heading_known = true;
    s.heading = {0, 1};
    EXPECT_EQ(models::steady_direction(s, speed, false), (sim::Vec2{0, 1}));  // slow: the heading
    s.velocity = {1.0f, 0};
    EXPECT_EQ(models::steady_direction(s, speed, false), (sim::Vec2{1, 0}));  // fast: the velocity
    s.aiming = true;
    s.aim = {-1, 0};
    EXPECT_EQ(models::steady_direction(s, speed, false), (sim::Vec2{1, 0}));  // fast and no target
    EXPECT_EQ(models::steady_direction(s, speed, true), (sim::Vec2{-1, 0}));  // the held aim
    s.velocity = {0.5f, 0};
    EXPECT_EQ(models::steady_direction(s, speed, false), (sim::Vec2{-1, 0}));

    // A lost target is faced for 0.5 s, then the heading again.
    models::Steady st;
    const models::Clock at0{0.0f, 0.02f, speed}, at4{0.4f, 0.02f, speed}, at6{0.6f, 0.02f, speed};
    st = models::steadied(st, {0, 0}, sim::Vec2{0, 3}, at0);
    st = models::steadied(st, {0, 0}, std::nullopt, at4);
    EXPECT_EQ(models::steady_direction(st, speed, false), (sim::Vec2{0, 3}));
    st = models::steadied(st, {0, 0}, std::nullopt, at6);
    EXPECT_NE(models::steady_direction(st, speed, false), (std::optional<sim::Vec2>{sim::Vec2{0, 3}}));

    // The facing is the yaw toward it in the view: +x is a quarter turn.
    client::view::ViewRotation rot;
    client::battle::scene::SceneUnit u;
    models::Steady right;
    right.velocity = {3, 0};
    const auto q = models::steady_facing(rot, u, right, speed);
    ASSERT_TRUE(q);
    EXPECT_NEAR(client::battle::units::yaw_of(*q), std::numbers::pi_v<float> / 2, 1e-5f);
    EXPECT_FALSE(models::steady_facing(rot, u, models::Steady{}, speed));
}

// Deaths are remembered for 10 s, and a dressed body of a unit that died
// lately lies down as a corpse when its unit leaves the scene.
class ModelDeaths : public ::testing::Test {
protected:
    engine::App app;
    engine::ManualSource clock;

    void SetUp() override {
        battle_test::battle_in_game(app);
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.update();
    }
    engine::World& w() { return app.world(); }
    float now() { return static_cast<float>(w().resource<engine::Time>().elapsed_secs()); }
    void died(std::uint32_t id) {
        sim::event::Event e;
        e.value = sim::event::Event::UnitDied{UnitId{id}, sim::ids::Owner::of_seat(1), std::nullopt, 0};
        client::net::GameEvent g;
        g.event = e;
        g.tick = 10;
        w().write_message(g);
    }
    void step(std::chrono::milliseconds ms) {
        clock.advance(ms);
        app.update();
    }
};

TEST_F(ModelDeaths, RememberedTenSecondsAndTheLatestWins) {
    died(5);
    step(std::chrono::milliseconds(20));
    const auto& fallen = w().resource<models::Fallen>();
    ASSERT_EQ(fallen.died.count(UnitId{5}), 1u);
    const float first = fallen.died.at(UnitId{5});
    step(std::chrono::seconds(4));
    died(5);
    step(std::chrono::milliseconds(20));
    EXPECT_GT(w().resource<models::Fallen>().died.at(UnitId{5}), first + 3.9f);
    step(std::chrono::seconds(9));
    EXPECT_EQ(w().resource<models::Fallen>().died.count(UnitId{5}), 1u);
    step(std::chrono::seconds(2));
    EXPECT_EQ(w().resource<models::Fallen>().died.count(UnitId{5}), 0u);
}

TEST_F(ModelDeaths, RetireLaysADressedBodyOfARecentDeathElseDespawns) {
    models::Fallen fallen;
    fallen.died[UnitId{1}] = 3.0f;
    const struct {
        const char* what;
        std::uint32_t unit;
        bool dressed;
        bool corpse;
    } cases[] = {
        {"died lately, dressed", 1, true, true},
        {"died lately, primitive", 1, false, false},
        {"left sight", 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Entity child = w().spawn();
        const engine::Entity body = w().spawn(client::battle::units::UnitBody{UnitId{c.unit}});
        w().set_parent(child, body);
        engine::CommandQueue queue;
        {
            engine::Commands commands(w(), queue);
            models::retire(commands, fallen, body, UnitId{c.unit}, c.dressed, 7.5f);
        }
        queue.apply(w());
        EXPECT_EQ(w().alive(body), c.corpse);
        EXPECT_EQ(w().alive(child), c.corpse);
        if (!c.corpse) continue;
        EXPECT_FALSE(w().contains<client::battle::units::UnitBody>(body));
        const auto* corpse = w().get<models::Corpse>(body);
        ASSERT_NE(corpse, nullptr);
        EXPECT_EQ(corpse->unit, UnitId{1});
        EXPECT_FLOAT_EQ(corpse->died_at, 7.5f);
        EXPECT_FALSE(corpse->sinking);
        EXPECT_FALSE(corpse->rest_height);
    }
}

}  // namespace

namespace {

TEST_F(ModelDeaths, TheNewest24CorpsesOfAColourLieAndTheRestSink) {
    const float start = now();
    std::vector<engine::Entity> red, blue;
    for (int i = 0; i < 30; ++i)
        red.push_back(w().spawn(models::Corpse{std::nullopt, std::nullopt, UnitId{std::uint32_t(i)}, start - 0.1f * i},
                                client::art::Dressed{"m", "red", 0}, engine::Transform::from_translation({0, 0.5f, 0})));
    // Another colour counts on its own.
    blue.push_back(w().spawn(models::Corpse{std::nullopt, std::nullopt, UnitId{99}, start - 5},
                             client::art::Dressed{"m", "blue", 0}, engine::Transform::from_translation({0, 0.5f, 0})));
    step(std::chrono::milliseconds(20));
    auto sinking = [&](engine::Entity e) { return w().get<models::Corpse>(e)->sinking.has_value(); };
    for (int i = 0; i < 30; ++i) EXPECT_EQ(sinking(red[i]), i >= 24) << i;
    EXPECT_FALSE(sinking(blue[0]));
    EXPECT_FLOAT_EQ(*w().get<models::Corpse>(red[0])->rest_height, 0.5f);

    // Half way, 0.8 m down; after 6 s gone with its children.
    const engine::Entity child = w().spawn();
    w().set_parent(child, red[29]);
    step(std::chrono::seconds(3));
    EXPECT_NEAR(w().get<engine::Transform>(red[29])->translation.y, 0.5f - 0.8f, 0.02f);
    EXPECT_FLOAT_EQ(w().get<engine::Transform>(red[0])->translation.y, 0.5f);
    step(std::chrono::seconds(3));
    EXPECT_FALSE(w().alive(red[29]));
    EXPECT_FALSE(w().alive(child));
    EXPECT_TRUE(w().alive(red[0]));
    // The newest lie until 60 s after their death.
    step(std::chrono::seconds(50));
    EXPECT_FALSE(sinking(red[0]));
    step(std::chrono::seconds(5));
    EXPECT_TRUE(sinking(red[0]));
    EXPECT_TRUE(sinking(blue[0]));
}

}  // namespace
