// The panel's frame: decide what it shows, then write only the values that
// differ from what the nodes hold; the bar's width is the one value written
// every frame.
#include <cmath>

#include <fmt/format.h>

#include "client/hud/selection/panel.h"
#include "core/num.h"
#include "sim/rules/modifiers.h"
#include "ui/text/case.h"

namespace client::hud::selection {

namespace {

using data::model::world::UpgradeStat;
using data::model::world::UpgradeTarget;

// Hands out one static empty map, so a const Levels& can be bound to it, or chosen against real
// levels in a conditional expression, without a copy or a dangling reference.
const Levels& no_levels() {
    static const Levels empty;
    return empty;
}

// The local player's levels; empty before the scene has a frame.
const Levels& local_levels(const battle::scene::Scene& scene) {
    // The reference points into the scene's current frame, so it is good only while that frame
    // stays in place; decide uses it within one call.
    return scene.frame ? scene.frame->own.upgrades : no_levels();
}

// Counts how many picked pads have a rally point and words the subtitle from that count. Without a
// frame nothing is counted, so the text is the one for no rally point. decide calls this only with
// a non-empty selection.
std::optional<Summary> pillars(const Sources& in) {
    const auto& picked = in.selection.pillars;
    std::size_t rallied = 0;
    for (const std::uint64_t pad : picked) {
        if (!in.scene.frame) continue;
        const auto& rallies = in.scene.frame->own.pillar_rallies;
        // A pad number doubles as the index into the rally list. The bounds test comes first, so a
        // pad past the end counts as not rallied.
        if (pad < rallies.size() && rallies[pad]) ++rallied;
    }
    Summary s;
    s.name = picked.size() == 1 ? "Spawn pillar" : "Spawn pillars";
    if (rallied == 0) s.subtitle = "No rally point: units gather here. Right-click to set one";
    else if (rallied == picked.size()) s.subtitle = "Rally point set. Right-click the pillar to clear it";
    else s.subtitle = "One pillar has a rally point";
    // Pillars show no hit points. A maximum of 0 makes health_text return an empty string, and 1
    // over the divisor floor of 1 in fill_percent gives a full bar.
    s.hp = 1;
    s.max_hp = 0;
    s.count = picked.size();
    return s;
}

// Compares through read() and touches the node only on a real difference, so an unchanged node is
// not written.
template <class T>
void set_display(engine::Mut<T>& node, bool shown) {
    const ui::Display want = shown ? ui::Display::flex : ui::Display::none;
    if (node.read().display != want) node->display = want;
}

}  // namespace

// The order of the tests is the priority: an open shop hides the panel, the island shows only the
// inspected kind, then come pillars, a building, a watched unit and last the unit kinds. An empty
// result hides the panel.
std::optional<Summary> decide(const Sources& in) {
    if (in.shop_open) return std::nullopt;
    const Levels& mine = local_levels(in.scene);
    if (in.island) {
        if (!in.inspected.name || !in.game.world) return std::nullopt;
        const std::string& kind = *in.inspected.name;
        const auto base = in.game.world->base_hp(kind);
        if (!base) return std::nullopt;
        const float bonus = sim::rules::modifiers::upgrades_bonus(in.game.world->data(), mine, UpgradeTarget::Units,
                                                                  UpgradeStat::Hp);
        // The upgrade bonus is a fraction of the base: 120 points with a bonus of 0.25 give 150.
        // The same number serves as current and maximum, so an inspected kind shows a full bar.
        const auto hp = core::num::sat_cast<std::uint32_t>(core::num::round_half_away(*base * (1 + bonus)));
        return unit_summary(in.game, kind, 1, hp, hp, mine);
    }
    if (!in.selection.pillars.empty()) return pillars(in);
    // A selected building that the scene no longer finds does not end the search; control falls
    // through to the unit cases below.
    if (in.selection.building)
        if (const auto* b = in.scene.structure(*in.selection.building))
            return structure_summary(in.game, b->kind, b->hp, b->max_hp,
                                     b->owner == in.local_seat ? mine : no_levels());
    if (in.selection.picked.empty() && in.selection.watched_unit) {
        if (const auto* u = in.scene.unit(*in.selection.watched_unit)) {
            const auto name = in.game.kinds.name(u->view.kind);
            if (!name) return std::nullopt;
            return unit_summary(in.game, std::string(*name), 1, u->view.hp, u->view.max_hp, mine);
        }
    }
    const Kinds kinds = kinds_of(in.scene.units, in.game.kinds, in.selection);
    const auto kind = chosen(kinds, in.focus.kind);
    if (!kind) return std::nullopt;
    // The iterator is used without an end check, so chosen must return a key that is present in
    // kinds.
    const Tally& t = kinds.find(*kind)->second;
    return unit_summary(in.game, *kind, t.count, t.hp, t.max_hp, mine);
}

// Each mean is rounded on its own. Three units with 250 of 360 points in total give 83.3 and 120,
// shown as "avg 83 / 120".
std::string health_text(const Summary& s) {
    if (s.max_hp == 0) return {};
    if (s.count < 2) return fmt::format("{} / {}", s.hp, s.max_hp);
    const double n = static_cast<double>(s.count);
    auto mean = [n](std::uint32_t v) {
        return core::num::sat_cast<std::uint64_t>(core::num::round_half_away(static_cast<double>(v) / n));
    };
    return fmt::format("avg {} / {}", mean(s.hp), mean(s.max_hp));
}

float fill_percent(const Summary& s) {
    // The divisor is at least 1, so a zero maximum cannot divide by zero. 90 of 120 gives 75.
    return static_cast<float>(static_cast<double>(s.hp) / static_cast<double>(std::max<std::uint32_t>(s.max_hp, 1)) *
                              100.0);
}

void refresh(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<battle::units::Selection> selection, engine::Res<Focus> focus,
             engine::OptRes<net::MatchInfo> info, engine::Query<const battle::camera::RtsCamera> cameras,
             engine::Res<ShopOpen> shop, engine::Res<Inspected> inspected, engine::OptRes<icon::Icons> icons,
             engine::OptResMut<engine::Assets<icon::IconMaterial>> materials, PanelNodes panels, CellNodes cells,
             CellIcons cell_icons, FillNodes fills, FaceNodes faces, TextNodes texts) {
    std::size_t n = 0;
    bool island = false;
    // Counts the cameras while keeping the flag of the last one visited. The flag is used only
    // when the count is exactly one, so the visiting order never matters.
    for (auto [camera] : cameras) ++n, island = camera.on_island;
    // Sources holds references to these resources and is used only within this call. Without match
    // info the local seat is taken as 0.
    const Sources in{*scene,  *game,  *selection, *focus, info ? info->seat : std::uint8_t{0},
                     n == 1 && island, shop->shop.has_value(), *inspected};
    const std::optional<Summary> summary = decide(in);

    for (auto [node] : panels) set_display(node, summary.has_value());
    // While hidden, the cells, texts and bar keep their old values; the comparisons below bring
    // them up to date in the frame the panel shows again.
    if (!summary) return;
    const auto& stats = summary->stats;

    for (auto [cell, node, tip] : cells) {
        const bool inside = cell.index < stats.size();
        set_display(node, inside);
        // Cells past the end of the list compare against a default tip, which clears a tooltip
        // left from a longer list.
        tooltip::Tip want;
        if (inside) want.title = std::string(stats[cell.index].tip);
        if (tip.read() != want) *tip = std::move(want);
    }
    // Restyled in place: the cell's own material, marked changed only when
    // its style really differs.
    auto restyle = [&](const icon::IconNode& node, std::string_view name, const icon::Paint& paint) {
        if (!icons || !materials) return;
        const icon::IconStyle style = icons->style(name, paint);
        const icon::IconMaterial* now = materials->get(node.handle);
        // The material is looked up read-only first and fetched for writing only after a
        // difference is found. A handle without a material is skipped.
        if (!now || now->style == style) return;
        materials->get_mut(node.handle)->style = style;
    };
    for (auto [cell, node] : cell_icons)
        if (cell.index < stats.size()) restyle(node, stats[cell.index].icon, stats[cell.index].paint);
    for (auto [node, material] : faces) {
        set_display(node, summary->face.has_value());
        if (summary->face) restyle(material, *summary->face, face_paint());
    }
    const float percent = fill_percent(*summary);
    for (auto [node] : fills) node->width = ui::Val::Percent(percent);

    for (auto [which, text] : texts) {
        std::string want;
        if (std::holds_alternative<SelText::Title>(which.which)) want = ui::text::to_upper(summary->name);
        else if (std::holds_alternative<SelText::Subtitle>(which.which)) want = summary->subtitle;
        else if (std::holds_alternative<SelText::Health>(which.which)) want = health_text(*summary);
        else {
            const std::uint32_t i = std::get<SelText::Value>(which.which).index;
            // An index past the end leaves the wanted text empty, so with six stats the value
            // nodes 6 and 7 are cleared.
            if (i < stats.size()) want = stats[i].value;
        }
        if (text.read().text != want) text->text = std::move(want);
    }
}

}  // namespace client::hud::selection
