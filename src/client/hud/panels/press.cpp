/*
 * Turns a newly pressed HUD button into a change of HUD state, a command for the simulation, or
 * both. `press` walks the buttons whose interaction changed, hands `apply` three references
 * through Pressed, and sends the command that comes back, if there is one. `apply` picks one
 * lambda by the button's action and writes through those references alone, so its caller decides
 * whether a write lands in the real resource or in a throwaway copy.
 */
#include "client/hud/panels/press.h"

#include <variant>
#include <vector>

#include "sim/systems/levels.h"

namespace client::hud::panels {

namespace {

using sim::command::Command;

// Inherits the call operator of each lambda and puts them in one overload set, so std::visit picks
// the handler by the alternative's type. An alternative added to the button's action does not
// compile until it has a handler in `apply`.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

sim::command::Units selected(const battle::units::Selection& selection) {
    // The set keeps them ascending.
    return {selection.picked.begin(), selection.picked.end()};
}

}  // namespace

std::optional<Command> apply(const HudButton& button, Pressed& into, const battle::units::Selection& selection,
                             const battle::scene::Scene& scene, const config::Game& game) {
    return std::visit(
        Overloaded{
            [&](const HudButton::LevelUp&) -> std::optional<Command> {
                // The gem levels up when the rules allow it; otherwise it is the tale's button.
                if (scene.frame && game.world && !sim::systems::levels::refusal(*game.world, scene.frame->own)) {
                    // An empty refusal means the level-up is allowed. Without a frame or a world
                    // the rules cannot be asked, and the press falls through to toggling the tale.
                    into.tale.open = false;
                    return Command{Command::LevelUp{}};
                }
                into.tale.open = !into.tale.open;
                return std::nullopt;
            },
            [&](const HudButton::ArmPower& b) -> std::optional<Command> {
                // Arming changes the pointer's mode and sends nothing on this press.
                into.pointer.mode = battle::orders::Mode::cast(b.power);
                return std::nullopt;
            },
            [&](const HudButton::ChooseCard& b) -> std::optional<Command> {
                return Command{Command::ChooseCard{b.card}};
            },
            [&](const HudButton::BuyUpgrade& b) -> std::optional<Command> {
                return Command{Command::BuyUpgrade{b.shop, b.line}};
            },
            [&](const HudButton::CrownTower& b) -> std::optional<Command> {
                // With no building selected there is nothing to crown, so the press has no effect;
                // the check also guards the dereference below.
                if (!selection.building) return std::nullopt;
                return Command{Command::CrownTower{*selection.building, b.crown}};
            },
            [&](const HudButton::ToggleShop& b) -> std::optional<Command> {
                // Pressing the open shop's button closes it, and pressing another shop's button
                // switches straight over: with A open, B gives B, and B again gives none.
                into.shop.shop = into.shop.shop == b.shop ? std::nullopt : std::optional{b.shop};
                return std::nullopt;
            },
            [&](const HudButton::CloseShop&) -> std::optional<Command> {
                into.shop.shop = std::nullopt;
                return std::nullopt;
            },
            [&](const HudButton::Formation& b) -> std::optional<Command> {
                return Command{Command::SetFormation{selected(selection), b.formation}};
            },
            [&](const HudButton::Stance& b) -> std::optional<Command> {
                return Command{Command::SetStance{selected(selection), b.stance}};
            },
        },
        button.action);
}

void press(engine::Query<const ui::Interaction, const HudButton, engine::Changed<ui::Interaction>> buttons,
           engine::OptResMut<net::GameLink> link, engine::ResMut<ShopOpen> shop,
           engine::ResMut<battle::orders::Pointer> pointer, engine::Res<battle::units::Selection> selection,
           engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
           engine::ResMut<tale::TaleOpen> tale) {
    for (auto [interaction, button] : buttons) {
        // The Changed filter also lets through buttons that have just left the pressed state.
        if (interaction != ui::Interaction::pressed) continue;
        // Each resource the button may touch is reached for writing only by
        // that button, and a write marks it changed even when the value stays.
        const bool shops = std::holds_alternative<HudButton::ToggleShop>(button.action) ||
                           std::holds_alternative<HudButton::CloseShop>(button.action);
        const bool aims = std::holds_alternative<HudButton::ArmPower>(button.action);
        const bool tales = std::holds_alternative<HudButton::LevelUp>(button.action);
        // Plain copies read without marking the resource. They stand behind the references this
        // action does not own, and whatever is written to them is lost at the end of the
        // iteration.
        ShopOpen shop_copy = shop.read();
        battle::orders::Pointer pointer_copy = pointer.read();
        tale::TaleOpen tale_copy = tale.read();
        // A new action that writes one of these resources must be added to the matching flag
        // above, or its change goes to the copy and disappears.
        Pressed into{shops ? shop.get() : shop_copy, aims ? pointer.get() : pointer_copy,
                     tales ? tale.get() : tale_copy};
        const auto command = apply(button, into, *selection, *scene, *game);
        if (command && link) link->send(*command);
    }
}

}  // namespace client::hud::panels
