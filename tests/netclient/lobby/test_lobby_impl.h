// The test lobby's insides, shared by test_lobby_helpers.cpp (the lobby and
// its calls) and the two translation units that serve one stream type each
// (test_lobby_plain_helpers.cpp, test_lobby_tls_helpers.cpp): Beast's
// operations over a stream are the heaviest compile of the tests, so each
// stream type is compiled once, behind the `Served` interface.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_lobby.h"

namespace test_lobby {

// One connection the lobby serves, plain or TLS.
class Served : public std::enable_shared_from_this<Served> {
public:
    // An operation on the connection; it calls `done` when it has finished.
    using Op = std::function<void(std::function<void()> done)>;

    virtual ~Served() = default;

    // The handshakes, then reading (when the lobby reads).
    virtual void start() = 0;
    // Runs `op` once the operations pushed before it have finished.
    void push(Op op);

    virtual void write(std::string bytes, bool text, std::function<void()> done) = 0;
    virtual void ping(std::function<void()> done) = 0;
    virtual void close(std::function<void()> done) = 0;  // a close frame
    virtual void end_stream() = 0;                       // the TCP stream ends
    virtual void reset() = 0;                            // the connection is reset

private:
    void next();

    std::deque<Op> ops_;
    bool busy_ = false;
};

struct TestLobby::Impl {
    Options options;
    boost::asio::io_context io{1};
    boost::asio::ip::tcp::acceptor acceptor{io};
    std::optional<boost::asio::ssl::context> tls;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> texts;  // received text messages of the current connection
    std::string target;
    bool connected = false, client_closed = false, disconnected = false;
    int generation = 0;  // which connection is current

    // The test's operations go to the newest connection.
    std::weak_ptr<Served> current;
    std::vector<std::shared_ptr<Served>> keep;  // every connection, until the lobby goes

    void accept();
    void serve(boost::asio::ip::tcp::socket socket);
    // Runs `f(served, done)` on the io thread, queued behind earlier
    // operations on the current connection.
    void queue(std::function<void(Served&, std::function<void()>)> f);
};

// The connection of this generation over a plain or a TLS stream.
std::shared_ptr<Served> serve_plain(TestLobby::Impl& lobby, int generation, boost::asio::ip::tcp::socket socket);
std::shared_ptr<Served> serve_tls(TestLobby::Impl& lobby, int generation, boost::asio::ip::tcp::socket socket);

}  // namespace test_lobby
