/*
 * Gives the asynchronous lobby connection a blocking face: a call starts one operation on a
 * private io_context and runs that context on the calling thread until its work is done. The
 * completion handlers store their results in locals of the caller, which stay valid because run()
 * returns only afterwards.
 */
#include "netclient/lobby/client.h"

#include "logging/logging.h"
#include "netclient/lobby/connection.h"

namespace netclient::lobby {

struct LobbyClient::Impl {
    // Declared before connection so that it is destroyed after it; the connection works on this
    // context.
    boost::asio::io_context io{1};
    std::shared_ptr<detail::Connection> connection;

    // Runs the io_context until the operation started by `start` is done.
    template <class Start>
    void run(Start start) {
        // A context that ran out of work stays stopped, and without restart() the next run() would
        // return at once.
        io.restart();
        start();
        io.run();
    }

    ~Impl() {
        if (connection) connection->abort();
        io.restart();
        io.run();  // lets aborted operations finish before the stream goes
    }
};

LobbyClient::LobbyClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here rather than in the class because destroying impl_ needs the complete Impl defined
// above.
LobbyClient::LobbyClient(LobbyClient&&) noexcept = default;
LobbyClient& LobbyClient::operator=(LobbyClient&&) noexcept = default;
LobbyClient::~LobbyClient() = default;

Lobbied<LobbyClient> LobbyClient::connect(std::string_view url, const ClientOptions& options) {
    auto impl = std::make_unique<Impl>();
    std::optional<LobbyError> error;
    impl->run([&] {
        detail::Connection::open(impl->io, url, options, [&](Lobbied<std::shared_ptr<detail::Connection>> c) {
            if (c) impl->connection = std::move(*c);
            else error = std::move(c.error());
        });
    });
    if (error) return core::unexpected(std::move(*error));
    return LobbyClient(std::move(impl));
}

Lobbied<std::monostate> LobbyClient::send(const protocol::lobby::ClientRequest& request) {
    std::optional<LobbyError> error;
    impl_->run([&] { impl_->connection->send(request, [&](std::optional<LobbyError> e) { error = std::move(e); }); });
    if (error) return core::unexpected(std::move(*error));
    return std::monostate{};
}

Lobbied<protocol::lobby::ClientUpdate> LobbyClient::recv() {
    std::optional<Lobbied<protocol::lobby::ClientUpdate>> got;
    impl_->run([&] { impl_->connection->recv([&](Lobbied<protocol::lobby::ClientUpdate> u) { got = std::move(u); }); });
    return std::move(*got);
}

void LobbyClient::close() {
    impl_->run([&] {
        // A failed close is only logged; the caller gets no error.
        impl_->connection->close([](std::optional<std::string> e) {
            if (e) logging::warn("netclient::lobby", "closing the lobby connection: " + *e);
        });
    });
}

}  // namespace netclient::lobby
