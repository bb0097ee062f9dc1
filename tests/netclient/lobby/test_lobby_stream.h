// The test lobby's connection over one stream type; included by
// test_lobby_plain_helpers.cpp and test_lobby_tls_helpers.cpp only.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <memory>
#include <string>
#include <type_traits>

#include "test_lobby_impl.h"

namespace test_lobby::stream {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using boost::system::error_code;

using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

template <class Ws>
struct ServedOn final : Served {
    TestLobby::Impl& lobby;
    Ws ws;
    int generation;
    beast::flat_buffer in;
    std::string out;

    template <class... A>
    ServedOn(TestLobby::Impl& l, int g, A&&... a) : lobby(l), ws(std::forward<A>(a)...), generation(g) {}

    std::shared_ptr<ServedOn> self() { return std::static_pointer_cast<ServedOn>(shared_from_this()); }

    void mark(bool closed_by_client) {
        std::lock_guard lock(lobby.mutex);
        if (generation != lobby.generation) return;
        if (closed_by_client) lobby.client_closed = true;
        lobby.disconnected = true;
        lobby.changed.notify_all();
    }

    void start() override {
        auto self = this->self();
        auto upgrade = [self] {
            beast::get_lowest_layer(self->ws).expires_never();
            self->ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
            auto req = std::make_shared<beast::http::request<beast::http::string_body>>();
            auto buf = std::make_shared<beast::flat_buffer>();
            beast::http::async_read(self->ws.next_layer(), *buf, *req, [self, req, buf](error_code ec, std::size_t) {
                if (ec) return self->mark(false);
                {
                    std::lock_guard lock(self->lobby.mutex);
                    self->lobby.target = std::string(req->target());
                }
                const std::string target(req->target());
                if (target.substr(0, target.find('?')) != self->lobby.options.path) {
                    // Another path: the handshake is refused by dropping it.
                    beast::get_lowest_layer(self->ws).close();
                    return self->mark(false);
                }
                self->ws.async_accept(*req, [self](error_code ec) {
                    if (ec) return self->mark(false);
                    {
                        std::lock_guard lock(self->lobby.mutex);
                        if (self->generation == self->lobby.generation) self->lobby.connected = true;
                        self->lobby.changed.notify_all();
                    }
                    if (self->lobby.options.reads) self->read();
                });
            });
        };
        if constexpr (std::is_same_v<Ws, TlsWs>) {
            ws.next_layer().async_handshake(ssl::stream_base::server, [self, upgrade](error_code ec) {
                if (ec) return self->mark(false);
                upgrade();
            });
        } else {
            upgrade();
        }
    }

    // Reading and the test's operations, defined in test_lobby_stream_io.h:
    // for TLS they are compiled apart from the handshakes
    // (test_lobby_tls_read_helpers.cpp, test_lobby_tls_io_helpers.cpp).
    void read();
    void write(std::string bytes, bool text, std::function<void()> done) override;
    void ping(std::function<void()> done) override;
    void close(std::function<void()> done) override;
    void end_stream() override;
    void reset() override;
};

extern template void ServedOn<TlsWs>::read();
extern template void ServedOn<TlsWs>::write(std::string, bool, std::function<void()>);
extern template void ServedOn<TlsWs>::ping(std::function<void()>);
extern template void ServedOn<TlsWs>::close(std::function<void()>);
extern template void ServedOn<TlsWs>::end_stream();
extern template void ServedOn<TlsWs>::reset();

}  // namespace test_lobby::stream
