// Reading and the test's operations of the test lobby's connection,
// included where they are instantiated: test_lobby_plain_helpers.cpp,
// test_lobby_tls_read_helpers.cpp and test_lobby_tls_io_helpers.cpp.
#pragma once

#include "test_lobby_stream.h"

namespace test_lobby::stream {

template <class Ws>
void ServedOn<Ws>::read() {
    ws.async_read(in, [self = this->self()](error_code ec, std::size_t) {
        if (ec) return self->mark(ec == websocket::error::closed);
        if (self->ws.got_text()) {
            std::lock_guard lock(self->lobby.mutex);
            if (self->generation == self->lobby.generation) {
                self->lobby.texts.push_back(beast::buffers_to_string(self->in.data()));
                self->lobby.changed.notify_all();
            }
        }
        self->in.clear();
        self->read();
    });
}

template <class Ws>
void ServedOn<Ws>::write(std::string bytes, bool text, std::function<void()> done) {
    out = std::move(bytes);
    if (text) ws.text(true);
    else ws.binary(true);
    ws.async_write(net::buffer(out), [self = this->self(), done](error_code, std::size_t) { done(); });
}

template <class Ws>
void ServedOn<Ws>::ping(std::function<void()> done) {
    ws.async_ping(websocket::ping_data("are you there"), [self = this->self(), done](error_code) { done(); });
}

template <class Ws>
void ServedOn<Ws>::close(std::function<void()> done) {
    ws.async_close(websocket::close_code::normal, [self = this->self(), done](error_code) { done(); });
}

template <class Ws>
void ServedOn<Ws>::end_stream() {
    error_code ignored;
    auto& socket = beast::get_lowest_layer(ws).socket();
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

template <class Ws>
void ServedOn<Ws>::reset() {
    error_code ignored;
    auto& socket = beast::get_lowest_layer(ws).socket();
    socket.set_option(net::socket_base::linger(true, 0), ignored);
    socket.close(ignored);
}

}  // namespace test_lobby::stream
