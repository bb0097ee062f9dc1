// The asynchronous WebSocket connection under the lobby client and the lobby
// link: one stream, plain or TLS, driven by the caller's io_context. At most
// one read and one write may be outstanding at a time, and a close may run
// beside a read. Every handler runs on that io_context.
//
// Private to netclient: it includes Boost.Asio and Beast, which the public
// headers keep out.
#pragma once

#include <boost/asio/io_context.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "netclient/lobby/error.h"
#include "netclient/lobby/options.h"
#include "protocol/lobby/messages.h"

namespace netclient::lobby::detail {

class Connection {
public:
    using Opened = std::function<void(Lobbied<std::shared_ptr<Connection>>)>;
    using Received = std::function<void(Lobbied<protocol::lobby::ClientUpdate>)>;
    using Sent = std::function<void(std::optional<LobbyError>)>;
    // The WebSocket layer's error text when the close frame could not go out.
    using Closed = std::function<void(std::optional<std::string>)>;

    virtual ~Connection() = default;

    // Resolves, connects (every address in order), then the TLS handshake for
    // "wss" and the WebSocket opening handshake.
    static void open(boost::asio::io_context& io, std::string_view url, const ClientOptions& options, Opened done);

    // The next text message read as an update; binary messages are skipped,
    // pings answered by the layer; a close frame or the end of the stream is
    // `Closed`.
    virtual void recv(Received done) = 0;
    // One request as one text message, flushed.
    virtual void send(const protocol::lobby::ClientRequest& request, Sent done) = 0;
    // A close frame without code or reason, then the lobby's answer.
    virtual void close(Closed done) = 0;
    // Drops the socket at once, with no close frame; pending operations end
    // with an error their handlers ignore.
    virtual void abort() = 0;
};

// Frees what the TLS library keeps for the calling thread. The link's thread
// calls it before it reports its end, so that nothing of it outlives that
// report (the library would otherwise free it a moment later, at the
// thread's exit).
void release_thread_state();

// Readies the TLS library now. Its own clean-up at the program's exit then
// comes after that of anything made later, such as the keeper that joins
// the link threads.
void init_tls_library();

}  // namespace netclient::lobby::detail
