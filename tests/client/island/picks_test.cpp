// The island's picks and hover: the screen-space hit test, the targets, the
// ground under the mouse ray and what a click sends.
#include "client/island/picks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "battle_helpers.h"
#include "client/island/layout.h"
#include "client/island/plugin.h"
#include "client/states/app_state.h"
#include "data/model/game_data.h"
#include "engine/state.h"

namespace {

namespace island = client::island;
namespace camera = client::battle::camera;
using engine::Vec3;
using State = sim::state::AvatarState;
using Command = sim::command::Command;
using battle_test::game;
using Kind = island::Target::Kind;

// Size in pixels of the viewport that eye_at gives its cameras. The middle below is half of it,
// which is where a camera's focus point appears, so aiming the camera at something also puts the
// cursor on it.
constexpr std::pair<float, float> screen{1280, 720};
constexpr std::pair<float, float> middle{640, 360};

// The island camera over a focus point.
island::Eye eye_at(Vec3 focus, float distance, float pitch = camera::island_pitch) {
    // The camera rig is used just to work out the eye's transform from focus, distance and pitch.
    // No app or steering takes part.
    camera::RtsCamera rts;
    rts.focus = focus;
    rts.distance = distance;
    rts.pitch = pitch;
    rts.fov = camera::island_fov;
    island::Eye e;
    // Uses the same field of view as the rig above, so the projection and the eye's place belong
    // to one camera.
    e.camera.projection = render::Perspective{camera::island_fov, 0.1f, 2000};
    e.at = engine::GlobalTransform::from(rts.transform());
    e.viewport = screen;
    return e;
}

// A vertical axis 2.7 m high. With its foot at 0.3 m it ends at 3.0 m, the same span that
// targets() gives a real pedestal.
island::Target post(Vec3 a, float radius = 1.0f) { return {a, a + Vec3{0, 2.7f, 0}, radius, Kind::Pedestal, 0, 1, 0}; }

// Here miss() returns whether the cursor hits and how many pixels it is from the target's axis.
// Seen from afar, the reach on each side has a lower limit that replaces the projected radius.
TEST(IslandPicks, EveryTargetIsAtLeastTwentyFourPixelsWide) {
    const Vec3 at{0, 0.3f, 1500};
    // So far off that the pedestal's own radius is about 5 px.
    const island::Eye far = eye_at(at, 198);
    const auto [on, g0] = island::miss(far, middle, post(at));
    ASSERT_TRUE(on);
    // The camera looks at the foot of the axis, so the middle of the screen lies on it and the gap
    // is about 0.
    EXPECT_NEAR(g0, 0, 0.5f);
    struct Case { float dx; bool hit; };
    // The axis is upright on the screen, so moving the cursor sideways by dx makes the gap dx.
    // 23.5 px is still inside the reach and 30 px is outside, though the drawn radius is far
    // smaller than either.
    for (const Case c : {Case{20, true}, Case{23.5f, true}, Case{30, false}}) {
        const auto [hit, g] = island::miss(far, {middle.first + c.dx, middle.second}, post(at));
        EXPECT_EQ(hit, c.hit) << c.dx;
        EXPECT_NEAR(g, c.dx, 0.5f) << c.dx;
    }
    // Close up, the pedestal's own width counts.
    EXPECT_TRUE(island::miss(eye_at(at, 12), {middle.first + 30, middle.second}, post(at)).first);
    // Behind the camera nothing is hit.
    EXPECT_FALSE(island::miss(eye_at(at, 12), middle, post(at + Vec3{0, 0, 60})).first);
}

TEST(IslandPicks, TheNearestAxisWinsAndTiesKeepTheEarlierTarget) {
    const Vec3 at{0, 0.3f, 1500};
    const island::Eye e = eye_at(at, 40);
    // Two pedestals mirrored about the focus, 0.4 m to either side, so the middle of the screen is
    // equally far from both axes.
    auto left = post(at - Vec3{0.4f, 0, 0}), right = post(at + Vec3{0.4f, 0, 0});
    right.pedestal = 1;
    const auto a = island::miss(e, middle, left), b = island::miss(e, middle, right);
    ASSERT_TRUE(a.first && b.first);
    EXPECT_NEAR(a.second, b.second, 0.01f);
    // With equal gaps the order of the list decides. Swapping the two targets swaps the winner, so
    // a later target has to be strictly nearer to take over.
    EXPECT_EQ(island::choose(e, middle, {left, right})->pedestal, 0u);
    EXPECT_EQ(island::choose(e, middle, {right, left})->pedestal, 1u);
    // Three pixels to the right break the tie, and the right pedestal wins although it comes
    // second in the list.
    EXPECT_EQ(island::choose(e, {middle.first + 3, middle.second}, {left, right})->pedestal, 1u);
    EXPECT_FALSE(island::choose(e, {10, 10}, {left, right}));
}

// The list has a fixed order that the indices below rely on: the two shops first, then the own
// avatar if its place is given. Pedestals are added for levels up to the own one.
TEST(IslandPicks, TargetsOfferTheShopsEverywhereAndPedestalsUpToTheOwnLevel) {
    const auto& data = game().world->data();
    const auto one = island::targets(game(), 1, std::nullopt);
    const auto all = island::targets(game(), 4, Vec3{1, 2, 3});
    // Keeps the indexing of the first two entries within bounds for the list without an avatar.
    ASSERT_GE(one.size(), 2u);
    for (const auto& list : {one, all})
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(list[s].kind, Kind::Shop);
            EXPECT_EQ(list[s].shop, s);
            EXPECT_EQ(list[s].a.y, 0.0f);
            EXPECT_EQ(list[s].b.y, 3.0f);
            // Shop 0 stands on the negative x side and shop 1 on the other.
            EXPECT_EQ(list[s].a.x < 0, s == 0);
        }
    EXPECT_EQ(all[2].kind, Kind::OwnAvatar);
    // The avatar's axis reaches 3.2 m above its place, so a place at height 2 ends at 5.2.
    EXPECT_EQ(all[2].b, (Vec3{1, 5.2f, 3}));
    // The highest level found has to equal the own level. This fails both when level II is missing
    // and when level III is offered too early.
    std::uint32_t highest = 0;
    for (const auto& t : island::targets(game(), 2, std::nullopt))
        if (t.kind == Kind::Pedestal) highest = std::max(highest, t.level);
    EXPECT_EQ(highest, 2u);
    // Level I's pedestals, in island and slot order, as the scenery shows them.
    const std::uint64_t per = sim::map::island::per_island(data);
    std::size_t pedestals = 0;
    for (const auto& t : one)
        if (t.kind == Kind::Pedestal) {
            EXPECT_EQ(t.level, 1u);
            const Vec3 p = island::layout::pedestal(game(), 1, t.pedestal);
            // The foot and top have fixed heights of 0.3 and 3.0, whereas x and z have to match
            // the layout exactly.
            EXPECT_NEAR(t.a.y, 0.3f, 1e-5f);
            EXPECT_NEAR(t.b.y, 3.0f, 1e-5f);
            EXPECT_EQ(t.a.x, p.x);
            EXPECT_EQ(t.a.z, p.z);
            ++pedestals;
        }
    std::size_t shown = 0;
    // An island shows at most as many units as it has slots. With 4 slots, an island of 6 units
    // would count 4 and one of 2 units would count 2.
    for (const auto& isl : data.levels.at(1).islands) shown += std::min<std::size_t>(per, isl.units.size());
    EXPECT_EQ(pedestals, shown);
}

// Pedestal numbers run through an island's slots before going on to the next island, so number
// `per` is the first slot of the second island.
TEST(IslandPicks, SlotUnitsFollowTheIslandsAndTheirSlots) {
    const auto& data = game().world->data();
    const auto& level = data.levels.at(1);
    const std::uint64_t per = sim::map::island::per_island(data);
    ASSERT_FALSE(level.islands.empty());
    ASSERT_FALSE(level.islands[0].units.empty());
    EXPECT_EQ(island::slot_unit(game(), 1, 0), level.islands[0].units[0]);
    if (level.islands.size() > 1 && !level.islands[1].units.empty())
        EXPECT_EQ(island::slot_unit(game(), 1, per), level.islands[1].units[0]);
    // A level that does not exist and a number past the last island both give an empty result
    // instead of reading out of bounds.
    EXPECT_FALSE(island::slot_unit(game(), 99, 0));
    EXPECT_FALSE(island::slot_unit(game(), 1, per * 1000));
}

// A frame whose own player stands at level I's centre on `level`.
client::battle::scene::Scene scene_with(std::uint32_t level, State state, double time = 10) {
    client::battle::scene::Scene s;
    // The frame's tick is 10, and the tests of held avatars choose their ticks on either side of
    // it.
    protocol::frame::Frame f = battle_test::frame(10, {});
    f.own.level = level;
    f.own.avatar = state;
    f.phase.value = sim::state::Phase::Battle{};
    s.frame = f;
    s.time = time;
    return s;
}

State standing() { return State{State::Standing{sim::map::island::Spot{sim::map::island::Spot::Centre{1}}}}; }

// Makes a right click. For a left click a test clears the one flag and sets the other.
island::Click right_at(const island::Eye& e, std::pair<float, float> at = middle) {
    island::Click c;
    c.right = true;
    c.cursor = at;
    c.eye = e;
    return c;
}

// In the calls to decide(), the optional argument is the own avatar's place and the last flag says
// whether there is a game link. A locked level and a missing link both leave the order empty.
TEST(IslandPicks, GroundStrollsStayOnReachedLevels) {
    // Looking steeply down at level III's hub.
    const Vec3 hub3 = island::stroll_point(game(), 3, {0, 0});
    const island::Eye over3 = eye_at(hub3, 20, 1.3f);
    const auto ray = camera::cursor_ray(over3.camera, over3.at, screen, middle);
    ASSERT_TRUE(ray);
    const auto hit = island::ground_hit(game(), *ray);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->level, 3u);
    // The hit point is measured from the level's hub, not from the world's origin, so looking at
    // the hub gives (0, 0).
    EXPECT_NEAR(hit->point.x, 0, 0.01f);
    EXPECT_NEAR(hit->point.y, 0, 0.01f);

    const auto own2 = island::decide(game(), scene_with(2, standing()), right_at(over3), std::nullopt, true);
    EXPECT_FALSE(own2.order) << "level III is locked for a player of level II";
    const auto own3 = island::decide(game(), scene_with(3, standing()), right_at(over3), std::nullopt, true);
    ASSERT_TRUE(own3.order);
    const auto* stroll = std::get_if<Command::Stroll>(&own3.order->value);
    ASSERT_TRUE(stroll);
    EXPECT_EQ(stroll->level, 3u);
    ASSERT_TRUE(own3.mark);
    // The order carries the level and a point on it, whereas the mark is a place in the world and
    // is compared with the hub's world position.
    EXPECT_NEAR(own3.mark->z, hub3.z, 0.01f);
    // Without a game link nothing goes out.
    EXPECT_FALSE(island::decide(game(), scene_with(3, standing()), right_at(over3), std::nullopt, false).order);

    // Empty sky: a shallow look with the cursor at the top edge.
    const island::Eye sky = eye_at(island::stroll_point(game(), 1, {0, 0}), 30, 0.15f);
    const auto none = island::decide(game(), scene_with(1, standing()), right_at(sky, {640, 0}), std::nullopt, true);
    // Comparing with a default Picked checks every field at once: no order, no mark and no
    // selection.
    EXPECT_EQ(none, island::Picked{});
}

// While the avatar is held it cannot walk to a pedestal, so the click falls through to the ground
// below and becomes a stroll on the level it is held on.
TEST(IslandPicks, HeldInTheFieldARightClickOnAPedestalStrollsTowardTheGround) {
    const Vec3 p = island::layout::pedestal(game(), 1, 0);
    const island::Eye e = eye_at(p, 20, 1.2f);
    // Tick 1000 lies after the frame's tick 10, so the hold still applies. The later case uses 5,
    // which has already passed.
    const auto held = scene_with(1, State{State::Held{1, 1000}});
    const auto picked = island::decide(game(), held, right_at(e), std::nullopt, true);
    ASSERT_TRUE(picked.order);
    EXPECT_TRUE(std::holds_alternative<Command::Stroll>(picked.order->value));
    // Free again, the same click walks to the pedestal, without a mark.
    const auto free = island::decide(game(), scene_with(1, State{State::Held{1, 5}}), right_at(e), std::nullopt, true);
    ASSERT_TRUE(free.order);
    const auto* walk = std::get_if<Command::WalkAvatar>(&free.order->value);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->level, 1u);
    EXPECT_EQ(walk->pedestal, 0u);
    EXPECT_FALSE(free.mark);
    // Held on level I, level II's ground is out of reach.
    const island::Eye over2 = eye_at(island::stroll_point(game(), 2, {0, 0}), 20, 1.3f);
    EXPECT_FALSE(island::decide(game(), scene_with(2, State{State::Held{1, 1000}}), right_at(over2), std::nullopt, true).order);
}

// A left click gives no order to the server when it lands on the ground. What lies under the
// cursor decides between selecting the hero, inspecting a unit and opening a shop.
TEST(IslandPicks, LeftClicksSelectInspectAndOpenShops) {
    const Vec3 hub = island::stroll_point(game(), 1, {0, 0});
    island::Click left = right_at(eye_at(hub, 20, 1.3f));
    left.right = false;
    left.left = true;
    const auto ground = island::decide(game(), scene_with(1, standing()), left, std::nullopt, true);
    EXPECT_TRUE(ground.select_hero);
    EXPECT_FALSE(ground.order);

    const Vec3 p = island::layout::pedestal(game(), 1, 0);
    left.eye = eye_at(p, 20, 1.2f);
    const auto inspect = island::decide(game(), scene_with(1, standing()), left, std::nullopt, true);
    ASSERT_TRUE(inspect.inspect);
    // The unit inspected has to be the one slot_unit() names for that pedestal, which ties the
    // click to the scenery.
    EXPECT_EQ(*inspect.inspect, island::slot_unit(game(), 1, 0));

    // With no frame yet the own level is 1: level II's pedestals are not
    // offered.
    left.eye = eye_at(island::layout::pedestal(game(), 2, 0), 20, 1.2f);
    const auto locked = island::decide(game(), client::battle::scene::Scene{}, left, std::nullopt, true);
    EXPECT_FALSE(locked.inspect);
    // The pedestal is not in the list of targets, so the click counts as one on the ground and
    // selects the hero.
    EXPECT_TRUE(locked.select_hero);

    const auto& r = game().world->data().map.island;
    // Aims 6 m beyond the islands' outer edge on the positive x side, where shop 1 stands, and at
    // 1.5 m, half the height of a shop's 3 m axis.
    left.eye = eye_at({r.island_distance_m + r.island_radius_m + 6, 1.5f, 1508}, 20);
    EXPECT_EQ(island::decide(game(), scene_with(1, standing()), left, std::nullopt, true).shop,
              sim::state::Shop::Workshop);
    // A right click on the own avatar does nothing.
    const Vec3 me = hub + Vec3{0, 0, 0};
    // 1.6 m is the middle of the avatar's 3.2 m axis. The avatar's target has to take the click
    // before the ground behind it can turn it into a stroll.
    auto on_me = right_at(eye_at(me + Vec3{0, 1.6f, 0}, 20));
    EXPECT_EQ(island::decide(game(), scene_with(1, standing()), on_me, me, true), island::Picked{});
}

// Stands in for the server: it delivers no messages, reports success for each call and keeps the
// commands it is given.
struct Recorder final : client::net::GameConnection {
    // Shared, because the recorder itself moves into the game link and the test still has to read
    // the commands afterwards.
    std::shared_ptr<std::vector<Command>> sent = std::make_shared<std::vector<Command>>();
    netclient::game::GameResult<std::vector<netclient::game::Incoming>> update(double) override {
        return std::vector<netclient::game::Incoming>{};
    }
    netclient::game::GameResult<std::uint32_t> send(const Command& c) override {
        sent->push_back(c);
        return std::uint32_t{0};
    }
    netclient::game::GameResult<std::monostate> report_loading(std::uint8_t) override { return std::monostate{}; }
};

TEST(IslandPicks, AClickGoesOutThroughTheGameLinkAndAHoverRingsThePedestal) {
    engine::App app;
    battle_test::battle_app(app);
    app.add_plugin(island::IslandPlugin{});
    app.update();
    battle_test::enter(app, client::states::AppState::InGame);
    auto recorder = std::make_unique<Recorder>();
    // This copy of the pointer has to be taken before the recorder is moved away below.
    const auto sent = recorder->sent;
    client::net::GameLink link;
    link.connection = std::move(recorder);
    app.insert_resource(std::move(link));
    {
        auto& scene = *app.world().resource_mut<client::battle::scene::Scene>();
        scene = scene_with(1, standing());
    }
    // The camera over pedestal 0 of level I, the cursor on it.
    const Vec3 p = island::layout::pedestal(game(), 1, 0);
    for (auto [cam] : app.world().query<camera::RtsCamera>()) {
        cam->on_island = true;
        cam->focus = p;
        cam->distance = 20;
        cam->pitch = 1.2f;
        cam->unbounded = true;
    }
    // One frame runs with the camera in its new place before the button goes down, so the click
    // does not share a frame with the camera's jump.
    app.update();
    auto& viewport = *app.world().resource_mut<ui::Viewport>();
    viewport.physical_size = {1280, 720};
    app.world().resource_mut<camera::VirtualCursor>()->position = middle;
    app.world().resource_mut<engine::Input<engine::MouseButton>>()->press(engine::MouseButton::Right);
    app.update();
    // A single press has to send a single command, and the check also protects the call to front()
    // below.
    ASSERT_EQ(sent->size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Command::WalkAvatar>(sent->front().value));
    // The hover rings: 2 × 32 segments, dim while the hero is not selected.
    const auto& lines = app.world().resource<render::Lines>();
    ASSERT_EQ(lines.segments().size(), 64u);
    EXPECT_NEAR(lines.segments()[0].a.y, p.y - 0.52f, 1e-4f);
    // The expected strength is read from the selection itself, so the check holds whichever state
    // entering the match leaves.
    EXPECT_FLOAT_EQ(lines.segments()[0].color.a, app.world().resource<island::AvatarSelected>().selected ? 1.0f : 0.45f);
}

}  // namespace
