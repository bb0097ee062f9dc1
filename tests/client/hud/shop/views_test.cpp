// The shop's derived values: line views (owned, researching against
// queued, next against locked, the shorter of costs and levels, id order,
// icons), affordability and its signature, research progress and clocks,
// and the double-click rule.
#include "client/hud/shop/shop.h"

#include <gtest/gtest.h>

namespace {

namespace shop = client::hud::shop;
using data::model::world::UpgradeLine;
using shop::Tier;
using shop::TierState;
using sim::state::Shop;

// Costs and levels are given apart so that a test can make them differ in length. The research
// times are fixed at 20, 30 and 40 s for the first three tiers.
UpgradeLine line(std::vector<std::uint32_t> costs, std::vector<std::uint32_t> levels,
                 data::model::world::UpgradeTarget target = data::model::world::UpgradeTarget::Units) {
    UpgradeLine l;
    l.name = "Line";
    l.target = target;
    l.costs = std::move(costs);
    l.levels = std::move(levels);
    l.research_s = {20, 30, 40};
    l.effects = {{data::model::world::UpgradeStat::Armor, 2}};
    return l;
}

// `tier` counts from one, so with one tier owned the research under way is tier 2. The shop is
// left at its default; tests file the entry under a key that names shop and line.
sim::state::Research research(std::uint32_t tier, std::uint64_t started, std::uint64_t done_at) {
    sim::state::Research r;
    r.line = "armor";
    r.tier = tier;
    r.started = started;
    r.done_at = done_at;
    return r;
}

std::vector<TierState> states(const shop::LineView& v) {
    std::vector<TierState> out;
    for (const Tier& t : v.tiers) out.push_back(t.state);
    return out;
}

TEST(ShopViews, TierStatesByOwnedResearchAndLevel) {
    using enum TierState;
    data::model::world::Upgrades u;
    // Tiers three and four need level 3, while the first two are open from level 1.
    u.armory["armor"] = line({10, 20, 30, 40}, {1, 1, 3, 3});
    struct Case {
        const char* what;
        std::uint32_t owned, level;
        std::optional<sim::state::Research> research;
        std::vector<TierState> want;
        std::optional<float> research_s;
    };
    // Only the tier right after the owned ones can be Next: with nothing owned, tier two stays
    // Locked although its level is met. Gold plays no part. The research time is that of the next
    // tier, given even while its level is missing, and gone once all are owned.
    const Case cases[] = {
        {"nothing owned", 0, 1, std::nullopt, {Next, Locked, Locked, Locked}, 20},
        {"one owned", 1, 1, std::nullopt, {Owned, Next, Locked, Locked}, 30},
        {"running: started at the newest tick", 1, 1, research(2, 50, 80), {Owned, Researching, Locked, Locked}, 30},
        {"queued: starts after the newest tick", 1, 1, research(2, 51, 80), {Owned, Queued, Locked, Locked}, 30},
        {"next needs a level the hero lacks", 2, 2, std::nullopt, {Owned, Owned, Locked, Locked}, 40},
        {"the level reached", 2, 3, std::nullopt, {Owned, Owned, Next, Locked}, 40},
        {"every tier owned", 4, 4, std::nullopt, {Owned, Owned, Owned, Owned}, std::nullopt},
    };
    for (const Case& c : cases) {
        sim::state::PlayerState me;
        me.level = c.level;
        // With nothing owned no entry is written, so these cases also check that a missing key
        // reads as zero tiers.
        if (c.owned) me.upgrades["armory.armor"] = c.owned;
        if (c.research) me.research["armory.armor"] = *c.research;
        // The newest tick is 50. A research started at 50 is therefore running, while one starting
        // at 51 is still queued.
        const auto views = shop::line_views(u, Shop::Armory, me, 50);
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(states(views[0]), c.want) << c.what;
        EXPECT_EQ(views[0].owned, c.owned) << c.what;
        EXPECT_EQ(views[0].research_s, c.research_s) << c.what;
    }
    // Another shop's entry under the same line id is not this line's.
    sim::state::PlayerState me;
    me.upgrades["workshop.armor"] = 3;
    EXPECT_EQ(shop::line_views(u, Shop::Armory, me, 0)[0].owned, 0u);
}

TEST(ShopViews, TheShorterListCountsIdsAscendAndIconsFollowTheRules) {
    using data::model::world::UpgradeTarget;
    // The ids are added out of order to show that the views come back sorted. Armor, vitality and
    // weapons get an icon by id, whatever their target: the armor line aims at the gate and still
    // shows "armor". Other ids go by target: tower, gate, or "weapons" for units.
    data::model::world::Upgrades u;
    u.workshop["zeta"] = line({1, 2, 3, 4}, {1, 1}, UpgradeTarget::Gate);
    u.workshop["alpha"] = line({1}, {1, 1, 1}, UpgradeTarget::Towers);
    u.workshop["weapons"] = line({1}, {1}, UpgradeTarget::Towers);
    u.workshop["armor"] = line({1}, {1}, UpgradeTarget::Gate);
    u.workshop["vitality"] = line({1}, {1}, UpgradeTarget::Towers);
    u.workshop["spears"] = line({1}, {1}, UpgradeTarget::Units);
    const auto views = shop::line_views(u, Shop::Workshop, {}, 0);
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& v : views) got.emplace_back(v.id, v.icon);
    const std::vector<std::pair<std::string, std::string>> want{{"alpha", "tower"},     {"armor", "armor"},
                                                                {"spears", "weapons"},  {"vitality", "vitality"},
                                                                {"weapons", "attack"},  {"zeta", "gate"}};
    EXPECT_EQ(got, want);
    // A tier needs both a cost and a level, so the shorter list sets the count and the surplus
    // entries are ignored.
    EXPECT_EQ(views[0].tiers.size(), 1u) << "one cost, three levels";
    EXPECT_EQ(views[5].tiers.size(), 2u) << "four costs, two levels";
    EXPECT_EQ(shop::line_key(Shop::Workshop, "tower_works"), "workshop.tower_works");
}

TEST(ShopViews, AffordabilityAndTheSignatureFollowGoldOnlyAcrossACost) {
    data::model::world::Upgrades u;
    u.armory["armor"] = line({100, 200}, {1, 1});
    sim::state::PlayerState me;
    const auto views = shop::line_views(u, Shop::Armory, me, 0);
    // The signature never sees the gold, only which lines can be afforded. Gold can thus change
    // each frame without a rebuild until it crosses the cost of a next tier.
    const auto sig = [&](float gold) { return shop::signature(Shop::Armory, views, shop::affordable(views, gold)); };
    // There is one flag per line, not per tier, and it is about the next tier: 99.9 falls short of
    // 100, and 100 is enough.
    EXPECT_EQ(shop::affordable(views, 99.9f), std::vector<bool>{false});
    EXPECT_EQ(shop::affordable(views, 100), std::vector<bool>{true});
    EXPECT_EQ(sig(10), sig(99));
    EXPECT_NE(sig(99), sig(100));
    // 5000 would also cover the second tier at 200, but that tier is not next yet, so nothing
    // changes.
    EXPECT_EQ(sig(100), sig(5000));
    EXPECT_NE(sig(100), shop::signature(Shop::Workshop, views, shop::affordable(views, 100)));
    me.upgrades["armory.armor"] = 2;
    EXPECT_EQ(shop::affordable(shop::line_views(u, Shop::Armory, me, 0), 1e9f), std::vector<bool>{false})
        << "nothing left to buy";
    // A name that reads like the rest of the text cannot fake another view.
    auto a = views, b = views;
    // Joined without quoting, both views would read "x, icon: y, icon: z". Equal text would mean
    // equal signatures and a rebuild left out, so the debug text has to mark where each field
    // ends.
    a[0].name = "x, icon: y";
    a[0].icon = "z";
    b[0].name = "x";
    b[0].icon = "y, icon: z";
    EXPECT_NE(shop::debug_text(a[0]), shop::debug_text(b[0]));
    EXPECT_EQ(shop::gold_text(149.5f), "150");
    EXPECT_EQ(shop::gold_text(148.5f), "148") << "ties to even";
}

TEST(ShopProgress, SharesRemainingTicksAndClocks) {
    struct Case {
        const char* what;
        sim::state::Research r;
        double now;
        double remaining;
        float share;
    };
    // A queued research counts from its start and not from now: at tick 40 it has 160 - 100 = 60
    // ticks left, not 120. The current tick may be a fraction, as with 160 - 130.5 = 29.5. When
    // start and finish are the same tick the share must be 0 and not the result of a division by
    // zero.
    const Case cases[] = {
        {"queued: whole time, full share", research(1, 100, 160), 40, 60, 1},
        {"at the start", research(1, 100, 160), 100, 60, 1},
        {"running", research(1, 100, 160), 130.5, 29.5, 29.5f / 60},
        {"at the finish", research(1, 100, 160), 160, 0, 0},
        {"past the finish", research(1, 100, 160), 200, 0, 0},
        {"no duration", research(1, 100, 100), 90, 0, 0},
    };
    for (const Case& c : cases) {
        const auto p = shop::progress_of(c.r, c.now);
        EXPECT_DOUBLE_EQ(p.remaining, c.remaining) << c.what;
        EXPECT_FLOAT_EQ(p.share, c.share) << c.what;
    }
    // 45 ticks at 20 a second are 2.25 s. Rounding up means the clock shows "0 s" only when no
    // ticks are left.
    EXPECT_EQ(shop::clock_text(45, 20), "3 s") << "2.25 s rounds up";
    EXPECT_EQ(shop::clock_text(60, 20), "3 s");
    EXPECT_EQ(shop::clock_text(0, 20), "0 s");
    EXPECT_EQ(shop::clock_text(45, 0), "45 s") << "a rate of 0 counts as 1, never inf";
}

TEST(ShopPress, DoubleClicksAreTheSameLineWithinFourTenths) {
    struct Press {
        std::string line;
        double at;
        bool buys;
    };
    struct Case {
        const char* what;
        std::vector<Press> presses;
    };
    // The limit of 0.4 s is inclusive and needs a small tolerance: as doubles, 1000.7 - 1000.3
    // comes out a hair above 0.4 and must still buy. A press that is too late becomes the new
    // first click, so 0.51 and 0.8 pair up. A press on another line replaces the first click, and
    // a purchase clears it.
    const Case cases[] = {
        {"0.40 s apart buys", {{"armor", 0.1, false}, {"armor", 0.5, true}}},
        {"0.40 s apart at a later time", {{"armor", 1000.3, false}, {"armor", 1000.7, true}}},
        {"0.41 s apart does not, and starts anew",
         {{"armor", 0.1, false}, {"armor", 0.51, false}, {"armor", 0.8, true}}},
        {"line A then line B never buys", {{"armor", 1, false}, {"weapons", 1.1, false}, {"armor", 1.2, false}}},
        {"three quick presses buy once", {{"armor", 1, false}, {"armor", 1.1, true}, {"armor", 1.2, false}}},
    };
    for (const Case& c : cases) {
        // The state is fresh for each case and shared by its presses, which must be fed in order
        // because each result depends on the click kept before it.
        shop::Clicks clicks;
        for (const Press& p : c.presses) EXPECT_EQ(shop::double_click(clicks, p.line, p.at), p.buys) << c.what << " at " << p.at;
    }
}

}  // namespace
