// The island's effects: teleport globes and the camera follow, hold fields,
// the level wards and the view-switch curtain.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/island/curtain.h"
#include "client/island/field/field.h"
#include "client/island/layout.h"
#include "client/island/plugin.h"
#include "client/island/shroud/pattern.h"
#include "client/island/shroud/shroud.h"
#include "client/island/teleport/teleport.h"
#include "client/states/app_state.h"
#include "data/model/game_data.h"
#include "engine/state.h"

namespace {

namespace island = client::island;
namespace teleport = client::island::teleport;
namespace field = client::island::field;
namespace shroud = client::island::shroud;
namespace curtain = client::island::curtain;
namespace camera = client::battle::camera;
namespace isl = sim::map::island;
using engine::Vec3;
using State = sim::state::AvatarState;
using battle_test::game;
using client::states::AppState;

double rate() { return game().world->tick_rate(); }
float teleport_s() { return game().world->data().map.island.teleport_s; }

isl::Spot centre(std::uint32_t level) { return isl::Spot{isl::Spot::Centre{level}}; }

// A player changing level from II to IV, at `fraction` of the teleport at
// play head 1000.
protocol::frame::PlayerView teleporting(std::uint8_t seat, float fraction) {
    // The fraction is turned into an arrival tick, with the play head taken as 1000. If a teleport
    // lasted 40 ticks, a fraction of 0.9 would leave 4 of them and give tick 1004. Rounding
    // matters because 1.0 - 0.9 is not exact in binary and truncation could lose a tick.
    protocol::frame::PlayerView p;
    p.seat = seat;
    const auto arrives = static_cast<std::uint64_t>(std::llround(1000 + (1.0 - fraction) * teleport_s() * rate()));
    p.avatar = State{State::Walking{centre(2), centre(4), arrives, std::nullopt}};
    return p;
}

struct IslandApp {
    engine::App app;
    engine::ManualSource clock;
    explicit IslandApp(std::uint8_t seat = 0) {
        battle_test::battle_app(app, seat);
        // The manual source goes in before the plugin and the first update, so that the island's
        // systems see only the time given through frame().
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.add_plugin(island::IslandPlugin{});
        app.update();
        battle_test::enter(app, AppState::InGame);
    }
    // Writes the scene directly, as if a frame had come from the match. Nothing reacts until
    // frame() runs the systems. The time serves both as the frame's tick, cut to a whole number,
    // and as the play head.
    void show(std::vector<protocol::frame::PlayerView> players, double time = 1000, std::uint32_t level = 1) {
        auto& scene = app.world().resource_mut<client::battle::scene::Scene>().get();
        protocol::frame::Frame f = battle_test::frame(static_cast<std::uint64_t>(time), {});
        f.phase.value = sim::state::Phase::Battle{};
        f.own.level = level;
        f.players = std::move(players);
        scene.frame = f;
        scene.time = time;
    }
    // Moves the engine's clock only. The play head stays where show() put it, so a teleport can be
    // held at one fraction while animations run on.
    void frame(int ms = 16) {
        clock.advance(std::chrono::milliseconds(ms));
        app.update();
    }
    // Returns the first camera found, which is enough while there is one; the curtain test adds a
    // second.
    camera::RtsCamera& cam() {
        for (auto [c] : app.world().query<camera::RtsCamera>()) return c.get();
        throw std::runtime_error("no camera");
    }
    template <class T>
    std::size_t count() {
        return app.world().query<const T>().count();
    }
};

TEST(TeleportGlobes, TheEnvelopeSwellsInAndShrinksAway) {
    // Full size is 1.9. The rows at 0.1 and 0.94 both give 40 % of it, so the globe shrinks faster
    // than it swells, and at either end 1 % remains instead of a scale of 0.
    struct Case { float f, scale; };
    for (const Case c : {Case{0.1f, 0.76f}, Case{0.5f, 1.9f}, Case{0.94f, 0.76f}, Case{1.0f, 0.019f}, Case{0, 0.019f}})
        EXPECT_NEAR(teleport::globe_scale(c.f), c.scale, 1e-4f) << c.f;
    // Every ring leans 1.1 rad from the vertical whatever its turn and spin.
    for (std::uint64_t i = 0; i < 4; ++i)
        for (float t : {0.0f, 0.7f, 3.1f}) {
            const Vec3 axis = teleport::ring_rotation(i, t).rotate({0, 1, 0});
            // The angle to the vertical is the arc cosine of the turned axis's y. The clamp keeps
            // a rounding error just beyond 1 from turning it into NaN.
            EXPECT_NEAR(std::acos(std::clamp(axis.y, -1.0f, 1.0f)), 1.1f, 1e-4f) << i << " " << t;
        }
}

TEST(TeleportGlobes, FourTeleportsGiveFourGlobesAndEndedOnesGo) {
    IslandApp a;
    // The scenery spawned no avatars (the match has no seats): give three
    // seats avatar entities and leave seat 3 without one.
    for (std::uint8_t s = 0; s < 3; ++s)
        a.app.world().spawn(island::Avatar{s}, engine::Transform::from_translation({0, 0, 1500}));
    a.show({teleporting(0, 0.5f), teleporting(1, 0.5f), teleporting(2, 0.5f), teleporting(3, 0.5f)});
    a.frame();
    a.frame();
    // Three avatars with five entities each: one core and four rings. Seat 3 teleports too, but
    // has no avatar to hang a globe on.
    EXPECT_EQ(a.count<teleport::Globe>(), 15u);
    std::size_t rings = 0;
    for (auto [g, tf] : a.app.world().query<const teleport::Globe, const engine::Transform>()) {
        if (g.ring) {
            ++rings;
            EXPECT_NEAR(tf.scale.x, 1.9f, 1e-4f);
        } else {
            // The core is 8 % smaller than the rings, 1.748 against 1.9, so it stays inside them.
            EXPECT_NEAR(tf.scale.x, 0.92f * 1.9f, 1e-4f);
        }
        // Over the avatar, which waits at the teleport's start.
        for (auto [av, at] : a.app.world().query<const island::Avatar, const engine::Transform>())
            if (av.seat == g.seat) { EXPECT_NEAR(tf.translation.y, at.translation.y + 1.6f, 1e-4f); }
    }
    EXPECT_EQ(rings, 12u);
    // A fourth avatar gets its globe in the next frame; one frame after the
    // teleports end every globe is gone.
    a.app.world().spawn(island::Avatar{3}, engine::Transform::from_translation({0, 0, 1500}));
    a.frame();
    a.frame();
    EXPECT_EQ(a.count<teleport::Globe>(), 20u);
    // Seat 0 is still reported as walking, but its arrival tick now lies far behind the play head,
    // while the other three seats are gone from the frame. Both ways of ending must remove the
    // globes.
    a.show({teleporting(0, 0.5f)}, 1000 + 10 * teleport_s() * rate());
    a.frame();
    EXPECT_EQ(a.count<teleport::Globe>(), 0u);
}

TEST(TeleportFollow, TheCameraGoesAheadOnceLateInTheOwnTeleport) {
    IslandApp a;
    a.cam().on_island = true;
    a.cam().focus = {1, 2, 3};
    // The expected focus comes from the same layout function that knows the avatar's journey, so
    // the test holds for any island distances in the data.
    const Vec3 end = island::layout::avatar_journey(game(), {teleporting(0, 0.9f).avatar, {}}, 0, 1000).teleport->end;
    // Seen first at 0.9: the camera moves once, then is left alone.
    a.show({teleporting(0, 0.9f)});
    a.frame();
    EXPECT_NEAR(a.cam().focus.z, end.z, 1e-3f);
    // The focus is set back to a place no follow would choose, so a second move would show in z.
    a.cam().focus = {1, 2, 3};
    // At the same play head a fraction of 0.95 means a slightly earlier arrival tick than 0.9. It
    // must still count as the same teleport, or the camera would jump again.
    a.show({teleporting(0, 0.95f)});
    a.frame();
    EXPECT_EQ(a.cam().focus.z, 3.0f);
    // Seen only after its end: no move.
    IslandApp late;
    late.cam().on_island = true;
    late.cam().focus = {1, 2, 3};
    // The teleport would arrive half its length after tick 1000, but the play head is already ten
    // lengths on when it is first seen.
    late.show({teleporting(0, 0.5f)}, 1000 + 10 * teleport_s() * rate());
    late.frame();
    EXPECT_EQ(late.cam().focus.z, 3.0f);
    // On the battlefield the flag arms but the camera stays, even once the
    // view switches to the island within the same teleport.
    IslandApp battle;
    battle.cam().on_island = false;
    battle.cam().focus = {1, 2, 3};
    battle.show({teleporting(0, 0.9f)});
    battle.frame();
    EXPECT_EQ(battle.cam().focus.z, 3.0f);
    battle.cam().on_island = true;
    battle.cam().focus = {1, 2, 3};
    battle.show({teleporting(0, 0.95f)});
    battle.frame();
    EXPECT_EQ(battle.cam().focus.z, 3.0f);
}

protocol::frame::PlayerView held(std::uint8_t seat, std::uint32_t level, std::uint64_t until) {
    protocol::frame::PlayerView p;
    p.seat = seat;
    p.avatar = State{State::Held{level, until}};
    return p;
}

TEST(HoldFields, HoldsCountUntilTheirEndAndOneFieldServesALevel) {
    client::battle::scene::Scene scene;
    protocol::frame::Frame f = battle_test::frame(100, {});
    f.players = {held(0, 1, 160), held(1, 1, 200), held(2, 2, 100), held(3, 3, 90)};
    scene.frame = f;
    scene.time = 100;
    const auto holds = field::holds(scene, 20);
    // Level 1 alone remains: the hold of level 2 ends exactly at the play head and that of level 3
    // before it. Of the two on level 1 the later end counts: (200 - 100) / 20 = 5 s.
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_DOUBLE_EQ(holds.at(1), 5.0);
    EXPECT_TRUE(field::holds(client::battle::scene::Scene{}, 20).empty());
    struct Case { float s; bool held; float dt, want; };
    // Strength grows by 2.5 a second and fades by 1.6: 0.2 s adds 0.5, and 0.3125 s takes 0.5
    // away. The last row would reach 0.1 - 0.8 = -0.7 and stops at 0.
    for (const Case c : {Case{0, true, 0.2f, 0.5f}, Case{0.5f, true, 0.2f, 1.0f}, Case{1, false, 0.3125f, 0.5f},
                         Case{0.1f, false, 0.5f, 0.0f}})
        EXPECT_NEAR(field::next_strength(c.s, c.held, c.dt), c.want, 1e-6f);
    EXPECT_NEAR(field::base_of(game(), 1).y, 0.5f, 1e-6f);
    EXPECT_NEAR(field::base_of(game(), 1).z, 1500.0f, 1e-3f);
}

TEST(HoldFields, AFieldGrowsFadesAndGoesAndComesBackWhileFading) {
    IslandApp a;
    const std::uint64_t until = 1000 + static_cast<std::uint64_t>(60 * rate());
    a.show({held(0, 1, until), held(1, 1, until)});
    a.frame();
    ASSERT_EQ(a.count<field::Field>(), 1u);
    // Full strength needs 1 / 2.5 = 0.4 s, so after 0.6 s it rests at its upper limit and can be
    // compared exactly.
    for (int i = 0; i < 30; ++i) a.frame(20);  // 0.6 s
    for (auto [f] : a.app.world().query<const field::Field>()) EXPECT_EQ(f.strength, 1.0f);
    // Ended: it fades, and a hold again grows the same field.
    a.show({held(0, 1, 900)});
    // About 0.2 s of fading takes off some 0.32, so the field is weaker but still there when the
    // hold returns. Waiting beyond 0.625 s would let it vanish and test a new field instead.
    for (int i = 0; i < 10; ++i) a.frame(20);
    a.show({held(0, 1, until)});
    a.frame(20);
    ASSERT_EQ(a.count<field::Field>(), 1u);
    a.show({});
    // From about 0.73 the fade takes just under half a second; 40 frames of 20 ms give 0.8 s, and
    // the loop stops as soon as the field is gone.
    for (int i = 0; i < 40 && a.count<field::Field>() > 0; ++i) a.frame(20);
    EXPECT_EQ(a.count<field::Field>(), 0u);
}

TEST(LevelWards, SixShellsOverLevelsTwoToFourEachLevelByItsOwnNumber) {
    IslandApp a;
    std::map<std::uint32_t, int> shells;
    for (auto [s, tf] : a.app.world().query<const shroud::Shroud, const engine::Transform>()) {
        ++shells[s.level];
        EXPECT_EQ(tf.translation, shroud::dome_centre(game(), s.level));
        EXPECT_NEAR(tf.scale.y, 0.45f * tf.scale.x, 1e-4f);
    }
    const auto& levels = game().world->data().levels;
    std::size_t above = 0;
    // The expected number comes from the game data: every level from 2 up has a ward, level 1 has
    // none.
    for (const auto& [key, level] : levels) above += key >= 2 ? 1 : 0;
    EXPECT_EQ(shells.size(), above);
    for (const auto& [level, n] : shells) EXPECT_EQ(n, 2) << level;
    // Level 5 of a gap sits four steps out.
    const auto& r = game().world->data().map.island;
    const Vec3 c5 = shroud::dome_centre(game(), 5);
    EXPECT_NEAR(c5.y, 12.5f, 1e-5f);
    // Level 1 lies at z = 1500, and each further level one step nearer to 0. Level 5 is four steps
    // away by its number, whether or not the levels between exist.
    EXPECT_NEAR(c5.z, 1500 - 4 * (2 * (r.island_distance_m + r.island_radius_m) + 6), 1e-3f);
    const auto two = shroud::shells(game(), 2);
    EXPECT_EQ(two[0].extension.look.state[1], 1.0f);
    EXPECT_EQ(two[1].extension.look.state[1], 0.0f);
    // Shell 0 is the inner one, 1.5 % smaller than shell 1, so the two surfaces do not coincide.
    EXPECT_NEAR(two[0].extension.look.centre[3], 0.985f * two[1].extension.look.centre[3], 1e-5f);
    EXPECT_EQ(two[1].base.depth_bias, 1.0f);
}

TEST(LevelWards, AJumpFromOneToThreeLiftsTwoWardsTogether) {
    IslandApp a;
    a.show({}, 1000, 3);
    a.frame();
    // Three seconds in steps of 100 ms let the dissolve run out before visibility is read.
    for (int i = 0; i < 30; ++i) a.frame(100);
    std::map<std::uint32_t, int> hidden;
    for (auto [s, v] : a.app.world().query<const shroud::Shroud, const render::Visibility>())
        if (v == render::Visibility::hidden) ++hidden[s.level];
    EXPECT_EQ(hidden[2], 2);
    EXPECT_EQ(hidden[3], 2);
    // A level with no hidden shell has no entry in the map; the index operator then adds one with
    // 0, which is the value wanted here.
    EXPECT_EQ(hidden[4], 0);
}

TEST(LevelWards, TheDissolveBoundsThroughTheShadersPort) {
    // fbm stays below 0.9375 and at or above 0.
    float low = 1, high = 0;
    for (int i = 0; i < 4000; ++i) {
        // The samples form a grid of 71 columns, with x from -9 to 16.9 and y from -7 to about
        // 22.7, so negative coordinates are covered as well.
        const shroud::V2 p{static_cast<float>(i % 71) * 0.37f - 9.0f, static_cast<float>(i / 71) * 0.53f - 7.0f};
        const float g = shroud::fbm(p);
        low = std::min(low, g);
        high = std::max(high, g);
        EXPECT_FALSE(shroud::dissolve(0, g).discarded);
        EXPECT_TRUE(shroud::dissolve(1, g).discarded);
        EXPECT_EQ(shroud::dissolve(0.0009f, g).burn, 0.0f);
    }
    EXPECT_GE(low, 0.0f);
    EXPECT_LT(high, 0.9375f);
    // The second argument lies 0.01 above 1.15 · 0.001 - 0.05 = -0.04885. The same line gives
    // -0.05 at progress 0, below the noise's least value, and 1.10 at progress 1, above its bound
    // of 0.9375: that is why nothing goes at the start and everything is gone at the end.
    EXPECT_GT(shroud::dissolve(0.001f, 1.15f * 0.001f - 0.05f + 0.01f).burn, 0.0f);
    EXPECT_FLOAT_EQ(shroud::face_strength(1.0f, false), 0.45f * shroud::face_strength(1.0f, true));
    // A hexagon's centre is far from its border, a border point on it.
    EXPECT_NEAR(shroud::hex_edge({0, 0}).edge, 0.5f, 1e-5f);
    // Neighbouring hexagons are one unit apart along x, so their common border lies half a unit
    // from the centre.
    EXPECT_NEAR(shroud::hex_edge({0.5f, 0}).edge, 0.0f, 1e-5f);
    EXPECT_EQ(shroud::rune({3, 4}, {0.5f, 0.5f}), 1.0f);  // the bar always stands
    EXPECT_EQ(shroud::rune({3, 4}, {0.02f, 0.98f}), 0.0f);
}

// 64-bit FNV-1a: each byte is mixed in by XOR before the multiplication, and unsigned overflow
// wraps by definition, so the result is the same on every platform.
std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const std::uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

TEST(IslandCurtain, TheMistIsPaleDenseAndTheSameOnEveryRun) {
    const render::Image mist = curtain::mist();
    ASSERT_EQ(mist.levels.size(), 1u);
    ASSERT_EQ(mist.levels[0].size(), 192u * 192u * 4u);
    EXPECT_EQ(mist.encoding, render::Encoding::srgb);
    std::uint8_t least_alpha = 255, least_blue = 255;
    // Four bytes make a pixel; offset 3 is alpha and offset 2 is blue.
    for (std::size_t i = 0; i < mist.levels[0].size(); i += 4) {
        least_alpha = std::min(least_alpha, mist.levels[0][i + 3]);
        least_blue = std::min(least_blue, mist.levels[0][i + 2]);
    }
    EXPECT_GE(least_alpha, 140);
    EXPECT_GE(least_blue, 229);
    EXPECT_EQ(fnv1a(mist.levels[0]), fnv1a(curtain::mist().levels[0]));
    // Pins the exact pixels, not just their bounds. A deliberate change to the mist needs a new
    // constant, which the failure message prints in hexadecimal.
    EXPECT_EQ(fnv1a(mist.levels[0]), 0x2d147a202a852db5ull) << std::hex << fnv1a(mist.levels[0]);
}

struct Shown {
    float alpha, scale;
};
Shown curtain_of(IslandApp& a) {
    for (auto [c, image, tf] : a.app.world().query<const curtain::Curtain, const ui::ImageNode, const ui::UiTransform>())
        return {image.color.a, tf.scale.x};
    throw std::runtime_error("no curtain");
}

TEST(IslandCurtain, AFlipVeilsTheViewAndAFlipBackRestartsIt) {
    IslandApp a;
    a.cam().on_island = true;
    a.frame();
    // The first frame only records the flag.
    EXPECT_EQ(curtain_of(a).alpha, 0.0f);
    a.cam().on_island = false;
    a.frame();
    // The flip's own frame shows the veil at its start, 0.95 and unscaled; the 16 ms of that frame
    // are not yet counted against it.
    EXPECT_NEAR(curtain_of(a).alpha, 0.95f, 1e-3f);
    EXPECT_NEAR(curtain_of(a).scale, 1.0f, 1e-3f);
    a.frame(350);
    const float half = curtain_of(a).alpha;
    EXPECT_LT(half, 0.3f);
    a.cam().on_island = true;
    // The veil had sunk below 0.3 and was still running, so a return to 0.95 proves that the
    // second flip restarts it rather than being ignored until the first has ended.
    a.frame();
    EXPECT_NEAR(curtain_of(a).alpha, 0.95f, 1e-3f);
    a.frame(800);
    EXPECT_EQ(curtain_of(a).alpha, 0.0f);
    EXPECT_NEAR(curtain_of(a).scale, 1.6f, 1e-5f);
    // Two cameras: nothing changes.
    a.app.world().spawn(camera::RtsCamera{});
    // With one camera this flip would bring the veil back to 0.95, as above; with two there is no
    // single view to follow.
    a.cam().on_island = false;
    a.frame();
    EXPECT_EQ(curtain_of(a).alpha, 0.0f);
}

}  // namespace
