// The results screen drawn in the windowed client over a made-up match: the
// banner's title in its outcome's colour, the Army tab's six tiles in one
// row in place of the overview's rows, and the Timeline's bars in the teal
// and gold of its two series. The screen's fixed 1340 px layout wants a
// window wider than 1280 px, so this one is 1600 x 900.
#include <gtest/gtest.h>

#include "client/ledger/ledger.h"
#include "client/net/match_info.h"
#include "client/screens/results/results.h"
#include "menu_app.h"
#include "ui/text/text.h"

namespace {

using namespace menu_app;
using client::screens::results::Tab;
using client::screens::results::TabButton;
using client::screens::results::TabSheet;

void made_up_match(engine::World& w) {
    auto& info = *w.resource_mut<client::net::MatchInfo>();
    info.seat = 0;
    info.lineup = {{0, "Ada", "aldric", false}, {1, "Bot 2", "morvath", true}};
    info.outcome = client::net::Outcome::won_by(0);
    auto& l = *w.resource_mut<client::ledger::Ledger>();
    l = {};
    l.tick_rate = 20;
    l.started = 0;
    l.finished = 12000;
    l.spawned = {{"wk_militia", 14}, {"wk_bowman", 6}};
    for (std::uint32_t i = 0; i < 120; ++i) l.samples.push_back({i * 100, 10 + i % 40, 200.0f + 5.0f * i, 1});
    l.earned = 3400;
}

engine::Entity with_text(engine::World& w, const std::string& text) {
    for (auto [e, t] : w.query<engine::Entity, const ui::text::Text>())
        if (t.text == text) return e;
    return engine::Entity::null();
}

engine::Entity tab_button(engine::World& w, std::uint8_t tab) {
    return first_with<TabButton>(w, [tab](const TabButton& b) { return b.tab.sheet == tab; });
}

// The nodes under the shown holder's tree whose node has a gradient: the
// bars of the charts, in spawn order.
std::vector<engine::Entity> bars(engine::World& w) {
    std::vector<engine::Entity> out;
    for (auto [e, g] : w.query<engine::Entity, const ui::BackgroundGradient>()) {
        const ui::ComputedNode* n = w.get<ui::ComputedNode>(e);
        if (n && n->size.y > 0 && n->size.x < 20) out.push_back(e);
    }
    return out;
}

TEST(ResultsPicture, TitleInItsColourArmyTilesAndTimelineBars) {
    Menu m = open({}, 1600, 900);
    ASSERT_TRUE(m.app);
    m.settle();
    made_up_match(m.w());
    m.w().resource_mut<engine::NextState<AppState>>()->set(AppState::Results);
    m.settle();
    ASSERT_EQ(m.state(), AppState::Results);
    const fs::path dir = VARNHOLT_TEST_OUTPUT;
    fs::create_directories(dir);

    auto overview = display_test::shoot(*m.app, dir / "results_overview.png");
    ASSERT_TRUE(overview);
    const engine::Entity title = with_text(m.w(), "VICTORY");
    ASSERT_FALSE(title.is_null());
    const ui::Rect t = m.w().get<ui::ComputedNode>(title)->rect();
    Rgb gold{0, 0, 0};
    for (int y = int(t.min.y); y < int(t.max.y); ++y) {
        const Rgb row = mean_px(*overview, int(t.min.x), y, int(t.max.x), y + 1);
        if (row.luma() > gold.luma()) gold = row;
    }
    EXPECT_GT(gold.r, gold.b + 40) << "the victory title is gold";
    EXPECT_GT(gold.luma(), 90);

    m.click(tab_button(m.w(), 1));
    m.frame();
    auto army = display_test::shoot(*m.app, dir / "results_army.png");
    ASSERT_TRUE(army);
    const engine::Entity raised = with_text(m.w(), "Units raised");
    ASSERT_FALSE(raised.is_null());
    EXPECT_TRUE(with_text(m.w(), "20").is_null() == false) << "14 + 6 units raised";
    // Six tiles stand in one row where the overview's rows were.
    std::vector<float> tops;
    for (const char* label : {"Units raised", "Units lost", "Enemies slain", "Buildings destroyed", "Buildings lost",
                              "Abilities cast"}) {
        const engine::Entity e = with_text(m.w(), label);
        ASSERT_FALSE(e.is_null()) << label;
        // label -> its text column -> the tile
        const engine::Entity tile = m.w().get<engine::Parent>(m.w().get<engine::Parent>(e)->entity)->entity;
        tops.push_back(m.w().get<ui::ComputedNode>(tile)->rect().min.y);
    }
    for (float y : tops) EXPECT_NEAR(y, tops.front(), 1.0f);
    const engine::Entity players = with_text(m.w(), "Ada (you)");
    ASSERT_FALSE(players.is_null());
    EXPECT_EQ(m.w().get<ui::ComputedNode>(players)->size.x, 0.0f) << "the overview's rows are hidden";

    const ui::Rect l = m.w().get<ui::ComputedNode>(raised)->rect();
    EXPECT_GT(brightest(*army, int(l.min.x), int(l.min.y), int(l.max.x), int(l.max.y)), 100) << "the label is drawn";

    m.click(tab_button(m.w(), 3));
    m.frame();
    auto chart = display_test::shoot(*m.app, dir / "results_timeline.png");
    ASSERT_TRUE(chart);
    const auto drawn = bars(m.w());
    ASSERT_EQ(drawn.size(), 240u) << "120 army bars and 120 gold bars";
    auto colour_of = [&](engine::Entity e) {
        const ui::Rect r = m.w().get<ui::ComputedNode>(e)->rect();
        return mean_px(*chart, int(r.min.x), int(r.min.y), int(r.max.x) + 1, int(r.min.y) + 20);
    };
    const Rgb teal = colour_of(drawn[39]);  // the army's tallest
    EXPECT_GT(teal.g, teal.r + 30) << "army bars are teal";
    EXPECT_GT(teal.b, teal.r + 30);
    const Rgb gold_bar = colour_of(drawn[239]);  // the gold's tallest
    EXPECT_GT(gold_bar.r, gold_bar.b + 40) << "gold bars are gold";
    m.app.reset();
    fs::remove_all(m.profile);
}

}  // namespace
