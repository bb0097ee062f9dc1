// The game's connection to the lobby, run on a thread of its own so that the
// main thread never waits on the network: `open` returns at once, `send`
// queues a request, `poll` takes what has arrived.
//
//   auto link = lobby::LobbyLink::open("wss://lobby.example/play");
//   link.send({ClientRequest::Hello{name, player_id, 13, fingerprint}});
//   for (LobbyEvent& e : link.poll()) ...  // once per frame
//
// A failed or lost connection always ends in exactly one `Closed`, after which
// nothing more arrives; updates keep the lobby's order; requests leave in the
// order sent. Dropping the link sends a close frame and ends quietly. There is
// no reconnection: a new connection is a new `open`.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "netclient/lobby/options.h"
#include "protocol/lobby/messages.h"

namespace netclient::lobby {

struct LobbyEvent {
    // A text message from the lobby, read and understood.
    struct Update {
        protocol::lobby::ClientUpdate update;
        bool operator==(const Update&) const = default;
    };
    // Why the link ended on its own; never sent after the game dropped it.
    struct Closed {
        std::string reason;
        bool operator==(const Closed&) const = default;
    };

    std::variant<Update, Closed> value;
    bool operator==(const LobbyEvent&) const = default;
};

// Past this many updates waiting for `poll`, the link gives up on a game that
// no longer reads them.
inline constexpr std::size_t max_waiting_updates = 10'000;

struct LinkState;
namespace detail {
struct Runtime;
}

class LobbyLink {
public:
    // Starts the link's thread (joined by `finish_links`) and returns at once.
    // Should the system refuse a thread, the link holds one `Closed`.
    static LobbyLink open(std::string url, ClientOptions options = {});
    // The same on the given thread and event loop maker (see runtime.h).
    static LobbyLink open(std::string url, ClientOptions options, detail::Runtime runtime);

    LobbyLink(LobbyLink&&) noexcept;
    LobbyLink& operator=(LobbyLink&&) noexcept;
    // Tells the thread the game has gone: it sends what is queued, then a
    // close frame, and ends without an event.
    ~LobbyLink();

    // Queues one request; never blocks. After the link ended the request is
    // dropped with the warning "the lobby connection is closed" and the
    // answer is false, so a caller can open a new link instead.
    bool send(protocol::lobby::ClientRequest request);
    // Every event that has arrived, oldest first, without waiting.
    std::vector<LobbyEvent> poll();

    // Watches the end of the link's thread, also after the link was dropped.
    class Ended {
    public:
        explicit Ended(std::shared_ptr<LinkState> state) : state_(std::move(state)) {}
        // Whether the thread has ended within `timeout`.
        bool wait(std::chrono::milliseconds timeout) const;

    private:
        std::shared_ptr<LinkState> state_;
    };
    Ended ended() const { return Ended(state_); }

private:
    explicit LobbyLink(std::shared_ptr<LinkState> state) : state_(std::move(state)) {}
    std::shared_ptr<LinkState> state_;
};

// Ends every link thread still running and joins it: a dropped link has
// `grace` to send its close frame and end; then, as for a link still held,
// its event loop is stopped. Call it as the program ends, after the game has
// dropped its links; it also runs as the program's statics are destroyed.
void finish_links(std::chrono::milliseconds grace);

}  // namespace netclient::lobby
