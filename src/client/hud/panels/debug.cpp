/*
 * Composes the debug overlay's text and switches it on and off. debug flips the shared flag on a
 * key press, fills in defaults for absent resources and passes everything to debug_text, which
 * only reads and formats. A hidden overlay keeps its node and merely gets an empty text.
 */
#include "client/hud/panels/debug.h"

#include <algorithm>

#include <fmt/format.h>

#include "client/render/preset.h"
#include "client/render/quality.h"

namespace client::hud::panels {

namespace {

// Gives 0 in three cases: no diagnostics at all, no measure of that name, or a measure that has no
// smoothed value yet.
double smoothed(const engine::Diagnostics* diagnostics, const std::string& name) {
    if (!diagnostics) return 0;
    const engine::Diagnostic* d = diagnostics->get(name);
    if (!d) return 0;
    return d->smoothed().value_or(0.0);
}

}  // namespace

std::string debug_text(const DebugSources& in) {
    const std::uint8_t seat = in.info.seat;
    std::size_t not_mine = 0, remembered = 0;
    // Counts by owner seat alone, so units of every other owner are included.
    for (const auto& u : in.scene.units)
        if (u.view.owner.seat != seat) ++not_mine;
    // Structures that are out of sight but still held in the scene count as remembered.
    for (const auto& [id, s] : in.scene.structures)
        if (!s.visible) ++remembered;
    // Both the frame and the world can be absent, and their figures then read 0.
    const float rate = in.scene.frame ? in.scene.frame->own.xp_rate : 0.0f;
    const float pool = in.game.world ? in.game.world->data().rules.centre_xp.pool_per_second : 0.0f;
    std::string out = fmt::format(
        "{:.0f} fps, {:.1f} ms; look {}, quality {}; {} sounds playing, mix {:.2f}, din {:.2f}\n",
        smoothed(in.diagnostics, "fps"), smoothed(in.diagnostics, "frame_time"), in.look,
        client::render::name(in.quality), in.loudness ? in.loudness->playing : 0, in.loudness ? in.loudness->gain : 0.0f,
        in.loudness ? in.loudness->din : 0.0f);
    out += fmt::format("seat {} match {}\n", unsigned{seat}, in.info.match_id);
    out += fmt::format("tick {:.1f} (latest {})\n", in.scene.time, in.scene.frame ? in.scene.frame->tick : 0);
    out += fmt::format("units {} (not mine {}), structures {} (remembered {}), projectiles {}\n", in.scene.units.size(),
                       not_mine, in.scene.structures.size(), remembered, in.scene.projectiles.size());
    // The pool is raised to at least 0.01 so that a missing or empty one does not divide by zero.
    // A rate of 2 against a pool of 8 shows 25%.
    out += fmt::format("XP rate {:.1f}, {:.0f}% of the centre pool", rate, rate / std::max(pool, 0.01f) * 100.0f);
    return out;
}

void debug(engine::Res<config::Game> game, engine::Res<engine::Input<engine::Key>> keyboard,
           engine::OptRes<keymap::Keymap> keymap, engine::ResMut<DebugOverlay> overlay,
           engine::Res<battle::scene::Scene> scene, engine::Res<net::MatchInfo> info,
           engine::OptRes<engine::Diagnostics> diagnostics, engine::OptRes<client::render::RenderLook> look,
           engine::OptRes<client::render::Tuning> tuning, engine::OptRes<audio::battle::Loudness> loudness,
           engine::Query<const HudText, ui::text::Text> texts) {
    // The key works without a keymap resource too, through the default binding.
    const engine::Key key = keymap ? keymap->key(keymap::Action::Debug) : keymap::default_key(keymap::Action::Debug);
    if (keyboard->just_pressed(key)) overlay->shown = !overlay.read().shown;
    // Stays empty while the overlay is hidden, so the loop at the end clears the node and the
    // figures are not gathered.
    std::string text;
    if (overlay.read().shown) {
        const client::render::RenderLook shown_look = look ? *look : client::render::RenderLook{};
        const client::render::Tuning tune = tuning ? *tuning : client::render::Tuning{};
        // The values follow the field order of DebugSources. It holds references and pointers into
        // the resources, so it is used up within this call and not kept.
        text = debug_text({diagnostics ? diagnostics.get() : nullptr, client::render::current(shown_look, tune).name,
                           shown_look.quality, loudness ? loudness.get() : nullptr, *scene, *info, *game});
    }
    for (auto [kind, shown] : texts)
        if (kind == HudText::Debug && shown.read().text != text) shown->text = text;
}

}  // namespace client::hud::panels
