/*
 * Shows a bar and a medal that rise and fall together: spawn creates the materials and keeps their
 * handles in a Splash on the row, and tide later writes through those handles.
 */
#include "client/hud/gauge/splash.h"

#include <cmath>

namespace client::hud::gauge::splash {

namespace {

constexpr float bar_width = 300, bar_height = 44, medal_size = 56;

ui::Node sized(float w, float h) {
    ui::Node n;
    n.width = ui::Val::Px(w);
    n.height = ui::Val::Px(h);
    return n;
}

}  // namespace

float share_at(double seconds) {
    constexpr double tau = 6.283185307179586;
    // A cosine eases the turn at both ends: 0 s gives 0, 4 s gives 0.5, 8 s gives 1 and 16 s is
    // back at 0.
    return static_cast<float>(0.5 - 0.5 * std::cos(tau * seconds / tide_period_s));
}

void spawn(engine::World& w, engine::Entity parent) {
    auto bars = w.get_resource_mut<engine::Assets<XpBarMaterial>>();
    auto medals = w.get_resource_mut<engine::Assets<MedalMaterial>>();
    // Checked before anything is added, so a missing store leaves no half-built row.
    if (!bars || !medals) return;
    XpBarMaterial bar;
    bar.bar.state = {0, 0.5f, 0, 0};
    // The pixel scale of 1 holds until tide writes the real one.
    bar.bar.mode = {0, 1, 0.35f, 0};
    MedalMaterial medal;
    Splash s{bars.get().add(bar), medals.get().add(medal)};

    ui::Node row;
    row.flex_direction = ui::FlexDirection::row;
    row.align_items = ui::AlignItems::centre;
    row.column_gap = ui::Val::Px(16);
    const engine::Entity holder = w.spawn(row, s);
    w.set_parent(holder, parent);
    // The node draws the same handle that Splash keeps, which is how the writes in tide become
    // visible.
    w.set_parent(w.spawn(sized(bar_width, bar_height), ui::MaterialNode<XpBarMaterial>{s.bar}), holder);
    w.set_parent(w.spawn(sized(medal_size, medal_size), ui::MaterialNode<MedalMaterial>{s.medal}), holder);
}

void tide(engine::Query<const Splash> rows, engine::OptResMut<engine::Assets<XpBarMaterial>> bars,
          engine::OptResMut<engine::Assets<MedalMaterial>> medals, engine::Res<engine::Time> time,
          engine::OptRes<ui::Viewport> viewport) {
    if (!bars || !medals) return;
    const float share = share_at(time->elapsed_secs());
    // Without a viewport the bar is drawn at scale 1.
    const float scale = viewport ? viewport->ui_scale() : 1.0f;
    for (auto [s] : rows) {
        if (XpBarMaterial* b = bars.get().get_mut(s.bar)) {
            b->bar.state[0] = share;
            b->bar.mode[1] = scale;
        }
        if (MedalMaterial* m = medals.get().get_mut(s.medal)) m->medal.state[0] = share;
    }
}

}  // namespace client::hud::gauge::splash
