// A whole match through the session without sockets: four in-memory
// clients play their seats with brains of their own, one leaves and later
// rejoins under a new connection, and every frame each client rebuilds from
// the snapshot bytes must equal the frame the server recorded for it.
// Snapshots go out every second tick until the match finishes, then every
// tick.
#include <gtest/gtest.h>

#include "clients.h"
#include "scene.h"
#include "sim/state.h"

namespace {

using server::session::ClientId;
using server::session::Lineup;
using server::session::Session;

constexpr std::uint64_t match_id = 11;
constexpr std::uint64_t seed = 5;

TEST(SessionMatch, ClientsRebuildEveryFrameTheServerRecordedThroughAWholeMatch) {
    const auto& h = server_test::heroes();
    Lineup lineup{{{0, "Ann", h[0], false}, {1, "Bob", h[1], false}, {2, "Cy", h[2], false}, {3, "Di", h[3], false}},
                  match_id,
                  seed};
    auto created = Session::create(server_test::default_data(), lineup, 2);
    ASSERT_TRUE(created) << created.error().message();
    Session session = *std::move(created);
    server_test::Table table(session);
    for (std::uint8_t seat = 0; seat < 4; ++seat) table.connect(1 + seat, seat, true, match_id, seed);
    EXPECT_TRUE(session.all_loaded());

    const std::uint64_t leave_at = 700;
    const std::uint64_t rejoin_at = leave_at + session.takeover_ticks() + 40;
    const std::uint64_t hasten_at = rejoin_at + 60;
    bool bot_played_the_empty_seat = false;
    for (std::uint64_t i = 0; i < 4000 && !table.finished(); ++i) {
        const std::uint64_t now = session.match().state().tick;
        if (now == leave_at) table.disconnect(3);
        if (now > leave_at && now < rejoin_at && session.bot_controls(2)) bot_played_the_empty_seat = true;
        if (now == rejoin_at) table.connect(13, 2, true, match_id, seed);
        if (now == hasten_at) {
            // Ending a bot match takes half an hour of match time: seat 0 is
            // handed the others' wonders, at one hit point each, with archers
            // beside them. The clients' own brains keep playing.
            auto& m = session.match();
            for (std::uint8_t seat = 1; seat < 4; ++seat) {
                const auto& wonder = server_test::structure_of(m.state(), sim::state::StructureKind::Wonder, seat);
                ASSERT_FALSE(m.set_structure_hp(wonder.id, 1.0f));
                for (int k = 0; k < 6; ++k)
                    server_test::place(m, 0, "wk_bowman",
                                       wonder.position + sim::Vec2{static_cast<float>(k % 3) * 2.0f - 2.0f, 5.0f + k / 3});
            }
        }
        table.tick();
        ASSERT_TRUE(table.failures().empty()) << table.failures().front();
    }
    ASSERT_TRUE(table.finished()) << "tick " << session.match().state().tick;
    const auto& phase = session.match().state().phase;
    ASSERT_TRUE(std::holds_alternative<sim::state::Phase::Finished>(phase.value));
    EXPECT_EQ(std::get<sim::state::Phase::Finished>(phase.value).winner, 0);
    EXPECT_TRUE(bot_played_the_empty_seat);

    const std::uint64_t finished_at = session.match().state().tick;
    for (int i = 0; i < 3; ++i) table.tick();
    ASSERT_TRUE(table.failures().empty()) << table.failures().front();

    // Every even tick while the client was there, then every tick.
    const auto expected = [&](std::uint64_t from, std::uint64_t to) {
        std::vector<std::uint64_t> ticks;
        for (std::uint64_t t = from; t <= to; ++t)
            if (t % 2 == 0 || t >= finished_at) ticks.push_back(t);
        return ticks;
    };
    const std::uint64_t last = session.match().state().tick;
    EXPECT_EQ(table.client(3).snapshot_ticks, expected(1, leave_at));
    EXPECT_EQ(table.client(13).snapshot_ticks, expected(rejoin_at + 1, last));
    for (ClientId id : {1, 2, 4}) EXPECT_EQ(table.client(id).snapshot_ticks, expected(1, last)) << id;
    EXPECT_FALSE(table.client(3).connected);
    EXPECT_EQ(table.client(13).complete_snapshots, 1u);  // its first, before any acknowledgement
    for (const auto& [id, c] : table.clients()) EXPECT_TRUE(c.kicks.empty()) << id;
    EXPECT_GT(table.compared(), 2000u);
}

}  // namespace
