// The top bar on a driven clock: the gauge's flash, fill, amber look and
// label fade; the texts the refresh writes; and the tree the build spawns,
// laid out at the fixed crest layout.
#include "client/hud/topbar/topbar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "../hud_panels_helpers.h"
#include "client/hud/crown/crown.h"
#include "client/states/app_state.h"
#include "ui/ui.h"

namespace {

namespace hud = client::hud;
namespace topbar = client::hud::topbar;
using client::states::AppState;
using sim::state::AvatarState;

// Runs the bar's build and refresh with the real interface plugin on a clock that moves only when
// a test advances it. Tests edit me, call frame() and read the gauge or the tree. app is declared
// before w, which refers into it.
struct TopBar : ::testing::Test {
    engine::App app;
    engine::World& w = app.world();
    engine::ManualSource clock;
    sim::state::PlayerState me;

    TopBar() {
        // With the manual source a frame's time step is exactly what frame() passes, so fades and
        // easing can be checked by number.
        w.resource_mut<engine::Time>()->set_source(clock.source());
        app.add_plugin(ui::UiPlugin{});
        app.add_plugin(hud::gauge::GaugePlugin{});
        app.init_state<AppState>(AppState::Menu);
        app.insert_resource(hud_test::game());
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(client::net::MatchInfo{});
        app.insert_resource(client::net::ProfileStore{});
        // Fixed layout numbers; the tests below find 36, 43 and -6 again in node positions and in
        // the crest's material.
        app.insert_resource(hud::crown::CrestLayout{36, 43, 34, 4, 650, -6, 1442, 96});
        app.insert_resource(topbar::Gauge{});
        app.insert_resource(hud::frame::Frames{});
        w.resource_mut<ui::Viewport>()->physical_size = {1600, 900};
        app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(topbar::build));
        // Refresh is added without a state condition, so it also runs in the menu. The crest test
        // without a bar node depends on that.
        app.add_systems(engine::Update, ENGINE_SYSTEM(topbar::refresh));
        w.spawn(ui::UiCamera{}, ui::IsDefaultUiCamera{});
        me.level = 1;
        me.avatar = hud_test::free_avatar();
    }

    // Builds the bar without advancing the clock or supplying a scene, so the tree shows its
    // starting texts until frame() is called.
    void enter() {
        w.resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
        app.update();
    }
    // One frame `dt` seconds after the last, showing `me` at play head `time`.
    void frame(double dt, double time = 10) {
        *w.resource_mut<client::battle::scene::Scene>() = hud_test::scene(me, hud_test::battle(), time);
        // The clock moves before the update, so this update sees dt as its time step. The play
        // head is separate and counts in ticks.
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(dt)));
        app.update();
    }
    const topbar::Gauge& gauge() { return w.resource<topbar::Gauge>(); }

    // Returns the single entity with the marker. None or several is reported as a failure, but the
    // test goes on, with an empty or the last entity.
    template <class Marker>
    engine::Entity only() {
        engine::Entity found;
        int n = 0;
        for (auto [e] : w.query<engine::Entity>().with<Marker>()) found = e, ++n;
        EXPECT_EQ(n, 1);
        return found;
    }
    // Finds the entity showing one kind of text. A missing kind records a failure and returns an
    // empty entity.
    engine::Entity text(hud::HudText kind) {
        for (auto [e, k] : w.query<engine::Entity, const hud::HudText>())
            if (k == kind) return e;
        ADD_FAILURE() << "no text of kind " << int(kind);
        return {};
    }
    std::string shown(hud::HudText kind) { return w.get<ui::text::Text>(text(kind))->text; }
    float alpha(hud::HudText kind) { return w.get<ui::text::TextColor>(text(kind))->color.a; }
    engine::Entity parent(engine::Entity e) { return w.get<engine::Parent>(e)->entity; }
    // ComputedNode sizes are in physical pixels; the inverse scale turns them back into the
    // logical pixels the layout is given in.
    float logical_width(engine::Entity e) {
        const auto* c = w.get<ui::ComputedNode>(e);
        return c->size.x * c->inverse_scale_factor;
    }
};

TEST_F(TopBar, EnteringAtLevelThreeDoesNotFlashAndLevellingUpFlashesAndEmptiesTheBar) {
    me.level = 3;  // the last level: a full bar
    enter();
    frame(0.1);
    // The first level the gauge sees is taken over quietly; a flash needs a rise from a level
    // already known.
    EXPECT_EQ(gauge().level, 3u);
    EXPECT_EQ(gauge().flash, 0.0f);
    EXPECT_NEAR(gauge().fill, 0.4f, 1e-6) << "eases from 0 by min(4 dt, 1)";

    me.level = 4;
    frame(0.1);
    // The flash starts at 0.9 and loses 1.6 a second, so the first frame of 0.1 s takes 0.16.
    EXPECT_NEAR(gauge().flash, 0.9f - 0.16f, 1e-6);
    // Level 4 is past the table: the target stays full, but the bar restarted empty.
    EXPECT_NEAR(gauge().fill, 0.4f, 1e-6);
    // After 0.4 s the flash is at 0.9 - 0.64 = 0.26. Another 0.1 s leaves 0.1, and the last 0.07 s
    // would take 0.112, so it stops at exactly zero rather than going below.
    for (int i = 0; i < 3; ++i) frame(0.1);
    EXPECT_GT(gauge().flash, 0.0f) << "still fading after 0.4 s";
    frame(0.1);
    frame(0.07);
    EXPECT_EQ(gauge().flash, 0.0f) << "gone after about 0.56 s";
}

// Calls step directly on a gauge of its own, so the bar state can be set by hand without a scene
// that leads to it.
TEST_F(TopBar, TheAmberLookStaysUntilTheFillCatchesUp) {
    const auto game = hud_test::game();
    client::battle::scene::Scene scene = hud_test::scene(me, hud_test::battle(), 10);
    const hud::crown::CrestLayout layout;
    topbar::Sources in{scene, game, 0, 0.05f, 0, false, layout};
    topbar::Gauge g;
    // Equal to the player's level in the scene, so the step does not take it for a level-up and
    // empty the bar.
    g.level = 1;
    g.amber = true;
    g.fill = 1;
    topbar::BarState bar;
    bar.fill = 0.2f;  // the hold is over; the new target is well below
    int frames = 0;
    // The limit of 100 ends the loop if the amber look never clears; the check after the loop then
    // reports it.
    while (g.amber && frames < 100) {
        topbar::step(g, bar, in);
        ++frames;
        if (g.amber) {
            // Together with the last check this fixes the switch at a gap of 0.02: a frame that is
            // still amber must be further away, and the frame that clears it must not be.
            EXPECT_GT(std::fabs(g.fill - bar.fill), 0.02f);
        }
    }
    EXPECT_FALSE(g.amber);
    // Starting from a gap of 0.8, more than five steps shows that the fill eased down and did not
    // jump.
    EXPECT_GT(frames, 5);
    EXPECT_LE(std::fabs(g.fill - bar.fill), 0.02f);
}

TEST_F(TopBar, LabelsShowTheNumbersThenFadeOutKeepingTheirTexts) {
    me.level = 1;
    me.xp = 40;
    me.xp_rate = 1.5f;
    enter();
    // This profile setting turns the labels on; two seconds of frames then let their opacity rise
    // to nearly 1.
    w.resource_mut<client::net::ProfileStore>()->profile.xp_numbers = true;
    for (int i = 0; i < 20; ++i) frame(0.1);
    EXPECT_EQ(shown(hud::HudText::LeftLabel), "+1.5 XP/s");
    EXPECT_EQ(shown(hud::HudText::RightLabel), "40 / 100 XP");
    EXPECT_NEAR(alpha(hud::HudText::LeftLabel), 1.0f, 0.01f);

    w.resource_mut<client::net::ProfileStore>()->profile.xp_numbers = false;
    for (int i = 0; i < 30; ++i) frame(0.1);
    // The texts must survive the fade: if they were cleared at once, the labels would vanish
    // instead of fading.
    EXPECT_EQ(shown(hud::HudText::LeftLabel), "+1.5 XP/s");
    EXPECT_EQ(shown(hud::HudText::RightLabel), "40 / 100 XP");
    EXPECT_LT(alpha(hud::HudText::LeftLabel), 1e-4f);
    EXPECT_LT(alpha(hud::HudText::RightLabel), 1e-4f);
}

TEST_F(TopBar, AHoldShowsItsTextsUpperCasedAndTheClockCountsPastAnHour) {
    me.level = 2;
    me.xp = 150;
    me.avatar = AvatarState{AvatarState::Held{2, 80}};
    // Matches the end tick in Held above. At play head 55 this leaves 2.5 s, shown as 3.
    me.choice_deadline = 80;
    enter();
    frame(0.1, 55);
    EXPECT_EQ(shown(hud::HudText::LeftLabel), "HELD ON THE ISLAND");
    EXPECT_EQ(shown(hud::HudText::RightLabel), "3 S");
    // During a hold the medallion counts down in digits; the numeral of the level returns when the
    // hold ends.
    EXPECT_EQ(shown(hud::HudText::Level), "3");
    EXPECT_EQ(shown(hud::HudText::Avatar), "Held");
    EXPECT_TRUE(gauge().amber);
    // The tooltip keeps the mixed case of the bar state; only the label is upper-cased.
    EXPECT_EQ(w.get<client::hud::tooltip::Tip>(only<topbar::XpChannel>())->title, "Held on the island");

    me.avatar = hud_test::free_avatar();
    // 75 minutes of 60 seconds at 10 ticks a second is tick 45000. The minutes run on past 59
    // instead of turning into hours.
    frame(0.1, 75.0 * 60 * 10);
    EXPECT_EQ(shown(hud::HudText::Clock), "75:00");
    EXPECT_EQ(shown(hud::HudText::Avatar), "Nothing");
    EXPECT_EQ(w.get<client::hud::tooltip::Tip>(only<hud::crown::Medallion>())->title, "Level II");
}

TEST_F(TopBar, TheAvatarChipNamesThePedestalsKindOrUnknown) {
    const auto game = hud_test::game();
    using sim::map::island::Spot;
    const auto& data = game.world->data();
    ASSERT_FALSE(data.levels.empty());
    std::optional<std::string> named;
    // Tries the first eight pedestals of level 1 and stops at the first whose unit kind exists and
    // is defined.
    for (std::uint64_t i = 0; i < 8 && !named; ++i)
        if (const std::string* kind = sim::map::island::unit_at(data, 1, i))
            if (const auto* def = game.world->unit_def(*kind)) {
                EXPECT_EQ(topbar::avatar_text(game, AvatarState{AvatarState::Standing{Spot{Spot::Pedestal{1, i}}}}),
                          def->name);
                named = def->name;
            }
    // Proves that the comparison in the loop ran at least once; with no such pedestal it would
    // have been skipped without notice.
    EXPECT_TRUE(named) << "no pedestal of level 1 raises a kind";
    // No kind is found for a pedestal of level 99, and the chip says so instead of staying blank
    // or failing.
    EXPECT_EQ(topbar::avatar_text(game, AvatarState{AvatarState::Standing{Spot{Spot::Pedestal{99, 0}}}}), "unknown");
    EXPECT_EQ(topbar::avatar_text(game, AvatarState{AvatarState::Walking{}}), "Walking");
}

TEST_F(TopBar, WithoutABarNodeTheCrestTakesTheNarrowestWidthAndScaleOne) {
    auto& crests = *w.resource_mut<engine::Assets<hud::gauge::CrestMaterial>>();
    const auto handle = crests.add(hud::gauge::CrestMaterial{});
    // The match is never entered, so build has not run and this plate is the only part of the bar
    // there is. Refresh must cope without the node it would measure.
    w.spawn(ui::Node{}, topbar::CrestPlate{}, hud::gauge::CrestNode{handle});
    frame(0.1);
    const auto& crest = w.resource<engine::Assets<hud::gauge::CrestMaterial>>().get(handle)->crest;
    // Scale 1, then 36 and 43 from the layout, then the layout's -6 plus half of the narrowest
    // width: -6 + 220 = 214.
    EXPECT_EQ(crest.shape, (ui::Float4{1, 36, 43, -6 + 440.0f / 2}));
    EXPECT_EQ(crest.gem, (ui::Float4{37, 40, 0, 0}));
}

TEST_F(TopBar, TheBuiltTreeSitsAtTheCrestLayoutAndChipsClipLongTexts) {
    // Chosen to be wider than its chip. A float cannot hold this amount exactly: near it the steps
    // are 8192 apart, and the nearest value is 123456790528, which is what the chip shows below.
    me.gold = 123456789012.0f;
    enter();
    frame(0.1);
    frame(0.1);
    const engine::Entity gem = only<hud::crown::Medallion>();
    // The position belongs to the medallion's parent, not to the medallion itself; the same holds
    // for the halo.
    EXPECT_EQ(w.get<ui::Node>(parent(gem))->top, ui::Val::Px(36));
    const engine::Entity halo = only<hud::crown::LevelUpHalo>();
    ASSERT_TRUE(w.get<ui::Node>(parent(halo))->top);
    EXPECT_NEAR(w.get<ui::Node>(parent(halo))->top->value, 29.98f, 1e-4);
    // A level 1 player without experience cannot level up, so the halo is built but hidden.
    EXPECT_EQ(*w.get<engine::Visibility>(halo), engine::Visibility::hidden);
    const engine::Entity label_row = parent(parent(text(hud::HudText::LeftLabel)));
    EXPECT_EQ(w.get<ui::Node>(label_row)->top, ui::Val::Px(42));
    EXPECT_TRUE(std::holds_alternative<hud::HudButton::LevelUp>(w.get<hud::HudButton>(gem)->action));

    // text -> its box -> the chip.
    auto chip_of = [&](hud::HudText kind) { return parent(parent(text(kind))); };
    // The chips keep these widths whatever they show, even with the overlong gold amount.
    EXPECT_NEAR(logical_width(chip_of(hud::HudText::Gold)), 92, 0.01);
    EXPECT_NEAR(logical_width(chip_of(hud::HudText::Housing)), 108, 0.01);
    EXPECT_NEAR(logical_width(chip_of(hud::HudText::Avatar)), 156, 0.01);
    // frame() puts the play head at tick 10 by default, which is one second.
    EXPECT_EQ(shown(hud::HudText::Clock), "00:01");
    EXPECT_EQ(shown(hud::HudText::Gold), "123,456,790,528");

    const auto* gold = w.get<ui::ComputedNode>(text(hud::HudText::Gold));
    const auto* chip = w.get<ui::ComputedNode>(chip_of(hud::HudText::Gold));
    EXPECT_GT(gold->size.x, chip->size.x) << "the amount is wider than its chip";
    // The text node keeps its full width and is cut by its clip rectangle, which must lie within
    // the chip on both sides. The 0.01 allows for float rounding.
    EXPECT_LE(gold->clip.max.x, chip->rect().max.x + 0.01f);
    EXPECT_GE(gold->clip.min.x, chip->rect().min.x - 0.01f);

    std::vector<hud::HudButton> shops;
    for (auto [b] : w.query<const hud::HudButton>())
        if (std::holds_alternative<hud::HudButton::ToggleShop>(b.action)) shops.push_back(b);
    // Exactly two shop buttons are expected, with the armory before the workshop.
    EXPECT_EQ(shops, (std::vector<hud::HudButton>{{hud::HudButton::ToggleShop{sim::state::Shop::Armory}},
                                                  {hud::HudButton::ToggleShop{sim::state::Shop::Workshop}}}));
}

// Counts, per frame, the HUD nodes whose text, colour, tooltip or
// visibility was written.
struct Writes {
    int count = 0;
};
void count_writes(engine::Query<const ui::text::Text, engine::Changed<ui::text::Text>> texts,
                  engine::Query<const ui::text::TextColor, engine::Changed<ui::text::TextColor>> colours,
                  engine::Query<const client::hud::tooltip::Tip, engine::Changed<client::hud::tooltip::Tip>> tips,
                  engine::Query<const engine::Visibility, engine::Changed<engine::Visibility>> shown,
                  engine::ResMut<Writes> writes) {
    // Assigns instead of adding, so the count is that of the latest frame alone and needs no
    // reset.
    writes->count = int(texts.count() + colours.count() + tips.count() + shown.count());
}

TEST_F(TopBar, AQuietFrameWritesNoTextColourTooltipOrVisibility) {
    me.level = 2;
    me.xp = 150;
    me.gold = 420;
    app.insert_resource(Writes{});
    // Placed after refresh so that a frame's writes are counted in the same frame.
    app.add_systems(engine::Update, ENGINE_SYSTEM(count_writes).after(ENGINE_SYSTEM(topbar::refresh)));
    enter();
    // The early frames may write while the texts settle; the check reads the count of the fifth.
    // The gauge's own fill is not among the counted components.
    for (int i = 0; i < 5; ++i) frame(0.1);
    EXPECT_EQ(w.resource<Writes>().count, 0);
    EXPECT_EQ(shown(hud::HudText::Gold), "420");
    EXPECT_EQ(shown(hud::HudText::Housing), "0 / " + std::to_string(hud_test::game().world->data().rules.match.population_cap));
    me.gold = 421;
    frame(0.1);
    // One changed value may cost one write. More would mean that refresh also rewrites texts,
    // colours or tips whose value stayed the same.
    EXPECT_EQ(w.resource<Writes>().count, 1) << "only the gold text";
}

TEST_F(TopBar, TheClockStartsAtZeroBeforeTheFirstFrame) {
    enter();
    // No scene has been supplied yet, so these are the texts the bar is built with.
    EXPECT_EQ(shown(hud::HudText::Clock), "00:00");
    EXPECT_EQ(shown(hud::HudText::Level), "I");
    *w.resource_mut<client::battle::scene::Scene>() = client::battle::scene::Scene{};
    app.update();
    EXPECT_EQ(shown(hud::HudText::Clock), "00:00") << "no frame: nothing changes";
    // Without a frame refresh leaves the gauge untouched, so it still equals a new one and takes
    // over the first real level without a flash.
    EXPECT_EQ(gauge(), topbar::Gauge{});
}

TEST_F(TopBar, LeavingTheMatchRemovesTheBar) {
    enter();
    frame(0.1);
    EXPECT_EQ(w.query<const topbar::CrestPlate>().count(), 1u);
    // The fixture registers no exit system of its own, so the tree has to go with the state it was
    // built for.
    w.resource_mut<engine::NextState<AppState>>()->set(AppState::Results);
    app.update();
    app.update();
    EXPECT_EQ(w.query<const topbar::CrestPlate>().count(), 0u);
    // Checks the texts as well as the plate, so that no part of the bar is left behind without its
    // parent.
    EXPECT_EQ(w.query<const hud::HudText>().count(), 0u);
}

}  // namespace
