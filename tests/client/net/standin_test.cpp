// The stand-in of the menu: it plays the local seat only in a run a
// program drives (a person's seat gets no order from it), and a local match that cannot start ends the program
// with status 1 and the start-up error on standard error.
#include <gtest/gtest.h>

#include "client/args.h"
#include "client/config/launch.h"
#include "client/standin.h"
#include "logging/logging.h"
#include "net_fixture.h"
#include "netclient/timeline/timeline.h"

namespace {

using namespace net_test;

// The windowless client in a local match it was handed (no server is
// started: the launch is made local only after the first menu frame), with
// a frame that has a card waiting, which the scripted orders answer.
std::vector<sim::command::Command> orders_sent(client::config::Launch launch) {
    Client c;
    launch.local = true;
    c.edit<client::config::Launch>() = launch;
    c.edit<client::standin::Standin>().started = true;
    auto script = c.link_game();
    c.enter(AppState::InGame);
    protocol::frame::Frame f;
    f.tick = 30;
    f.own.pending = 2;
    // The avatar on the island's centre: the scripted orders walk it on.
    f.own.avatar.value = sim::state::AvatarState::Standing{};
    // An own unit in the battle: the scripted orders send the army on.
    protocol::frame::UnitView unit;
    unit.owner = sim::ids::Owner::of_seat(0);
    f.units.push_back(sim::ids::UnitId{5}, unit);
    f.phase.value = sim::state::Phase::Battle{};
    c.edit<netclient::timeline::Timeline>().push(std::make_shared<const protocol::frame::Frame>(f));
    for (int i = 0; i < 5; ++i) c.frame(100ms);
    return script->sent;
}

TEST(Standin, PlaysTheLocalSeatOnlyWhenAProgramDrivesTheRun) {
    using sim::command::Command;
    auto kinds = [](const std::vector<Command>& sent) {
        std::vector<std::size_t> out;
        for (const auto& c : sent) out.push_back(c.value.index());
        return out;
    };
    const Command walk{Command::WalkAvatar{}}, card{Command::ChooseCard{}},
        attack{Command::AttackMove{}};

    // A person's seat: no order of the stand-in's own, not even the walk
    // onto a pedestal (a click on the island sends that).
    client::config::Launch person;
    EXPECT_FALSE(client::standin::plays_seat(person));
    EXPECT_EQ(kinds(orders_sent(person)), std::vector<std::size_t>{})
        << "the stand-in gave a person's seat orders of its own";

    // A run a program drives, whose mode has no orders of its own.
    client::config::Launch scripted;
    scripted.local = true;
    scripted.unattended = true;
    EXPECT_TRUE(client::standin::plays_seat(scripted));
    // The capture tour gives its own orders.
    auto cl = client::Args().parse({"--capture", "shots"}, [](std::string_view) -> std::optional<std::string> { return std::nullopt; });
    ASSERT_TRUE(cl);
    const client::config::Launch tour = client::config::from_command_line(*cl);
    EXPECT_TRUE(tour.unattended && tour.local);
    EXPECT_FALSE(client::standin::plays_seat(tour));
    EXPECT_EQ(kinds(orders_sent(scripted)),
              (std::vector<std::size_t>{card.value.index(), walk.value.index(), attack.value.index()}));
}

TEST(Standin, LeavesTheModesThatStageTheirOwnMatchAlone) {
    const struct {
        std::vector<std::string> args;
        bool own;
    } cases[] = {
        {{"--bench", "b.txt"}, true},       {{"--sound-check", "s.txt"}, true}, {{"--camera-sheet", "c"}, true},
        {{"--look-sheet", "l"}, true},      {{"--map-sheet", "m"}, true},       {{"--input-check", "i"}, true},
        {{"--capture", "shots"}, true},     {{"--local"}, false},
    };
    for (const auto& c : cases) {
        auto cl = client::Args().parse(c.args, [](std::string_view) -> std::optional<std::string> { return std::nullopt; });
        ASSERT_TRUE(cl) << c.args[0];
        const client::config::Launch launch = client::config::from_command_line(*cl);
        EXPECT_TRUE(launch.local) << c.args[0];
        EXPECT_EQ(client::standin::stages_own_match(launch), c.own) << c.args[0];
        if (c.own) EXPECT_FALSE(client::standin::plays_seat(launch)) << c.args[0];
    }
}

TEST(Standin, ALocalMatchThatCannotStartEndsTheProgramWithStatusOne) {
    const struct {
        const char* name;
        std::uint8_t seat;
        std::string hero;
        std::string starts;
    } cases[] = {
        {"seat 255", 255, "aldric", "error: could not start a local match: seat 255 is not in the match"},
        {"unknown hero", 0, "nobody", "error: could not start a local match: "},
    };
    for (const auto& k : cases) {
        logging::Capture log;
        client::config::Launch launch;
        launch.local = true;
        launch.seat = k.seat;
        launch.hero = k.hero;
        testing::internal::CaptureStderr();
        Client c(launch);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind(k.starts, 0), 0u) << k.name << ": " << err;
        const auto& exits = c.get<engine::Messages<engine::AppExit>>();
        ASSERT_EQ(exits.size(), 1u) << k.name;
        EXPECT_EQ(exits.at(exits.oldest()).code, 1) << k.name;
        EXPECT_EQ(c.state(), AppState::Menu) << k.name;
        EXPECT_FALSE(c.has<client::net::GameLink>()) << k.name;
    }
}

// The results screen is the player's to leave, with --local as from the
// menu: nothing ends the program or returns to the menu on a timer.
TEST(Standin, TheResultsStayUntilThePlayerLeavesThem) {
    for (bool local : {false, true}) {
        Client c;
        c.edit<client::standin::Standin>().started = true;
        c.edit<client::config::Launch>().local = local;
        c.link_game();
        c.enter(AppState::Results);
        const std::size_t exits_before = c.get<engine::Messages<engine::AppExit>>().size();
        for (int i = 0; i < 10; ++i) c.frame(1s);
        EXPECT_EQ(c.state(), AppState::Results) << local;
        EXPECT_EQ(c.get<engine::Messages<engine::AppExit>>().size(), exits_before) << local;
    }
}

}  // namespace
