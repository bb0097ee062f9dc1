// What the lobby link asks of the system before it can talk: a thread and an
// event loop for that thread. Either may be refused (too many threads or
// open files); the link then ends with one `Closed` rather than taking the
// game down. Tests hand the link a runtime that refuses on purpose.
//
// Private to netclient and its tests: it names Boost.Asio, which the public
// headers keep out.
#pragma once

#include <boost/asio/io_context.hpp>

#include <functional>
#include <memory>
#include <thread>

namespace netclient::lobby::detail {

struct Runtime {
    // Runs `body` on a new thread and hands it back for the link's keeper
    // to join (a thread that is not joinable is not kept); throws
    // std::system_error when the system refuses one.
    std::function<std::thread(std::function<void()> body)> start_thread;
    // Makes the link thread's event loop, on that thread; throws when the
    // system cannot.
    std::function<std::unique_ptr<boost::asio::io_context>()> make_io;
};

// A std::thread and a single-threaded io_context.
Runtime system_runtime();

}  // namespace netclient::lobby::detail
