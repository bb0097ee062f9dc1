/*
 * Turns one frame of buttons into selection changes and commands, on copies that `click` writes
 * back afterwards. `click_frame` settles the left button first, as a box, an armed-mode click or a
 * plain selection, and reaches a right press only if the left part did not end the frame. The
 * pointer carries the state between frames: the press point, the armed mode, and the stamps of the
 * last click and last move by which repeats are found. Its match point, ground point and UI flag
 * are only read here, so they must be filled in before `click` runs.
 */
#include "client/battle/orders/click.h"

#include <cmath>

#include "client/battle/hammers/hammers.h"
#include "client/battle/orders/point.h"
#include "render/window.h"

namespace client::battle::orders {

namespace {

using sim::command::Command;
using sim::command::Waypoint;

float distance(sim::Vec2 a, sim::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Both limits are inclusive, and without an earlier stamp nothing repeats. Clicks at 10.0 s and
// 10.3 s lying 1.5 apart match (0.3 <= 0.35, 1.5 <= 2); at 10.4 s the second would not.
bool repeats(const std::optional<Stamp>& last, float now, sim::Vec2 at) {
    return last && now - last->time <= double_time && distance(last->at, at) <= double_reach;
}

bool repairs(const config::Game& game, const scene::SceneUnit& u) {
    const auto name = game.kinds.name(u.view.kind);
    return name && hammers::can_repair(game, *name);
}

// Whether the click ended the frame's mouse handling.
bool left_click(const Buttons& in, const Surroundings& around, Effects& out, sim::Vec2 point, engine::Vec3 ground) {
    Pointer& p = out.pointer;
    units::Selection& sel = out.selection;
    const Mode mode = p.mode;
    // Disarmed before the click is handled, so an armed mode serves one click; the power branch
    // puts it back when the cast is refused or finds no unit.
    p.mode = Mode::normal();
    const auto units = picked_units(sel);
    switch (mode.kind) {
        case Mode::Kind::AttackMove:
            if (in.shift) send(out.link, Command{Command::Enqueue{units, Waypoint{Waypoint::AttackMove{point}}}});
            else send(out.link, Command{Command::AttackMove{units, point}});
            out.markers.mark(ground, in.now, MarkKind::AttackMove);
            return false;
        case Mode::Kind::Rally:
            send(out.link, Command{Command::SetRally{point}});
            out.markers.mark(ground, in.now, MarkKind::Rally);
            return false;
        case Mode::Kind::Power: {
            const hud::abilities::Ability* entry = nullptr;
            for (const auto& e : around.powers)
                if (e.power == mode.power) entry = &e;
            const bool cooling = entry && entry->left_s > 0.0f;
            // A power the world data does not list, or a game without a world, is cast at a point.
            auto target = data::model::progression::PowerTarget::Point;
            if (around.game.world) {
                const auto& powers = around.game.world->data().powers;
                if (auto f = powers.find(mode.power); f != powers.end()) target = f->second.target;
            }
            auto deny = [&] {
                if (out.denied) out.denied->push_back({entry ? entry->title : mode.power});
                p.mode = mode;
            };
            if (cooling) {
                deny();
                return false;
            }
            if (target == data::model::progression::PowerTarget::Point) {
                send(out.link, Command{Command::CastPower{mode.power, point}});
                return false;
            }
            const Owners owners =
                target == data::model::progression::PowerTarget::EnemyUnit ? Owners::NotOwn : Owners::Own;
            // A miss sends nothing, reports no denial and keeps the power armed for another try.
            if (auto u = unit_under(around.scene, around.game, point, {around.info.seat, owners}))
                send(out.link, Command{Command::CastPowerOn{mode.power, *u}});
            else p.mode = mode;
            return false;
        }
        case Mode::Kind::Normal: break;
    }

    // Selection.
    const Filter own{around.info.seat, Owners::Own};
    std::optional<sim::ids::UnitId> mine = unit_under(around.scene, around.game, point, own);
    std::optional<sim::ids::UnitId> foreign;
    // An own unit that does not obey is treated as a foreign one: this click can watch it but not
    // pick it.
    if (mine && !around.scene.obeys(around.game, *mine)) {
        foreign = mine;
        mine.reset();
    }
    // Compared before the stamp is overwritten, or every click would repeat itself. Each plain
    // click renews the stamp, so a third quick click counts as double again.
    const bool twice = repeats(p.last_click, in.now, point);
    p.last_click = Stamp{in.now, point};
    sel.watched_unit.reset();
    if (!mine && !foreign) foreign = unit_under(around.scene, around.game, point, {around.info.seat, Owners::NotOwn});
    if (!in.shift && foreign) {
        sel.picked.clear();
        sel.building.reset();
        sel.pillars.clear();
        sel.watched_unit = foreign;
        return true;
    }
    if (mine) {
        sel.pillars.clear();
        if (twice) {
            if (around.view) {
                std::optional<std::uint16_t> kind;
                if (const auto* u = around.scene.unit(*mine)) kind = u->view.kind;
                // The box spans the whole viewport and carries the clicked unit's kind. `twice` is
                // tested before Shift, so the result replaces the picks even with Shift held.
                sel.picked = box_select(around.scene, around.game, around.info, around.rotation, *around.view, {0, 0},
                                        around.view->viewport, kind);
            }
        } else if (in.shift) {
            // `erase` returns how many ids it removed; 0 means the unit was not picked yet, so it
            // is added. With 4 and 7 picked, a Shift click on 7 leaves 4, and another brings 7
            // back.
            if (!sel.picked.erase(*mine)) sel.picked.insert(*mine);
        } else {
            sel.picked = {*mine};
            p.clicked = {true, mine->value, in.now};
        }
        sel.building.reset();
        return false;
    }
    if (auto pillar = pillar_under(around.game, around.info, point)) {
        sel.picked.clear();
        sel.building.reset();
        if (twice) {
            sel.pillars.clear();
            if (around.game.world)
                for (const auto& base : around.game.world->map().bases)
                    if (base.seat == around.info.seat) {
                        // A pillar is known by its index in the base's `spawn_pads`, so 3 pads
                        // give 0, 1 and 2. Only the seat's first base is used.
                        for (std::uint64_t i = 0; i < base.spawn_pads.size(); ++i) sel.pillars.insert(i);
                        break;
                    }
        } else if (in.shift) {
            if (!sel.pillars.erase(*pillar)) sel.pillars.insert(*pillar);
        } else {
            sel.pillars = {*pillar};
        }
        return true;
    }
    sel.pillars.clear();
    p.clicked = {false, 0, in.now};
    sel.picked.clear();
    sel.building = structure_under(around.scene, around.game, point);
    return false;
}

// The first standing building in sight within reach that passes `keep`.
template <class Keep>
std::optional<std::pair<sim::ids::StructureId, const protocol::frame::StructureView*>> building_at(
    const Surroundings& around, sim::Vec2 point, Keep keep) {
    // The first match in the container's order wins, not the nearest. The returned pointer leads
    // into the scene, so it must not be kept past the scene's next change.
    for (const auto& [id, s] : around.scene.structures) {
        if (!s.standing || !s.visible) continue;
        if (distance(scene::metres(s.pos), point) > structure_radius(around.game, s.kind) + structure_slack) continue;
        if (keep(s)) return std::pair{id, &s};
    }
    return std::nullopt;
}

// Tries the meanings of a right click in a fixed order: repair, attack, then move for picked
// units, and rally points for pillars only when no unit is picked. A click on the UI leaves an
// armed mode alone; any other disarms it, even when the cursor has no match point.
void right_click(const Buttons& in, const Surroundings& around, Effects& out) {
    Pointer& p = out.pointer;
    if (p.over_ui) return;
    p.mode = Mode::normal();
    if (!p.match_point || !p.ground) return;
    const sim::Vec2 point = *p.match_point;
    const engine::Vec3 ground = *p.ground;
    const MoveOrder move{point, ground, in.now, in.shift};
    units::Selection& sel = out.selection;
    const auto units = picked_units(sel);
    const std::uint8_t seat = around.info.seat;
    if (!units.empty()) {
        // Repair: only the first building under the point is considered.
        if (auto b = building_at(around, point, [](const auto&) { return true; });
            b && b->second->owner == seat && b->second->hp < b->second->max_hp) {
            // Units able to repair get the repair and the rest move to the clicked point. With
            // nobody able, the click falls through to the attack and move cases below. A unit the
            // scene does not hold counts among the rest.
            sim::command::Units repairers, rest;
            for (auto id : units) {
                const auto* u = around.scene.unit(id);
                (u && repairs(around.game, *u) ? repairers : rest).push_back(id);
            }
            if (!repairers.empty()) {
                if (!rest.empty()) order_move(p, out.link, out.markers, rest, move);
                send(out.link, Command{Command::Repair{repairers, b->first}});
                out.markers.mark(around.rotation.to_world(scene::metres(b->second->pos)), in.now, MarkKind::Repair);
                return;
            }
        }
        std::optional<std::pair<sim::state::Target, engine::Vec3>> target;
        // Units go before buildings, so a unit standing at a building is the one attacked. The
        // building search runs anew with its own filter, so an own building at the point does not
        // hide another seat's.
        if (auto u = unit_under(around.scene, around.game, point, {seat, Owners::NotOwn})) {
            const auto* su = around.scene.unit(*u);
            target = {sim::state::Target{sim::state::Target::Unit{*u}}, around.rotation.to_world(su->pos)};
        } else if (auto b = building_at(around, point, [&](const auto& s) { return s.owner != seat; })) {
            target = {sim::state::Target{sim::state::Target::Structure{b->first}},
                      around.rotation.to_world(scene::metres(b->second->pos))};
        }
        if (target) {
            if (in.shift) send(out.link, Command{Command::Enqueue{units, Waypoint{Waypoint::Attack{target->first}}}});
            else send(out.link, Command{Command::Attack{units, target->first}});
            out.markers.mark(target->second, in.now, MarkKind::Attack);
            return;
        }
        order_move(p, out.link, out.markers, units, move);
        return;
    }
    if (!sel.pillars.empty()) {
        const auto under = pillar_under(around.game, around.info, point);
        if (out.link)
            for (std::uint64_t pillar : sel.pillars) {
                std::optional<sim::Vec2> rally;
                // Clicking a selected pillar itself sends it no rally point: with 0 and 2
                // selected, a click on 2 sends none for 2 and the point for 0.
                if (!(under && *under == pillar)) rally = point;
                send(out.link, Command{Command::SetPadRally{pillar, rally}});
            }
        if (!under) out.markers.mark(ground, in.now, MarkKind::Rally);
    }
}

}  // namespace

void send(net::GameLink* link, const sim::command::Command& command) {
    if (link) link->send(command);
}

sim::command::Units picked_units(const units::Selection& selection) {
    return {selection.picked.begin(), selection.picked.end()};
}

void order_move(Pointer& pointer, net::GameLink* link, Markers& markers, const sim::command::Units& units,
                const MoveOrder& order) {
    // Leaves before the stamp is touched, so an empty order cannot make the next real one a rush.
    if (units.empty()) return;
    Command command;
    // Shift is tested first, so a queued move is never a rush, yet it is stamped like the others:
    // a plain move 0.2 s later at the same place becomes one.
    if (order.shift) command = Command::Enqueue{units, Waypoint{Waypoint::Move{order.point}}};
    else if (repeats(pointer.last_move, order.now, order.point)) command = Command::Rush{units, order.point};
    else command = Command::Move{units, order.point};
    pointer.last_move = Stamp{order.now, order.point};
    send(link, command);
    markers.mark(order.world, order.now, MarkKind::Move);
}

void click_frame(const Buttons& in, const Surroundings& around, Effects out) {
    Pointer& p = out.pointer;
    // A press over the UI stores nothing, so its release is dropped below. Taking the press before
    // the release lets both in one frame still make a click.
    if (in.left_pressed && !p.over_ui) p.press = in.cursor;
    if (in.left_released) {
        const auto press = p.press;
        // Cleared whatever follows, so that an old press cannot pair with a later release.
        p.press.reset();
        if (!press || !in.cursor) return;
        // With a mode armed, even a long drag counts as a click, at the pointer's current match
        // point.
        if (is_drag(*press, *in.cursor) && p.mode.kind == Mode::Kind::Normal) {
            if (!around.view) return;
            const auto boxed =
                box_select(around.scene, around.game, around.info, around.rotation, *around.view, *press, *in.cursor);
            if (in.shift) out.selection.picked.insert(boxed.begin(), boxed.end());
            else out.selection.picked = boxed;
            out.selection.building.reset();
            out.selection.pillars.clear();
            return;
        }
        // Without a point on the field nothing happens, and an armed mode stays armed.
        if (!p.match_point || !p.ground) return;
        if (left_click(in, around, out, *p.match_point, *p.ground)) return;
    }
    if (in.right_pressed) right_click(in, around, out);
}

void click(engine::Res<engine::Input<engine::MouseButton>> mouse, engine::Res<engine::Input<engine::Key>> keyboard,
           engine::Query<const render::Window> windows, engine::Res<camera::VirtualCursor> virtual_cursor,
           engine::Res<engine::CursorPosition> cursor,
           engine::Query<const camera::RtsCamera, const render::Camera3d, const engine::GlobalTransform> cameras,
           engine::Res<scene::Scene> scene, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
           engine::Res<view::ViewRotation> rotation, engine::Res<engine::Time> time, engine::ResMut<Pointer> pointer,
           engine::ResMut<units::Selection> selection, engine::ResMut<Markers> markers,
           engine::OptResMut<net::GameLink> link, engine::MessageWriter<hud::notice::Denied> denied) {
    using engine::MouseButton;
    Buttons in;
    in.left_pressed = mouse->just_pressed(MouseButton::Left);
    in.left_released = mouse->just_released(MouseButton::Left);
    in.right_pressed = mouse->just_pressed(MouseButton::Right);
    if (!in.left_pressed && !in.left_released && !in.right_pressed) return;
    in.shift = keyboard->pressed(engine::Key::ShiftLeft) || keyboard->pressed(engine::Key::ShiftRight);
    in.now = static_cast<float>(time->elapsed_secs());
    const render::Window* window = only_window(windows);
    in.cursor = camera::cursor_of(window, *virtual_cursor, *cursor);

    Surroundings around{*scene, *game, *info, *rotation, battle_view(window, cameras),
                       hud::abilities::abilities(scene->frame ? &scene->frame->own : nullptr, scene->time, *game)};
    std::vector<hud::notice::Denied> refused;
    // Written only when something really changes, so that readers of the
    // selection see a change only for a real one.
    Pointer p = pointer.read();
    units::Selection sel = selection.read();
    Markers marks = markers.read();
    // The effects hold references to these copies, which therefore have to outlive the call.
    click_frame(in, around, {p, sel, marks, link ? &link.get() : nullptr, &refused});
    pointer.set_if_changed(std::move(p));
    selection.set_if_changed(std::move(sel));
    markers.set_if_changed(std::move(marks));
    for (auto& d : refused) denied.write(std::move(d));
}

}  // namespace client::battle::orders
