/*
 * Shows the latest refusal as a fading red line. build spawns one empty, transparent text node,
 * and show later finds it by its NoticeLine marker, takes in new messages and derives the opacity
 * from the time since the stored start.
 */
#include "client/hud/notice/notice.h"

#include <algorithm>

#include "client/hud/widgets/widgets.h"
#include "client/states/app_state.h"
#include "ui/node.h"

namespace client::hud::notice {

namespace {

ui::Color red(float alpha) { return ui::Color::srgb(1.0f, 0.36f, 0.32f, alpha); }

}  // namespace

float alpha(float age) {
    if (age < 1.6f) return 1;
    // The factor 2 makes the fade last half a second: at age 1.85 the result is 1 - 2 * 0.25 =
    // 0.5. The clamp holds it at 0 for older ages.
    return std::clamp(1.0f - 2.0f * (age - 1.6f), 0.0f, 1.0f);
}

void build(engine::Commands commands) {
    ui::Node row;
    row.position_type = ui::PositionType::absolute;
    row.top = ui::Val::Px(116);
    row.width = ui::Val::Percent(100);
    row.justify_content = ui::JustifyContent::centre;
    const engine::Entity r =
        commands
            // In the HUD's stack above the battle's backdrop image, below the tooltip.
            .spawn(row, ui::GlobalZIndex{5}, ui::Pickable::ignore,
                   engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
            .id();
    widgets::text("", 17, red(0))
        .spawn(commands)
        .insert(NoticeLine{})
        .insert(ui::Pickable::ignore)
        .set_parent(r);
}

void show(engine::Res<engine::Time> time, engine::MessageReader<Denied> denied, engine::ResMut<Notice> notice,
          engine::Query<ui::text::Text, ui::text::TextColor, engine::With<NoticeLine>> lines) {
    const float now = static_cast<float>(time->elapsed_secs());
    const Denied* newest = nullptr;
    // The loop runs through the whole batch and keeps the last message, so several refusals in one
    // frame leave a single line.
    for (const Denied& d : denied.read()) newest = &d;
    if (newest) {
        Notice& n = notice.get();
        n.text = newest->text();
        n.start = now;
    }
    const Notice& n = notice.read();
    // The empty check matters just after start-up: an unset notice has start 0, so its age alone
    // would count as fully opaque.
    const float v = n.text.empty() ? 0.0f : alpha(now - n.start);
    // A static string gives the reference below something lasting to bind to, so neither branch
    // copies the text.
    static const std::string empty;
    const std::string& shown = v > 0 ? n.text : empty;
    const ui::Color colour = red(v);
    for (auto [text, tint] : lines) {
        if (text.read().text != shown) text->text = shown;
        if (tint.read().color != colour) tint->color = colour;
    }
}

}  // namespace client::hud::notice
