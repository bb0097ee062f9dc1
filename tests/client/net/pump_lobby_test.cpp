// The lobby traffic with scripted lobby events: what each update does to the
// lobby view, the match facts, the profile and the state, and the greeting.
#include <gtest/gtest.h>

#include <fstream>

#include "client/net/lobby.h"
#include "client/screens/play_online.h"
#include "logging/logging.h"
#include "net_fixture.h"
#include "netcode/crypto.h"
#include "protocol/ticket.h"

namespace {

using namespace net_test;
using client::net::GameLink;
using client::net::LobbyLink;
using client::net::LobbyView;
using client::net::MatchInfo;
using U = protocol::lobby::ClientUpdate;
using R = protocol::lobby::ClientRequest;
namespace fs = std::filesystem;

// Two well-formed ids of 32 hex digits, different so that a test can tell a replaced id from a
// kept one.
const std::string id_a = "0123456789abcdef0123456789abcdef";
const std::string id_b = "fedcba9876543210fedcba9876543210";

// Gives each test a folder of its own and removes it afterwards, so profiles saved by one test are
// not seen by another.
class Scratch : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place with the unique name.
        char tmpl[] = "/tmp/varnholt-lobby-XXXXXX";
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is written to a
        // folder that was not created.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // The overload with an error code does not throw, so trouble in clearing up cannot fail a
        // test that has passed.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// The line-up as hero selection begins: the two humans have no hero yet, the two bots do.
std::vector<protocol::game::SeatInfo> four() {
    return {{0, "Ada", std::nullopt, false}, {1, "Bo", std::nullopt, false}, {2, "Bot 3", "aldric", true},
            {3, "Bot 4", "morvath", true}};
}

// A token for a port where no server listens: the link opens all the same.
std::string token_text(std::uint8_t seat) {
    // Sealed with a fresh random key. No server needs to know it, since the client only has to
    // read the token's text and open the link.
    auto token = protocol::ticket::seat_token({netcode::Address::v4(127, 0, 0, 1, 9), 5, seat, 7, 60, 5},
                                              netcode::crypto::random_key());
    return *protocol::ticket::token_to_text(*token);
}

// Counts one kind of request and ignores the rest, so a greeting among them does not disturb the
// number.
std::size_t queues(const LobbyScript& s) {
    std::size_t n = 0;
    for (const auto& r : s.sent) n += std::holds_alternative<R::Queue>(r.value);
    return n;
}

using PumpLobby = Scratch;

TEST_F(PumpLobby, WelcomeTakesANewPlayerIdSavesOnceAndQueuesUnlessRejoining) {
    // "had" is the id stored before the welcome, "given" the one it brings, "kept" the one held
    // afterwards. An id is taken and written out only if it is well formed and differs from the
    // stored one. A malformed id costs a warning but not the place in the queue; only a rejoin
    // holds the queue request back.
    const struct {
        const char* name;
        std::optional<std::string> had;
        std::string given;
        std::optional<std::uint32_t> bot_fill;
        bool rejoin;
        bool saved;
        std::optional<std::string> kept;
        std::size_t queues;
    } cases[] = {
        {"same id", id_a, id_a, 30, false, false, id_a, 1},
        {"new id", id_a, id_b, 30, false, true, id_b, 1},
        {"first id", std::nullopt, id_a, std::nullopt, false, true, id_a, 1},
        {"rejoining", id_a, id_a, 30, true, false, id_a, 0},
        {"malformed id", id_a, "not an id", 30, false, false, id_a, 1},
    };
    for (const auto& k : cases) {
        logging::Capture log;
        // A folder for each case, which the test itself does not create. A profile.json found
        // there must come from this case's save, and the save has to make the folder.
        const fs::path folder = dir / k.name;
        client::net::ProfileStore store{folder, {}};
        store.profile.player = k.had;
        store.profile.bot_fill_s = k.bot_fill;
        Client c({}, store);
        auto lobby = c.link_lobby();
        c.edit<MatchInfo>().rejoin = k.rejoin;
        lobby->pending.push_back(update({U::Welcome{{"aldric", "morvath"}, k.given}}));
        c.frame();

        EXPECT_EQ(c.get<LobbyView>().heroes, (std::vector<std::string>{"aldric", "morvath"})) << k.name;
        EXPECT_EQ(c.get<client::net::ProfileStore>().profile.player, k.kept) << k.name;
        EXPECT_EQ(fs::exists(folder / "profile.json"), k.saved) << k.name;
        EXPECT_EQ(queues(*lobby), k.queues) << k.name;
        if (k.queues == 1) {
            // std::get throws unless the last request is the Queue, so this also fixes its place
            // after anything else sent.
            const auto& q = std::get<R::Queue>(lobby->sent.back().value);
            // Whole seconds become a float, 30 giving 30.0. An unset value stays unset instead of
            // becoming 0, which would be a different request.
            EXPECT_EQ(q.bots_after_s, k.bot_fill ? std::optional<float>(static_cast<float>(*k.bot_fill)) : std::nullopt)
                << k.name;
        }
        const auto warnings = log.at(logging::Level::warn, "client::net");
        const bool malformed = k.given == "not an id";
        ASSERT_EQ(warnings.size(), malformed ? 1u : 0u) << k.name;
        if (malformed) { EXPECT_EQ(warnings[0].message, "ignoring a malformed player id from the lobby"); }
    }
}

TEST_F(PumpLobby, TheSearchUpdatesMoveTheViewAndTheMenu) {
    Client c;
    auto lobby = c.link_lobby();
    // Starts outside the menu, so the move to it on Queued can be seen.
    c.enter(AppState::HeroSelect);
    lobby->pending.push_back(update({U::Queued{}}));
    c.frame();
    EXPECT_EQ(c.state(), AppState::Menu);
    // A copy, to be compared after later frames have changed the view.
    const auto first = c.get<LobbyView>().queued_since;
    ASSERT_TRUE(first);
    lobby->pending.push_back(update({U::Queued{}}));
    c.frame();
    EXPECT_EQ(c.get<LobbyView>().queued_since, first);  // the first stamp stays

    lobby->pending.push_back(update({U::Found{12.0f, 3}}));
    lobby->pending.push_back(update({U::Accepted{2, 3}}));
    c.frame();
    // Set by hand, as if the player had accepted the first match found.
    c.edit<LobbyView>().accepted_self = true;
    EXPECT_EQ(c.get<LobbyView>().accepted, 2u);
    // A second Found replaces the first whole: the humans go from 3 to 4, the accepted count from
    // 2 back to 0, and the player's own acceptance is cleared, so no answer to the old match
    // counts for the new one.
    lobby->pending.push_back(update({U::Found{10.0f, 4}}));
    c.frame();
    ASSERT_TRUE(c.get<LobbyView>().found);
    EXPECT_EQ(c.get<LobbyView>().found->humans, 4u);
    EXPECT_EQ(c.get<LobbyView>().accepted, 0u);
    EXPECT_EQ(c.get<LobbyView>().humans, 4u);
    EXPECT_FALSE(c.get<LobbyView>().accepted_self);

    // The match found is dropped but the first queue stamp stays, so the waiting time shown goes
    // on from the start of the search and not from here.
    lobby->pending.push_back(update({U::Requeued{}}));
    c.frame();
    EXPECT_FALSE(c.get<LobbyView>().found);
    EXPECT_EQ(c.get<LobbyView>().queued_since, first);

    lobby->pending.push_back(update({U::WaitingForServer{}}));
    c.frame();
    EXPECT_EQ(c.get<LobbyView>().notice, std::optional<std::string>("Waiting for a free game server"));
    lobby->pending.push_back(update({U::Left{}}));
    c.frame();
    EXPECT_FALSE(c.get<LobbyView>().queued_since);

    // Both land in one frame and the later one wins. Applied the other way round, the view would
    // still claim to be queued.
    lobby->pending.push_back(update({U::Queued{}}));
    lobby->pending.push_back(update({U::Dropped{}}));
    c.frame();
    EXPECT_FALSE(c.get<LobbyView>().queued_since);
    EXPECT_EQ(c.get<LobbyView>().notice, std::optional<std::string>("You left the queue."));
    // The lobby's own words become the notice unchanged.
    lobby->pending.push_back(update({U::Refused{"Your client is too old."}}));
    c.frame();
    EXPECT_EQ(c.get<LobbyView>().notice, std::optional<std::string>("Your client is too old."));
    EXPECT_EQ(c.state(), AppState::Menu);
}

TEST_F(PumpLobby, EventsOfOneFrameApplyInOrder) {
    Client c;
    auto lobby = c.link_lobby();
    // Before any hero select a pick changes nothing.
    lobby->pending.push_back(update({U::Picked{1, "aldric"}}));
    // Queued and Found set the very fields that HeroSelect clears, so the empty ones below show
    // that the batch was applied from front to back.
    lobby->pending.push_back(update({U::Queued{}}));
    lobby->pending.push_back(update({U::Found{12.0f, 2}}));
    lobby->pending.push_back(update({U::HeroSelect{20.0f, 1, four()}}));
    lobby->pending.push_back(update({U::Picked{1, "morvath"}}));
    lobby->pending.push_back(update({U::Picked{9, "aldric"}}));  // no such seat
    c.frame();
    EXPECT_EQ(c.state(), AppState::HeroSelect);
    const LobbyView& v = c.get<LobbyView>();
    EXPECT_FALSE(v.queued_since);
    EXPECT_FALSE(v.found);
    ASSERT_TRUE(v.hero_select);
    EXPECT_EQ(v.hero_select->seat, 1);
    EXPECT_EQ(v.hero_select->seconds, 20.0f);
    // The expected line-up is the one sent, with just seat 1 changed. Neither the early pick of
    // "aldric" nor the one for seat 9 leaves a trace.
    auto lineup = four();
    lineup[1].hero = "morvath";
    EXPECT_EQ(v.hero_select->lineup, lineup);
    EXPECT_EQ(v.seat_info(1)->hero, std::optional<std::string>("morvath"));
    // An unknown seat gives an empty result, so callers must test it before reading through it.
    EXPECT_FALSE(v.seat_info(9));
    // Hero names stay the lobby's text until the data knows them.
    EXPECT_NE(client::net::hero_named(mini_game().world->data(), v.seat_info(1)->hero), nullptr);
    EXPECT_EQ(client::net::hero_named(mini_game().world->data(), std::string("{icon:gold}")), nullptr);
}

TEST_F(PumpLobby, EndedDecidesOnlyTheCurrentUndecidedMatch) {
    Client c;
    auto lobby = c.link_lobby();
    // The client is in match 5, so the end of match 6 must not touch its outcome.
    c.edit<MatchInfo>().match_id = 5;
    lobby->pending.push_back(update({U::Ended{6, std::uint8_t{1}}}));
    c.frame();
    EXPECT_FALSE(c.get<MatchInfo>().outcome.decided);
    // An end without a winner is still a decision. The second end for match 5 names seat 3 but
    // comes too late, so the first result stands.
    lobby->pending.push_back(update({U::Ended{5, std::nullopt}}));
    lobby->pending.push_back(update({U::Ended{5, std::uint8_t{3}}}));
    c.frame();
    EXPECT_EQ(c.get<MatchInfo>().outcome, client::net::Outcome::won_by(std::nullopt));
}

TEST_F(PumpLobby, ConnectOpensTheGameLinkOrExplainsWhyNot) {
    {
        Client c;
        auto lobby = c.link_lobby();
        // Left over from a match before; connecting to a new one must clear it, or a later loss of
        // the connection would lead to the results.
        c.edit<MatchInfo>().outcome = client::net::Outcome::won_by(1);
        // Seat 255 is in no line-up: it is kept as the lobby said, and
        // nothing looks it up as an index.
        lobby->pending.push_back(update({U::Connect{5, 255, "ignored:1", token_text(255), four()}}));
        c.frame();
        // Opening the link does not wait for an answer, so it exists even though nobody listens at
        // the token's port.
        EXPECT_TRUE(c.has<GameLink>());
        EXPECT_EQ(c.state(), AppState::Connecting);
        const MatchInfo& m = c.get<MatchInfo>();
        EXPECT_EQ(m.match_id, 5u);
        EXPECT_EQ(m.seat, 255);
        EXPECT_EQ(m.lineup, four());
        EXPECT_FALSE(m.outcome.decided);
        EXPECT_FALSE(m.seat_info(255));
        EXPECT_EQ(m.seat_info(2)->name, "Bot 3");
    }
    {
        // Created before the client, so the search for the secret also covers what is logged while
        // the client starts.
        logging::Capture log;
        Client c;
        auto lobby = c.link_lobby();
        c.enter(AppState::HeroSelect);
        // The characters !, % and $ are not in the base64 alphabet, so decoding is bound to fail,
        // and "SECRET" is a fragment easy to search for.
        const std::string secret = "SECRETSECRET!%$";
        lobby->pending.push_back(update({U::Connect{5, 1, "", secret, four()}}));
        c.frame();
        EXPECT_FALSE(c.has<GameLink>());
        EXPECT_EQ(c.state(), AppState::Menu);
        const auto notice = c.get<LobbyView>().notice.value_or("");
        // rfind from position 0 tests for a prefix: the wording up to the colon is fixed, the
        // decoder's detail after it is left open.
        EXPECT_EQ(notice.rfind("Could not reach the game server: connect token text is not base64: ", 0), 0u) << notice;
        // The token is a secret: neither the notice nor the log quotes it.
        EXPECT_EQ(notice.find("SECRET"), std::string::npos) << notice;
        for (const std::string& line : log.lines()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    }
}

TEST_F(PumpLobby, ALostLobbyLeavesAMatchRunningAndElseGoesToTheMenu) {
    // A running match has its own connection and can go on without the lobby; hero selection
    // cannot, since the lobby drives it.
    for (AppState in : {AppState::InGame, AppState::HeroSelect}) {
        logging::Capture log;
        Client c;
        auto lobby = c.link_lobby();
        c.edit<LobbyLink>().welcomed = true;  // the lobby had answered
        c.enter(in);
        lobby->pending.push_back(closed("lobby connection: reset by peer"));
        c.frame();
        EXPECT_FALSE(c.has<LobbyLink>());
        // The notice is set in both cases, also while the player stays in the match.
        EXPECT_EQ(c.get<LobbyView>().notice,
                  std::optional<std::string>("Lost the connection to the lobby: lobby connection: reset by peer"));
        EXPECT_EQ(c.state(), in == AppState::InGame ? AppState::InGame : AppState::Menu);
        ASSERT_EQ(log.at(logging::Level::warn, "client::net").size(), 1u);
        EXPECT_EQ(log.at(logging::Level::warn, "client::net")[0].message, "lobby closed: lobby connection: reset by peer");
    }
}

TEST_F(PumpLobby, PlayOnlineGreetsAnOpenLinkAndQueues) {
    client::config::Launch launch;
    launch.name = "Ada";
    client::net::ProfileStore store;
    store.profile.bot_fill_s = 45;
    Client c(launch, store);
    auto lobby = c.link_lobby();
    // This queue is never applied, so the requests checked below must have been sent over the open
    // link during the call itself.
    engine::CommandQueue queue;
    engine::Commands commands(c.app.world(), queue);
    client::screens::play_online(commands, &c.edit<LobbyLink>(), c.edit<LobbyView>(), launch, mini_game(), store,
                                 c.now());
    // Stamped at once by the client, before the lobby has confirmed anything with a Queued update.
    EXPECT_EQ(c.get<LobbyView>().queued_since, c.now());
    ASSERT_EQ(lobby->sent.size(), 2u);
    // The greeting has to come first and the queue request second, as the lobby learns from it who
    // is asking.
    const auto& hello = std::get<R::Hello>(lobby->sent[0].value);
    EXPECT_EQ(hello.name, "Ada");
    // The profile holds no id yet, so none is sent; the lobby gives one in its welcome.
    EXPECT_FALSE(hello.player);
    EXPECT_EQ(hello.protocol, 13u);
    EXPECT_EQ(hello.data, mini_game().fingerprint);
    EXPECT_EQ(std::get<R::Queue>(lobby->sent[1].value).bots_after_s, std::optional<float>(45.0f));
}

TEST(ResetForMatch, EmptiesTheMatchFactsButKeepsTheMatchId) {
    MatchInfo info;
    // The facts checked below all start away from their defaults, so a field that the reset
    // forgets makes its check fail.
    info.lineup = four();
    info.match_id = 9;
    info.loading = {{1, 50}};
    info.outcome = client::net::Outcome::won_by(2);
    info.rejoin = info.joined = true;
    info.seat = 3;
    LobbyView view;
    // An old notice must go as well, or the new match would open with the message of the last one.
    view.notice = "Lost the connection to the game server.";
    client::screens::reset_for_match(info, view);
    // A default MatchInfo serves as the model of an emptied one, so the line-up is compared with
    // whatever the type starts with.
    MatchInfo want;
    want.match_id = 9;
    EXPECT_EQ(info.lineup, want.lineup);
    EXPECT_TRUE(info.loading.empty());
    EXPECT_EQ(info.outcome, client::net::Outcome::undecided());
    EXPECT_FALSE(info.rejoin);
    EXPECT_FALSE(info.joined);
    EXPECT_EQ(info.seat, 0);
    EXPECT_FALSE(view.notice);
}

}  // namespace
