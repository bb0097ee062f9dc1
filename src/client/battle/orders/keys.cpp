/*
 * Turns one frame of keyboard input into a new pointer mode, selection and overlay state, and into
 * commands sent over the link. The keys system copies the resources into plain values, lets
 * keys_frame work on the copies and writes back what differs. keys_frame deals with Escape first,
 * stops while the menu is open, and then follows one of three branches: Alt, Ctrl or neither.
 */
#include "client/battle/orders/keys.h"

namespace client::battle::orders {

namespace {

using keymap::Action;
using sim::command::Command;

bool held(const engine::Input<engine::Key>& k, engine::Key a, engine::Key b) { return k.pressed(a) || k.pressed(b); }

}  // namespace

void keys_frame(const keymap::Keymap& map, const engine::Input<engine::Key>& keyboard, const scene::Scene& scene,
                const config::Game& game, const net::MatchInfo& info, Pointer& pointer, units::Selection& selection,
                Overlays& overlays, net::GameLink* link) {
    using engine::Key;
    const bool menu_open = overlays.menu && overlays.menu->open;
    if (keyboard.just_pressed(Key::Escape) && !overlays.rebinding) {
        // One press does one thing: with units picked, the first Escape cancels the mode, the tale
        // and the selection together, and a second one opens the menu. With the menu already open,
        // Escape closes it and leaves the selection alone.
        const bool something = pointer.mode.kind != Mode::Kind::Normal || overlays.tale || !selection.picked.empty() ||
                               !selection.pillars.empty() || selection.building.has_value();
        if (something && !menu_open) {
            overlays.tale = false;
            pointer.mode = Mode::normal();
            selection.picked.clear();
            selection.pillars.clear();
            selection.building.reset();
        } else if (overlays.menu_shown || menu_open) {
            // An absent menu needs a value before it can be toggled; its settings flag is cleared
            // whichever way the toggle goes.
            if (!overlays.menu) overlays.menu = screens::pause::GameMenu{};
            overlays.menu->open = !overlays.menu->open;
            overlays.menu->settings = false;
        }
    }
    // The state is read anew instead of using menu_open, because Escape may just have flipped it:
    // a press that opens the menu ends the frame here, one that closes it lets the order keys
    // through.
    if (overlays.menu && overlays.menu->open) return;

    const auto pressed = [&](Action a) { return map.just_pressed(a, keyboard); };
    const auto units = picked_units(selection);
    if (held(keyboard, Key::AltLeft, Key::AltRight)) {
        if (units.empty()) return;
        using sim::state::Formation;
        using sim::state::Stance;
        // Formation and stance are separate chains, so a frame can send at most one of each, and
        // the first match in a chain wins.
        if (pressed(Action::FormationLine)) send(link, Command{Command::SetFormation{units, Formation::Line}});
        else if (pressed(Action::FormationBox)) send(link, Command{Command::SetFormation{units, Formation::Box}});
        else if (pressed(Action::FormationSpread)) send(link, Command{Command::SetFormation{units, Formation::Spread}});
        if (pressed(Action::StanceAggressive)) send(link, Command{Command::SetStance{units, Stance::Aggressive}});
        else if (pressed(Action::StanceDefensive)) send(link, Command{Command::SetStance{units, Stance::Defensive}});
        else if (pressed(Action::StanceHold)) send(link, Command{Command::SetStance{units, Stance::Hold}});
        // Leaving here keeps a key that is also bound to a plain action from firing that action
        // while Alt is held.
        return;
    }
    if (held(keyboard, Key::ControlLeft, Key::ControlRight)) {
        // With Ctrl held the plain actions below are skipped, even if the army key was not the one
        // pressed.
        if (pressed(Action::SelectArmy)) {
            // The picked units are replaced, not added to; selected pillars and the building stay
            // as they were.
            selection.picked.clear();
            for (const auto& u : scene.units)
                if (u.view.owner.seat && *u.view.owner.seat == info.seat && scene.obeys(game, u.id))
                    selection.picked.insert(u.id);
        }
    } else {
        if (pressed(Action::AttackMove) && !units.empty()) pointer.mode = Mode::attack_move();
        if (pressed(Action::Rally)) {
            // With left Shift the command goes out at once and carries no point; without it only
            // the mode is armed and nothing is sent yet.
            if (keyboard.pressed(Key::ShiftLeft)) send(link, Command{Command::SetRally{std::nullopt}});
            else pointer.mode = Mode::rally();
        }
        if (pressed(Action::Stop) && !units.empty()) send(link, Command{Command::Stop{units}});
        if (pressed(Action::Tale)) overlays.tale = !overlays.tale;
        if (pressed(Action::LevelUp) && scene.can_level_up(game)) send(link, Command{Command::LevelUp{}});
    }
    // Ids the scene no longer knows are dropped last, after the commands above were built from the
    // units taken at the start.
    std::erase_if(selection.picked, [&](sim::ids::UnitId id) { return scene.unit(id) == nullptr; });
}

void keys(engine::Res<engine::Input<engine::Key>> keyboard, engine::OptRes<keymap::Keymap> keymap,
          engine::Res<scene::Scene> scene, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
          engine::ResMut<Pointer> pointer, engine::ResMut<units::Selection> selection,
          engine::OptRes<screens::settings::Rebinding> rebinding, engine::OptResMut<hud::tale::TaleOpen> tale,
          engine::OptResMut<screens::pause::GameMenu> menu, engine::OptRes<screens::pause::MenuScreen> menu_screen,
          engine::OptResMut<net::GameLink> link, engine::Commands commands) {
    // Built once, on the first call, and used whenever the player's key map is absent.
    static const keymap::Keymap standard = keymap::Keymap::standard();
    Overlays overlays;
    overlays.rebinding = rebinding && rebinding->action.has_value();
    overlays.tale = tale && tale.read().open;
    if (menu) overlays.menu = menu.read();
    overlays.menu_shown = static_cast<bool>(menu_screen);
    // The snapshot is what the write-back below compares with, so it must be taken before
    // keys_frame runs.
    const Overlays before = overlays;
    Pointer p = pointer.read();
    units::Selection sel = selection.read();
    keys_frame(keymap ? *keymap : standard, *keyboard, *scene, *game, *info, p, sel, overlays,
               link ? &link.get() : nullptr);
    pointer.set_if_changed(std::move(p));
    selection.set_if_changed(std::move(sel));
    // An absent TaleOpen was read as closed, so it is inserted only when a key opens the tale.
    if (overlays.tale != before.tale) {
        if (tale) tale->open = overlays.tale;
        else commands.insert_resource(hud::tale::TaleOpen{overlays.tale});
    }
    // Both sides are optionals, so a menu created in this frame differs from none and is inserted
    // as a new resource.
    if (overlays.menu && !(overlays.menu == before.menu)) {
        if (menu) menu.set_if_changed(*overlays.menu);
        else commands.insert_resource(*overlays.menu);
    }
}

}  // namespace client::battle::orders
