// One shop row: effect texts, the tier metals and their dimming, the tier
// tooltips, the buy label and its re-skin, the facts' colours, and the
// research row hidden but in place.
#include "client/hud/shop_rows/shop_rows.h"

#include <gtest/gtest.h>

#include "client/theme/chisel/style.h"

namespace {

namespace hud = client::hud;
namespace rows = client::hud::shop_rows;
using data::model::world::UpgradeStat;
using hud::shop::LineView;
using hud::shop::Tier;
using hud::shop::TierState;
using client::theme::chisel::Carve;

ui::Color srgb(float r, float g, float b) { return ui::Color::srgb(r, g, b, 1); }

TEST(ShopRows, EffectTexts) {
    struct Case {
        UpgradeStat stat;
        float per_tier;
        std::uint32_t tiers;
        const char* want;
    };
    const Case cases[] = {
        {UpgradeStat::Armor, 2, 3, "+6 {armor}armor"},
        {UpgradeStat::Attack, 0.05f, 2, "+10% {attack}attack"},
        {UpgradeStat::Hp, 0.06f, 0, "+0% {vitality}health"},
        {UpgradeStat::Hp, 0.15f, 3, "+45% {vitality}health"},
    };
    // The amount is the per-tier value times the number of tiers: 2 x 3 gives +6, and 0.15 x 3
    // gives +45%. Armour is a plain number, attack and health are percentages, and zero tiers
    // still give a text.
    for (const Case& c : cases) EXPECT_EQ(rows::effect_text(c.stat, c.per_tier, c.tiers), c.want) << c.want;
    LineView v;
    v.effects = {{UpgradeStat::Hp, 0.2f}, {UpgradeStat::Armor, 4}};
    // The tier count is an argument of its own and does not come from the view's owned count, so
    // one view can give both the Now and the Next line. Effects keep their order in the list.
    EXPECT_EQ(rows::effects_line("Now", v, 0), "Now +0% {vitality}health, +0 {armor}armor");
    EXPECT_EQ(rows::effects_line("Next", v, 1), "Next +20% {vitality}health, +4 {armor}armor");
}

// Tier indexes count from zero, so index 3 is "Tier IV". The table samples the metals by index; 9
// and 14 share one, so tiers that far up still get a valid paint.
TEST(ShopRows, TierMetalsDimWhenLockedAndTipsSayTheState) {
    const struct {
        std::uint32_t index;
        ui::Color base;
        float glow;
    } metals[] = {{0, srgb(0.86f, 0.56f, 0.26f), 0.15f}, {4, srgb(0.62f, 0.66f, 0.72f), 0.10f},
                  {7, srgb(0.60f, 0.78f, 1.00f), 0.25f}, {8, srgb(0.30f, 0.80f, 1.00f), 0.70f},
                  {9, srgb(1.00f, 0.80f, 0.32f), 0.80f}, {14, srgb(1.00f, 0.80f, 0.32f), 0.80f}};
    for (const auto& m : metals) {
        const auto p = rows::tier_paint(m.index, TierState::Next);
        const auto b = m.base.to_srgb();
        const auto shade = p.shade.to_srgb();
        // The shade is 0.70 of the metal's base colour: for index 0, red is 0.70 x 0.86 = 0.602.
        EXPECT_NEAR(shade[0], 0.70f * b[0], 1e-4) << m.index;
        EXPECT_NEAR(shade[2], 0.70f * b[2], 1e-4) << m.index;
        EXPECT_FLOAT_EQ(p.glow, m.glow) << m.index;
    }
    // The tint brightens the base by 1.25. Gold has red at 1.00 already, so the product of 1.25 is
    // held at 1.
    const auto gold_tint = rows::tier_paint(9, TierState::Owned).tint.to_srgb();
    EXPECT_FLOAT_EQ(gold_tint[0], 1.0f) << "clamped";
    const auto locked = rows::tier_paint(0, TierState::Locked);
    // Locking multiplies the colours by a further 0.45, so red falls to 1.25 x 0.45 x 0.86, about
    // 0.484. The back is dimmed by the same factor.
    EXPECT_NEAR(locked.tint.to_srgb()[0], 1.25f * 0.45f * 0.86f, 1e-4);
    ASSERT_TRUE(locked.back);
    EXPECT_NEAR(locked.back->to_srgb()[1], 0.26f * 0.45f * 0.56f, 1e-4);
    EXPECT_FLOAT_EQ(locked.glow, 0) << "a locked tier has state 0";

    EXPECT_EQ(rows::connector_colour(TierState::Locked), srgb(0.47f, 0.35f, 0.16f));
    EXPECT_EQ(rows::connector_colour(TierState::Next), srgb(0.95f, 0.83f, 0.52f));
    EXPECT_EQ(rows::connector_colour(TierState::Queued), srgb(0.04f, 0.78f, 0.73f));

    const auto tip = rows::tier_tip(3, Tier{290, 2, TierState::Locked});
    EXPECT_EQ(tip, (hud::tooltip::Tip{"Tier IV", "Needs level 2", "290 {gold}gold, needs {level}level 2", ""}));
    EXPECT_EQ(rows::tier_tip(0, Tier{80, 1, TierState::Next}).subtitle, "Available");
}

// Builds a view by hand, without line_views, so nothing checks that `owned` agrees with the
// states; the caller has to keep them in step. The research time is 20 s plus 5 s per owned tier,
// and it is absent once every tier is owned.
LineView armour(std::uint32_t owned, std::vector<TierState> states) {
    LineView v;
    v.id = "armor";
    v.name = "Armour";
    v.icon = "armor";
    v.owned = owned;
    v.effects = {{UpgradeStat::Armor, 2}};
    v.research_s = owned < states.size() ? std::optional<float>(20 + 5 * owned) : std::nullopt;
    std::uint32_t cost = 80;
    // The cost is raised before it is used, so the tiers cost 100, 120, 140 and so on. Every tier
    // asks for level 2.
    for (TierState s : states) v.tiers.push_back({cost += 20, 2, s});
    return v;
}

// Builds one row straight into a world, with no systems running, and then searches the tree under
// it. Icons, chisels and fonts are bare defaults apart from the size of the icon grid.
struct Row : ::testing::Test {
    engine::App app;
    engine::World& w = app.world();
    hud::icon::Icons icons;
    engine::Assets<hud::icon::IconMaterial> materials;
    client::theme::chisel::Chisels chisels;
    client::screens::Fonts fonts;
    engine::Entity row;

    void build(const LineView& v, float gold) {
        icons.columns = icons.rows = 4;
        engine::CommandQueue queue;
        // Commands are only queued at first. The row's id is known at once, but its components and
        // children can be found only after the queue is applied.
        engine::Commands commands(w, queue);
        // A second build points `row` at a new entity and leaves the old one in the world.
        // Searches start at `row` and so see just the latest, while the materials carry over from
        // one build to the next.
        row = commands.spawn(ui::Node{}).id();
        rows::line_row(commands, row, {v, hud::shop::Shop::Armory, gold, fonts, chisels, {}, {}}, icons, materials);
        queue.apply(w);
    }
    void walk(engine::Entity e, const std::function<void(engine::Entity)>& f) {
        f(e);
        for (engine::Entity c : w.children(e)) walk(c, f);
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        walk(row, [&](engine::Entity e) {
            if (const auto* t = w.get<ui::text::Text>(e)) out.push_back(t->text);
        });
        return out;
    }
    // Empty when no text matches exactly, and the last match when several do. A matching text must
    // carry a TextColor, since that is read without a check.
    std::optional<ui::Color> colour_of(const std::string& text) {
        std::optional<ui::Color> out;
        walk(row, [&](engine::Entity e) {
            const auto* t = w.get<ui::text::Text>(e);
            if (t && t->text == text) out = w.get<ui::text::TextColor>(e)->color;
        });
        return out;
    }
    // Finds the buy button by its HudButton component; a default entity comes back if the row has
    // none.
    engine::Entity buy() {
        engine::Entity out{};
        walk(row, [&](engine::Entity e) {
            if (w.get<hud::HudButton>(e)) out = e;
        });
        return out;
    }
    template <class T>
    std::size_t count() {
        std::size_t n = 0;
        walk(row, [&](engine::Entity e) { n += w.get<T>(e) != nullptr; });
        return n;
    }
    bool has(const std::string& s) {
        const auto all = texts();
        return std::find(all.begin(), all.end(), s) != all.end();
    }
};

TEST_F(Row, NothingOwnedAffordable) {
    // Gold of exactly 100 meets the first tier's cost of 100, so the price itself counts as
    // affordable.
    build(armour(0, {TierState::Next, TierState::Locked}), 100);
    EXPECT_TRUE(has("ARMOUR"));
    EXPECT_TRUE(has("Every unit in your army, tier 0 of 2"));
    EXPECT_TRUE(has("Now")) << "the Now line shows with zeros";
    // The label and the amount are separate texts in the row, so each is looked for by itself and
    // not as one "Now +0" string.
    EXPECT_TRUE(has("+0")) << "the Now line's amount";
    EXPECT_TRUE(has("Next"));
    EXPECT_TRUE(has("BUY TIER I"));
    EXPECT_TRUE(has("LV 2")) << "the locked second tier";
    EXPECT_TRUE(has("20 s"));
    EXPECT_TRUE(has("Level 2"));
    EXPECT_EQ(colour_of("100"), srgb(0.95f, 0.83f, 0.52f)) << "the cost in gold at the price";
    EXPECT_EQ(colour_of("BUY TIER I"), srgb(0.94f, 0.90f, 0.82f));
    EXPECT_EQ(w.get<client::theme::chisel::Carved>(buy())->rest, Carve::Primary);
    EXPECT_EQ((w.get<hud::HudButton>(buy())->action),
              (hud::HudButton::Action{hud::HudButton::BuyUpgrade{"armor", hud::shop::Shop::Armory}}));
    EXPECT_EQ(count<hud::shop::Sweep>(), 0u);
    EXPECT_EQ(count<hud::shop::ShopButton>(), 3u) << "the name block and both tier cells";
    std::size_t hidden = 0;
    walk(row, [&](engine::Entity e) {
        if (w.get<hud::shop::ResearchBar>(e)) {
            // The visibility sits two levels above the bar. Hiding the row this way, not taking it
            // out of the layout, keeps its space, so the row's height does not depend on whether
            // research is running.
            const auto* vis = w.get<ui::Visibility>(w.get<engine::Parent>(w.get<engine::Parent>(e)->entity)->entity);
            hidden += vis && *vis == ui::Visibility::hidden;
        }
    });
    EXPECT_EQ(hidden, 1u) << "the research row is hidden but present";
}

TEST_F(Row, BelowThePriceTheCostIsRedAndTheButtonPlain) {
    // 99.5 would round to 100 as a printed number, but the comparison uses the unrounded gold, so
    // the tier is still too dear.
    build(armour(0, {TierState::Next, TierState::Locked}), 99.5f);
    EXPECT_EQ(colour_of("100"), srgb(0.85f, 0.27f, 0.22f));
    EXPECT_EQ(colour_of("BUY TIER I"), srgb(0.63f, 0.61f, 0.55f));
    const auto carved = *w.get<client::theme::chisel::Carved>(buy());
    EXPECT_EQ(carved, (client::theme::chisel::Carved{Carve::Button, Carve::Button, Carve::Button}));
    // Too little gold changes only the look. The button keeps its action, and a press still sends
    // the request.
    EXPECT_TRUE(w.get<hud::HudButton>(buy())) << "it still asks the match";
}

TEST_F(Row, FullyOwnedHasNoNextNoFactsAndSaysSo) {
    // The gold is far above any cost here, so the plain button can only come from there being no
    // tier left to buy.
    build(armour(2, {TierState::Owned, TierState::Owned}), 1e6f);
    EXPECT_FALSE(has("Next"));
    EXPECT_FALSE(has("Level 2"));
    EXPECT_TRUE(has("+4")) << "Now after two tiers";
    EXPECT_TRUE(has("ALL TIERS OWNED"));
    EXPECT_EQ(w.get<client::theme::chisel::Carved>(buy())->rest, Carve::Button);
}

TEST_F(Row, AResearchingTierHasItsOwnSweptMaterial) {
    build(armour(1, {TierState::Owned, TierState::Researching, TierState::Locked}), 0);
    EXPECT_TRUE(has("RESEARCHING"));
    EXPECT_EQ(count<hud::shop::Sweep>(), 1u);
    const std::size_t before = materials.size();
    build(armour(1, {TierState::Owned, TierState::Queued, TierState::Locked}), 0);
    EXPECT_TRUE(has("QUEUED"));
    // The swept icon can't share a cached material, because its sweep state changes while the
    // research runs. A queued tier needs one as well, so the second build adds exactly one.
    EXPECT_EQ(materials.size(), before + 1) << "a new private material; the others come from the cache";
    // The label comes from the first tier not yet owned. It is locked here, so the text names that
    // tier's level in place of a price or tier number.
    EXPECT_EQ(rows::buy_label(armour(1, {TierState::Owned, TierState::Locked})), "NEEDS LEVEL 2");
}

}  // namespace
