// What the shop shows, derived from the match each frame: the line views,
// the affordability flags, their signature, the research progress and the
// double-click rule. Pure: no engine state.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "client/hud/shop/shop.h"
#include "data/model/codec.h"

namespace client::hud::shop {

// Lines of both shops share the seat's maps, so the shop's name goes in front to keep equal ids in
// different shops apart.
std::string line_key(Shop shop, std::string_view id) { return fmt::format("{}.{}", sim::state::name(shop), id); }

// The id is tested before the target. A line called "weapons" therefore gets the "attack" icon,
// while a units line with an id not listed here gets the icon named "weapons".
std::string icon_of(std::string_view id, UpgradeTarget target) {
    if (id == "armor") return "armor";
    if (id == "vitality") return "vitality";
    if (id == "weapons") return "attack";
    switch (target) {
        case UpgradeTarget::Units: return "weapons";
        case UpgradeTarget::Towers: return "tower";
        case UpgradeTarget::Gate: return "gate";
    }
    return "weapons";
}

// Joins the static table with the seat's progress. Each line of the table gives one view, even
// when the seat has never bought from it, so the number and order of rows depend on the table
// alone.
std::vector<LineView> line_views(const data::model::world::Upgrades& upgrades, Shop shop,
                                 const sim::state::PlayerState& me, std::uint64_t newest_tick) {
    const auto& table = shop == Shop::Armory ? upgrades.armory : upgrades.workshop;
    std::vector<LineView> out;
    out.reserve(table.size());
    // The table is a map: its lines come in ascending id order.
    for (const auto& [id, line] : table) {
        const std::string key = line_key(shop, id);
        LineView v;
        v.id = id;
        v.name = line.name;
        v.icon = icon_of(id, line.target);
        v.target = line.target;
        // A key missing from the seat's upgrades means nothing is owned yet, and `owned` keeps its
        // default of 0.
        if (const auto o = me.upgrades.find(key); o != me.upgrades.end()) v.owned = o->second;
        const sim::state::Research* research = nullptr;
        if (const auto r = me.research.find(key); r != me.research.end()) research = &r->second;
        const bool queued = research && research->started > newest_tick;
        // Costs and levels are parallel lists. Taking the shorter length keeps both index reads
        // below in range if the lists differ.
        const std::size_t count = std::min(line.costs.size(), line.levels.size());
        v.tiers.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Tiers are numbered from 1 in `owned` and in the research entry, but from 0 in the
            // lists, hence the `i + 1`.
            const auto n = static_cast<std::uint32_t>(i + 1);
            Tier t{line.costs[i], line.levels[i], TierState::Locked};
            // The first matching case wins. With 1 of 3 tiers owned and tier 2 under research, the
            // states are Owned, Researching, Locked. Without research, tier 2 is Next if the
            // hero's level reaches it and Locked if not. Tier 3 stays Locked at any level, because
            // only the tier right after the owned ones can be Next.
            if (v.owned >= n) t.state = TierState::Owned;
            else if (research && research->tier == n) t.state = queued ? TierState::Queued : TierState::Researching;
            else if (n == v.owned + 1 && me.level >= t.level) t.state = TierState::Next;
            v.tiers.push_back(t);
        }
        for (const auto& e : line.effects) v.effects.emplace_back(e.stat, e.per_tier);
        // With `owned` tiers bought, index `owned` is the next tier's time. The value stays empty
        // when the list ends before it.
        if (v.owned < line.research_s.size()) v.research_s = line.research_s[v.owned];
        out.push_back(std::move(v));
    }
    return out;
}

// The flags ignore level and research on purpose: a row colours its price by gold alone, and the
// tier states in the signature already cover the rest. A line with every tier owned gives false.
std::vector<bool> affordable(const std::vector<LineView>& views, float gold) {
    std::vector<bool> out;
    out.reserve(views.size());
    for (const LineView& v : views)
        out.push_back(v.owned < v.tiers.size() && gold >= static_cast<float>(v.tiers[v.owned].cost));
    return out;
}

std::string debug_text(TierState s) {
    switch (s) {
        case TierState::Owned: return "Owned";
        case TierState::Researching: return "Researching";
        case TierState::Queued: return "Queued";
        case TierState::Next: return "Next";
        case TierState::Locked: return "Locked";
    }
    return "Locked";
}

std::string debug_text(const Tier& t) {
    return fmt::format("Tier {{ cost: {}, level: {}, state: {} }}", t.cost, t.level, debug_text(t.state));
}

// This text decides whether rows are rebuilt, so a field added to LineView and shown in a row must
// be added here too. Otherwise a change in it would leave the old row on screen.
std::string debug_text(const LineView& v) {
    std::string tiers, effects;
    for (const Tier& t : v.tiers) tiers += (tiers.empty() ? "" : ", ") + debug_text(t);
    for (const auto& [stat, amount] : v.effects)
        effects += fmt::format("{}({}, {})", effects.empty() ? "" : ", ", data::model::text(stat), amount);
    const std::string research = v.research_s ? fmt::format("Some({})", *v.research_s) : std::string("None");
    // Names and ids carry their length so that no text in them can make
    // two different views read the same.
    return fmt::format(
        "LineView {{ id: {}:{}, name: {}:{}, icon: {}, tiers: [{}], owned: {}, effects: [{}], target: {}, "
        "research_s: {} }}",
        v.id.size(), v.id, v.name.size(), v.name, v.icon, tiers, v.owned, effects, data::model::text(v.target),
        research);
}

// Joins the shop, the views and the flags, as in "Armory|[LineView { ... }]|[true]". The shop
// comes first, so switching tabs changes the result even if both tables were empty.
std::string signature(Shop shop, const std::vector<LineView>& views, const std::vector<bool>& flags) {
    std::string out = shop == Shop::Armory ? "Armory" : "Workshop";
    out += "|[";
    for (std::size_t i = 0; i < views.size(); ++i) out += (i ? ", " : "") + debug_text(views[i]);
    out += "]|[";
    for (std::size_t i = 0; i < flags.size(); ++i) out += (i ? ", " : "") + std::string(flags[i] ? "true" : "false");
    out += "]";
    return out;
}

// Rounds to the nearest whole number, so 12.6 reads "13". Only the display is rounded, and prices
// are compared with the exact amount.
std::string gold_text(float gold) { return fmt::format("{:.0f}", gold); }

Progress progress_of(const sim::state::Research& research, double now) {
    const double start = static_cast<double>(research.started);
    const double finish = static_cast<double>(research.done_at);
    Progress p;
    // Before the start, `now` is raised to the start, so queued research shows its full length.
    // For a run from tick 100 to 400, tick 50 leaves 300 with share 1, tick 250 leaves 150 with
    // share 0.5, and anything past 400 leaves 0.
    p.remaining = std::max(finish - std::max(now, start), 0.0);
    // A finish no later than the start would make the divisor zero or negative. The total is then
    // 1 and the remainder is 0, giving a share of 0.
    const double total = research.done_at > research.started ? finish - start : 1.0;
    p.share = static_cast<float>(p.remaining / total);
    return p;
}

std::string clock_text(double remaining_ticks, std::uint32_t tick_rate) {
    const double rate = static_cast<double>(std::max<std::uint32_t>(tick_rate, 1));
    // Rounding up keeps the clock from reading 0 while time is left: 45 ticks at 30 a second are
    // 1.5 s and show as "2 s".
    return fmt::format("{:.0f} s", std::ceil(remaining_ticks / rate));
}

namespace {
// Real time is kept in nanoseconds; a second reading exactly 0.4 s after the
// first may land a rounding step above 0.4 once turned into seconds.
constexpr double click_slack_s = 1e-9;
}  // namespace

// Forgetting the click after a success means a third quick press starts a new pair instead of
// buying again. Pressing line A, then B, then A returns false each time, as each press replaces
// the remembered line.
bool double_click(Clicks& clicks, std::string_view line, double now) {
    if (clicks.last && clicks.last->first == line && now - clicks.last->second <= double_click_s + click_slack_s) {
        clicks.last.reset();
        return true;
    }
    clicks.last = std::pair{std::string(line), now};
    return false;
}

}  // namespace client::hud::shop
