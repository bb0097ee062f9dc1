// The lobby's live texts and countdown rings: what each kind reads at a
// moment of the lobby's state, and that a text or ring is written only
// when it differs.
#include <gtest/gtest.h>

#include <chrono>

#include "client/screens/lobby/live.h"
#include "client/screens/plugin.h"
#include "engine/system.h"
#include "screens_helpers.h"

namespace {

using namespace screens_test;
using client::net::FoundView;
using client::net::HeroSelectView;
using client::net::LobbyView;
using client::screens::Live;
using client::screens::lobby::live_text;
using client::screens::lobby::ring_state;

// Lets the tables below use fractions such as 112.8; the cast cuts off whatever is finer than the
// engine's own unit.
constexpr engine::Duration at(double seconds) {
    return std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds));
}

// Only the start of the search is set; with neither a match found nor a pick, the view counts as
// searching.
LobbyView searching(double since) {
    LobbyView v;
    v.queued_since = at(since);
    return v;
}
// The match is found at 100 s, so a window of 20 s closes at 120 s. The number of players needed
// belongs to the found match, while those who accepted are counted in the view itself.
LobbyView found(double window, bool accepted, std::uint32_t yes = 0, std::uint32_t needed = 0) {
    LobbyView v;
    v.queued_since = at(0);
    v.found = FoundView{at(100), static_cast<float>(window), needed};
    v.accepted = yes;
    v.accepted_self = accepted;
    return v;
}
// The pick starts at 100 s, so one of length 30 ends at 130 s; the times in the tables below are
// to be read against that.
LobbyView picking(float length) {
    LobbyView v;
    v.hero_select = HeroSelectView{at(100), length, 0, {}};
    return v;
}

TEST(LiveTexts, EachKindReadsTheLobbysState) {
    struct Case {
        const char* name;
        std::uint8_t kind;
        LobbyView view;
        double now;
        std::optional<std::string> want;
    };
    LobbyView told;
    told.notice = "The lobby did not answer.";
    // Time spent is rounded down and time left is rounded up: 600.5 s of search reads 10:00, while
    // 120 - 112.8 = 7.2 s reads Join 8 and 130 - 129.6 = 0.4 s reads 1. Time left stops at 0 once
    // the end has passed. An empty string is a text to be shown; nullopt means that this function
    // has no answer for the kind.
    const Case cases[] = {
        {"idle queue", Live::queue_status, LobbyView{}, 50, "Play"},
        {"75 s of search", Live::queue_status, searching(10), 85, "1:15"},
        {"600 s of search", Live::queue_status, searching(0), 600.5, "10:00"},
        {"7.2 s to accept", Live::queue_status, found(20, false), 112.8, "Join 8"},
        {"the window over", Live::queue_status, found(20, false), 500, "Join 0"},
        {"accepted, 3 of 4", Live::queue_status, found(20, true, 3, 4), 105, "3/4"},
        {"the button while idle", Live::search_label, LobbyView{}, 0, "Confirm"},
        {"the button while searching", Live::search_label, searching(0), 1, "Cancel search"},
        {"0.4 s of the pick left", Live::pick_countdown, picking(30), 129.6, "1"},
        {"the pick over", Live::pick_countdown, picking(30), 200, "0"},
        {"no pick", Live::pick_countdown, LobbyView{}, 10, ""},
        {"a notice", Live::notice, told, 0, "The lobby did not answer."},
        {"no notice", Live::notice, LobbyView{}, 0, ""},
        {"the line-up is the hero select's", Live::lineup, picking(30), 100, std::nullopt},
        {"the lock label is the hero select's", Live::lock_label, picking(30), 100, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(live_text(c.kind, c.view, at(c.now)), c.want) << c.name;
}

TEST(LiveTexts, RingsShowTheShareLeftAndTheLastTenSeconds) {
    using F = ui::Float4;
    // The first number is the share of time left and the second turns 1 for the last ten seconds.
    // At 115 s, 15 of 30 s remain, giving 0.5 and 0; at 125 s, 5 remain, giving 1/6 and 1. No pick
    // gives zeros only, whereas a pick that is over keeps the second number at 1.
    EXPECT_EQ(ring_state(LobbyView{}, at(5)), (F{0, 0, 0, 0}));
    EXPECT_EQ(ring_state(picking(30), at(100)), (F{1, 0, 0, 0}));
    EXPECT_EQ(ring_state(picking(30), at(115)), (F{0.5f, 0, 0, 0}));
    EXPECT_EQ(ring_state(picking(30), at(125)), (F{1.0f / 6, 1, 0, 0}));
    EXPECT_EQ(ring_state(picking(30), at(300)), (F{0, 1, 0, 0}));
    // A pick of no length divides by 0.1, never by zero.
    EXPECT_EQ(ring_state(picking(0), at(100)), (F{0, 1, 0, 0}));
}

TEST(LiveTexts, TheSystemsWriteOnlyWhatDiffers) {
    Client c;
    engine::World& w = c.app.world();
    using client::hud::gauge::MedalMaterial;
    // The text starts with a word the system would not produce, so reading Play afterwards proves
    // that it was written.
    const engine::Entity status = w.spawn(Live{Live::queue_status}, ui::text::Text{"old"});
    // The ring gets a medal of its own, so the state read at the end can be traced to this ring
    // alone.
    const engine::Entity ring_node = w.spawn(client::screens::Ring{},
                                             client::hud::gauge::MedalNode{w.resource_mut<engine::Assets<MedalMaterial>>()->add(MedalMaterial{})});
    c.frame();
    EXPECT_EQ(w.get<ui::text::Text>(status)->text, "Play");
    // Runs one frame and counts the texts marked in the whole client, not just the one spawned
    // above.
    auto marked = [&] {
        const std::uint64_t before = w.tick();
        c.frame();
        return engine::Query<engine::Entity, engine::Changed<ui::text::Text>>(w, before, w.tick()).count();
    };
    EXPECT_EQ(marked(), 0u);
    // The pick starts now and lasts 30 s, so after one short frame the share must lie just under
    // 1, and the last ten seconds are still far off.
    c.edit<LobbyView>().hero_select = HeroSelectView{c.now(), 30, 0, {}};
    c.frame();
    const auto& medals = c.get<engine::Assets<MedalMaterial>>();
    // The ring's state is in the material behind the handle, not on the node, so it has to be
    // looked up in the store.
    const auto* m = medals.get(w.get<client::hud::gauge::MedalNode>(ring_node)->handle);
    ASSERT_NE(m, nullptr);
    EXPECT_GT(m->medal.state[0], 0.9f);
    EXPECT_LT(m->medal.state[0], 1.0f);
    EXPECT_EQ(m->medal.state[1], 0.0f);
}

}  // namespace

namespace {

TEST(Builders, ARingIsACircleWithItsOwnZeroMedalATealGlowAndAnEmptyText) {
    Client c;
    engine::World& w = c.app.world();
    using client::hud::gauge::MedalMaterial;
    const engine::Entity parent = w.spawn(ui::Node{});
    engine::CommandQueue queue;
    {
        // The inner block ends the commands and the hold on the medal store before the queue is
        // applied to the same world.
        engine::Commands commands(w, queue);
        auto medals = w.resource_mut<engine::Assets<MedalMaterial>>();
        // Two rings of equal size under one parent: if they shared a medal, a change to one
        // countdown would show on both.
        client::screens::ring(commands, parent, medals.get(), 120, c.get<client::screens::Fonts>());
        client::screens::ring(commands, parent, medals.get(), 120, c.get<client::screens::Fonts>());
    }
    queue.apply(w);
    const auto rings = w.children(parent);
    ASSERT_EQ(rings.size(), 2u);
    const auto* a = w.get<client::hud::gauge::MedalNode>(rings[0]);
    const auto* b = w.get<client::hud::gauge::MedalNode>(rings[1]);
    // The handles are read through these pointers, so a ring without a medal has to stop the test
    // here.
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->handle, b->handle) << "each ring has a medal of its own";
    EXPECT_EQ(c.get<engine::Assets<MedalMaterial>>().get(a->handle)->medal.state, (ui::Float4{0, 0, 0, 0}));
    EXPECT_NE(w.get<client::screens::Ring>(rings[0]), nullptr);
    EXPECT_EQ(*w.get<ui::BorderRadius>(rings[0]), ui::BorderRadius::circle());
    EXPECT_EQ(w.get<ui::Node>(rings[0])->width, ui::Val::Px(120));
    const auto& glow = w.get<ui::BoxShadow>(rings[0])->shadows.at(0);
    EXPECT_FLOAT_EQ(glow.color.a, 0.25f);
    EXPECT_EQ(glow.blur, ui::Val::Px(22));
    const auto kids = w.children(rings[0]);
    // The single child is the text of the countdown, empty until a system fills it in.
    ASSERT_EQ(kids.size(), 1u);
    EXPECT_EQ(w.get<ui::text::Text>(kids[0])->text, "");
}

TEST(Builders, AFramedRowTakesTheRowLook) {
    Client c;
    const auto& frames = c.get<client::hud::frame::Frames>();
    ui::Node node;
    // A width set by the caller, to show that the row look is added without losing the layout
    // passed in.
    node.width = ui::Val::Px(300);
    const auto row = client::screens::framed_row(frames, node);
    EXPECT_EQ(row.material.handle, frames.get(client::hud::frame::Look::Row));
    EXPECT_EQ(row.piece.node.width, ui::Val::Px(300));
}

}  // namespace

#include "client/screens/lobby/heroes.h"

namespace {

TEST(HeroWords, NamesTitlesAndPowersByExactKey) {
    data::model::GameData data;
    data::model::progression::Hero h;
    h.name = "Aldric";
    h.title = "High King";
    h.faction = "west";
    h.starter = "firebrand";
    // The map stores a copy, so the same object can be altered below and stored again as a second
    // hero with the same name and title.
    data.heroes["aldric"] = h;
    // Neither this faction nor the power below gets an entry in the data, which makes this hero
    // the case of dangling keys.
    h.faction = "nowhere";
    h.starter = "missing";
    data.heroes["lone"] = h;
    data.factions["west"].name = "Western Kingdoms";
    data::model::progression::Power fire;
    fire.name = "Firebrand";
    fire.effects = {data::model::progression::Stun{3, 1.5f}};
    data.powers["firebrand"] = fire;
    using namespace client::screens::lobby;
    EXPECT_EQ(hero_name(data, "aldric"), "Aldric");
    // Keys are case-sensitive, so this one is not found. The result looks like the hero's name
    // only because the key is spelled the same way.
    EXPECT_EQ(hero_name(data, "Aldric"), "Aldric") << "an unknown key names itself";
    // Part of a key does not match either; the argument comes back unchanged.
    EXPECT_EQ(hero_name(data, "ald"), "ald");
    EXPECT_EQ(hero_title(data, "aldric"), "High King, Western Kingdoms");
    // A faction without an entry is shown by its key, so the title still reads as a whole. A hero
    // that is unknown altogether gets an empty title instead.
    EXPECT_EQ(hero_title(data, "lone"), "High King, nowhere");
    EXPECT_EQ(hero_title(data, "nobody"), "");
    const auto power = hero_power(data, "aldric");
    ASSERT_TRUE(power);
    EXPECT_EQ(power->key, "firebrand");
    EXPECT_EQ(power->name, "Firebrand");
    // A brace left in the text would mean that a placeholder was not filled in. The 1.5 s looked
    // for next comes from the stun effect given above.
    EXPECT_EQ(power->description.find('{'), std::string::npos) << power->description;
    EXPECT_NE(power->description.find("1.5 s"), std::string::npos) << power->description;
    // Two ways to have no power: this hero exists but its starter has no entry, and the next key
    // has no hero at all. Both give an empty result.
    EXPECT_FALSE(hero_power(data, "lone"));
    EXPECT_FALSE(hero_power(data, "nobody"));
}

}  // namespace
