// The level-up chooser and the armory over the battle with the placeholder
// art pack, in a 960 x 540 window at a UI scale of 0.75 (a logical 1280 x
// 720): a pending level-2 choice of a shipped hero shows two card buttons
// flanking a gold-ringed medallion in the upper middle, each card's
// picture holding a drawn hero rather than its clear colour; then the
// armory opens with its rows and the gold figure. Judged loosely by
// region; the pictures stay in the test's output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "art_helpers.h"
#include "client/battle/scene/scene.h"
#include "client/hud/levelup/levelup.h"
#include "client/hud/shop/shop.h"
#include "client/screens/cards/stage.h"
#include "hud_picture.h"
#include "netclient/timeline/timeline.h"

namespace {

namespace hud = client::hud;
namespace cards = client::screens::cards;
using namespace hud_picture;
constexpr int width = 960, height = 540;

// Pixels far from the cards' dark clear colour (0.03, 0.08, 0.11).
int drawn_pixels(const display_test::Picture& p, Box b) {
    int n = 0;
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, p.height); ++y)
        for (int x = std::max(b.x0, 0); x < std::min(b.x1, p.width); ++x) {
            const auto px = display_test::at(p, x, y);
            if (std::abs(px.r - 8) + std::abs(px.g - 20) + std::abs(px.b - 28) > 60) ++n;
        }
    return n;
}

TEST(LevelUpPicture, TwoCardsFlankTheMedallionAndTheArmoryShowsItsRows) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
    auto app = display_test::art_battle_app({.width = width, .height = height, .scale_factor_override = 0.75f});
    ASSERT_TRUE(app);
    add_hud(*app);
    app->insert_resource(cards::Stages{});
    app->add_systems(engine::Update, ENGINE_SYSTEM(cards::stage));
    app->add_systems(engine::Update, ENGINE_SYSTEM(cards::unstage));
    auto& w = app->world();
    app->insert_resource(netclient::timeline::Timeline{});
    app->update();
    ASSERT_TRUE(display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, [&] { app->update(); }));
    battle_test::enter(*app, client::states::AppState::InGame);

    // A frame of the local seat with a level-2 choice open.
    const auto& data = battle_test::game().world->data();
    ASSERT_TRUE(data.heroes.count("aldric"));
    {
        sim::state::PlayerState me;
        me.hero = "aldric";
        me.level = 2;
        me.pending = 2;
        me.gold = 150;
        protocol::frame::Frame f;
        f.tick = 40;
        f.own = me;
        auto scene = w.resource_mut<client::battle::scene::Scene>();
        scene->frame = f;
        scene->time = 40;
    }
    std::vector<engine::Entity> pictures;
    ASSERT_TRUE(display_test::run_until(
        *app,
        [&] {
            pictures.clear();
            for (auto [e] : w.query<engine::Entity>().with<cards::HeroRender>().with<cards::Staged>()) pictures.push_back(e);
            return pictures.size() == 2;
        },
        [&] { app->update(); }))
        << "both cards staged";

    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto pic = display_test::shoot(*app, dir / "levelup.png", std::nullopt, 8);
    ASSERT_TRUE(pic);

    std::vector<std::pair<std::uint64_t, Box>> buttons;
    for (auto [e, b] : w.query<engine::Entity, const hud::HudButton>())
        if (const auto* c = std::get_if<hud::HudButton::ChooseCard>(&b.action)) buttons.emplace_back(c->card, box_of(w, e));
    ASSERT_EQ(buttons.size(), 2u);
    std::sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) { return a.second.x0 < b.second.x0; });
    EXPECT_EQ(buttons[0].first, 0u) << "the light card on the left";
    EXPECT_EQ(buttons[1].first, 1u);
    // The medallion: the round node between them.
    engine::Entity medallion{};
    for (auto [e, n, r] : w.query<engine::Entity, const ui::Node, const ui::BorderRadius>())
        if (n.width == ui::Val::Px(58) && r == ui::BorderRadius::circle()) medallion = e;
    ASSERT_FALSE(medallion.is_null());
    const Box m = box_of(w, medallion);
    EXPECT_GT(m.x0, buttons[0].second.x1);
    EXPECT_LT(m.x1, buttons[1].second.x0);
    EXPECT_NEAR((m.x0 + m.x1) / 2, width / 2, width / 8) << "in the middle";
    EXPECT_LT((m.y0 + m.y1) / 2, height * 2 / 3) << "in the upper part";
    EXPECT_GT(m.y0, buttons[0].second.y0) << "beside the cards, not above them";
    // The rim is gold: the top band of the ring, where no numeral lies.
    const auto rim = mean(*pic, Box{m.x0 + (m.x1 - m.x0) / 3, m.y0, m.x1 - (m.x1 - m.x0) / 3, m.y0 + 2});
    EXPECT_GT(rim.r, rim.b + 40) << "gold, not the dark face";
    EXPECT_GT(rim.r, 120);
    EXPECT_GT(contrast(*pic, m), 80) << "the numeral on the dark face";
    for (engine::Entity p : pictures) {
        const Box b = box_of(w, p);
        // The upper two thirds, above the scrim and its summary.
        const Box top{b.x0, b.y0, b.x1, b.y0 + (b.y1 - b.y0) * 2 / 3};
        EXPECT_GT(drawn_pixels(*pic, top), (top.x1 - top.x0) * (top.y1 - top.y0) / 50) << "a model is drawn";
    }

    // The choice made; the armory opened.
    {
        auto scene = w.resource_mut<client::battle::scene::Scene>();
        scene->frame->own.pending.reset();
        scene->frame->own.cards = {"shield_wall"};
    }
    w.resource_mut<hud::ShopOpen>()->shop = sim::state::Shop::Armory;
    for (int i = 0; i < 4; ++i) {
        app->update();
        render::draw_frame(w);
    }
    auto shop = display_test::shoot(*app, dir / "armory.png", std::nullopt, 4);
    ASSERT_TRUE(shop);
    for (auto [e, node, kind] : w.query<engine::Entity, const ui::Node, const hud::HudList>())
        if (kind == hud::HudList::Paths) EXPECT_EQ(node.display, ui::Display::none);
    const engine::Entity gold = only<hud::shop::ShopGold>(w);
    ASSERT_FALSE(gold.is_null());
    EXPECT_EQ(w.get<ui::text::Text>(gold)->text, "150");
    EXPECT_GT(contrast(*shop, box_of(w, gold)), 80) << "the gold figure is drawn";
    std::vector<Box> names;
    for (auto [e, b] : w.query<engine::Entity, const hud::shop::ShopButton>())
        if (std::holds_alternative<hud::shop::ShopButton::Line>(b.value) && w.get<ui::Node>(e)->width == ui::Val::Px(270))
            names.push_back(box_of(w, e));
    ASSERT_EQ(names.size(), 3u) << "a row per armory line";
    for (const Box& b : names) {
        EXPECT_GT(b.y0, box_of(w, gold).y1) << "rows below the top row";
        EXPECT_GT(contrast(*shop, b), 80) << "a name and an icon";
    }
}

}  // namespace
