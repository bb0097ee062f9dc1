// The online capture tour in the windowed client under a virtual display,
// against the test lobby and a match server on the loopback: it writes its
// six pictures, from the search to the first seconds of the match, each a
// PNG of the window's size, and ends the program with success.
#include "menu_app.h"

#include <fstream>
#include <optional>
#include <set>

#include "client/capture/tour.h"
#include "netclient/lobby/match_server.h"
#include "netclient/lobby/test_lobby.h"
#include "protocol/ticket.h"

namespace {

using namespace std::chrono_literals;
using R = protocol::lobby::ClientRequest;
using menu_app::AppState;

// The result points into the optional passed in and is null when that is empty or holds another
// request. With a temporary, as in as<R::Hello>(next(30)), it may only be used within the same
// statement.
template <class T>
const T* as(const std::optional<R>& r) {
    return r ? std::get_if<T>(&r->value) : nullptr;
}

TEST(CaptureOnlinePictures, TheLobbyRoadWritesItsSixPicturesAndEndsWithSuccess) {
    namespace fs = std::filesystem;
    // The lobby has to exist before the client, whose arguments contain its address.
    test_lobby::TestLobby lobby;
    // The process id keeps runs side by side apart, and clearing the folder first matters because
    // its listing is compared exactly below.
    const fs::path dir = fs::temp_directory_path() / ("varnholt_capture_online_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The match server plays the default data.
    auto m = menu_app::open({"--capture", dir.string(), "--capture-online", "--lobby", lobby.url(), "--name", "Ada",
                             "--hero", "aldric"},
                            640, 360, fs::path(VARNHOLT_SOURCE_DIR) / "data");
    ASSERT_TRUE(m.app);
    std::optional<engine::AppExit> exit;
    // Set before the first frame, the hook keeps the first exit it sees; later ones do not replace
    // it.
    m.after_frame = [&] {
        const auto& exits = m.w().resource<engine::Messages<engine::AppExit>>();
        if (!exit && exits.size() > 0) exit = exits.at(exits.oldest());
    };
    std::optional<R> request;
    // Runs frames while polling the lobby for 1 ms in each, so the client keeps going while the
    // test waits. The old request is cleared first, so a timeout gives an empty result and not the
    // previous message. Requests are taken in order: an unexpected one fails the caller's check.
    auto next = [&](double seconds) {
        request.reset();
        m.frames_until([&] { return (request = lobby.next_request(1ms)).has_value(); }, seconds);
        return request;
    };
    auto step = [&] { return m.w().resource<client::capture::Tour>().step; };

    m.frame();  // start-up
    ASSERT_TRUE(m.w().has<client::capture::Tour>());
    ASSERT_NE(as<R::Hello>(next(30)), nullptr);
    lobby.send_text(R"({"type":"welcome","heroes":["aldric","morvath"],"player":"0123456789abcdef0123456789abcdef"})");
    ASSERT_NE(as<R::Queue>(next(10)), nullptr);
    lobby.send_text(R"({"type":"queued"})");
    // The test lobby holds its next message back until the tour has reached this step, so the tour
    // sets the pace; the wait for step 5 works alike.
    ASSERT_TRUE(m.frames_until([&] { return step() == 2; }, 40));
    lobby.send_text(R"({"type":"found","seconds":10.0,"humans":1})");
    ASSERT_NE(as<R::Accept>(next(20)), nullptr);
    ASSERT_TRUE(m.frames_until([&] { return step() == 5; }, 20));
    lobby.send_text(
        R"({"type":"hero_select","seconds":20.0,"seat":0,"lineup":[{"seat":0,"name":"Ada","hero":null,"bot":false}]})");
    const auto pick = next(20);
    ASSERT_NE(as<R::Pick>(pick), nullptr);

    // Seat 0 repeats the name and hero from the command line, and the match id 7 returns in the
    // connect message below.
    const std::vector<protocol::game::SeatInfo> lineup{{0, "Ada", "aldric", false},
                                                       {1, "Bot 2", "morvath", true},
                                                       {2, "Bot 3", "aldric", true},
                                                       {3, "Bot 4", "morvath", true}};
    test_lobby::MatchServer server(7, lineup);
    ASSERT_EQ(server.error(), "");
    const auto token = protocol::ticket::token_to_text(server.token(0, 99));
    // The text form is optional and is dereferenced in the message that follows.
    ASSERT_TRUE(token);
    lobby.send_text(R"({"type":"connect","match_id":7,"seat":0,"server":"","token":")" + *token +
                    R"(","lineup":[{"seat":0,"name":"Ada","hero":"aldric","bot":false}]})");
    ASSERT_TRUE(m.frames_until([&] { return exit.has_value(); }, 120)) << "step " << step();
    EXPECT_EQ(exit, engine::AppExit::success()) << "step " << step();

    // A set makes the comparison independent of the order in which the directory is listed; a
    // missing or an extra file fails it.
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"11-queue.png", "12-match-found.png", "12b-accepted.png",
                                            "13-hero-select.png", "14-loading.png", "15-in-game.png"}));
    // The size is asked from the live window, so this has to come before the client is destroyed.
    const auto [w, h] = m.window_size();
    for (const std::string& f : files) {
        int pw = 0, ph = 0, channels = 0;
        // stbi_info reads the size from the image header without decoding the pixels.
        EXPECT_TRUE(stbi_info((dir / f).string().c_str(), &pw, &ph, &channels)) << f;
        EXPECT_EQ(std::uint32_t(pw), w) << f;
        EXPECT_EQ(std::uint32_t(ph), h) << f;
    }
    // The client goes before the match server, which then ends.
    m.app.reset();
    fs::remove_all(dir);
    fs::remove_all(m.profile);
}

}  // namespace
