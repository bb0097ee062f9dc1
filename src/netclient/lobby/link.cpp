#include "netclient/lobby/link.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "logging/logging.h"
#include "netclient/lobby/connection.h"
#include "netclient/lobby/runtime.h"

namespace netclient::lobby {

namespace {

constexpr std::string_view log_target = "netclient::lobby";

class Conversation;

}  // namespace

// What the game's end and the link's thread share; each holds it, so the
// thread never touches a dropped LobbyLink. Everything is guarded by `mutex`.
struct LinkState {
    std::mutex mutex;
    std::condition_variable ended_changed;
    std::deque<LobbyEvent> events;
    std::size_t waiting_updates = 0;
    std::deque<protocol::lobby::ClientRequest> requests;
    bool game_listening = true;  // false once the game dropped the link
    bool accepting = true;       // false once the conversation is over
    bool ended = false;          // the thread has ended
    bool stopping = false;       // the program is ending: do not (or no longer) run
    // While the thread runs its io_context: where a request's wake-up goes.
    boost::asio::io_context* io = nullptr;
    std::weak_ptr<Conversation> conversation;
};

namespace {

using protocol::lobby::ClientRequest;
using protocol::lobby::ClientUpdate;

// The conversation on the link's thread. One read is always outstanding while
// connected, and requests are written one after another as they come, so
// neither side can starve the other and each keeps its order.
class Conversation : public std::enable_shared_from_this<Conversation> {
public:
    Conversation(std::shared_ptr<LinkState> state, boost::asio::io_context& io, std::string url, ClientOptions options)
        : state_(std::move(state)), io_(io), url_(std::move(url)), options_(std::move(options)) {}

    void start() {
        detail::Connection::open(io_, url_, options_, [self = shared_from_this()](auto c) { self->opened(std::move(c)); });
    }

    // A request was queued or the game dropped the link.
    void pump() {
        if (done_ || !connection_ || writing_ || closing_) return;
        std::optional<ClientRequest> next;
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->requests.empty()) {
                next = std::move(state_->requests.front());
                state_->requests.pop_front();
            } else if (!state_->game_listening) {
                closing_ = true;
            }
        }
        if (next) {
            writing_ = true;
            connection_->send(*next, [self = shared_from_this()](std::optional<LobbyError> e) {
                self->writing_ = false;
                if (self->done_ || self->closing_) return;
                if (e) return self->finish(e->message());
                self->pump();
            });
        } else if (closing_) {
            connection_->close([self = shared_from_this()](std::optional<std::string> e) {
                if (e) logging::warn(std::string(log_target), "closing the lobby connection: " + *e);
                self->quiet_end();
            });
        }
    }

    // The link ends on its own: one `Closed`, then nothing.
    void finish(std::string reason) {
        if (done_) return;
        done_ = true;
        bool delivered = false;
        {
            std::lock_guard lock(state_->mutex);
            state_->accepting = false;
            state_->requests.clear();
            if (state_->game_listening) {
                state_->events.push_back(LobbyEvent{LobbyEvent::Closed{std::move(reason)}});
                delivered = true;
            }
        }
        if (!delivered) logging::warn(std::string(log_target), "the lobby link closed after the game stopped listening");
        if (connection_) connection_->abort();
    }

private:
    std::shared_ptr<LinkState> state_;
    boost::asio::io_context& io_;
    std::string url_;
    ClientOptions options_;
    std::shared_ptr<detail::Connection> connection_;
    bool done_ = false;
    bool writing_ = false;
    bool closing_ = false;

    void opened(Lobbied<std::shared_ptr<detail::Connection>> c) {
        if (done_) return;
        if (!c) return finish(c.error().message());
        connection_ = std::move(*c);
        read();
        pump();
    }

    void read() {
        connection_->recv([self = shared_from_this()](Lobbied<ClientUpdate> u) { self->received(std::move(u)); });
    }

    void received(Lobbied<ClientUpdate> u) {
        // While closing, the read ends with the lobby's answer to our close.
        if (done_ || closing_) return;
        if (!u) return finish(u.error().message());
        {
            std::unique_lock lock(state_->mutex);
            if (!state_->game_listening) {
                lock.unlock();
                return quiet_end();
            }
            if (state_->waiting_updates >= max_waiting_updates) {
                lock.unlock();
                return finish("lobby message: too many updates waiting");
            }
            state_->events.push_back(LobbyEvent{LobbyEvent::Update{std::move(*u)}});
            ++state_->waiting_updates;
        }
        read();
    }

    // The game has gone: no event, the socket simply goes.
    void quiet_end() {
        if (done_) return;
        done_ = true;
        {
            std::lock_guard lock(state_->mutex);
            state_->accepting = false;
            state_->requests.clear();
        }
        if (connection_) connection_->abort();
    }
};

void mark_ended(LinkState& state) {
    std::lock_guard lock(state.mutex);
    state.accepting = false;
    state.requests.clear();
    state.io = nullptr;
    state.ended = true;
    state.ended_changed.notify_all();
}

void run_link(std::shared_ptr<LinkState> state, std::string url, ClientOptions options,
              const std::function<std::unique_ptr<boost::asio::io_context>()>& make_io) {
    std::unique_ptr<boost::asio::io_context> io;
    try {
        io = make_io();
    } catch (const std::exception& e) {
        bool delivered = false;
        {
            std::lock_guard lock(state->mutex);
            if (state->game_listening) {
                state->events.push_back(LobbyEvent{LobbyEvent::Closed{e.what()}});
                delivered = true;
            }
        }
        if (!delivered)
            logging::warn(std::string(log_target), std::string("could not report a lobby runtime failure: ") + e.what());
        detail::release_thread_state();
        mark_ended(*state);
        return;
    }
    auto conversation = std::make_shared<Conversation>(state, *io, std::move(url), std::move(options));
    bool stopping = false;
    {
        std::lock_guard lock(state->mutex);
        state->io = io.get();
        state->conversation = conversation;
        stopping = state->stopping;
    }
    try {
        if (!stopping) {
            conversation->start();
            io->run();
        }
    } catch (const std::exception& e) {
        // Nothing in the conversation throws by design; should memory run out,
        // the game still hears that the link is gone.
        conversation->finish(std::string("lobby connection: ") + e.what());
    }
    {
        std::lock_guard lock(state->mutex);
        state->accepting = false;
        state->io = nullptr;
    }
    conversation.reset();
    io.reset();
    detail::release_thread_state();
    mark_ended(*state);
}

// The link threads, kept so that the program joins them before it exits: a
// thread still talking while the statics are torn down would use a log or a
// TLS library that is gone.
class Keeper {
public:
    // What the threads use to their end is made before this keeper, so it
    // is destroyed after it.
    Keeper() {
        logging::flush();
        detail::init_tls_library();
    }
    ~Keeper() { finish(std::chrono::milliseconds(500)); }

    void keep(std::thread thread, std::shared_ptr<LinkState> state) {
        if (!thread.joinable()) return;
        std::lock_guard lock(mutex_);
        // Join what has ended so that a long session keeps no dead threads.
        std::erase_if(kept_, [](Kept& k) {
            {
                std::lock_guard state_lock(k.state->mutex);
                if (!k.state->ended) return false;
            }
            k.thread.join();
            return true;
        });
        kept_.push_back({std::move(thread), std::move(state)});
    }

    void finish(std::chrono::milliseconds grace) {
        std::vector<Kept> kept;
        {
            std::lock_guard lock(mutex_);
            kept.swap(kept_);
        }
        const auto deadline = std::chrono::steady_clock::now() + grace;
        for (Kept& k : kept) {
            std::unique_lock lock(k.state->mutex);
            // A dropped link closes politely within its grace; one still in
            // the game's hands, or slow to close, is cut off.
            if (!k.state->ended_changed.wait_until(lock, deadline, [&] { return k.state->ended; })) {
                k.state->stopping = true;
                if (k.state->io) k.state->io->stop();
            }
        }
        for (Kept& k : kept) k.thread.join();
    }

private:
    struct Kept {
        std::thread thread;
        std::shared_ptr<LinkState> state;
    };
    std::mutex mutex_;
    std::vector<Kept> kept_;
};

Keeper& keeper() {
    static Keeper kept;
    return kept;
}

}  // namespace

namespace detail {

Runtime system_runtime() {
    return Runtime{
        [](std::function<void()> body) { return std::thread(std::move(body)); },
        [] { return std::make_unique<boost::asio::io_context>(1); },
    };
}

}  // namespace detail

void finish_links(std::chrono::milliseconds grace) { keeper().finish(grace); }

LobbyLink LobbyLink::open(std::string url, ClientOptions options) {
    return open(std::move(url), std::move(options), detail::system_runtime());
}

LobbyLink LobbyLink::open(std::string url, ClientOptions options, detail::Runtime runtime) {
    auto state = std::make_shared<LinkState>();
    Keeper& kept = keeper();
    try {
        kept.keep(runtime.start_thread([state, url = std::move(url), options = std::move(options),
                                        make_io = std::move(runtime.make_io)]() mutable {
                      run_link(std::move(state), std::move(url), std::move(options), make_io);
                  }),
                  state);
    } catch (const std::system_error& e) {
        std::lock_guard lock(state->mutex);
        state->events.push_back(
            LobbyEvent{LobbyEvent::Closed{std::string("lobby connection: could not start the lobby thread: ") + e.what()}});
        state->accepting = false;
        state->ended = true;
    }
    return LobbyLink(std::move(state));
}

LobbyLink::LobbyLink(LobbyLink&&) noexcept = default;
LobbyLink& LobbyLink::operator=(LobbyLink&& other) noexcept {
    if (this != &other) {
        LobbyLink dropped(std::move(*this));
        state_ = std::move(other.state_);
    }
    return *this;
}

LobbyLink::~LobbyLink() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->game_listening = false;
    state_->events.clear();
    if (state_->io) {
        boost::asio::post(*state_->io, [w = state_->conversation] {
            if (auto c = w.lock()) c->pump();
        });
    }
}

bool LobbyLink::send(protocol::lobby::ClientRequest request) {
    std::unique_lock lock(state_->mutex);
    if (!state_->accepting) {
        lock.unlock();
        logging::warn(std::string(log_target), "the lobby connection is closed");
        return false;
    }
    state_->requests.push_back(std::move(request));
    if (state_->io) {
        boost::asio::post(*state_->io, [w = state_->conversation] {
            if (auto c = w.lock()) c->pump();
        });
    }
    return true;
}

std::vector<LobbyEvent> LobbyLink::poll() {
    std::lock_guard lock(state_->mutex);
    std::vector<LobbyEvent> out(std::make_move_iterator(state_->events.begin()),
                                std::make_move_iterator(state_->events.end()));
    state_->events.clear();
    state_->waiting_updates = 0;
    return out;
}

bool LobbyLink::Ended::wait(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(state_->mutex);
    return state_->ended_changed.wait_for(lock, timeout, [&] { return state_->ended; });
}

}  // namespace netclient::lobby
