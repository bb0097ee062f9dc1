// The power bar: which powers fill which slots, what each slot shows as
// its power cools, and what arms the pointer.
#include "client/hud/abilities/bar.h"

#include <gtest/gtest.h>

#include <memory>

#include "../hud_panels_helpers.h"
#include "client/hud/plugin.h"
#include "client/screens/pause.h"
#include "client/states/app_state.h"
#include "engine/time.h"
#include "ui/plugin.h"

namespace {

namespace ab = client::hud::abilities;
namespace icon = client::hud::icon;
using client::battle::orders::Mode;
using client::battle::orders::Pointer;
using client::states::AppState;
using engine::Key;
using theme_carve = client::theme::chisel::Carve;

// The shipped game at 10 ticks a second with powers of known cooldowns:
// "ten" (10 s, aimed at the ground), "zero" (0 s), "gold" coloured at hue
// 50 and "lime" at hue 75.
const client::config::Game& game() {
    // Built once and shared by the tests through a const reference. The world is held as const, so
    // the powers are added to a copy of its data, and a new world is made from that copy with the
    // same map.
    static const client::config::Game g = [] {
        client::config::Game out = hud_test::game();
        data::model::GameData data = out.world->data();
        // One Power is refilled for each entry, so what is not set again carries over: gold and
        // lime keep the cooldown of 0 set for zero.
        data::model::progression::Power p;
        p.name = "Ten";
        p.cooldown_s = 10;
        data.powers["ten"] = p;
        p.name = "Zero";
        p.cooldown_s = 0;
        data.powers["zero"] = p;
        p.name = "Gold";
        data.powers["gold"] = p;
        data.looks.powers["gold"].colour = "#ffd500";
        p.name = "Lime";
        data.powers["lime"] = p;
        data.looks.powers["lime"].colour = "#bfff00";
        out.world = std::make_shared<const sim::world::World>(std::move(data), out.world->map());
        return out;
    }();
    return g;
}

const data::model::progression::Hero& first_hero() { return game().world->data().heroes.begin()->second; }

// The map gives for each power the tick at which it is ready again. A power without an entry takes
// no slot, even when it is the hero's starter.
sim::state::PlayerState player(std::map<std::string, std::uint64_t> powers, std::vector<std::string> cards = {}) {
    sim::state::PlayerState me;
    me.hero = game().world->data().heroes.begin()->first;
    me.powers = std::move(powers);
    me.cards = std::move(cards);
    return me;
}

std::vector<std::string> keys_of(const std::vector<ab::Ability>& bar) {
    std::vector<std::string> out;
    for (const auto& a : bar) out.push_back(a.power);
    return out;
}

TEST(Abilities, SlotsTakeTheStarterThenTheCardsThenTheRest) {
    const std::string starter = first_hero().starter;
    EXPECT_TRUE(ab::abilities(nullptr, 0, game()).empty());
    // The starter without a cooldown entry leaves its slot to the next.
    const auto no_starter = player({{"zero", 0}, {"ten", 0}}, {"ten", "zero"});
    EXPECT_EQ(keys_of(ab::abilities(&no_starter, 0, game())), (std::vector<std::string>{"ten", "zero"}));
    // Five held: the first four, the starter first, each once.
    const auto me = player({{"a", 0}, {"b", 0}, {"ten", 0}, {"zero", 0}, {starter, 0}}, {"zero", "zero", "ten"});
    // The starter comes first, then the cards zero and ten with the repeat dropped, then a as the
    // first of the rest; b would be the fifth and is left out.
    EXPECT_EQ(keys_of(ab::abilities(&me, 0, game())), (std::vector<std::string>{starter, "zero", "ten", "a"}));
}

TEST(Abilities, SecondsLeftAndTheShareOfTheCooldown) {
    struct Case {
        const char* power;
        double now;
        std::uint64_t ready;
        float left_s, share;
        const char* title;
    };
    // Ticks run at 10 a second: ready at 130 seen at 100 is 30 ticks or 3 s, and 3 / 10 gives 0.3.
    // Past the ready tick the result stays at 0 rather than going negative. The share is capped at
    // 1, since 10 s over the divisor 1 would be 10. A power missing from the data uses its key as
    // the title.
    const Case cases[] = {
        {"ten", 100, 130, 3.0f, 0.3f, "Ten"},
        {"ten", 140, 130, 0.0f, 0.0f, "Ten"},
        {"zero", 100.5, 101, 0.05f, 0.5f, "Zero"},     // divided by at least 0.1 s
        {"unknown", 100, 105, 0.5f, 0.5f, "unknown"},  // divided by 1
        {"unknown", 100, 200, 10.0f, 1.0f, "unknown"},
    };
    for (const Case& c : cases) {
        const auto me = player({{c.power, c.ready}});
        const auto bar = ab::abilities(&me, c.now, game());
        ASSERT_EQ(bar.size(), 1u) << c.power;
        EXPECT_NEAR(bar[0].left_s, c.left_s, 1e-5) << c.power;
        EXPECT_NEAR(bar[0].share, c.share, 1e-5) << c.power;
        EXPECT_EQ(bar[0].title, c.title);
    }
}

TEST(Abilities, YellowsArePaintedOrange) {
    // Gold at hue 50 moves to 36, while lime at 75 keeps its hue.
    EXPECT_NEAR(icon::hue_of(ab::power_paint(client::battle::fx::colour_of(game().world->data(), "gold")).shade), 36,
                0.5);
    EXPECT_NEAR(icon::hue_of(ab::power_paint(client::battle::fx::colour_of(game().world->data(), "lime")).shade), 75,
                0.5);
}

// What the bar wrote in the frame, counted after its refresh.
struct Writes {
    int count = 0;
};
// Has to run after the refresh in the same frame, or the refresh's writes would be counted a frame
// late. Changed tips, texts and frames count one by one, the materials once however many of them
// changed.
void count_writes(engine::Query<engine::Entity, engine::Changed<client::hud::tooltip::Tip>> tips,
                  engine::Query<engine::Entity, engine::Changed<ui::text::Text>> texts,
                  engine::Query<engine::Entity, engine::Changed<client::theme::chisel::Carved>> frames,
                  engine::Res<engine::Assets<icon::IconMaterial>> materials, engine::ResMut<Writes> writes) {
    for ([[maybe_unused]] auto e : tips) ++writes->count;
    for ([[maybe_unused]] auto e : texts) ++writes->count;
    for ([[maybe_unused]] auto e : frames) ++writes->count;
    if (materials.is_changed()) ++writes->count;
}

struct Bar : ::testing::Test {
    engine::App app;
    // Refers into app, so app has to be declared first: members are initialised in the order of
    // their declaration.
    engine::World& w = app.world();

    Bar() {
        app.add_plugin(ui::UiPlugin{});
        // Starts in Menu so that the switch to InGame further down is a real transition and runs
        // the build system on entry.
        app.init_state<AppState>(AppState::Menu);
        app.insert_resource(game());
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(client::theme::chisel::Chisels{});
        app.insert_resource(client::keymap::Keymap::standard());
        app.insert_resource(engine::Input<Key>{});
        app.insert_resource(Pointer{});
        app.insert_resource(engine::Assets<icon::IconMaterial>{});
        icon::Icons icons;
        icons.columns = icons.rows = 8;
        icons.index = {{"lock", 1}, {"ten", 2}, {"zero", 3}, {"gold", 4}};
        app.insert_resource(std::move(icons));
        app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(ab::build));
        app.add_systems(engine::Update, ENGINE_SYSTEM(ab::refresh));
        app.insert_resource(Writes{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(count_writes).after(ENGINE_SYSTEM(ab::refresh)));
        app.add_systems(engine::Update, ENGINE_SYSTEM(ab::press).run_if(client::hud::pause_closed()));
        // The state change is carried out by the next frame, so each test begins with the slots
        // already built.
        w.resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
        app.update();
    }
    // The time is in ticks, like the ready values of the powers. The whole scene is replaced, then
    // one frame lets the refresh see it.
    void show(const sim::state::PlayerState& me, double time) {
        *w.resource_mut<client::battle::scene::Scene>() = hud_test::scene(me, hud_test::battle(), time);
        app.update();
    }
    template <class Marker>
    engine::Entity slot_part(std::uint32_t index) {
        // Parts of one kind are told apart by the index in their marker. A missing part fails the
        // test without stopping it, and a default entity is returned.
        for (auto [e, m] : w.query<engine::Entity, const Marker>())
            if (m.index == index) return e;
        ADD_FAILURE() << "no slot part " << index;
        return {};
    }
    // Reads the style through the handle the slot's icon holds, since the style is kept in the
    // material asset and not on the entity.
    const icon::IconStyle& style(std::uint32_t index) {
        const auto& node = *w.get<icon::IconNode>(slot_part<ab::SlotIcon>(index));
        return w.resource<engine::Assets<icon::IconMaterial>>().get(node.handle)->style;
    }
    std::string text_of(engine::Entity e) { return w.get<ui::text::Text>(e)->text; }
    const client::hud::tooltip::Tip& tip(std::uint32_t index) {
        return *w.get<client::hud::tooltip::Tip>(slot_part<ab::Slot>(index));
    }
    theme_carve rest(std::uint32_t index) { return w.get<client::theme::chisel::Carved>(slot_part<ab::Slot>(index))->rest; }
};

TEST_F(Bar, FourLockedSlotsUntilPowersArrive) {
    // No scene with a player has been set yet, so the four slots are locked.
    app.update();
    const auto lock = w.resource<icon::Icons>().style("lock", ab::lock_paint());
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(style(i), lock) << i;
        EXPECT_EQ(tip(i).title, "Locked");
    }
    EXPECT_EQ(text_of(slot_part<ab::SlotKey>(0)), "Q");
    EXPECT_EQ(tip(3).hint, "[R]");
    // Four materials of their own.
    EXPECT_NE(w.get<icon::IconNode>(slot_part<ab::SlotIcon>(0))->handle,
              w.get<icon::IconNode>(slot_part<ab::SlotIcon>(1))->handle);
}

TEST_F(Bar, SlotsFollowTheirPowersCooldown) {
    auto me = player({{"ten", 102}, {"gold", 0}}, {"ten", "gold"});
    show(me, 100);  // 0.2 s left
    // Seconds are rounded up: 2 ticks are 0.2 s and show as 1, so the number does not reach 0
    // while the power still cools.
    EXPECT_EQ(text_of(slot_part<ab::SlotSeconds>(0)), "1");
    EXPECT_EQ(rest(0), theme_carve::Slot);
    // state[0] is the share still to cool, 0.2 / 10 = 0.02; state[3] is 0 while cooling and 1 once
    // ready.
    EXPECT_NEAR(style(0).state[0], 0.02f, 1e-6);
    EXPECT_EQ(style(0).state[3], 0.0f);
    EXPECT_EQ(tip(0).title, "Ten");
    EXPECT_EQ(tip(0).hint, "[Q]   Cooldown 10 s   Ready in 1 s");
    // Slot 1 is ready, its yellow painted orange; slot 2 is locked.
    EXPECT_EQ(rest(1), theme_carve::SlotLit);
    EXPECT_EQ(style(1).state[3], 1.0f);
    const auto paint = ab::power_paint(client::battle::fx::colour_of(game().world->data(), "gold"));
    EXPECT_EQ(style(1).shade, w.resource<icon::Icons>().style("gold", paint).shade);
    EXPECT_EQ(tip(2).title, "Locked");
    EXPECT_EQ(tip(2).hint, "[E]");
    EXPECT_EQ(style(2), w.resource<icon::Icons>().style("lock", ab::lock_paint()));

    show(me, 102);  // exactly ready
    EXPECT_EQ(text_of(slot_part<ab::SlotSeconds>(0)), "");
    EXPECT_EQ(rest(0), theme_carve::SlotLit);
    EXPECT_EQ(style(0).state[3], 1.0f);
    EXPECT_EQ(tip(0).hint, "[Q]   Cooldown 10 s   Ready: click the ground to cast");

    // A steady frame writes nothing.
    show(me, 103);
    // The frame at 103 lets the change to ready settle, and the counter is cleared after it so
    // that the next frame is measured alone. The time then moves on to 104, and still nothing may
    // be marked as changed.
    w.resource_mut<Writes>()->count = 0;
    show(me, 104);
    EXPECT_EQ(w.resource<Writes>().count, 0);

    // A rebound key shows at once.
    w.resource_mut<client::keymap::Keymap>()->keys[client::keymap::Action::Power1] = Key::Digit1;
    app.update();
    EXPECT_EQ(text_of(slot_part<ab::SlotKey>(0)), "1");
}

TEST(PowerKeys, WhatArmsThePointer) {
    const auto keys = client::keymap::Keymap::standard();
    // b has 5 s left, a and c are ready, and the fourth slot, on the standard key R, has no power.
    const std::vector<ab::Ability> bar = {{"a", "A", {}, 0, 0}, {"b", "B", {}, 5, 0.5f}, {"c", "C", {}, 0, 0}};
    struct Case {
        const char* what;
        std::vector<Key> held;
        std::vector<std::uint32_t> clicked;
        std::string want;  // empty: nothing armed
    };
    // A cooling power still arms, as being ready is not asked here. Ctrl or Alt blocks a key, but
    // Ctrl does not block a click. Slot index 3 lies past the end of the three powers and must arm
    // nothing.
    const Case cases[] = {
        {"a key", {Key::Q}, {}, "a"},
        {"a cooling power", {Key::W}, {}, "b"},
        {"Ctrl with a key", {Key::ControlLeft, Key::Q}, {}, ""},
        {"Alt with a key", {Key::AltRight, Key::E}, {}, ""},
        {"a click with Ctrl held", {Key::ControlRight}, {2}, "c"},
        {"two keys: the later", {Key::W, Key::E}, {}, "c"},
        {"a key beats a click", {Key::Q}, {2}, "a"},
        {"an empty slot's key", {Key::R}, {}, ""},
        {"an empty slot's click", {}, {3}, ""},
    };
    for (const Case& c : cases) {
        engine::Input<Key> keyboard;
        for (Key k : c.held) keyboard.press(k);
        Pointer p;
        ab::press_frame(bar, c.clicked, keyboard, keys, p);
        EXPECT_EQ(p.mode, c.want.empty() ? Mode::normal() : Mode::cast(c.want)) << c.what;
    }
}

TEST_F(Bar, KeysArmOnlyWhileThePauseMenuIsClosed) {
    auto me = player({{"ten", 0}}, {"ten"});
    *w.resource_mut<client::battle::scene::Scene>() = hud_test::scene(me, hud_test::battle(), 10);
    app.insert_resource(client::screens::pause::GameMenu{});
    w.resource_mut<client::screens::pause::GameMenu>()->open = true;
    w.resource_mut<engine::Input<Key>>()->press(Key::Q);
    app.update();
    EXPECT_EQ(w.resource<Pointer>().mode, Mode::normal());
    w.resource_mut<client::screens::pause::GameMenu>()->open = false;
    // Released and cleared of its edges first, so that the second press counts as a new one and
    // not as a key still held down.
    w.resource_mut<engine::Input<Key>>()->release(Key::Q);
    w.resource_mut<engine::Input<Key>>()->clear_edges();
    w.resource_mut<engine::Input<Key>>()->press(Key::Q);
    app.update();
    EXPECT_EQ(w.resource<Pointer>().mode, Mode::cast("ten"));
}

}  // namespace
