/*
 * Turns the selected building into a Crowning value, the value into slot specs, and the specs into
 * nodes under the crown row. The value's debug text serves as the row's signature: slots compares
 * it with the stored one and clears and respawns the slots only when they differ. Whatever should
 * refresh the row must therefore show up in that text. The steps before slot only compute values
 * and spawn nothing.
 */
#include "client/hud/crowns/crowns.h"

#include <cmath>

#include <fmt/format.h>

#include "client/hud/selection/panel.h"
#include "client/hud/towerpick/towerpick.h"
#include "client/hud/widgets/widgets.h"
#include "client/theme/parts/parts.h"
#include "core/num.h"

namespace client::hud::crowns {

namespace {

using theme::chisel::Carve;
using ui::Val;

icon::Paint paint(ui::Color tint, ui::Color shade, float state) {
    icon::Paint p;
    p.tint = tint;
    p.shade = shade;
    p.glow = state;
    return p;
}
ui::Color srgb(float r, float g, float b, float a = 1) { return ui::Color::srgb(r, g, b, a); }
// Warm paints a finished crown or an offer within reach, pale an offer out of reach, and building
// the crown under construction.
icon::Paint warm() { return paint(srgb(1.0f, 0.88f, 0.48f), srgb(0.72f, 0.5f, 0.16f), 0.25f); }
icon::Paint pale() { return paint(srgb(0.94f, 0.9f, 0.82f), srgb(0.7f, 0.62f, 0.48f), 0); }
icon::Paint building() { return paint(srgb(0.6f, 1.0f, 0.94f), srgb(0.04f, 0.6f, 0.6f), 0.3f); }

}  // namespace

// Gives for example Building { kind: "tesla", percent: 40 }; doubled braces are how fmt prints a
// single one. The last branch takes whatever is left, so a new alternative in the variant needs a
// branch of its own before it.
std::string debug_text(const Crowning& c) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Crowning::Hidden>) return "Hidden";
            else if constexpr (std::is_same_v<T, Crowning::Offer>)
                return fmt::format("Offer {{ level: {}, gold: {} }}", v.level, v.gold);
            else if constexpr (std::is_same_v<T, Crowning::Building>)
                return fmt::format("Building {{ kind: \"{}\", percent: {} }}", v.kind, v.percent);
            else return fmt::format("Ready {{ kind: \"{}\" }}", v.kind);
        },
        c.value);
}

Crowning crowning(const battle::scene::Scene& scene, const battle::units::Selection& selection,
                  std::uint8_t local_seat) {
    if (!scene.frame || !selection.building) return {Crowning::Hidden{}};
    const auto* tower = scene.structure(*selection.building);
    if (!tower || tower->kind != sim::state::StructureKind::Tower || tower->owner != local_seat || !tower->standing)
        return {Crowning::Hidden{}};
    // A tower without a crown gets the offer, which carries the player's level and gold, so a
    // change in either alters the signature and rebuilds the prices and foot lines.
    if (!tower->crown) {
        const auto& me = scene.frame->own;
        return {Crowning::Offer{me.level, core::num::sat_cast<std::uint32_t>(me.gold)}};
    }
    const auto& crown = *tower->crown;
    const std::uint64_t t = core::num::sat_cast<std::uint64_t>(scene.time);
    const std::uint64_t s = crown.started, f = crown.ready;
    // Checked before the percentage, so the code below deals only with a crown whose ready time is
    // still ahead.
    if (t >= f) return {Crowning::Ready{crown.crown}};
    std::uint32_t percent = 100;
    // Without this test f - s could be zero or wrap round, as both are unsigned; the percentage
    // then stays at 100.
    if (s < f) {
        // A scene time before the start counts as no progress instead of wrapping to a huge
        // number. With start 100, ready 300 and time 250, 150 / 200 gives 75 percent; fractions
        // round down, so 99.5 shows as 99.
        const float done = static_cast<float>(t > s ? t - s : 0);
        percent = core::num::sat_cast<std::uint32_t>(std::floor(done / static_cast<float>(f - s) * 100.0f));
    }
    return {Crowning::Building{crown.crown, percent}};
}

std::string icon_of(std::string_view kind) {
    if (kind == "ballista" || kind == "tesla" || kind == "arcane") return std::string(kind);
    return "tower";
}

std::pair<std::string, std::string> details(const data::model::GameData& data, const std::string& key) {
    const auto it = data.structures.crowns.find(key);
    if (it == data.structures.crowns.end()) return {key, ""};
    const auto& c = it->second;
    // The attack text comes first, then each extra on a line of its own; slot_specs places the
    // result in the body of the tip.
    std::string lines = towerpick::attack_text(c.attack);
    for (const std::string& line : towerpick::extras(c)) lines += "\n" + line;
    return {c.name, lines};
}

// Hidden matches no branch and gives an empty list. Building and Ready give one slot without a
// button, since there is nothing left to choose, and Offer gives one slot per crown in the data.
std::vector<SlotSpec> slot_specs(const data::model::GameData& data, const Crowning& c) {
    std::vector<SlotSpec> out;
    if (const auto* b = std::get_if<Crowning::Building>(&c.value)) {
        const auto [title, lines] = details(data, b->kind);
        SlotSpec s;
        s.tip = {fmt::format("Building a {} crown", title), "", lines,
                 fmt::format("{}% built. Arrows keep firing meanwhile.", b->percent)};
        s.corner = fmt::format("{}%", b->percent);
        s.icon = icon_of(b->kind);
        s.paint = building();
        out.push_back(std::move(s));
    } else if (const auto* r = std::get_if<Crowning::Ready>(&c.value)) {
        const auto [title, lines] = details(data, r->kind);
        SlotSpec s;
        s.tip = {fmt::format("{} crown", title), "", lines, "Fires on its own timer next to the tower's arrows."};
        s.icon = icon_of(r->kind);
        s.paint = warm();
        s.ready = true;
        out.push_back(std::move(s));
    } else if (const auto* o = std::get_if<Crowning::Offer>(&c.value)) {
        for (const auto& [key, crown] : data.structures.crowns) {
            const auto [title, lines] = details(data, key);
            std::string foot;
            bool available = false;
            // Level is tested before gold, so a locked crown names its level even when the player
            // is rich enough. For a crown of level 3 costing 200: level 2 with 500 gold reads
            // "Unlocks at level 3", level 3 with 150 reads "Needs 200 gold", and exactly 200 is
            // enough.
            if (o->level < crown.level) foot = fmt::format("Unlocks at level {}", crown.level);
            else if (o->gold >= crown.cost) foot = "Click to crown this tower", available = true;
            else foot = fmt::format("Needs {} gold", crown.cost);
            SlotSpec s;
            s.tip = {fmt::format("{} crown", title), crown.description,
                     fmt::format("{}\n{} {{gold}}gold, builds in {{time}}{:.0f} s. Arrows keep firing. A crown can "
                                 "never be changed.",
                                 lines, crown.cost, crown.build_s),
                     foot};
            s.corner = std::to_string(crown.cost);
            s.icon = icon_of(key);
            s.paint = available ? warm() : pale();
            // Attached whether or not the crown is available: paint and foot line merely show the
            // state, and the match decides on the press. The button names the crown but no tower,
            // so it still fits when the selection moves to another uncrowned tower with the same
            // signature.
            s.button = HudButton{HudButton::CrownTower{key}};
            out.push_back(std::move(s));
        }
    }
    return out;
}

engine::Entity slot(engine::Commands& commands, engine::Entity row, const theme::chisel::Chisels& chisels,
                    const SlotSpec& spec, engine::Handle<icon::IconMaterial> material) {
    // A finished crown rests in the lit carving, which makes all three of its Carved states the
    // same.
    const Carve rest = spec.ready ? Carve::SlotLit : Carve::Slot;
    ui::Node n;
    n.width = n.height = Val::Px(54);
    n.justify_content = ui::JustifyContent::centre;
    n.align_items = ui::AlignItems::centre;
    auto e = theme::parts::plate(chisels, rest, n).spawn(commands);
    e.insert(theme::chisel::Carved{rest, Carve::SlotLit, Carve::SlotLit}).insert(spec.tip).insert(ui::Interaction::none);
    if (spec.button) e.insert(ui::Button{}).insert(*spec.button);
    const engine::Entity s = e.set_parent(row).id();

    ui::Node i;
    i.width = i.height = Val::Px(44);
    auto icon = commands.spawn(i, ui::Pickable::ignore);
    // With an empty handle the node stays without an icon but keeps its 44 px box.
    if (material) icon.insert(icon::IconNode{std::move(material)});
    icon.set_parent(s);
    if (spec.corner) {
        ui::Node c;
        // Absolute, so the corner label takes no room in the slot's layout and the icon stays
        // centred.
        c.position_type = ui::PositionType::absolute;
        c.right = Val::Px(1);
        c.bottom = Val::Px(0);
        c.padding.left = c.padding.right = Val::Px(3);
        const engine::Entity corner =
            commands.spawn(c, ui::BackgroundColor{srgb(0.004f, 0.035f, 0.07f, 0.75f)}, ui::Pickable::ignore)
                .set_parent(s)
                .id();
        widgets::text(*spec.corner, 12, srgb(0.95f, 0.83f, 0.52f))
            .spawn(commands)
            .insert(ui::Pickable::ignore)
            .set_parent(corner);
    }
    return s;
}

void slots(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
           engine::Res<battle::units::Selection> selection, engine::OptRes<net::MatchInfo> info,
           engine::Res<theme::chisel::Chisels> chisels, engine::OptResMut<icon::Icons> icons,
           engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
           engine::Query<engine::Entity, Signature, ui::Node, engine::With<CrownRow>> rows) {
    // Without match info the local seat is taken to be 0.
    const Crowning now = crowning(*scene, *selection, info ? info->seat : std::uint8_t{0});
    std::optional<std::string> signature;  // made on the first row that needs it
    for (auto [row, stored, node] : rows) {
        // A steady frame compares without formatting: the debug text of the
        // same value is the same text.
        if (!signature) signature = debug_text(now);
        if (stored.read().text == *signature) continue;
        stored->text = *signature;
        const ui::Display want = std::holds_alternative<Crowning::Hidden>(now.value) ? ui::Display::none
                                                                                     : ui::Display::flex;
        if (node.read().display != want) node->display = want;
        // Old slots go before new ones are spawned, or they would pile up with each change. For
        // Hidden nothing follows, so the row ends up empty as well as out of the layout.
        selection::clear_children(commands, row);
        if (!game->world) continue;
        for (const SlotSpec& spec : slot_specs(game->world->data(), now)) {
            engine::Handle<icon::IconMaterial> m;
            // Needs both the icon set and the material store; if either is absent the handle stays
            // empty and the slot is spawned without its icon.
            if (icons && materials) m = icons->material(spec.icon, spec.paint, *materials);
            slot(commands, row, *chisels, spec, std::move(m));
        }
    }
}

}  // namespace client::hud::crowns
