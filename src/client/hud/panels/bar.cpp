// The panels' build, the formation and stance bar and the banner.
#include <cmath>

#include "client/hud/panels/panels.h"
#include "client/hud/selection/panel.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/hud/topbar/state.h"
#include "client/hud/widgets/widgets.h"
#include "client/states/app_state.h"
#include "client/theme/parts/parts.h"
#include "ui/text/case.h"

namespace client::hud::panels {

namespace {

using theme::chisel::Carve;
using ui::Val;

ui::Color srgb(float r, float g, float b, float a = 1) { return ui::Color::srgb(r, g, b, a); }

constexpr float gold_r = 0.95f, gold_g = 0.83f, gold_b = 0.52f;

engine::DespawnOnExit<states::AppState> in_match() { return {states::AppState::InGame}; }

ui::Node placed() {
    ui::Node n;
    n.position_type = ui::PositionType::absolute;
    return n;
}

}  // namespace

// Spawns the holders and texts once and leaves most of them empty. The systems that fill them find
// them later by the components attached here: banner() looks for HudText::Banner, alerts() for
// AlertFeed and debug() for HudText::Debug. Dropping one of these markers leaves its piece blank
// without an error.
void build(engine::Commands commands, engine::Res<theme::chisel::Chisels> chisels,
           engine::OptRes<screens::Fonts> fonts) {
    // 1. The banner.
    const ui::Color gold = srgb(gold_r, gold_g, gold_b);
    // The display face needs both the fonts resource and a loaded face in it; otherwise the banner
    // uses the ordinary text at the same size and colour.
    auto text = fonts && fonts->display ? widgets::display("", 38, gold, *fonts->display) : widgets::text("", 38, gold);
    text.node.align_self = ui::AlignSelf::centre;
    ui::Node banner = placed();
    banner.top = Val::Px(170);
    banner.width = Val::Percent(100);
    banner.justify_content = ui::JustifyContent::centre;
    const engine::Entity holder = commands.spawn(banner, ui::Pickable::ignore, in_match()).id();
    text.spawn(commands).insert(HudText::Banner).insert(ui::Pickable::ignore).set_parent(holder);

    // 2. The alert feed.
    ui::Node feed = placed();
    feed.left = Val::Px(14);
    feed.top = Val::Px(108);
    feed.width = Val::Px(380);
    feed.flex_direction = ui::FlexDirection::column;
    feed.row_gap = Val::Px(4);
    commands.spawn(feed, AlertFeed{}, BattleChrome{}, Signature{}, ui::Pickable::ignore, in_match());

    // 3. The level-up chooser's holder, filled and shown by the chooser.
    ui::Node paths = placed();
    paths.left = Val::Px(0);
    paths.right = Val::Px(0);
    paths.top = Val::Px(170);
    paths.display = ui::Display::none;
    paths.justify_content = ui::JustifyContent::centre;
    paths.align_items = ui::AlignItems::centre;
    // The holder shares HudList and Signature with the formation bar, which is why posture() has
    // to skip this kind by name.
    commands.spawn(paths, HudList::Paths, Signature{}, in_match());

    // 4. The debug text.
    auto debug = widgets::text("", 13, srgb(0.7f, 1.0f, 0.85f));
    debug.node.position_type = ui::PositionType::absolute;
    debug.node.left = Val::Px(14);
    debug.node.bottom = Val::Px(240);
    debug.spawn(commands).insert(HudText::Debug).insert(ui::Pickable::ignore).insert(in_match());

    // 5. The tooltip panel.
    tooltip::spawn(commands, *chisels, fonts ? fonts->display : std::nullopt, states::AppState::InGame);
}

// Spawns one button with its label and returns the button. Whether it looks active is fixed at
// this point, so a change of formation or stance needs new buttons, which posture() spawns.
engine::Entity toggle(engine::Commands& commands, const theme::chisel::Chisels& chisels, engine::Entity parent,
                      const ToggleSpec& spec) {
    const Carve rest = spec.active ? Carve::ButtonDown : Carve::Button;
    // An active toggle has the pressed carving in all three looks, so pointing at it does not
    // change it, while an inactive one reacts to hover and press.
    const theme::chisel::Carved looks =
        spec.active ? theme::chisel::Carved{Carve::ButtonDown, Carve::ButtonDown, Carve::ButtonDown}
                    : theme::chisel::Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown};
    const engine::Entity button =
        commands
            .spawn(widgets::button_node(62, 26), ui::Button{}, ui::Interaction::none, spec.button,
                   theme::chisel::ChiselNode{chisels.get(rest)}, looks)
            .set_parent(parent)
            .id();
    const ui::Color colour = spec.active ? srgb(gold_r, gold_g, gold_b) : srgb(0.63f, 0.61f, 0.55f);
    // The label ignores the pointer so that hits over the letters reach the button beneath.
    widgets::text(ui::text::to_upper(spec.label), 11, colour)
        .spawn(commands)
        .insert(ui::Pickable::ignore)
        .set_parent(button);
    return button;
}

std::optional<protocol::frame::Posture> subject(const battle::scene::Scene& scene,
                                                const battle::units::Selection& selection, bool island) {
    if (island) return std::nullopt;
    // Selected units that have left the scene or have no posture are passed over rather than
    // ending the search, so a mixed selection still finds its first usable unit.
    for (const sim::ids::UnitId id : selection.picked)
        if (const auto* u = scene.unit(id); u && u->view.posture) return u->view.posture;
    return std::nullopt;
}

// Encodes the pair by its enum values: values 1 and 2 give "formation 1 stance 2". No posture
// gives an empty string, which differs from the signature of any pair.
std::string posture_signature(const std::optional<protocol::frame::Posture>& posture) {
    if (!posture) return {};
    return "formation " + std::to_string(static_cast<int>(posture->first)) + " stance " +
           std::to_string(static_cast<int>(posture->second));
}

// Keeps the bar in step with the selection. The signature of the wanted state is compared with the
// one stored on the bar, and only a difference hides, shows or rebuilds it.
void posture(engine::Commands commands, engine::Res<battle::scene::Scene> scene,
             engine::Res<battle::units::Selection> selection,
             engine::Query<const battle::camera::RtsCamera> cameras, engine::Res<theme::chisel::Chisels> chisels,
             engine::Query<engine::Entity, const HudList, Signature, ui::Node> lists) {
    std::size_t n = 0;
    bool island = false;
    // The flag is overwritten by each camera in turn, so it means something only with a single
    // camera; the count passed on below ignores it otherwise.
    for (auto [camera] : cameras) ++n, island = camera.on_island;
    const auto pair = subject(*scene, *selection, n == 1 && island);
    const std::string signature = posture_signature(pair);
    using sim::state::Formation;
    using sim::state::Stance;
    for (auto [bar, kind, stored, node] : lists) {
        // The level-up holder matches this query too; without the skip its signature would be
        // overwritten and its content cleared.
        if (kind == HudList::Paths || stored.read().text == signature) continue;
        stored->text = signature;
        // Hiding leaves the old buttons in place. The stored signature is empty by now, so the
        // next posture differs from it and rebuilds the bar, even if it is the same one as before.
        if (!pair) {
            if (node.read().display != ui::Display::none) node->display = ui::Display::none;
            continue;
        }
        if (node.read().display != ui::Display::flex) node->display = ui::Display::flex;
        selection::clear_children(commands, bar);
        const std::pair<Formation, const char*> formations[] = {
            {Formation::Line, "Line"}, {Formation::Box, "Box"}, {Formation::Spread, "Spread"}};
        // The toggle equal to the unit's current formation is the active one; the stances below
        // work the same way.
        for (const auto& [f, label] : formations)
            toggle(commands, *chisels, bar, {{HudButton::Formation{f}}, label, f == pair->first});
        ui::Node spacer;
        spacer.width = Val::Px(10);
        commands.spawn(spacer, ui::Pickable::ignore).set_parent(bar);
        const std::pair<Stance, const char*> stances[] = {
            {Stance::Aggressive, "Attack"}, {Stance::Defensive, "Defend"}, {Stance::Hold, "Hold"}};
        for (const auto& [s, label] : stances)
            toggle(commands, *chisels, bar, {{HudButton::Stance{s}}, label, s == pair->second});
    }
}

// The absolute sine runs from 0 to 1, which gives 0.55 at 0 s and 1 at about 0.79 s, with a full
// pulse about every 1.57 s. A time that is not finite would yield NaN, so it falls back to full
// opacity.
float banner_alpha(double seconds) {
    const float t = static_cast<float>(seconds);
    const float a = std::fabs(std::sin(2.0f * t)) * 0.45f + 0.55f;
    return std::isfinite(a) ? a : 1.0f;
}

void banner(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
            engine::Query<const HudText, ui::text::Text, ui::text::TextColor> texts) {
    const auto bar = topbar::bar_state(*game, *scene);
    const std::string text = bar ? ui::text::to_upper(bar->caption) : std::string();
    // Scene time counts ticks, so it is divided by the tick rate: at 20 ticks per second, tick 300
    // is 15 s. The rate is 1 while there is no world, which keeps the division valid.
    const double rate = game->world ? static_cast<double>(game->world->tick_rate()) : 1.0;
    const ui::Color colour = srgb(gold_r, gold_g, gold_b, banner_alpha(scene->time / rate));
    for (auto [kind, shown, tint] : texts) {
        // The query also returns the other HUD texts, such as the debug text, and those must keep
        // their own content.
        if (kind != HudText::Banner) continue;
        // The caption seldom differs from the text shown, so it is compared before the write; the
        // pulsing colour is handled apart from it.
        if (shown.read().text != text) shown->text = text;
        if (!(tint.read().color == colour)) tint->color = colour;
    }
}

}  // namespace client::hud::panels
