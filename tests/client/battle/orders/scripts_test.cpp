// Scripted mouse and key input through the engine: each script sets the
// key and button state, the virtual cursor and the forced point, runs
// frames, and is held to the commands a recording link saw, the selection
// and the pointer mode.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/groups/groups.h"
#include "client/battle/orders/click.h"
#include "client/battle/orders/drag_box.h"
#include "client/battle/orders/keys.h"
#include "client/battle/orders/point.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/hud/tale.h"
#include "client/net/game_link.h"
#include "client/screens/pause.h"
#include "render/window.h"

namespace {

using client::battle::scene::SceneUnit;
using client::states::AppState;
using engine::Key;
using engine::MouseButton;
using sim::command::Command;
using sim::ids::UnitId;
namespace orders = client::battle::orders;
using Mode = orders::Mode;

// Stands in for the server: it keeps the commands it is sent and reports success. It never
// delivers a message, so the scene stays as the script set it up.
struct Recorder final : client::net::GameConnection {
    // Shared, because the recorder itself is moved into the link inside the world; the driver
    // keeps a second handle to read the list afterwards.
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

std::uint16_t kind_a() {
    return battle_test::kind_where([](const auto& d) { return d.stats.radius_m > 0.2f && d.stats.radius_m < 1.0f && !d.raised; });
}
// Same bounds as kind_a but another definition, so that picking a whole kind has an own unit to
// leave out.
std::uint16_t kind_b() {
    const auto a = battle_test::game().kinds.names()[kind_a()];
    return battle_test::kind_where([&](const auto& d) {
        return d.stats.radius_m > 0.2f && d.stats.radius_m < 1.0f && !d.raised &&
               &d != battle_test::game().world->unit_def(a);
    });
}
// A kind whose faction repairs, and one whose faction does not.
std::uint16_t kind_repairing(bool repairs) {
    const auto& g = battle_test::game();
    for (std::size_t i = 0; i < g.kinds.names().size(); ++i) {
        const auto* f = g.world->faction(g.kinds.names()[i]);
        const auto* d = g.world->unit_def(g.kinds.names()[i]);
        // A kind without a faction counts as one that does not repair. The radius limit is the
        // same as for the other kinds.
        if (d && !d->raised && d->stats.radius_m < 1.0f && (f && f->repair.has_value()) == repairs)
            return static_cast<std::uint16_t>(i);
    }
    // No kind fits; callers have to check for this value before they build a unit from it.
    return protocol::frame::no_kind;
}

// One match in InGame with a recording link and a clock moved by hand. key(), left(), right() and
// drag() run their own frames; at(), screen(), hold(), let_go() and pick() only set state, which
// the next frame sees. Places are offsets from the map centre.
class Driver {
public:
    Driver() {
        battle_test::battle_app(app, 0);
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.world().spawn(render::Window{1280, 720});
        app.update();
        battle_test::enter(app, AppState::InGame);
        centre = app.world().resource<client::view::ViewRotation>().centre;
        auto& sc = app.world().resource_mut<client::battle::scene::Scene>().get();
        // Units 1, 2 and 3 are the player's, in a row 3 m apart, the third of another kind. Unit 7
        // belongs to seat 1 and stands 6 m off to the side.
        sc.units = {unit(1, {0, 0}, 0, kind_a()), unit(2, {3, 0}, 0, kind_a()), unit(3, {6, 0}, 0, kind_b()),
                    unit(7, {0, 6}, 1, kind_a())};
        auto link = client::net::GameLink{};
        auto rec = std::make_unique<Recorder>();
        // Has to be taken before the recorder is moved into the link; afterwards rec is null.
        sent = rec->sent;
        link.connection = std::move(rec);
        app.world().insert_resource(std::move(link));
        // Looks at the map centre from 30 away. Forced points do not need the camera, but the drag
        // box and picking a kind on screen do, since they go by what is in view.
        for (auto [cam] : app.world().query<client::battle::camera::RtsCamera>()) {
            cam->focus = {0, 0, 0};
            cam->distance = 30;
        }
        frame();
    }
    SceneUnit unit(std::uint32_t id, sim::Vec2 off, int seat, std::uint16_t kind) {
        SceneUnit u;
        u.id = UnitId{id};
        u.view = battle_test::unit_at(centre.x + off.x, centre.y + off.y, seat, kind);
        u.pos = {centre.x + off.x, centre.y + off.y};
        return u;
    }
    client::battle::scene::Scene& scene() { return app.world().resource_mut<client::battle::scene::Scene>().get(); }
    // With 0 ms the systems run but the clock stands still; left() and right() use that for the
    // release.
    void frame(int ms = 20) {
        clock.advance(std::chrono::milliseconds(ms));
        app.update();
    }
    // Points at a match offset from the map centre.
    void at(sim::Vec2 off, orders::Screen screen = {640, 360}) {
        // Sets the ground point and the pixel separately: orders go to the forced point, while
        // click or drag is decided by pixels. The point stays forced until screen() drops it.
        app.world().resource_mut<orders::Pointer>()->forced = sim::Vec2{centre.x + off.x, centre.y + off.y};
        app.world().resource_mut<client::battle::camera::VirtualCursor>()->position = screen;
    }
    void screen(orders::Screen s) {
        // Without a forced point the ground is found through the cursor again, as a real drag
        // needs it.
        app.world().resource_mut<orders::Pointer>()->forced.reset();
        app.world().resource_mut<client::battle::camera::VirtualCursor>()->position = s;
    }
    engine::Input<Key>& keys() { return app.world().resource_mut<engine::Input<Key>>().get(); }
    engine::Input<MouseButton>& mouse() { return app.world().resource_mut<engine::Input<MouseButton>>().get(); }
    // Runs no frame, so several held keys and the next key() all go down in the same frame. The
    // key stays down until let_go().
    void hold(Key k) { keys().press(k); }
    void let_go(Key k) { keys().release(k); }
    // The release frame adds 20 ms, so two presses in a row are seen `ms` + 20 apart: key(k, 100)
    // comes 120 ms after the press before it.
    void key(Key k, int ms = 20) {
        keys().press(k);
        frame(ms);
        keys().release(k);
        frame();
    }
    // A left click at a match offset; `ms` passes before it.
    void left(sim::Vec2 off, int ms = 20) {
        at(off);
        mouse().press(MouseButton::Left);
        frame(ms);
        mouse().release(MouseButton::Left);
        // The release takes no time, so the gap between two clicks is exactly the `ms` of the
        // second one. The double-click cases at 340 and 360 ms depend on it.
        frame(0);
    }
    void right(sim::Vec2 off, int ms = 20) {
        at(off);
        mouse().press(MouseButton::Right);
        frame(ms);
        mouse().release(MouseButton::Right);
        frame(0);
    }
    void drag(orders::Screen from, orders::Screen to) {
        screen(from);
        mouse().press(MouseButton::Left);
        // A frame after the press records where the drag began; the cursor moves only after that.
        frame();
        screen(to);
        frame();
        mouse().release(MouseButton::Left);
        frame();
    }
    client::battle::units::Selection& selection() {
        return app.world().resource_mut<client::battle::units::Selection>().get();
    }
    // Writes the selection directly, without a click that could start a double click or change the
    // mode.
    void pick(std::set<UnitId> ids) { selection().picked = std::move(ids); }
    Mode mode() { return app.world().resource<orders::Pointer>().mode; }
    sim::Vec2 c(sim::Vec2 off) const { return {centre.x + off.x, centre.y + off.y}; }

    engine::App app;
    engine::ManualSource clock;
    sim::Vec2 centre;
    std::shared_ptr<std::vector<Command>> sent;
};

using Units = sim::command::Units;
using Wp = sim::command::Waypoint;

// One row of the table: run acts on a fresh driver, then the commands sent, the picked units and
// the pointer mode are compared. The list is matched whole, so an extra command or a changed order
// fails too.
struct Script {
    const char* name;
    std::function<void(Driver&)> run;
    // A function and not a list, because map positions are known only once a driver exists; it is
    // called after run, on the same driver.
    std::function<std::vector<Command>(Driver&)> want;
    std::set<UnitId> picked;
    Mode mode;
};

std::set<UnitId> ids(std::initializer_list<std::uint32_t> l) {
    std::set<UnitId> s;
    for (auto v : l) s.insert(UnitId{v});
    return s;
}

// A tower of the seat at a match offset from the centre.
void tower(Driver& d, std::uint32_t id, sim::Vec2 off, std::uint8_t owner, std::uint16_t hp) {
    protocol::frame::StructureView s;
    s.kind = sim::state::StructureKind::Tower;
    s.owner = owner;
    s.pos = protocol::frame::Pos::from_vec2(d.c(off));
    s.hp = hp;
    // Against this maximum an hp of 50 makes a damaged tower and 100 an intact one.
    s.max_hp = 100;
    d.scene().structures.push_back(sim::ids::StructureId{id}, s);
}

// The local base's pillar offsets from the centre.
std::vector<sim::Vec2> pillars(Driver& d) {
    // Given as offsets, so that they can go straight into left() and right(), which add the centre
    // again.
    std::vector<sim::Vec2> out;
    for (const auto& b : battle_test::game().world->map().bases)
        if (b.seat == 0)
            for (auto p : b.spawn_pads) out.push_back({p.x - d.centre.x, p.y - d.centre.y});
    return out;
}

TEST(Scripts, MouseKeysAndGroups) {
    const std::vector<Command> none;
    const Script scripts[] = {
        {"a click picks one own unit", [](Driver& d) { d.left({0, 0}); }, [&](Driver&) { return none; }, ids({1}),
         Mode::normal()},
        {"a drag round the screen boxes every own obedient unit",
         [](Driver& d) { d.drag({0, 0}, {1279, 719}); }, [&](Driver&) { return none; }, ids({1, 2, 3}),
         Mode::normal()},
        {"a drag with an armed mode acts as a click at the release point",
         [](Driver& d) {
             d.pick(ids({2}));
             d.key(Key::A);
             // The ground point is the same for press and release, but the pixel moves 300 each
             // way, far past the ten-pixel drag limit. Only the armed mode keeps this from
             // becoming a box.
             d.at({-20, -20}, {100, 100});
             d.mouse().press(MouseButton::Left);
             d.frame();
             d.at({-20, -20}, {400, 400});
             d.frame();
             d.mouse().release(MouseButton::Left);
             d.frame();
         },
         [](Driver& d) { return std::vector<Command>{Command::AttackMove{Units{UnitId{2}}, d.c({-20, -20})}}; },
         ids({2}), Mode::normal()},
        {"clicks 0.34 s and 1.9 m apart pick the whole kind on screen",
         [](Driver& d) {
             // Both clicks land 0.95 m from unit 1, on opposite sides. The second then takes in
             // unit 2, which shares its kind, but not unit 3.
             d.left({-0.95f, 0});
             d.left({0.95f, 0}, 340);
         },
         [&](Driver&) { return none; }, ids({1, 2}), Mode::normal()},
        {"clicks 0.36 s apart do not",
         [](Driver& d) {
             // The same two points, 20 ms later than above: now each is a single click and only
             // unit 1 is picked.
             d.left({-0.95f, 0});
             d.left({0.95f, 0}, 360);
         },
         [&](Driver&) { return none; }, ids({1}), Mode::normal()},
        {"Shift toggles a unit in and out",
         [](Driver& d) {
             d.pick(ids({2}));
             d.hold(Key::ShiftLeft);
             // From {2} the three clicks add unit 1, take it out and add it again, which ends at
             // {1, 2}. The 500 ms pauses keep them from counting as double clicks.
             d.left({0, 0});
             d.left({0, 0}, 500);
             d.left({0, 0}, 500);
         },
         [&](Driver&) { return none; }, ids({1, 2}), Mode::normal()},
        {"Shift on empty ground clears the picks",
         [](Driver& d) {
             d.pick(ids({2}));
             // The right Shift key here and the left one in the case before, so that both are
             // covered as modifiers for clicks.
             d.hold(Key::ShiftRight);
             d.left({-20, -20});
         },
         [&](Driver&) { return none; }, ids({}), Mode::normal()},
        {"an enemy click watches it",
         [](Driver& d) {
             d.pick(ids({2}));
             // Unit 7 stands at this offset. The own picks go, and the enemy is held in
             // watched_unit, never in picked.
             d.left({0, 6});
             EXPECT_EQ(d.selection().watched_unit, UnitId{7});
         },
         [&](Driver&) { return none; }, ids({}), Mode::normal()},
        {"Shift on an enemy clears the picks and watches nothing",
         [](Driver& d) {
             d.pick(ids({2}));
             d.hold(Key::ShiftLeft);
             d.left({0, 6});
             EXPECT_FALSE(d.selection().watched_unit);
         },
         [&](Driver&) { return none; }, ids({}), Mode::normal()},
        {"Move then Rush",
         [](Driver& d) {
             d.pick(ids({1, 2}));
             d.right({-20, -20});
             // A second right click 200 ms later and 1 m away turns into a Rush to its own point;
             // the Move already sent is not taken back.
             d.right({-21, -20}, 200);
         },
         [](Driver& d) {
             return std::vector<Command>{Command::Move{Units{UnitId{1}, UnitId{2}}, d.c({-20, -20})},
                                         Command::Rush{Units{UnitId{1}, UnitId{2}}, d.c({-21, -20})}};
         },
         ids({1, 2}), Mode::normal()},
        {"Shift queues both moves",
         [](Driver& d) {
             d.pick(ids({1}));
             // Same clicks and timing as the Rush case. With Shift held both become queued moves,
             // so queueing takes precedence over the double click.
             d.hold(Key::ShiftLeft);
             d.right({-20, -20});
             d.right({-21, -20}, 200);
         },
         [](Driver& d) {
             return std::vector<Command>{Command::Enqueue{Units{UnitId{1}}, Wp{Wp::Move{d.c({-20, -20})}}},
                                         Command::Enqueue{Units{UnitId{1}}, Wp{Wp::Move{d.c({-21, -20})}}}};
         },
         ids({1}), Mode::normal()},
        {"a right click on an enemy attacks it",
         [](Driver& d) {
             d.pick(ids({1}));
             d.right({0, 6});
         },
         [](Driver& d) {
             (void)d;
             return std::vector<Command>{
                 Command::Attack{Units{UnitId{1}}, sim::state::Target{sim::state::Target::Unit{UnitId{7}}}}};
         },
         ids({1}), Mode::normal()},
        {"Alt+L sends a line formation and no level up",
         [](Driver& d) {
             d.pick(ids({1}));
             // Alt is already down in the frame that sees L, so the letter is read as a formation.
             // The exact command list would show a level up sent beside it.
             d.hold(Key::AltLeft);
             d.key(Key::L);
         },
         [](Driver&) {
             return std::vector<Command>{Command::SetFormation{Units{UnitId{1}}, sim::state::Formation::Line}};
         },
         ids({1}), Mode::normal()},
        {"Alt sends the formation then the stance in one frame",
         [](Driver& d) {
             d.pick(ids({1}));
             d.hold(Key::AltRight);
             // hold() runs no frame, so B and D are new in the same one. The formation is expected
             // first although both keys went down together.
             d.hold(Key::B);
             d.key(Key::D);
         },
         [](Driver&) {
             return std::vector<Command>{Command::SetFormation{Units{UnitId{1}}, sim::state::Formation::Box},
                                         Command::SetStance{Units{UnitId{1}}, sim::state::Stance::Defensive}};
         },
         ids({1}), Mode::normal()},
        {"Alt+A with nothing picked sends nothing",
         [](Driver& d) {
             d.hold(Key::AltLeft);
             d.key(Key::A);
         },
         [&](Driver&) { return none; }, ids({}), Mode::normal()},
        {"Right Shift + T arms the rally", [](Driver& d) {
             // T tells the two Shift keys apart: with the right one it arms the rally as plain T
             // does, with the left one it clears the rally at once.
             d.hold(Key::ShiftRight);
             d.key(Key::T);
         },
         [&](Driver&) { return none; }, ids({}), Mode::rally()},
        {"Left Shift + T clears the rally", [](Driver& d) {
             d.hold(Key::ShiftLeft);
             d.key(Key::T);
         },
         [](Driver&) { return std::vector<Command>{Command::SetRally{std::nullopt}}; }, ids({}), Mode::normal()},
        {"a rally click sets the rally point",
         [](Driver& d) {
             // Nothing is picked: the rally belongs to the player, not to units. The click sends
             // it and puts the mode back to normal.
             d.key(Key::T);
             d.left({-20, -20});
         },
         [](Driver& d) { return std::vector<Command>{Command::SetRally{d.c({-20, -20})}}; }, ids({}),
         Mode::normal()},
        {"attack-move with nothing picked leaves the mode", [](Driver& d) { d.key(Key::A); },
         [&](Driver&) { return none; }, ids({}), Mode::normal()},
        {"S stops the picked units",
         [](Driver& d) {
             d.pick(ids({2, 1}));
             d.key(Key::S);
         },
         [](Driver&) { return std::vector<Command>{Command::Stop{Units{UnitId{1}, UnitId{2}}}}; }, ids({1, 2}),
         Mode::normal()},
        {"Ctrl+E picks the whole army",
         [](Driver& d) {
             d.hold(Key::ControlLeft);
             d.key(Key::E);
         },
         [&](Driver&) { return none; }, ids({1, 2, 3}), Mode::normal()},
        {"a picked unit that died leaves the selection",
         [](Driver& d) {
             d.pick(ids({1, 2}));
             // The first entry is unit 1. Nobody tells the selection; the next frame has to notice
             // that the unit is no longer in the scene.
             d.scene().units.erase(d.scene().units.begin());
             d.frame();
         },
         [&](Driver&) { return none; }, ids({2}), Mode::normal()},
        {"the mixed repair selection repairs with the able and moves the rest",
         [](Driver& d) {
             // A fatal assertion inside a lambda leaves only the lambda, so the comparisons for
             // this script still run and may report more failures.
             ASSERT_NE(kind_repairing(true), protocol::frame::no_kind);
             // Both units stand well away from the tower at (-20, 10), so the click there finds
             // the building and not one of them.
             d.scene().units.push_back(d.unit(10, {-30, 0}, 0, kind_repairing(true)));
             d.scene().units.push_back(d.unit(11, {-31, 0}, 0, kind_repairing(false)));
             tower(d, 40, {-20, 10}, 0, 50);
             d.pick(ids({10, 11}));
             d.right({-20, 10});
         },
         [](Driver& d) {
             // The Move for unit 11 comes before the Repair for unit 10, and each unit appears in
             // just one of the two commands.
             return std::vector<Command>{Command::Move{Units{UnitId{11}}, d.c({-20, 10})},
                                         Command::Repair{Units{UnitId{10}}, sim::ids::StructureId{40}}};
         },
         ids({10, 11}), Mode::normal()},
        {"an undamaged own building is no repair and no target",
         [](Driver& d) {
             d.scene().units.push_back(d.unit(10, {-30, 0}, 0, kind_repairing(true)));
             // At 100 of 100 hp there is nothing to mend, so even a unit that can repair gets a
             // plain move to the spot.
             tower(d, 40, {-20, 10}, 0, 100);
             d.pick(ids({10}));
             d.right({-20, 10});
         },
         [](Driver& d) { return std::vector<Command>{Command::Move{Units{UnitId{10}}, d.c({-20, 10})}}; },
         ids({10}), Mode::normal()},
        {"the selected pillar's rally is cleared, the others set",
         [](Driver& d) {
             const auto p = pillars(d);
             ASSERT_GE(p.size(), 2u);
             d.selection().pillars = {0, 1};
             // The click lands on pillar 0, which is selected: a rally on itself means none, so it
             // is cleared, while pillar 1 gets that point as its rally.
             d.right(p[0]);
         },
         [](Driver& d) {
             const auto p = pillars(d);
             return std::vector<Command>{Command::SetPadRally{0, std::nullopt},
                                         Command::SetPadRally{1, d.c(p[0])}};
         },
         ids({}), Mode::normal()},
        {"a click on a pillar selects it, Shift adds another",
         [](Driver& d) {
             const auto p = pillars(d);
             d.left(p[0]);
             d.hold(Key::ShiftLeft);
             d.left(p[1], 500);
             EXPECT_EQ(d.selection().pillars, (std::set<std::uint64_t>{0, 1}));
         },
         [&](Driver&) { return none; }, ids({}), Mode::normal()},
        {"a right click over the HUD leaves an armed power armed",
         [](Driver& d) {
             // With the pointer over the HUD the click does not reach the ground: unit 1 gets no
             // move and the power stays armed.
             d.app.world().insert_resource(orders::HudHover{true});
             d.app.world().resource_mut<orders::Pointer>()->mode = Mode::cast("bolt");
             d.pick(ids({1}));
             d.right({-20, -20});
         },
         [&](Driver&) { return none; }, ids({1}), Mode::cast("bolt")},
        {"a point cast sends the power",
         [](Driver& d) {
             // The name is in no power list, yet it goes out unchanged and the mode ends; only a
             // power known to be cooling is held back, as the Casting test shows.
             d.app.world().resource_mut<orders::Pointer>()->mode = Mode::cast("no such power");
             d.left({-20, -20});
         },
         [](Driver& d) { return std::vector<Command>{Command::CastPower{"no such power", d.c({-20, -20})}}; },
         ids({}), Mode::normal()},
        {"Ctrl+3 with nothing picked empties group 2",
         [](Driver& d) {
             d.pick(ids({1}));
             d.hold(Key::ControlLeft);
             // Digit 3 is group index 2. The first Ctrl+3 stores unit 1, so that the second one,
             // with no picks, has something to empty.
             d.key(Key::Digit3);
             d.pick({});
             d.key(Key::Digit3);
             d.let_go(Key::ControlLeft);
             d.key(Key::Digit3, 500);
             EXPECT_TRUE(d.app.world().resource<client::battle::groups::ControlGroups>().groups[2].empty());
         },
         [&](Driver&) { return none; }, ids({}), Mode::normal()},
        {"Ctrl+1 then 1 recalls, Shift+1 adds",
         [](Driver& d) {
             d.pick(ids({1}));
             // The Super key stores a group just as Control does.
             d.hold(Key::SuperLeft);
             d.key(Key::Digit1);
             d.let_go(Key::SuperLeft);
             d.pick(ids({3}));
             d.hold(Key::ShiftLeft);
             // Shift+1 changes the group, not the picks: group 0 held unit 1 and now gains unit 3.
             // Emptying the picks before the recall proves it.
             d.key(Key::Digit1);
             d.let_go(Key::ShiftLeft);
             d.pick({});
             d.key(Key::Digit1, 500);
         },
         [&](Driver&) { return none; }, ids({1, 3}), Mode::normal()},
        {"the keypad is no group key",
         [](Driver& d) {
             d.pick(ids({1}));
             d.hold(Key::ControlLeft);
             // Were the keypad read as a digit, this would store unit 1 in group 0.
             d.key(Key::Numpad1);
             d.let_go(Key::ControlLeft);
             EXPECT_TRUE(d.app.world().resource<client::battle::groups::ControlGroups>().groups[0].empty());
         },
         [&](Driver&) { return none; }, ids({1}), Mode::normal()},
    };
    for (const auto& s : scripts) {
        SCOPED_TRACE(s.name);
        // A new driver for each script, since keys left held, stored groups and modes would
        // otherwise carry over into the next.
        Driver d;
        s.run(d);
        EXPECT_EQ(*d.sent, s.want(d));
        EXPECT_EQ(d.selection().picked, s.picked);
        EXPECT_EQ(d.mode(), s.mode);
    }
}

// Written straight into the stored groups, so no storing key is pressed that could count as the
// first tap. Digit 3 stands for index 2 and digit 4 for index 3.
TEST(Scripts, DoubleTapCentresOnlyOnTheSameGroup) {
    Driver d;
    auto& groups = d.app.world().resource_mut<client::battle::groups::ControlGroups>().get();
    groups.groups[2] = ids({2});
    groups.groups[3] = ids({3});
    auto focus = [&] {
        for (auto [cam] : d.app.world().query<const client::battle::camera::RtsCamera>()) return cam.focus;
        return engine::Vec3{};
    };
    const auto rotation = d.app.world().resource<client::view::ViewRotation>();
    const engine::Vec3 start = focus();
    // 3 then 4 quickly: different groups, no centring.
    d.key(Key::Digit3, 20);
    // Only 40 ms after the press of 3, so by time alone it would pass as a double tap; the camera
    // must stay because the group differs.
    d.key(Key::Digit4, 20);
    EXPECT_EQ(focus(), start);
    EXPECT_EQ(d.selection().picked, ids({3}));
    // 120 ms after the last press of 4 and the same group, so the camera centres. Group index 3
    // holds only unit 3, at offset (6, 0), which gives the expected focus.
    d.key(Key::Digit4, 100);
    const engine::Vec3 want = rotation.to_world(d.c({6, 0}));
    EXPECT_NEAR(focus().x, want.x, 1e-3f);
    EXPECT_NEAR(focus().z, want.z, 1e-3f);
    // Two digits in one frame: the first in key order wins.
    d.keys().press(Key::Digit3);
    d.keys().press(Key::Digit4);
    d.frame(500);
    EXPECT_EQ(d.selection().picked, ids({2}));
}

TEST(Scripts, EscapeDeselectsThenOpensTheMenu) {
    Driver d;
    // Gives the menu a screen to open on; without it the second Escape would open nothing.
    d.app.world().insert_resource(client::screens::pause::MenuScreen{});
    d.pick(ids({1}));
    // One press does one thing: this one drops the picks, and the menu resource must not even have
    // been created by it.
    d.key(Key::Escape);
    EXPECT_TRUE(d.selection().picked.empty());
    EXPECT_FALSE(d.app.world().has<client::screens::pause::GameMenu>());
    d.key(Key::Escape);
    ASSERT_TRUE(d.app.world().has<client::screens::pause::GameMenu>());
    EXPECT_TRUE(d.app.world().resource<client::screens::pause::GameMenu>().open);
    // With the menu open, Escape closes it even with something picked.
    d.pick(ids({1}));
    d.key(Key::Escape);
    EXPECT_FALSE(d.app.world().resource<client::screens::pause::GameMenu>().open);
    EXPECT_EQ(d.selection().picked, ids({1}));
    // H toggles the tale overlay.
    d.key(Key::H);
    ASSERT_TRUE(d.app.world().has<client::hud::tale::TaleOpen>());
    EXPECT_TRUE(d.app.world().resource<client::hud::tale::TaleOpen>().open);
}

}  // namespace

namespace {

// Calls click_frame directly with a hand-made pointer; the driver only lends its scene, seat and
// rotation. The list of powers is passed in, so the test decides that the bolt is not ready.
TEST(Casting, ACoolingPowerIsRefusedAndStaysArmed) {
    Driver d;
    auto& w = d.app.world();
    const auto& scene = w.resource<client::battle::scene::Scene>();
    orders::Pointer p;
    p.mode = Mode::cast("bolt");
    p.match_point = d.c({-20, -20});
    p.ground = engine::Vec3{};
    client::battle::units::Selection sel;
    orders::Markers marks;
    std::vector<client::hud::notice::Denied> denied;
    const orders::Surroundings around{scene, battle_test::game(), w.resource<client::net::MatchInfo>(),
                                      w.resource<client::view::ViewRotation>(), std::nullopt,
                                      {{"bolt", "Bolt", {}, 2.5f, 0.25f}}};
    orders::Buttons in;
    // Press and release are two calls on the same p, sel and marks, which carry the state between
    // them. The cursor does not move, so the pair is a click and not a drag.
    in.left_pressed = true;
    in.cursor = orders::Screen{10, 10};
    orders::click_frame(in, around, {p, sel, marks, nullptr, &denied});
    in.left_pressed = false;
    in.left_released = true;
    orders::click_frame(in, around, {p, sel, marks, nullptr, &denied});
    // One refusal for the whole click, not one per call. The power stays armed, so the player can
    // click again later, and no mark is left on the ground.
    ASSERT_EQ(denied.size(), 1u);
    EXPECT_EQ(denied[0].text(), "Bolt is not ready");
    EXPECT_EQ(p.mode, Mode::cast("bolt"));
    EXPECT_TRUE(marks.marks.empty());
}

TEST(PointAt, CursorIslandAndForcedPoint) {
    client::battle::camera::RtsCamera cam;
    cam.distance = 20;
    orders::Eye eye;
    eye.view.camera.projection = render::Perspective{cam.fov, 0.1f, 1000.0f};
    eye.view.at = engine::GlobalTransform::from(cam.transform());
    eye.view.viewport = {1280, 720};
    client::view::ViewRotation rotation;
    rotation.centre = {110, 110};
    // A turned view and a centre away from zero, so that a conversion which forgets either gives a
    // wrong match point.
    rotation.turns = 1;
    struct Case {
        const char* name;
        std::optional<orders::Eye> eye;
        std::optional<orders::Screen> cursor;
        std::optional<sim::Vec2> forced;
        bool hit;
        std::optional<engine::Vec3> minimap = std::nullopt;
    };
    // Copied only after the view is complete, so the two eyes differ in the island flag alone.
    orders::Eye island = eye;
    island.on_island = true;
    const Case cases[] = {
        {"the minimap's spot stands for the ray", eye, orders::Screen{1200, 700}, std::nullopt, true,
         engine::Vec3{-40, 0, 25}},
        {"the island view has no ground, minimap or not", island, orders::Screen{1200, 700}, std::nullopt, false,
         engine::Vec3{-40, 0, 25}},
        {"the screen centre meets the ground", eye, orders::Screen{640, 360}, std::nullopt, true},
        {"no cursor, no ground", eye, std::nullopt, std::nullopt, false},
        {"no camera, no ground", std::nullopt, orders::Screen{640, 360}, std::nullopt, false},
        {"the island view has no ground", island, orders::Screen{640, 360}, std::nullopt, false},
        {"a forced point wins even on the island", island, std::nullopt, sim::Vec2{50, 60}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        orders::Pointer p;
        // Filled with old values on purpose: the cases without a hit then show that point_at
        // clears both points and does not just leave them alone.
        p.ground = engine::Vec3{1, 2, 3};
        p.match_point = sim::Vec2{1, 2};
        p.forced = c.forced;
        orders::point_at(p, c.eye, c.cursor, rotation, c.minimap);
        EXPECT_EQ(p.ground.has_value(), c.hit);
        // The minimap spot is taken as it is, without passing through the ray, so it must match
        // exactly.
        if (c.minimap && c.hit) { EXPECT_EQ(*p.ground, *c.minimap); }
        EXPECT_EQ(p.match_point.has_value(), c.hit);
        if (c.forced) { EXPECT_EQ(*p.match_point, *c.forced); }
        if (p.ground && p.match_point) {
            // Whatever the source, ground and match point must name the same place; turning one
            // back into the other checks it.
            const auto back = rotation.to_sim(*p.ground);
            EXPECT_NEAR(back.x, p.match_point->x, 1e-3f);
            EXPECT_NEAR(back.y, p.match_point->y, 1e-3f);
        }
    }
}

}  // namespace

namespace {

TEST(Scripts, TheDragBoxShowsDuringADragOnly) {
    Driver d;
    auto shown = [&] {
        int n = 0;
        // Counts the parts of the box that are shown, not those that exist: a hidden part is still
        // an entity in the query.
        for (auto [v] : d.app.world().query<const engine::Visibility>().with<orders::DragBox>())
            n += v == engine::Visibility::inherited;
        return n;
    };
    EXPECT_EQ(shown(), 0);
    d.screen({100, 100});
    d.mouse().press(MouseButton::Left);
    d.frame();
    // 200 by 150 pixels from the press, so 250 in a straight line and clearly a drag.
    d.screen({300, 250});
    d.frame();
    // The box is made of five entities and they have to appear together.
    EXPECT_EQ(shown(), 5);
    d.mouse().release(MouseButton::Left);
    d.frame();
    EXPECT_EQ(shown(), 0);
}

}  // namespace
