/*
 * Keeps the almanac's state in world resources and turns button presses into changes of it. build
 * puts in defaults and registers the Update systems; finish then runs write once, which replaces
 * the default book and Shown with those of the game data. From then on press hands each pressed
 * button to pressed, which returns a new Shown, and tabs restyles the shelf tabs and faction chips
 * from it.
 */
#include "client/screens/almanac/plugin.h"

#include "client/screens/almanac/entry/entry.h"
#include "client/screens/almanac/list/list.h"
#include "client/screens/almanac/search.h"
#include "client/screens/home/home.h"
#include "client/states/app_state.h"
#include "client/theme/plugin.h"
#include "engine/schedule.h"
#include "engine/state.h"
#include "logging/logging.h"

#include <fmt/format.h>

namespace client::screens::almanac {

namespace {

template <class T>
void init(engine::App& app) {
    // A value already in the world is kept, so one inserted before build is not reset.
    if (!app.world().has<T>()) app.insert_resource(T{});
}

// Edits next in place, with one overload for each kind of button. It holds references, so it must
// not outlive the call in pressed that makes it.
struct Apply {
    const book::Book& book;
    Shown& next;
    void operator()(const AlmanacButton::Shelf& b) const {
        next.entry = book.first(b.shelf);
        next.faction.reset();
        next.shelf = b.shelf;
    }
    void operator()(const AlmanacButton::Faction& b) const { next.faction = b.key; }
    void operator()(const AlmanacButton::Open& b) const {
        const book::Shelf shelf = b.id.shelf();
        // Compared before next.shelf is overwritten. Opening an entry on the same shelf keeps the
        // faction filter; another shelf drops it.
        if (shelf != next.shelf) next.faction.reset();
        next.shelf = shelf;
        next.entry = b.id;
    }
};

}  // namespace

Shown pressed(const book::Book& book, const Shown& now, const AlmanacButton& button) {
    Shown next = now;
    std::visit(Apply{book, next}, button.value);
    return next;
}

void write(engine::Commands commands, engine::Res<config::Game> game) {
    book::Book b = book::Book::build(*game);
    Shown shown;
    // Asked before the next line moves b away.
    shown.entry = b.first(book::Shelf::Heroes);
    commands.insert_resource(std::move(b));
    commands.insert_resource(std::move(shown));
}

void press(engine::Query<const ui::Interaction, const AlmanacButton, engine::Changed<ui::Interaction>> buttons,
           engine::Res<book::Book> book, engine::ResMut<Shown> shown, engine::ResMut<home::Page> page) {
    for (auto [interaction, button] : buttons) {
        if (interaction != ui::Interaction::pressed) continue;
        Shown next = pressed(*book, shown.read(), button);
        // An equal value is not written, so pressing what is already shown does not mark Shown as
        // changed and wake tabs.
        if (next != shown.read()) shown.get() = std::move(next);
        // A link pressed on another page opens the almanac.
        if (page.read() != home::Page::Almanac) page.get() = home::Page::Almanac;
    }
}

void tabs(engine::Res<Shown> shown, engine::Query<const ShelfTab, theme::chisel::Carved> shelf_tabs,
          engine::Query<engine::Entity, engine::Added<ShelfTab>, engine::With<ShelfTab>> new_tabs,
          engine::Query<const FactionChip, theme::chisel::Carved> chips) {
    // A rebuilt page brings fresh tabs while Shown may be unchanged, so new tabs alone are reason
    // enough to set the looks.
    if (!shown.is_changed() && new_tabs.empty()) return;
    for (auto [tab, carved] : shelf_tabs) carved.set_if_changed(list::chip_looks(tab.shelf == shown->shelf));
    for (auto [chip, carved] : chips) carved.set_if_changed(list::chip_looks(chip.key == shown->faction));
}

void AlmanacPlugin::build(engine::App& app) {
    init<book::Book>(app);
    init<Shown>(app);
    init<Search>(app);
    // press comes before tabs and typing before caret, so that a click or an edit reaches its
    // reader in the same frame.
    engine::SystemGroup chain(ENGINE_SYSTEM(client::screens::almanac::press),
                              ENGINE_SYSTEM(client::screens::almanac::typing)
                                  .after(ENGINE_SYSTEM(client::screens::home::escape)),
                              ENGINE_SYSTEM(client::screens::almanac::caret),
                              ENGINE_SYSTEM(client::screens::almanac::tabs),
                              ENGINE_SYSTEM(client::screens::almanac::list::rebuild),
                              ENGINE_SYSTEM(client::screens::almanac::list::highlight),
                              ENGINE_SYSTEM(client::screens::almanac::entry::rebuild));
    chain.chain().run_if(engine::in_state(states::AppState::Menu));
    app.add_systems(engine::Update, std::move(chain));
}

void AlmanacPlugin::finish(engine::App& app) {
    if (const auto error = theme::run_once(app.world(), ENGINE_SYSTEM(client::screens::almanac::write)))
        logging::error("client::screens::almanac", fmt::format("could not write the almanac: {}", *error));
}

}  // namespace client::screens::almanac
