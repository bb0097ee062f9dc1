// The system may refuse the lobby link a thread, or its thread an event
// loop. Either way the game hears one `Closed` (or, once it has gone, the
// log does), and the program goes on.
#include <gtest/gtest.h>

#include <future>
#include <system_error>

#include "logging/logging.h"
#include "netclient/lobby/link.h"
#include "netclient/lobby/runtime.h"

namespace netclient::lobby {
namespace {

using namespace std::chrono_literals;

// Nothing is ever reached: neither runtime gets as far as connecting.
const std::string url = "ws://127.0.0.1:9/play";

std::vector<std::string> warnings(const logging::Capture& log) {
    std::vector<std::string> out;
    for (const auto& r : log.at(logging::Level::warn, "netclient::lobby")) out.push_back(r.message);
    return out;
}

LobbyEvent closed(std::string reason) { return LobbyEvent{LobbyEvent::Closed{std::move(reason)}}; }

TEST(LobbyLinkRuntime, ARefusedThreadLeavesOneClosed) {
    const std::system_error refusal(std::make_error_code(std::errc::resource_unavailable_try_again));
    detail::Runtime runtime = detail::system_runtime();
    bool asked = false;
    runtime.start_thread = [&](std::function<void()>) -> std::thread {
        asked = true;
        throw refusal;
    };
    logging::Capture log;
    auto link = LobbyLink::open(url, {}, runtime);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(link.ended().wait(0ms));
    EXPECT_EQ(link.poll(), (std::vector<LobbyEvent>{
                               closed(std::string("lobby connection: could not start the lobby thread: ") + refusal.what())}));
    link.send({protocol::lobby::ClientRequest::Leave{}});
    EXPECT_EQ(warnings(log), (std::vector<std::string>{"the lobby connection is closed"}));
    EXPECT_TRUE(link.poll().empty());
}

TEST(LobbyLinkRuntime, AnEventLoopTheSystemRefusesEndsTheLink) {
    const std::system_error refusal(std::make_error_code(std::errc::too_many_files_open), "epoll");
    const std::string text = refusal.what();
    struct Case {
        std::string name;
        bool game_listening;
        std::vector<LobbyEvent> events;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        // The runtime's own text, with no prefix.
        {"the game listens", true, {closed(text)}, {}},
        {"the game has gone", false, {}, {"could not report a lobby runtime failure: " + text}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop is refused only once the test has dropped the link or not.
        auto gate = std::make_shared<std::promise<void>>();
        std::shared_future<void> opened = gate->get_future().share();
        detail::Runtime runtime = detail::system_runtime();
        runtime.make_io = [opened, refusal]() -> std::unique_ptr<boost::asio::io_context> {
            opened.wait();
            throw refusal;
        };
        logging::Capture log;
        std::optional<LobbyLink> link = LobbyLink::open(url, {}, runtime);
        const auto ended = link->ended();
        if (!c.game_listening) link.reset();
        gate->set_value();
        ASSERT_TRUE(ended.wait(5s));
        EXPECT_EQ(link ? link->poll() : std::vector<LobbyEvent>{}, c.events);
        EXPECT_EQ(warnings(log), c.warnings);
        if (link) {
            link->send({protocol::lobby::ClientRequest::Leave{}});
            EXPECT_EQ(warnings(log).back(), "the lobby connection is closed");
        }
    }
}

}  // namespace
}  // namespace netclient::lobby
