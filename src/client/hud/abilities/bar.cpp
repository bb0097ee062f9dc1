/*
 * Spawns the four slots once, then keeps them in step with the local player's powers and turns
 * clicks and keys into an armed pointer. Both the drawing and the input side compute the same
 * entry list from the scene and use the same keymap fallback, so the power armed is the one shown.
 * Drawing goes through a SlotLook, a plain value built from the entries and compared field by
 * field with what the nodes hold. The nodes find their look by the slot index stored on them at
 * spawning, not by their order in a query.
 */
#include "client/hud/abilities/bar.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "client/hud/describe/describe.h"
#include "client/hud/widgets/widgets.h"
#include "client/states/app_state.h"
#include "client/theme/parts/parts.h"

namespace client::hud::abilities {

namespace {

using theme::chisel::Carve;
using ui::Val;

ui::Color srgb(float r, float g, float b, float a = 1) { return ui::Color::srgb(r, g, b, a); }

constexpr std::array<keymap::Action, slot_count> slot_actions{keymap::Action::Power1, keymap::Action::Power2,
                                                               keymap::Action::Power3, keymap::Action::Power4};

// The fallback is a static, so the reference handed back outlives the call whichever branch is
// taken.
const keymap::Keymap& keys_or_default(const engine::OptRes<keymap::Keymap>& keymap) {
    static const keymap::Keymap standard = keymap::Keymap::standard();
    return keymap ? *keymap : standard;
}

std::vector<Ability> entries_of(const battle::scene::Scene& scene, const config::Game& game) {
    return abilities(scene.frame ? &scene.frame->own : nullptr, scene.time, game);
}

// The whole seconds left, for the sweep's number and the ready line.
float whole_seconds(float left_s) { return std::ceil(left_s); }

}  // namespace

icon::Paint lock_paint() {
    icon::Paint p;
    p.tint = srgb(0.45f, 0.45f, 0.47f);
    p.shade = srgb(0.22f, 0.22f, 0.24f);
    p.back = srgb(0.05f, 0.07f, 0.09f);
    p.glow = 0;
    return p;
}

icon::Paint power_paint(const battle::fx::Colour& c) { return icon::Paint::painted(srgb(c.r, c.g, c.b, c.a)); }

engine::Key slot_key(const keymap::Keymap& keys, std::uint32_t index) {
    // The modulo keeps the array access in range for any index: 5 gives the key of Power2.
    return keys.key(slot_actions[index % slot_count]);
}

SlotLook look_of(const std::vector<Ability>& entries, std::uint32_t index, const config::Game& game,
                 const keymap::Keymap& keys, const icon::Icons& icons) {
    SlotLook out;
    // Set before the early return below, so a locked slot still shows its key on the badge and in
    // the tip.
    out.key = keymap::key_name(slot_key(keys, index));
    // Entries are packed from the left, so with two powers the slots 2 and 3 are locked. Their
    // seconds and frame keep the defaults: no number, and the unlit carving.
    if (index >= entries.size()) {
        out.style = icons.style("lock", lock_paint());
        out.tip = {"Locked", "", "Choose a new hero when you level up to fill this slot.", fmt::format("[{}]", out.key)};
        return out;
    }
    const Ability& e = entries[index];
    const icon::Paint paint = power_paint(e.colour);
    out.style = icons.style(e.power, paint);
    // The live figures are part of the style, so a cooling power makes the style differ from the
    // one in the material, and that difference is what makes refresh write it. The last figure is
    // 1 only once no time is left.
    out.style.state = {e.share, 0, paint.glow, e.left_s <= 0 ? 1.0f : 0.0f};
    // Stays null when there is no world or the data lacks the key. The tip then has an empty
    // description and a cooldown of 0 s, while title and icon still come from the entry.
    const data::model::progression::Power* power = nullptr;
    if (game.world) {
        const auto& powers = game.world->data().powers;
        if (const auto p = powers.find(e.power); p != powers.end()) power = &p->second;
    }
    const float cooldown = power ? power->cooldown_s : 0.0f;
    // Rounded up, so 2.3 s left reads 3 and 0.2 s left reads 1; a 0 is not shown while the power
    // is still cooling.
    const std::string ready = e.left_s > 0 ? fmt::format("Ready in {:.0f} s", whole_seconds(e.left_s))
                                           : std::string("Ready: click the ground to cast");
    out.tip = {e.title, describe::power_source(game, e.power).value_or(""),
               power ? describe::power_text(*power) : std::string(),
               fmt::format("[{}]   Cooldown {:.0f} s   {}", out.key, cooldown, ready)};
    out.rest = e.left_s <= 0 ? Carve::SlotLit : Carve::Slot;
    if (e.left_s > 0) out.seconds = fmt::format("{:.0f}", whole_seconds(e.left_s));
    return out;
}

// Builds the tree refresh relies on: the plate with the button under the panel, then icon, seconds
// and badge under the plate, and the key text under the badge. The texts start empty and are
// filled by refresh. The children ignore picking, so the pointer reaches the button beneath them.
engine::Entity slot(engine::Commands& commands, engine::Entity panel, const theme::chisel::Chisels& chisels,
                    const screens::Fonts& fonts, std::uint32_t index, engine::Handle<icon::IconMaterial> material) {
    ui::Node n;
    n.width = n.height = Val::Px(68);
    n.justify_content = ui::JustifyContent::centre;
    n.align_items = ui::AlignItems::centre;
    auto e = theme::parts::plate(chisels, Carve::Slot, n).spawn(commands);
    e.insert(Slot{index})
        .insert(theme::chisel::Carved{Carve::Slot, Carve::SlotLit, Carve::SlotLit})
        .insert(tooltip::Tip{})
        .insert(ui::Button{})
        .insert(ui::Interaction::none);
    const engine::Entity s = e.set_parent(panel).id();

    ui::Node i;
    i.width = i.height = Val::Px(58);
    // Taken out of the layout, so the icon claims no room beside the seconds text and the number
    // can sit centred over it. The plate is 68 px and the icon 58, which leaves 5 px on each side.
    i.position_type = ui::PositionType::absolute;
    auto icon = commands.spawn(i, SlotIcon{index}, ui::Pickable::ignore);
    // Without a material the icon node gets no IconNode, so the icon query in refresh passes it
    // over; tip, seconds and key work all the same.
    if (material) icon.insert(icon::IconNode{std::move(material)});
    icon.set_parent(s);

    const ui::Color cream = srgb(0.94f, 0.9f, 0.82f);
    const widgets::Bundle seconds =
        fonts.display ? widgets::display("", 26, cream, *fonts.display) : widgets::text("", 26, cream);
    seconds.spawn(commands).insert(SlotSeconds{index}).insert(ui::Pickable::ignore).set_parent(s);

    ui::Node b;
    b.position_type = ui::PositionType::absolute;
    // The negative offset lets the badge hang over the plate's lower edge instead of covering the
    // icon.
    b.bottom = Val::Px(-13);
    b.height = Val::Px(20);
    b.min_width = Val::Px(22);
    b.padding.left = b.padding.right = Val::Px(4);
    b.padding.top = b.padding.bottom = Val::Px(0);
    b.justify_content = ui::JustifyContent::centre;
    b.align_items = ui::AlignItems::centre;
    const engine::Entity badge =
        theme::parts::plate(chisels, Carve::Badge, b).spawn(commands).insert(ui::Pickable::ignore).set_parent(s).id();
    widgets::text("", 12, srgb(0.95f, 0.83f, 0.52f))
        .spawn(commands)
        .insert(SlotKey{index})
        .insert(ui::Pickable::ignore)
        .set_parent(badge);
    return s;
}

void build(engine::Commands commands, engine::Res<theme::chisel::Chisels> chisels,
           engine::OptRes<screens::Fonts> fonts, engine::OptRes<icon::Icons> icons,
           engine::OptResMut<engine::Assets<icon::IconMaterial>> materials) {
    ui::Node r;
    r.position_type = ui::PositionType::absolute;
    r.left = Val::Px(0);
    r.right = Val::Px(0);
    r.bottom = Val::Px(12);
    r.justify_content = ui::JustifyContent::centre;
    // In the HUD's stack above the battle's backdrop image, below the tooltip.
    const engine::Entity root =
        commands
            .spawn(r, ui::GlobalZIndex{5}, ui::Pickable::ignore,
                   engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
            .id();
    ui::Node p;
    p.flex_direction = ui::FlexDirection::row;
    p.column_gap = Val::Px(12);
    const engine::Entity panel = theme::parts::hud_panel(*chisels, p).spawn(commands).set_parent(root).id();
    // Stands in when no fonts are loaded; the seconds then use the plain text widget.
    static const screens::Fonts no_fonts;
    for (std::uint32_t i = 0; i < slot_count; ++i) {
        // Each slot owns its material, changed in place as its power cools.
        engine::Handle<icon::IconMaterial> m;
        if (icons && materials) m = icons->fresh("lock", lock_paint(), *materials);
        slot(commands, panel, *chisels, fonts ? *fonts : no_fonts, i, std::move(m));
    }
}

// Runs one pass for each kind of node, all fed from the same entries, so icon, frame, number and
// key of a slot describe the same moment.
void refresh(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::OptRes<keymap::Keymap> keymap, engine::OptRes<icon::Icons> icons,
             engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
             engine::Query<const SlotIcon, const icon::IconNode> slot_icons,
             engine::Query<const Slot, tooltip::Tip, theme::chisel::Carved> slots,
             engine::Query<const SlotSeconds, ui::text::Text> seconds,
             engine::Query<const SlotKey, ui::text::Text> keys) {
    static const icon::Icons no_icons;
    const icon::Icons& atlas = icons ? *icons : no_icons;
    const keymap::Keymap& map = keys_or_default(keymap);
    const std::vector<Ability> entries = entries_of(*scene, *game);
    std::array<std::optional<SlotLook>, slot_count> looks;
    // Builds a look on first request and keeps it for the rest of this call, so the four passes
    // cost at most four look_of calls. The returned reference points into the looks array and
    // stays valid until the function ends.
    const auto look = [&](std::uint32_t index) -> const SlotLook& {
        auto& l = looks[index % slot_count];
        if (!l) l = look_of(entries, index % slot_count, *game, map, atlas);
        return *l;
    };
    if (materials)
        for (auto [slot, node] : slot_icons) {
            const icon::IconStyle& want = look(slot.index).style;
            const icon::IconMaterial* have = materials.read().get(node.handle);
            // Compared through read access first; mutable access is taken only for a real
            // difference. A handle whose material is not in the assets is skipped.
            if (!have || have->style == want) continue;
            if (auto* m = materials->get_mut(node.handle)) m->style = want;
        }
    for (auto [slot, tip, carved] : slots) {
        const SlotLook& l = look(slot.index);
        if (tip.read() != l.tip) *tip = l.tip;
        if (carved.read().rest != l.rest) carved->rest = l.rest;
    }
    for (auto [slot, text] : seconds) {
        const SlotLook& l = look(slot.index);
        if (text.read().text != l.seconds) text->text = l.seconds;
    }
    for (auto [slot, text] : keys) {
        const SlotLook& l = look(slot.index);
        if (text.read().text != l.key) text->text = l.key;
    }
}

// Each arming overwrites the pointer's mode, so the last one counts. Clicks come first and keys
// follow in slot order: if the keys of slots 0 and 2 go down in one frame, slot 2 is armed.
void press_frame(const std::vector<Ability>& entries, const std::vector<std::uint32_t>& clicked,
                 const engine::Input<engine::Key>& keyboard, const keymap::Keymap& keys,
                 battle::orders::Pointer& pointer) {
    using engine::Key;
    const bool modifier = keyboard.any_pressed({Key::ControlLeft, Key::ControlRight, Key::AltLeft, Key::AltRight});
    const auto arm = [&](std::uint32_t index) {
        // A locked slot has no entry, so clicking it or pressing its key leaves the pointer in the
        // mode it had.
        if (index < entries.size()) pointer.mode = battle::orders::Mode::cast(entries[index].power);
    };
    for (std::uint32_t index : clicked) arm(index);
    // Placed after the clicks, so a held Ctrl or Alt silences the keys but not the mouse.
    if (modifier) return;
    for (std::uint32_t k = 0; k < slot_count; ++k)
        if (keyboard.just_pressed(slot_key(keys, k))) arm(k);
}

void press(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
           engine::Res<engine::Input<engine::Key>> keyboard, engine::OptRes<keymap::Keymap> keymap,
           engine::Query<const Slot, const ui::Interaction, engine::Changed<ui::Interaction>> slots,
           engine::ResMut<battle::orders::Pointer> pointer) {
    std::vector<std::uint32_t> clicked;
    // The query yields only slots whose interaction changed, so a button held down over several
    // frames arms once, on the frame it was pressed.
    for (auto [slot, interaction] : slots)
        if (interaction == ui::Interaction::pressed) clicked.push_back(slot.index);
    const keymap::Keymap& map = keys_or_default(keymap);
    // Most frames arm nothing: only then are the entries worth computing.
    bool keyed = false;
    for (std::uint32_t k = 0; k < slot_count && !keyed; ++k) keyed = keyboard->just_pressed(slot_key(map, k));
    if (clicked.empty() && !keyed) return;
    // Works on a copy and writes it back only if it differs, so arming the power that is already
    // armed does not count as a change of the pointer.
    battle::orders::Pointer p = pointer.read();
    press_frame(entries_of(*scene, *game), clicked, *keyboard, map, p);
    pointer.set_if_changed(std::move(p));
}

}  // namespace client::hud::abilities
