// The top bar's frame: ease the gauge, rewrite the four animated uniforms,
// and touch texts, colours, tooltips and the halo's visibility only when
// they change, so a quiet frame relays nothing out.
#include <fmt/format.h>

#include <cmath>

#include "client/hud/topbar/topbar.h"
#include "client/hud/widgets/widgets.h"

namespace client::hud::topbar {

namespace {

ui::Color srgba(float r, float g, float b, float a) { return ui::Color::srgb(r, g, b, a); }

struct Shown {
    std::string text;
    std::optional<ui::Color> colour;  // none: the colour stays
};

// Goes through set_if_changed, so that an equal value does not count as a change.
template <class T>
void set(engine::Mut<T>& m, T value) {
    m.set_if_changed(std::move(value));
}

}  // namespace

// Works in a fixed order: step advances the gauge, the bars supply width and scale, and gems,
// halos, crests and texts then use these results. Materials are written each frame where their
// store exists, as their values are animated, whereas tips and texts are compared first.
void refresh(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::OptRes<net::MatchInfo> info, engine::Res<engine::Time> time,
             engine::OptRes<net::ProfileStore> store, engine::Res<crown::CrestLayout> layout,
             engine::ResMut<Gauge> gauge,
             engine::Query<const HudText, ui::text::Text, ui::text::TextColor, engine::Opt<ui::text::TextShadow>> texts,
             engine::Query<const gauge::XpBarNode, engine::Opt<const ui::Interaction>, engine::Opt<const ui::ComputedNode>,
                           tooltip::Tip, engine::With<XpChannel>>
                 bars,
             engine::Query<const gauge::GemNode, engine::Opt<const ui::Interaction>, tooltip::Tip,
                           engine::With<crown::Medallion>>
                 gems,
             engine::Query<const gauge::HaloNode, ui::UiTransform, engine::Visibility, engine::With<crown::LevelUpHalo>>
                 halos,
             engine::Query<const gauge::CrestNode, engine::With<CrestPlate>> crests,
             engine::OptResMut<engine::Assets<gauge::GemMaterial>> gem_store,
             engine::OptResMut<engine::Assets<gauge::XpBarMaterial>> bar_store,
             engine::OptResMut<engine::Assets<gauge::HaloMaterial>> halo_store,
             engine::OptResMut<engine::Assets<gauge::CrestMaterial>> crest_store) {
    const auto bar = bar_state(*game, *scene);
    // All that follows reads scene->frame and game->world directly, so it relies on this early
    // return to cover their absence.
    if (!bar) return;
    const Sources in{*scene,
                     *game,
                     info ? info->seat : std::uint8_t{0},
                     static_cast<float>(time->delta_secs()),
                     time->elapsed_secs(),
                     store && store->profile.xp_numbers,
                     *layout};
    Gauge& g = gauge.get();
    const sim::state::PlayerState& me = scene->frame->own;
    // Must come before any read of g below, so that the whole bar draws from the same advanced
    // gauge. The labels are optional; none means there is no new wording this frame.
    const Labels labels = step(g, *bar, in);
    const tooltip::Tip tip = tip_of(*bar, me.level);
    const float dt = in.dt;
    const float ready = bar->ready ? 1.0f : 0.0f;
    const float amber = g.amber ? 1.0f : 0.0f;

    float width = 440, scale = 1;
    float bar_hovered = 0;
    for (auto [node, interaction, computed, node_tip] : bars) {
        if (node_tip.read() != tip) *node_tip = tip;
        if (interaction && *interaction != ui::Interaction::none) bar_hovered = 1;
        const float inverse = computed ? computed->inverse_scale_factor : 1.0f;
        width = computed ? computed->size.x * inverse : 440.0f;
        // The inverse of the inverse factor: 0.5 gives scale 2, and a computed size of 880 gives
        // width 440. The floor of 0.001 prevents a division by zero.
        scale = 1.0f / std::fmax(inverse, 0.001f);
        // Skips only the material; the tip, hover and measures above are still taken without a
        // store.
        if (!bar_store) continue;
        if (auto* m = bar_store->get_mut(node.handle))
            m->bar = gauge::Bar{{g.fill, g.glow, ready, g.flash}, {amber, scale, g.pulse, g.bar_hover}};
    }
    // Closes a share of the gap to the target, a sixth at 60 frames a second. The cap at 1 makes a
    // long frame land on the target instead of overshooting it. As this runs after the loop, the
    // bar drawn above used the value from the frame before.
    g.bar_hover += std::fmin(10 * dt, 1.0f) * (bar_hovered - g.bar_hover);

    float gem_hovered = 0;
    for (auto [node, interaction, node_tip] : gems) {
        if (node_tip.read() != tip) *node_tip = tip;
        if (interaction && *interaction != ui::Interaction::none) gem_hovered = 1;
        // Unlike hover, the press is passed on at once, without easing.
        const float pressed = interaction && *interaction == ui::Interaction::pressed ? 1.0f : 0.0f;
        if (!gem_store) continue;
        if (auto* m = gem_store->get_mut(node.handle))
            m->gem = gauge::Gem{{g.pulse, g.gem_hover, amber, g.flash}, {scale, pressed, 0, 0}};
    }
    g.gem_hover += std::fmin(10 * dt, 1.0f) * (gem_hovered - g.gem_hover);

    // A slow vertical sway of 1.6 either way, one cycle in about 2.4 seconds (2 pi / 2.6).
    const float bob = static_cast<float>(std::sin(in.elapsed * 2.6) * 1.6);
    for (auto [node, transform, visibility] : halos) {
        // Below this threshold the halo is hidden outright, and its transform and material are
        // left as they were.
        if (g.pulse > 0.01f) {
            set(visibility, engine::Visibility::inherited);
            // Grows with the pulse: 0.5 gives 0.93, and 1 gives full size.
            const float s = 0.86f + 0.14f * g.pulse;
            set(transform, ui::UiTransform{{0, bob}, {s, s}, transform.read().rotation});
            if (halo_store)
                if (auto* m = halo_store->get_mut(node.handle)) m->halo = gauge::Halo{{g.pulse, scale, 0, 0}};
        } else {
            set(visibility, engine::Visibility::hidden);
        }
    }

    const crown::CrestLayout& l = *layout;
    for (auto [node] : crests) {
        if (!crest_store) break;
        // The plate follows the gauge: its centre deepens by up to 16 as labels goes to 1, and
        // half the measured bar width sets its reach to the sides.
        if (auto* m = crest_store->get_mut(node.handle))
            m->crest = gauge::Crest{{scale, l.strip_h, l.centre_h + 16 * g.labels, l.centre_extra + width / 2},
                                    {l.bar_h + l.gem_drop - 1, 40, g.labels, g.pulse}};
    }

    const float housing = housing_used(*scene, *game, in.local_seat);
    const std::uint32_t cap = game->world->data().rules.match.population_cap;
    // At least 1, so that the clock's division of ticks by rate never divides by zero.
    const double hz = static_cast<double>(std::max<std::uint32_t>(game->world->tick_rate(), 1));
    // Squared, so the text fades faster than the plate, which takes labels directly: at 0.5 the
    // text is at 0.25.
    const float label_alpha = g.labels * g.labels;
    // Gives the wanted text and colour for a kind, or none for those this function leaves alone,
    // Banner and Debug.
    auto shown = [&](HudText kind) -> std::optional<Shown> {
        switch (kind) {
            case HudText::Gold: return Shown{widgets::thousands(me.gold), {}};
            // Shown without decimals: 7.6 of a cap of 200 reads "8 / 200".
            case HudText::Housing: return Shown{fmt::format("{:.0f} / {}", housing, cap), {}};
            case HudText::Avatar: return Shown{avatar_text(*game, me.avatar), {}};
            // Cross-fades with the LEVEL UP text below: at pulse 1 the numeral is down to 0.2
            // alpha while that text is fully opaque.
            case HudText::Level: return Shown{bar->level, srgba(0.95f, 0.83f, 0.52f, 1 - 0.8f * g.pulse)};
            case HudText::LevelUp: return Shown{"LEVEL UP", srgba(0.9f, 1.0f, 0.97f, g.pulse)};
            case HudText::LeftLabel:
            case HudText::RightLabel: {
                const std::string* text = nullptr;
                // Without labels the pointer stays null, and the result is an empty string that
                // the loop below takes as a sign to keep the old wording.
                if (labels) text = kind == HudText::LeftLabel ? &labels->first : &labels->second;
                // An empty label keeps the last text while it fades.
                return Shown{text && !text->empty() ? *text : std::string(),
                             srgba(0.94f, 0.9f, 0.82f, label_alpha)};
            }
            case HudText::Clock: return Shown{widgets::clock(scene->time / hz), {}};
            case HudText::Banner:
            case HudText::Debug: break;
        }
        return std::nullopt;
    };
    for (auto [kind, text, colour, shadow] : texts) {
        const auto want = shown(kind);
        if (!want) continue;
        // Holds for the two side labels only; for other kinds an empty string is written like any
        // other. The colour is still updated, so a kept label goes on fading.
        const bool keep = (kind == HudText::LeftLabel || kind == HudText::RightLabel) && want->text.empty();
        if (!keep && text.read().text != want->text) text->text = want->text;
        if (!want->colour) continue;
        if (colour.read().color != *want->colour) colour->color = *want->colour;
        if (shadow) {
            ui::text::TextShadow s = shadow.read();
            // The shadow's alpha follows the text's, 0.45 for a text at 0.5; otherwise a dark
            // shadow would remain behind a faded text.
            s.color.a = 0.9f * want->colour->a;
            shadow.set_if_changed(s);
        }
    }
}

}  // namespace client::hud::topbar
