// The online road through the hero select, with the windowed client's
// screens on the renderer's NOOP backend and the network client's test
// lobby: the offered heroes are shown as cards, a pick and the lock-in send
// "pick" with that hero, and a later hero select locks the pick by itself
// in its last second. It prints the states it passed and the hero locked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "client/assembly.h"
#include "client/run.h"
#include "client/screens/button.h"
#include "client/screens/lobby/chosen.h"
#include "client/screens/lobby/live.h"
#include "client/screens/play_online.h"
#include "client/screens/press.h"
#include "client/theme/plugin.h"
#include "client/startup.h"
#include "client/states/app_state.h"
#include "engine/assets.h"
#include "logging/logging.h"
#include "netclient/lobby/test_lobby.h"
#include "render/plugin.h"
#include "screen_helpers.h"
#include "ui/node.h"

// After the others: its render:: means the renderer.
#include "client/screens/lobby/select.h"

namespace {

using namespace std::chrono_literals;
using client::states::AppState;
using R = protocol::lobby::ClientRequest;
namespace lobby = client::screens::lobby;

// Null both when no request came and when it is of another kind, so one check covers both. The
// pointer leads into the optional passed in and must not outlive it.
template <class T>
const T* as(const std::optional<R>& r) {
    return r ? std::get_if<T>(&r->value) : nullptr;
}

// Drives the whole client by hand, one update at a time, and keeps the list of states it went
// through.
struct Online {
    engine::App app;
    logging::Capture log;
    std::vector<AppState> states;
    engine::World& w() { return app.world(); }
    AppState state() { return w().resource<engine::State<AppState>>().get(); }
    // Updates the app until the condition holds or the time is up, and returns false in the second
    // case. The condition is tested after each update, so one that is always true runs a single
    // frame.
    bool until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            app.update();
            // Adds a state only when it differs from the last one. A state entered and left within
            // one update is not seen.
            if (states.empty() || states.back() != state()) states.push_back(state());
            if (done()) return true;
            std::this_thread::sleep_for(4ms);
        }
        return false;
    }
    // A press of the node: its interaction marked pressed and the press
    // handler run, as in a frame where the pointer pressed it.
    void press(engine::Entity e) {
        w().insert(e, ui::Interaction::pressed);
        const auto error = client::theme::run_once(w(), ENGINE_SYSTEM(client::screens::press));
        EXPECT_FALSE(error) << *error;
        // Takes the mark off again, so the next frames do not find the node still pressed.
        w().insert(e, ui::Interaction::none);
        // One frame for the app to act on what the press handler did.
        until([] { return true; }, 1s);
    }
    // Sorted, because the query promises no order. An empty list means that no cards have been
    // built yet, and the waits below rely on that.
    std::vector<std::string> offered() {
        std::vector<std::string> out;
        for (auto [pick] : w().query<const lobby::HeroPick>()) out.push_back(pick.hero);
        std::sort(out.begin(), out.end());
        return out;
    }
    engine::Entity card_of(const std::string& hero) {
        for (auto [e, pick] : w().query<engine::Entity, const lobby::HeroPick>())
            if (pick.hero == hero) return e;
        return engine::Entity::null();
    }
};

const char* name_of(AppState s) {
    switch (s) {
        case AppState::Menu: return "Menu";
        case AppState::HeroSelect: return "HeroSelect";
        case AppState::Connecting: return "Connecting";
        case AppState::InGame: return "InGame";
        case AppState::Results: return "Results";
    }
    // Reached only by a value outside the listed ones; the switch has no default.
    return "?";
}

TEST(OnlineRoadHeroSelect, TheOfferedHeroesShowAndAPickIsSentAtLockInAndInTheLastSecond) {
    test_lobby::TestLobby test;
    // The lookup function answers nothing for any name, so settings of the machine running the
    // test cannot change the launch.
    auto started = client::start({"--data", (std::filesystem::path(VARNHOLT_FIXTURES) / "mini").string(), "--lobby",
                                  test.url(), "--name", "Ada"},
                                 [](std::string_view) -> std::optional<std::string> { return std::nullopt; },
                                 std::nullopt);
    ASSERT_TRUE(started) << started.error().err;
    // Copied here because the started client is moved into the assembly further down, while going
    // online needs both afterwards.
    const client::config::Launch launch = started->launch;
    const client::config::Game game = started->game;
    Online c;
    // The process id keeps test runs at the same time out of each other's directory.
    const auto art = std::filesystem::temp_directory_path() / ("varnholt-online-pick-" + std::to_string(::getpid()));
    std::filesystem::create_directories(art);
    c.app.add_plugin(engine::AssetPlugin(art));
    c.app.add_plugin(::render::RenderPlugin(::render::Backend::noop, 320, 180));
    client::assemble(c.app, std::move(*started), client::windowed_parts());
    // One update only; the 200 ms is just the limit.
    c.until([] { return true; }, 200ms);
    {
        auto& w = c.w();
        // Going online writes its changes through commands. They take effect in the world only
        // when the queue is applied at the end of this block.
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        client::screens::reset_for_match(w.resource_mut<client::net::MatchInfo>().get(),
                                         w.resource_mut<client::net::LobbyView>().get());
        client::screens::play_online(commands, nullptr, w.resource_mut<client::net::LobbyView>().get(), launch, game,
                                     w.resource<client::net::ProfileStore>(), w.resource<engine::Time>().now());
        queue.apply(w);
    }
    // No update runs between going online and this line, so the greeting has to go out without
    // waiting for another frame.
    ASSERT_NE(as<R::Hello>(test.next_request()), nullptr);
    test.send_text(R"({"type":"welcome","heroes":["aldric","morvath"],"player":"0123456789abcdef0123456789abcdef"})");
    std::optional<R> queued;
    // Asks for a request for 1 ms at a time inside the loop, so the app keeps updating and can
    // handle the welcome that leads to the queue request.
    ASSERT_TRUE(c.until([&] { return (queued = test.next_request(1ms)).has_value(); }, 5s));
    ASSERT_NE(as<R::Queue>(queued), nullptr);
    test.send_text(R"({"type":"queued"})");
    test.send_text(R"({"type":"found","seconds":10.0,"humans":1})");
    // The local seat 0 has no hero yet, while the bot already holds "morvath". That does not stop
    // the player from picking the same hero below.
    test.send_text(
        R"({"type":"hero_select","seconds":20.0,"seat":0,"lineup":[{"seat":0,"name":"Ada","bot":false},{"seat":1,"name":"Bot 2","hero":"morvath","bot":true}]})");
    // Waits for the state and the cards together, since being in the state does not yet prove that
    // its screen has been built.
    ASSERT_TRUE(c.until([&] { return c.state() == AppState::HeroSelect && !c.offered().empty(); }, 5s));
    EXPECT_EQ(c.offered(), (std::vector<std::string>{"aldric", "morvath"})) << "the offered heroes are shown";

    // A pick, then the lock-in: "pick" with that hero.
    c.press(c.card_of("morvath"));
    EXPECT_EQ(c.w().resource<lobby::Chosen>().hero, std::optional<std::string>("morvath"));
    engine::Entity button = engine::Entity::null();
    for (auto [e] : c.w().query<engine::Entity>().with<lobby::LockButton>()) button = e;
    c.press(button);
    // The lock shows in the choice as soon as the press is handled; the message takes its way
    // through the connection and is waited for separately.
    EXPECT_TRUE(c.w().resource<lobby::Chosen>().locked);
    std::optional<R> pick;
    ASSERT_TRUE(c.until([&] { return (pick = test.next_request(1ms)).has_value(); }, 5s));
    ASSERT_NE(as<R::Pick>(pick), nullptr);
    EXPECT_EQ(as<R::Pick>(pick)->hero, "morvath");
    std::printf("locked hero %s at lock-in\n", as<R::Pick>(pick)->hero.c_str());

    // A new hero select of 2.5 s: a pick alone is locked in its last second.
    test.send_text(
        R"({"type":"hero_select","seconds":2.5,"seat":0,"lineup":[{"seat":0,"name":"Ada","bot":false}]})");
    // Cards alone could still be those of the first hero select, so the wait also asks for the
    // lock to have been taken back.
    ASSERT_TRUE(c.until([&] { return !c.w().resource<lobby::Chosen>().locked && !c.offered().empty(); }, 5s))
        << "a new hero select starts unlocked";
    // The clock starts after the new hero select has arrived, so a little of its 2.5 s is already
    // gone. The last second begins at about 1.5 s, and the lower bound of 1.2 s leaves room for
    // that delay.
    const auto start = std::chrono::steady_clock::now();
    c.press(c.card_of("aldric"));
    std::optional<R> auto_pick;
    // The lock button is not pressed this time, so a pick can come only from the countdown. The 5
    // s limit lies well beyond its end.
    ASSERT_TRUE(c.until([&] { return (auto_pick = test.next_request(1ms)).has_value(); }, 5s));
    const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_NE(as<R::Pick>(auto_pick), nullptr);
    EXPECT_EQ(as<R::Pick>(auto_pick)->hero, "aldric");
    EXPECT_GT(after, 1.2) << "not before the last second";
    EXPECT_TRUE(c.w().resource<lobby::Chosen>().locked);
    std::printf("locked hero %s by itself after %.2f s of 2.5 s\n", as<R::Pick>(auto_pick)->hero.c_str(), after);

    std::string passed;
    for (AppState s : c.states) passed += std::string(passed.empty() ? "" : " -> ") + name_of(s);
    std::printf("states passed: %s\n", passed.c_str());
    EXPECT_EQ(c.states.front(), AppState::Menu);
    EXPECT_NE(std::find(c.states.begin(), c.states.end(), AppState::HeroSelect), c.states.end());
    std::error_code ec;
    // The form with an error code does not throw, so a directory that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(art, ec);
}

}  // namespace
