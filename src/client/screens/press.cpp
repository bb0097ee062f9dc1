/*
 * Turns pressed menu buttons into their effects. The system walks the buttons whose interaction
 * changed, builds one handler at the first real press, and lets std::visit choose the call
 * operator that matches the button's value. The handler borrows the system's parameters and writes
 * through them, so a later press in the same frame sees what an earlier one stored. Profile edits
 * follow one pattern: change the profile in memory, save it, then update the live setting where
 * there is one.
 */
#include "client/screens/press.h"

#include <algorithm>
#include <array>
#include <optional>
#include <variant>

#include "client/net/game_link.h"
#include "client/profile/profile.h"
#include "client/screens/play_online.h"
#include "client/start_local.h"
#include "core/num.h"
#include "logging/logging.h"

namespace client::screens {

namespace {

using Request = protocol::lobby::ClientRequest;
using B = MenuButton;

// What one press may touch; the handler fills it once per frame.
struct Press {
    // The members are references to the parameters of the running system, so a Press must not
    // outlive that call.
    engine::Commands& commands;
    // Null when there is no lobby link; send then does nothing.
    net::LobbyLink* link;
    const config::Launch& launch;
    const config::Game& game;
    engine::ResMut<net::ProfileStore>& store;
    engine::ResMut<net::LobbyView>& view;
    engine::ResMut<net::MatchInfo>& info;
    engine::NextState<states::AppState>& next;
    engine::MessageWriter<engine::AppExit>& exit;
    Menu& menu;
    engine::Query<::render::Window>& windows;
    engine::Duration now;

    // The change stays in memory without a folder; a failed write is the
    // profile module's warning and does not undo the edit.
    void save() {
        // read() is used because saving is no edit and should not mark the store as changed.
        const net::ProfileStore& s = store.read();
        if (s.dir) profile::save(s.dir, s.profile);
    }
    profile::Profile& profile() { return store->profile; }
    // Send results are ignored: a closed link is seen by the lobby pump.
    void send(Request request) {
        if (link) link->send(std::move(request));
    }
    void end_search() { view->queued_since.reset(); }

    void operator()(const B::Play&) {
        // Play has two meanings. With a match found and not yet accepted it accepts that match;
        // otherwise, including after an accept, it opens the modes page.
        const net::LobbyView& v = view.read();
        if (!v.found || v.accepted_self) {
            menu.page.get() = home::Page::Modes;
            return;
        }
        view.mark();
        send(Request{Request::Accept{}});
        view->accepted_self = true;
    }
    void operator()(const B::Show& b) { menu.page.get() = b.page; }
    void operator()(const B::Mode& b) { menu.mode.get() = b.mode; }
    void operator()(const B::Start&) {
        // Start is a toggle: while a search is running it cancels that search and starts nothing.
        if (view.read().queued_since) {
            send(Request{Request::Leave{}});
            end_search();
            return;
        }
        // Has to come after the cancel branch and before both starts, since they work on the same
        // match facts and view and a later reset would wipe what they set.
        reset_for_match(info.get(), view.get());
        if (menu.mode.read() == modes::Mode::Practice || launch.local) {
            // A failure is logged by start_local and requests nothing: the
            // player stays in the menu.
            (void)start_local(commands, launch, game, info.get(), next, now);
            return;
        }
        play_online(commands, link, view.get(), launch, game, store.read(), now);
    }
    void operator()(const B::Quality& b) {
        // Bounds the number before the cast, so a quality of 7 becomes 2 and no higher value
        // reaches the enum.
        const auto q = static_cast<render::Quality>(std::min<std::uint8_t>(b.quality, 2));
        profile().quality = q;
        save();
        // The profile keeps the choice for later, while this write applies it to the running
        // renderer.
        menu.render->quality = q;
    }
    void operator()(const B::FullscreenMatch& b) {
        profile().fullscreen_match = b.on;
        save();
    }
    void operator()(const B::XpNumbers& b) {
        profile().xp_numbers = b.on;
        save();
    }
    void operator()(const B::HealthBars& b) {
        // Mode 0 means Always; every other number is taken as Selected.
        profile().health_bars = b.mode == 0 ? profile::HealthBars::Always : profile::HealthBars::Selected;
        save();
    }
    void operator()(const B::BotFill& b) {
        profile().bot_fill_s = b.seconds;
        save();
    }
    void operator()(const B::Emblem& b) {
        profile().emblem = b.icon;
        save();
    }
    void operator()(const B::Section& b) { menu.section.get() = b.section; }
    void operator()(const B::Wardrobe& b) { menu.wardrobe.get() = b.shelf; }
    void operator()(const B::Sheet& b) { menu.report.get() = b.tab; }
    void operator()(const B::Quit&) { exit.write(engine::AppExit::success()); }
    void operator()(const B::Leave&) {
        send(Request{Request::Leave{}});
        end_search();
        next.set(states::AppState::Menu);
    }
    void operator()(const B::Hero& b) {
        // After locking in, the choice is final and further hero presses are ignored.
        if (menu.chosen.read().locked) return;
        menu.chosen->hero = b.name;
    }
    void operator()(const B::LockIn&) { lobby::lock(link, menu.chosen.get(), view.get()); }
    void operator()(const B::ToMenu&) {
        commands.remove_resource<net::GameLink>();
        end_search();
        next.set(states::AppState::Menu);
    }
    void operator()(const B::Volume& b) {
        profile::Profile& p = profile();
        const std::array<float*, 5> channels{&p.volume, &p.music_volume, &p.effects_volume, &p.voices_volume,
                                             &p.ambience_volume};
        // Checked before indexing: channels 0 to 4 exist, and a larger number changes and saves
        // nothing.
        if (b.channel >= channels.size()) return;
        float& v = *channels[b.channel];
        // One step is a tenth of the range. From 0.95 a step of 1 gives 1.05, which is held at
        // 1.0; from 0.05 a step of -1 ends at 0.
        v = std::clamp(v + static_cast<float>(b.step) * 0.1f, 0.0f, 1.0f);
        save();
    }
    void operator()(const B::Resolution& b) {
        profile().resolution = {b.width, b.height};
        save();
        // The choice is already saved here; only the immediate resize depends on there being
        // exactly one window.
        if (windows.count() != 1) return;
        for (auto [window] : windows) {
            ::render::Window& w = window.get();
            const float scale = w.scale_factor();
            // The profile stores logical sizes and the window takes physical ones: 1280 at a scale
            // of 1.5 becomes 1920.
            w.physical_width = physical_extent(b.width, scale);
            w.physical_height = physical_extent(b.height, scale);
        }
    }
    void operator()(const B::Rebind& b) { menu.rebinding->action = b.action; }
    void operator()(const B::ResetKeys&) {
        menu.keymap.get() = keymap::Keymap::standard();
        // Also ends a rebinding that was waiting for a key, so the next key press is not bound
        // over the restored map.
        menu.rebinding->action.reset();
    }
    void operator()(const B::Resume&) { menu.game_menu.get() = pause::GameMenu{}; }
    void operator()(const B::ToggleSettings&) { menu.game_menu->settings = !menu.game_menu.read().settings; }
    void operator()(const B::LeaveMatch&) {
        menu.game_menu.get() = pause::GameMenu{};
        menu.ledger.mark();
        // A match that has already finished is not recorded as left. The state then goes to
        // Results and not to Menu, so the player still sees the tally.
        if (!menu.ledger.read().finished) menu.ledger->left = true;
        commands.remove_resource<net::GameLink>();
        end_search();
        next.set(states::AppState::Results);
    }
};

}  // namespace

std::uint32_t physical_extent(std::uint32_t logical, float scale) {
    // A double holds every 32-bit integer exactly, which a float does not above 2^24.
    return core::num::sat_cast<std::uint32_t>(static_cast<double>(logical) * static_cast<double>(scale));
}

void press(engine::Commands commands,
           engine::Query<const ui::Interaction, const MenuButton, engine::Changed<ui::Interaction>> buttons,
           engine::OptResMut<net::LobbyLink> link, engine::Res<config::Launch> launch, engine::Res<config::Game> game,
           engine::ResMut<net::ProfileStore> store, engine::ResMut<net::LobbyView> view,
           engine::ResMut<net::MatchInfo> info, engine::NextState<states::AppState>& next,
           engine::MessageWriter<engine::AppExit> exit, Menu menu, engine::Query<::render::Window> windows,
           engine::Res<engine::Time> time) {
    std::optional<Press> p;
    for (auto [interaction, button] : buttons) {
        // The Changed filter also lets through buttons that were merely hovered or released.
        if (interaction != ui::Interaction::pressed) continue;
        // Made at the first press, so that a frame without one touches
        // nothing.
        if (!p) p.emplace(Press{commands, link ? &link.get() : nullptr, *launch, *game, store, view, info, next, exit,
                                menu, windows, time->now()});
        // A new button alternative needs a call operator in Press, or this line does not compile.
        std::visit(*p, button.value);
    }
}

}  // namespace client::screens
