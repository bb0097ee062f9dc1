/*
 * Builds the menu's buttons and runs two systems, one for the play crystal and one for the wheel.
 * Each button is spawned before its one-line label, which hangs under it and ignores the pointer.
 * For a crystal, search_fill gathers the lobby, profile, clock and pointer into CrystalInputs,
 * step computes the next state without touching the world, and record_of packs that state for the
 * material. scroll shares nothing with the crystals and works on nodes carrying Scroller.
 */
#include "client/screens/controls/controls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/theme/parts/parts.h"

namespace client::screens::controls {

namespace parts = theme::parts;
using theme::chisel::Carve;
using theme::chisel::Carved;

namespace {

ui::text::TextLayout one_line() { return {ui::text::Justify::centre, ui::text::LineBreak::none}; }

// The plate comes first because the label needs the button's id as its parent. With the label out
// of picking, a press on the letters still lands on the button.
engine::Entity labelled(engine::Commands& commands, engine::Entity parent, parts::Piece plate, const MenuButton& action,
                        std::string_view label, float size, const Fonts& fonts) {
    const engine::Entity button = plate.spawn(commands).insert(action).set_parent(parent).id();
    parts::Piece text = parts::caps(label, size, parts::cream(), fonts);
    text.pickable = ui::Pickable::ignore;
    // A label is one line: the button's size is fixed and made for it.
    text.spawn(commands).insert(one_line()).set_parent(button);
    return button;
}

// The share of the remaining distance covered in one frame: 6 per second over 0.05 s gives 0.3.
// The cap at 1 makes a long frame land on its target instead of overshooting.
float ease(float rate_per_s, float dt) { return std::min(rate_per_s * dt, 1.0f); }

}  // namespace

engine::Entity plain_button(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
                            const Fonts& fonts, const Labelled& b) {
    return labelled(commands, parent, parts::button(chisels, b.width, 40), b.action, b.label, 15, fonts);
}

engine::Entity primary_button(engine::Commands& commands, engine::Entity parent,
                              const theme::chisel::Chisels& chisels, const Fonts& fonts, const Labelled& b) {
    return labelled(commands, parent, parts::primary(chisels, b.width, b.height), b.action, b.label, 0.4f * b.height,
                    fonts);
}

engine::Entity search_button(engine::Commands& commands, engine::Entity parent, const Fonts& fonts,
                             const MenuButton& action, engine::Handle<XpBarMaterial> bar, float width,
                             float height) {
    ui::Node node;
    // For 200 x 50 the node is 220 x 78, and the margins below take the extra 20 and 28 back from
    // the layout.
    node.width = ui::Val::Px(width + 20);
    node.height = ui::Val::Px(height + 28);
    // Negative margins: the layout keeps width x height while the crystal
    // draws beyond it.
    node.margin = ui::UiRectVal{ui::Val::Px(-10), ui::Val::Px(-10), ui::Val::Px(-14), ui::Val::Px(-14)};
    node.flex_shrink = 0;
    node.justify_content = ui::JustifyContent::centre;
    node.align_items = ui::AlignItems::centre;
    const engine::Entity button = commands.spawn(node, CrystalNode{std::move(bar)}, ui::Button{}, ui::Interaction::none,
                                                 SearchCrystal{}, action)
                                      .set_parent(parent)
                                      .id();
    parts::Piece text = parts::caps("Play", 0.4f * height, parts::cream(), fonts);
    text.pickable = ui::Pickable::ignore;
    text.spawn(commands).insert(one_line()).set_parent(button);
    return button;
}

// Zero counts as 1 and gives 0.5 s, so fill_target never divides by zero. A bot fill time of 60
// gives 30 s.
float fill_time_s(const std::optional<std::uint32_t>& bot_fill_s) {
    if (!bot_fill_s) return 45.0f;
    return static_cast<float>(std::max<std::uint32_t>(*bot_fill_s, 1)) * 0.5f;
}

// At an age of tau the result is 0.632 x 0.95, about 0.60. It never passes 0.95, so only a found
// match heads for a full crystal.
float fill_target(double searched_s, float tau_s) {
    return static_cast<float>((1 - std::exp(-searched_s / static_cast<double>(tau_s))) * 0.95);
}

SearchCrystal step(SearchCrystal c, const CrystalInputs& in) {
    const float k2 = ease(2, in.dt), k3 = ease(3, in.dt), k6 = ease(6, in.dt);
    c.hover += ((in.pointed ? 1.0f : 0.0f) - c.hover) * k6;
    // The linear decay runs before a press or a find sets the flash, so that frame shows the full
    // 0.6. It fades out in 0.1 s.
    c.flash = std::max(c.flash - 6 * in.dt, 0.0f);
    if (in.pressed_now) c.flash = 0.6f;
    float fill = 0, intensity = 0.18f;
    if (in.found) {
        // c.found still holds the previous frame's value here, so the flash starts once per match;
        // the other branch clears it for the next one.
        if (!c.found) c.flash = 0.6f;
        c.found = true;
        fill = 1;
        intensity = 0.75f;
    } else {
        c.found = false;
        if (in.searched_s) {
            fill = fill_target(*in.searched_s, in.tau_s);
            intensity = 0.7f;
        }
    }
    c.fill += (fill - c.fill) * k2;
    c.intensity += (intensity - c.intensity) * k2;
    c.glow += ((in.found ? 1.0f : 0.0f) - c.glow) * k3;
    return c;
}

Bar record_of(const SearchCrystal& c, bool found, float pixel_scale) {
    return {{c.fill, c.intensity, found ? 1.0f : 0.0f, c.flash}, {0, pixel_scale, c.glow, c.hover}};
}

void search_fill(engine::Res<net::LobbyView> view, engine::Res<net::ProfileStore> store,
                 engine::Res<engine::Time> time, engine::ResMut<engine::Assets<XpBarMaterial>> bars,
                 engine::Query<engine::Entity, const CrystalNode, const ui::Interaction, const ui::ComputedNode, SearchCrystal> crystals,
                 engine::Query<engine::Entity, engine::Changed<ui::Interaction>, engine::With<SearchCrystal>> changed) {
    CrystalInputs in;
    in.dt = static_cast<float>(time->delta_secs());
    in.found = view->found.has_value();
    if (view->queued_since) in.searched_s = std::chrono::duration<double>(time->now() - *view->queued_since).count();
    in.tau_s = fill_time_s(store->profile.bot_fill_s);

    for (auto [entity, material, interaction, computed, crystal] : crystals) {
        const XpBarMaterial* current = bars.read().get(material.handle);
        if (!current) continue;
        in.pointed = interaction != ui::Interaction::none;
        // Both pointer fields are rewritten for each crystal because the loop shares one input
        // record. Requiring a change this frame keeps a held button from restarting its flash.
        in.pressed_now = interaction == ui::Interaction::pressed && changed.contains(entity);
        const SearchCrystal c = step(crystal.read(), in);
        // Written only when it moved, so that a crystal at rest marks nothing.
        crystal.set_if_changed(c);
        // The floor prevents a division by zero; a factor of 0.5 gives a pixel scale of 2.
        const float scale = 1.0f / std::max(computed.inverse_scale_factor, 0.001f);
        const Bar want = record_of(c, in.found, scale);
        if (current->bar == want) continue;
        if (XpBarMaterial* m = bars->get_mut(material.handle)) m->bar = want;
    }
}

void scroll(engine::MessageReader<engine::MouseWheel> wheel, engine::Res<ui::HoverMap> hover,
            engine::Query<const engine::Parent> parents,
            engine::Query<engine::Entity, const ui::ComputedNode, ui::ScrollPosition, engine::With<Scroller>> scrollers) {
    float y = 0;
    while (const engine::MouseWheel* w = wheel.next()) y += w->y;
    if (y == 0) return;
    y *= pixels_per_line;

    std::vector<engine::Entity> targets;
    for (engine::Entity e : hover->hovered) {
        std::optional<engine::Entity> at = e;
        // Climbs from the hovered entity itself to the nearest scroller. An outer scroller gets
        // nothing, even when the inner one is already at its end.
        while (at && !scrollers.contains(*at)) {
            auto parent = parents.get(*at);
            at = parent ? std::optional<engine::Entity>(std::get<0>(*parent).entity) : std::nullopt;
        }
        if (at) targets.push_back(*at);
    }
    // Several hovered entities can lead to one scroller, which would then move several times per
    // wheel step. unique drops only adjacent duplicates, hence the sort.
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());

    for (engine::Entity e : targets) {
        auto item = scrollers.get(e);
        if (!item) continue;
        auto& [entity, computed, position] = *item;
        // Content of 900, a view of 500 and a factor of 0.5 give a limit of 200. From 190, one
        // line of -1 asks for 222 and stops at 200; content shorter than the view gives 0.
        const float max = std::max(computed.content_size.y - computed.size.y, 0.0f) * computed.inverse_scale_factor;
        const float now = position.read().offset.y;
        const float next = std::min(max, std::max(now - y, 0.0f));
        if (std::abs(next - now) > 1.1920929e-7f) position->offset.y = next;
    }
}

}  // namespace client::screens::controls
