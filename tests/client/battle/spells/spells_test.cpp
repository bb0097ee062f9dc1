// Spell casts: the layer table and its effects, the reach and colour rules,
// what one cast plans (glow, delays, light, the storm's bolts), the
// emitter pools, the flash and the queue across matches.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "battle_helpers.h"
#include "client/battle/bolts/bolts.h"
#include "client/battle/spells/cast.h"
#include "client/battle/spells/layers.h"
#include "engine/state.h"
#include "render/particles/components.h"
#include "render/color.h"

namespace {

namespace spells = client::battle::spells;
namespace progression = data::model::progression;
using client::states::AppState;
using data::model::looks::SpellForm;
using data::model::looks::SpellLook;
using namespace battle_test;

// Game data with powers of known radius and looks.
data::model::GameData spell_data() {
    data::model::GameData d = game().world->data();
    // Each power gets a single area effect, so its radius alone decides the reach. The radii lie
    // on both sides of the limits 1.5 and 14.
    auto power = [&](const std::string& name, float radius) {
        progression::Power p;
        p.name = name;
        progression::AreaDamage a;
        a.radius_m = radius;
        p.effects = {a};
        d.powers[name] = p;
    };
    power("big", 30);
    power("small", 1);
    power("two", 2);
    power("storm6", 28);
    power("storm3", 3);
    // The shipped looks are dropped, so powers named outside this list have no look at all.
    d.looks.powers.clear();
    d.looks.powers["big"] = {SpellForm::Nova, "#ff8000", "#00ff00"};
    // The accent cannot be read as a colour on purpose; colour_of must answer with white for it.
    d.looks.powers["small"] = {SpellForm::Rain, "#ffffff", "not a colour"};
    d.looks.powers["two"] = {SpellForm::Nova, "#ff8000", "#00ff00"};
    d.looks.powers["storm6"] = {SpellForm::Storm, "#8080ff", "#ffffff"};
    d.looks.powers["storm3"] = {SpellForm::Storm, "#8080ff", "#ffffff"};
    return d;
}

TEST(SpellLayers, TwentyFiveLayersOfTenFormsAndTheirEffects) {
    std::size_t total = 0;
    for (SpellForm f : spells::all_forms) total += spells::layers(f).size();
    EXPECT_EQ(total, 25u);
    EXPECT_EQ(spells::layers(SpellForm::Nova).size(), 3u);
    EXPECT_EQ(spells::layers(SpellForm::Swirl).size(), 2u);

    const auto& nova0 = spells::layers(SpellForm::Nova)[0];
    const render::particles::Effect e = spells::effect(nova0);
    EXPECT_EQ(e.capacity, 512u);
    // The burst has to fit in the capacity of 512, or part of it would never appear.
    EXPECT_EQ(e.spawner.count, 176u);  // 110 x 1.6
    // Tint and reach are properties of the effect, so casts of different colour and size can share
    // one effect.
    EXPECT_EQ(e.property_index("tint") >= 0 && e.property_index("reach") >= 0, true);
    EXPECT_EQ(e.slots, (std::vector<std::string>{"dot", "shard"}));
    EXPECT_EQ(e.facing, render::particles::Facing::velocity);
    // Stretched along the velocity by 3, sizes x 2.2.
    EXPECT_NEAR(e.size.at(0).x, 3 * 0.4f * 2.2f, 1e-5);
    EXPECT_NEAR(e.size.at(0).y, 0.4f * 2.2f, 1e-5);
    EXPECT_NEAR(e.size.at(1).y, 0.08f * 2.2f, 1e-5);
    for (auto [t, a] : {std::pair{0.0f, 0.0f}, {0.1f, 1.0f}, {0.65f, 0.75f}, {1.0f, 0.0f}})
        EXPECT_NEAR(e.colour.at(t)[3], a, 1e-6);
    // A layer without stretch faces the camera at k = 1; the shards draw
    // their own image.
    const auto mist = spells::effect(spells::layers(SpellForm::Mist)[0]);
    EXPECT_EQ(mist.facing, render::particles::Facing::camera);
    EXPECT_NEAR(mist.size.at(0).x, 0.9f * 2.2f, 1e-5);
    EXPECT_EQ(mist.blend, render::particles::Blend::alpha);
    // The drawn slot is an index into the slots listed above: 1 is the shard image, 0 the dot.
    EXPECT_EQ(spells::effect(spells::layers(SpellForm::Shards)[0]).drawn_slot, 1u);
    EXPECT_EQ(spells::effect(spells::layers(SpellForm::Shards)[1]).drawn_slot, 0u);

    // A nova ring burst at reach 4 starts 0.48 m out, 0.3 m up, and flies out.
    render::particles::SpawnerState s;
    render::particles::Pool pool(3);
    render::particles::EffectProperties props;
    props.set("reach", 4.0f);
    // The restart arms the burst, and the step of 0.1 ms then releases it with almost no flight
    // time, so the positions checked below are the starting ones. The radius 0.48 is 0.12 of the
    // reach 4.
    s.restart();
    render::particles::step(e, {}, &props, s, pool, 1e-4f);
    ASSERT_EQ(pool.size(), 176u);
    for (const auto& p : pool.particles()) {
        EXPECT_NEAR(std::hypot(p.position.x, p.position.z), 0.48f, 0.02f);
        EXPECT_NEAR(p.position.y, 0.3f, 0.01f);
        // A positive product of horizontal velocity and position means the particle moves away
        // from the centre.
        EXPECT_GT(p.velocity.x * p.position.x + p.velocity.z * p.position.z, 0);
    }

    const render::Image sh = spells::shard();
    ASSERT_EQ(sh.width, 32u);
    // Takes column, then row, and reads the red byte. The points (16, 4) and (4, 16) are both 12
    // pixels from the middle, one above it and one to its left.
    auto v = [&](int c, int r) { return sh.levels[0][(std::size_t(r) * 32 + c) * 4]; };
    EXPECT_EQ(v(16, 16), 255);
    EXPECT_EQ(v(0, 0), 0);
    EXPECT_GT(v(16, 4), v(4, 16));  // taller than wide
}

TEST(SpellCasts, ReachGlowDelaysAndTheLight) {
    const auto d = spell_data();
    // Radius 30 is cut to 14 and radius 1 raised to 1.5. A unit's cast counts 0.7 of its radius,
    // so 2 becomes 1.4 and is raised as well; an unknown power gets the lower limit.
    EXPECT_FLOAT_EQ(spells::reach_of(d, "big", false), 14);
    EXPECT_FLOAT_EQ(spells::reach_of(d, "small", false), 1.5f);
    EXPECT_FLOAT_EQ(spells::reach_of(d, "two", true), 1.5f);
    EXPECT_FLOAT_EQ(spells::reach_of(d, "nobody knows", false), 1.5f);
    const auto white = spells::colour_of(d.looks.powers.at("small"), true);
    EXPECT_EQ(white, (data::model::looks::Colour{1, 1, 1}));

    client::view::ViewRotation turn;
    // The view is centred here and map y runs against view z, so the cast at (120, 100) lands at
    // (120 - 110, 110 - 100) = (10, 10).
    turn.centre = {110, 110};
    struct Case {
        std::optional<std::uint8_t> seat;
        bool by_unit;
        float glow;
    };
    // Glow depends on who casts: 3.0 when the seat matches the one passed to plan, 2.4 for another
    // seat's cast and 1.8 for this cast by a unit.
    for (const Case& c : {Case{0, false, 3.0f}, Case{2, false, 2.4f}, Case{1, true, 1.8f}}) {
        const auto p = spells::plan({"big", {120, 100}, c.seat, c.by_unit}, d, 0, turn, nullptr, 5.0f);
        ASSERT_TRUE(p);
        ASSERT_EQ(p->pending.size(), 3u);
        // Layer 0: additive main colour #ff8000 x brightness 1 x glow.
        EXPECT_NEAR(p->pending[0].colour[0], 1.0f * c.glow, 1e-4);
        // Hex colours are sRGB and the plan works in linear light: 0x80 is about 0.216 linear, so
        // the green is about 0.65 at glow 3, not 1.5.
        EXPECT_NEAR(p->pending[0].colour[1], render::srgb_to_linear(128 / 255.0f) * c.glow, 1e-4);
        // Layer 1: brightness 0.45 on the accent.
        EXPECT_NEAR(p->pending[1].colour[1], 0.45f * c.glow, 1e-4);
        // Layer 2 blends: its own colour, alpha 0.55, no glow.
        EXPECT_NEAR(p->pending[2].colour[1], 1.0f, 1e-4);
        EXPECT_FLOAT_EQ(p->pending[2].colour[3], 0.55f);
        const float reach = 14.0f;  // 30 x 0.7 = 21 is still past 14
        EXPECT_FLOAT_EQ(p->pending[0].reach, reach);
        EXPECT_EQ(p->pending[0].position, (std::array<float, 3>{10, 0, 10}));
        // At reach 14 the light carries 2.2 x 14 + 5 = 35.8 m.
        EXPECT_FLOAT_EQ(p->light.range, 2.2f * reach + 5);
        EXPECT_FALSE(p->light.shadows);
        EXPECT_EQ(p->light_at, (engine::Vec3{10, 2.2f, 10}));
        // At full reach the factor is 1.6, so a seat's cast peaks at 720000 and a unit's at
        // 324000.
        EXPECT_FLOAT_EQ(p->flash.peak, (c.by_unit ? 202500.0f : 450000.0f) * (reach / 14 + 0.6f));
        EXPECT_TRUE(p->bolts.empty());
    }
    // The rain's later layers wait 0.55 and 0.6 s.
    const auto rain = spells::plan({"small", {110, 110}, 0, false}, d, 0, turn, nullptr, 2.0f);
    ASSERT_TRUE(rain);
    // Release times are absolute: the layer's delay is added to the time passed to plan, here 2 s.
    EXPECT_FLOAT_EQ(rain->pending[0].release_at_s, 2.0f);
    EXPECT_FLOAT_EQ(rain->pending[1].release_at_s, 2.55f);
    EXPECT_FLOAT_EQ(rain->pending[2].release_at_s, 2.6f);
    // A power without a look shows nothing.
    EXPECT_FALSE(spells::plan({"nobody knows", {1, 1}, 0, false}, d, 0, turn, nullptr, 0));

    // The storm: 6 bolts at reach 14, 2 at reach 3, 0.12 s apart, seeds in turn.
    const auto six = spells::plan({"storm6", {100, 50}, 0, false}, d, 0, turn, nullptr, 1.0f);
    const auto two = spells::plan({"storm3", {100, 50}, 1, true}, d, 0, turn, nullptr, 1.0f);
    ASSERT_TRUE(six && two);
    ASSERT_EQ(six->bolts.size(), 6u);
    ASSERT_EQ(two->bolts.size(), 2u);  // 3 x 0.7 = 2.1: clamped up to 2
    // The seed comes from the map position, 13100 + 850 = 13950, so the bolts get 13950 to 13955
    // and the same cast can be planned again with the same shapes.
    const std::uint32_t seed = 100 * 131 + 50 * 17;
    for (std::uint32_t j = 0; j < 6; ++j) {
        const auto& b = six->bolts[j];
        EXPECT_EQ(b.seed, seed + j);
        EXPECT_FLOAT_EQ(b.start_s, 1.0f + 0.12f * j);
        EXPECT_FLOAT_EQ(b.brightness, 1.0f);
        EXPECT_FLOAT_EQ(b.from[1], 16.0f);
        EXPECT_FLOAT_EQ(b.to[1], 0.4f);
        // The map point (100, 50) is (-10, 60) in the view. Bolts come down at most 0.85 of the
        // reach from it, 11.9 m at reach 14.
        EXPECT_LE(std::hypot(b.to[0] + 10, b.to[2] - 60), 14 * 0.85f + 1e-3);
    }
    EXPECT_FLOAT_EQ(two->bolts[1].brightness, 0.6f);
    // A point off the map's negative side seeds 0.
    const auto off = spells::plan({"storm6", {-50, 2}, 0, false}, d, 0, turn, nullptr, 1.0f);
    // Here the sum is -50 x 131 + 2 x 17 = -6516. Converting a negative float to an unsigned
    // integer is undefined in C++, so the seed is held at 0.
    EXPECT_EQ(off->bolts[0].seed, 0u);
}

TEST(SpellCasts, TheFlashPeaksAtSixHundredthsAndIsGoneAfterNineTenths) {
    EXPECT_FLOAT_EQ(*spells::flash(0, 100), 0);
    // The rise is linear, so half of the 0.06 s gives half of the peak.
    EXPECT_FLOAT_EQ(*spells::flash(0.03f, 100), 50);
    EXPECT_FLOAT_EQ(*spells::flash(0.06f, 100), 100);
    EXPECT_LT(*spells::flash(0.5f, 100), 100);
    EXPECT_NEAR(*spells::flash(0.9f, 100), 0, 1e-3);
    // Past its end the flash returns no value instead of 0, which lets a caller tell a finished
    // flash from one that is just starting.
    EXPECT_FALSE(spells::flash(0.91f, 100));
}

TEST(SpellCasts, FiveCastsTakeEmittersZeroToThreeThenZeroAndAMatchForgetsPending) {
    spells::SpellQueue q;
    for (int i = 0; i < 5; ++i) q.pending.push_back({SpellForm::Nova, 0, {}, 1.0f, {}, 1});
    // This one is due at 9 s and must stay in the queue; the five before it are due exactly at the
    // time asked for, so the limit itself counts as due.
    q.pending.push_back({SpellForm::Nova, 0, {}, 9.0f, {}, 1});
    const auto out = spells::due(q, 1.0f);
    ASSERT_EQ(out.size(), 5u);
    const std::uint64_t slots[] = {0, 1, 2, 3, 0};
    // The turn goes up with every cast of the same layer, and its remainder by 4 picks the
    // emitter. The fifth cast therefore takes emitter 0 again.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(out[i].turn % 4, slots[i]);
    EXPECT_EQ(q.pending.size(), 1u);

    // In the battle app: 100 emitters; a cast at the first frame of a match
    // left pending reaches nobody in the next one.
    engine::App app;
    battle_in_game(app);
    auto& w = app.world();
    std::size_t pooled = 0;
    for (auto [e] : w.query<const spells::SpellEmitter>()) {
        (void)e;
        ++pooled;
    }
    // Four emitters for each of the 25 layers.
    EXPECT_EQ(pooled, 100u);
    // Due so far ahead that no frame here could release it; only the change of match can empty the
    // queue.
    w.resource_mut<spells::SpellQueue>()->pending.push_back({SpellForm::Nova, 0, {}, 1e9f, {}, 1});
    enter(app, AppState::Menu);
    enter(app, AppState::InGame);
    EXPECT_TRUE(w.resource<spells::SpellQueue>().pending.empty());
}

TEST(SpellCasts, AShippedPowerCastFlashesAndBurstsInTheMatchAndTheLightGoes) {
    engine::App app;
    battle_in_game(app);
    auto& w = app.world();
    // Shared between the test and the clock's closure, so moving the value here moves the app's
    // time, and it stays alive as long as either holds it.
    auto now = std::make_shared<std::chrono::nanoseconds>(0);
    w.resource_mut<engine::Time>()->set_source([now] { return *now; });
    const auto& looks = game().world->data().looks.powers;
    ASSERT_FALSE(looks.empty());
    const std::string power = looks.begin()->first;
    sim::event::Event::PowerCast cast;
    cast.seat = 0;
    cast.power = power;
    cast.at = {110, 110};
    w.resource_mut<engine::Messages<client::net::GameEvent>>()->write({sim::event::Event{cast}, 1});
    auto lights = [&] {
        std::size_t n = 0;
        for (auto [l] : w.query<const spells::CastLight>()) (void)l, ++n;
        return n;
    };
    // Bursts come from restarting pooled emitters, so the sum of their restarts shows that a cast
    // reached the pool.
    auto restarted = [&] {
        std::uint64_t n = 0;
        for (auto [e, s] : w.query<const spells::SpellEmitter, const render::particles::SpawnerState>()) (void)e, n += s.restarts_;
        return n;
    };
    *now += std::chrono::milliseconds(16);
    app.update();
    EXPECT_EQ(lights(), 1u);
    // Further frames give the released layers time to reach their emitters before the restarts are
    // counted.
    for (int i = 0; i < 3; ++i) {
        *now += std::chrono::milliseconds(16);
        app.update();
    }
    EXPECT_GT(restarted(), 0u);
    *now += std::chrono::milliseconds(1000);
    // More than 1 s after the cast the flash, 0.9 s long, is over. The second update runs at the
    // same time and leaves one more frame for the light's removal to show.
    app.update();
    app.update();
    EXPECT_EQ(lights(), 0u);
}

}  // namespace

TEST(SpellCasts, AStormStrikesItsBoltsInTurnEachWithItsOwnSeed) {
    engine::App app;
    battle_in_game(app);
    auto& w = app.world();
    // Starting at 2 s instead of 0 shows up a bolt whose birth is counted from the cast and not
    // from the app's start.
    auto now = std::make_shared<std::chrono::nanoseconds>(std::chrono::seconds(2));
    w.resource_mut<engine::Time>()->set_source([now] { return *now; });
    // This update brings the elapsed time up to the new clock. The clock then stands still, so the
    // plan made below and the cast handled in the next update use the same time, and the births
    // can be compared exactly.
    app.update();
    const auto& data = game().world->data();
    std::string storm;
    // Keeps the first storm found, so the test does not depend on any one shipped power's name.
    for (const auto& [name, look] : data.looks.powers)
        if (look.form == SpellForm::Storm && storm.empty()) storm = name;
    ASSERT_FALSE(storm.empty());
    sim::event::Event::PowerCast cast;
    cast.seat = 1;
    cast.power = storm;
    cast.at = {100, 60};
    const auto& turn = w.resource<client::view::ViewRotation>();
    const auto want = spells::plan({storm, cast.at, 1, false}, data, 0, turn, nullptr,
                                   static_cast<float>(w.resource<engine::Time>().elapsed_secs()));
    // Two bolts at least, because the spacing check at the end reads the second one.
    ASSERT_TRUE(want && want->bolts.size() >= 2);
    w.resource_mut<engine::Messages<client::net::GameEvent>>()->write({sim::event::Event{cast}, 1});
    app.update();
    std::vector<client::battle::bolts::Bolt> got;
    for (auto [b] : w.query<const client::battle::bolts::Bolt>()) got.push_back(b);
    ASSERT_EQ(got.size(), want->bolts.size());
    // Sorted by birth so that the order of the query does not matter; each bolt then lines up with
    // its planned one.
    std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.born < b.born; });
    for (std::size_t j = 0; j < got.size(); ++j) {
        EXPECT_EQ(got[j].seed, want->bolts[j].seed);
        EXPECT_EQ(got[j].born, want->bolts[j].start_s);
        EXPECT_EQ(got[j].brightness, 1.0f);  // a seat's cast
        // Bolts fall from 16 m to 0.4 m, a drop of 15.6 m.
        EXPECT_NEAR(got[j].from.y - got[j].to.y, 15.6f, 1e-4f);
    }
    EXPECT_NEAR(got[1].born - got[0].born, 0.12f, 1e-5f);
}
