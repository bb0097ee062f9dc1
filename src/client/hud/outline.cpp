/*
 * Gives texts that lack an outline the shared one. The Without filter keeps the system from
 * touching a text again once it has its outline, and leaves alone a text that brought an outline
 * of its own.
 */
#include "client/hud/outline.h"

#include "engine/schedule.h"
#include "ui/decoration.h"
#include "ui/plugin.h"

namespace client::hud::outline {

TextOutline every_text_outline() { return {ui::Color::srgb(0.01f, 0.02f, 0.03f, 0.9f), 1.2f}; }

void outline_every_text(engine::Commands commands,
                        engine::Query<engine::Entity, engine::With<ui::text::Text>, engine::Without<TextOutline>> texts) {
    const TextOutline outline = every_text_outline();
    for (auto [e] : texts) commands.entity(e).insert(outline);
}

void OutlinePlugin::build(engine::App& app) {
    app.add_systems(engine::PostUpdate,
                    ENGINE_SYSTEM(outline_every_text).before(engine::set_label<ui::LayoutSet>()));
}

}  // namespace client::hud::outline
