/*
 * Turns the window cursor into the list of nodes under it, then derives press, hover and
 * relative-position state from that list. update_hover has to run before the other two updates in
 * a frame, because they read the HoverMap it writes instead of testing hits again. Geometry is
 * compared in physical pixels, so the cursor is scaled first, and a node's transform is undone on
 * the point rather than applied to its box.
 */
#include "ui/picking.h"

#include <engine/commands.h>

#include <algorithm>

namespace ui {

using engine::Entity;

bool HoverMap::contains(Entity e) const { return std::find(hovered.begin(), hovered.end(), e) != hovered.end(); }

std::optional<Vec2> physical_cursor(const engine::CursorPosition& cursor, const Viewport& vp) {
    if (!cursor.position) return std::nullopt;
    // The cursor comes in the window's logical pixels, which follow the
    // window's own factor, not the interface's override.
    float f = std::isfinite(vp.scale_factor) && vp.scale_factor > 0 ? vp.scale_factor : 1.0f;
    // With a factor of 2, a logical position of (100, 50) becomes (200, 100); a zero, negative or
    // non-finite factor counts as 1.
    return Vec2{cursor.position->first * f, cursor.position->second * f};
}

namespace {

Vec2 local_point(const UiStack::Entry& en, Vec2 p) {
    if (en.transform.is_identity()) return p;
    // NaN fails every ordered comparison, so a transform without an inverse yields a point that
    // lies within no range.
    if (!en.transform.invertible()) return {std::nanf(""), std::nanf("")};
    return en.transform.inverse().apply(p);
}

}  // namespace

std::vector<Entity> hit_test(engine::World& w, const UiStack& stack, Vec2 point) {
    std::vector<Entity> out;
    for (auto it = stack.entries.rbegin(); it != stack.entries.rend(); ++it) {
        if (!it->visible) continue;
        const Pickable* pick = w.get<Pickable>(it->entity);
        // A node without a Pickable blocks what lies beneath it; passing the pointer through has
        // to be asked for.
        Pickable mode = pick ? *pick : Pickable::block;
        if (mode == Pickable::ignore) continue;
        const ComputedNode* cn = w.get<ComputedNode>(it->entity);
        // Written as a negated comparison so that a NaN size is skipped along with zero and
        // negative ones.
        if (!cn || !(cn->size.x > 0) || !(cn->size.y > 0)) continue;
        Vec2 p = local_point(*it, point);
        if (!cn->rect().contains(p) || !cn->clip.contains(p)) continue;
        out.push_back(it->entity);
        // The blocking node is already in the list when the walk stops, so it is the last entry.
        if (mode == Pickable::block) break;
    }
    return out;
}

void add_button_interaction(engine::Commands commands,
                            engine::Query<Entity, engine::With<Button>, engine::Without<Interaction>> buttons) {
    for (auto [e] : buttons) commands.entity(e).insert(Interaction::none);
}

void update_hover(engine::World& w) {
    // Starts empty, so a missing cursor resource or a cursor outside the window clears the
    // previous hover.
    HoverMap next;
    const auto* cursor = w.get_resource<engine::CursorPosition>();
    const Viewport vp = w.has<Viewport>() ? w.resource<Viewport>() : Viewport{};
    if (cursor) {
        if (auto p = physical_cursor(*cursor, vp)) next.hovered = hit_test(w, w.resource<UiStack>(), *p);
    }
    w.resource_mut<HoverMap>().set_if_changed(std::move(next));
}

void update_interaction(engine::Res<HoverMap> hover, engine::Res<UiStack> stack,
                        engine::Res<engine::Input<engine::MouseButton>> mouse, engine::Query<Entity, Interaction> nodes,
                        engine::Local<PressState> state) {
    using engine::MouseButton;
    const bool went_down = mouse->just_pressed(MouseButton::Left);
    const bool held = mouse->pressed(MouseButton::Left);
    std::set<Entity> still;
    for (auto [e, interaction] : nodes) {
        const bool shown = stack->visible(e);
        const bool over = shown && hover->contains(e);
        // A press belongs to the node the button went down over; one begun
        // elsewhere never presses.
        if (went_down && over) state->pressed.insert(e);
        Interaction next;
        if (!shown) {
            state->pressed.erase(e);
            next = Interaction::none;
        } else if (state->pressed.count(e) && held) {
            // Hover is not consulted here: a held press stays pressed after the cursor slides off
            // the node, until the button is released or the node is hidden.
            next = Interaction::pressed;
            still.insert(e);
        } else {
            state->pressed.erase(e);
            next = over ? Interaction::hovered : Interaction::none;
        }
        interaction.set_if_changed(next);
    }
    // Nodes that went (or lost their Interaction) hold no press.
    state->pressed = std::move(still);
}

void update_relative_cursor(engine::Res<engine::CursorPosition> cursor, engine::OptRes<Viewport> viewport,
                            engine::Res<HoverMap> hover, engine::Res<UiStack> stack,
                            engine::Query<Entity, const ComputedNode, RelativeCursorPosition> nodes) {
    const Viewport vp = viewport ? *viewport : Viewport{};
    std::optional<Vec2> p = physical_cursor(*cursor, vp);
    for (auto [e, cn, rel] : nodes) {
        RelativeCursorPosition next;
        // Taken from the hit test, so a node covered by a blocking one is not over even when the
        // position below falls inside its box.
        next.over = hover->contains(e);
        if (p && cn.size.x > 0 && cn.size.y > 0) {
            Vec2 q = *p;
            if (const UiStack::Entry* en = stack->find(e); en && !en->transform.is_identity() && en->transform.invertible())
                q = en->transform.inverse().apply(q);
            // Measured from the centre in units of the node's size: with centre (200, 100) and
            // size (100, 40), a cursor at (250, 90) gives (0.5, -0.25). Nothing is clamped, so
            // points outside go beyond half a unit.
            next.normalized = Vec2{(q.x - cn.centre.x) / cn.size.x, (q.y - cn.centre.y) / cn.size.y};
        }
        rel.set_if_changed(next);
    }
}

}  // namespace ui
