#include "test_lobby.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace test_lobby {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using boost::system::error_code;

Certificate make_certificate(const std::vector<std::string>& dns, const std::vector<std::string>& ips) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* x = X509_new();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 86400);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("test lobby"), -1, -1, 0);
    X509_set_issuer_name(x, name);
    std::string names;
    for (const auto& d : dns) names += (names.empty() ? "" : ",") + std::string("DNS:") + d;
    for (const auto& i : ips) names += (names.empty() ? "" : ",") + std::string("IP:") + i;
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    if (!names.empty()) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, names.c_str());
        X509_add_ext(x, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(x, key, EVP_sha256());
    const auto pem = [](auto write) {
        BIO* bio = BIO_new(BIO_s_mem());
        write(bio);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        std::string out(data, std::size_t(n));
        BIO_free(bio);
        return out;
    };
    Certificate c;
    c.cert_pem = pem([&](BIO* b) { PEM_write_bio_X509(b, x); });
    c.key_pem = pem([&](BIO* b) { PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free(x);
    EVP_PKEY_free(key);
    return c;
}

struct TestLobby::Impl {
    Options options;
    net::io_context io{1};
    tcp::acceptor acceptor{io};
    std::optional<ssl::context> tls;
    std::thread thread;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> texts;  // received text messages of the current connection
    std::string target;
    bool connected = false, client_closed = false, disconnected = false;
    int generation = 0;  // which connection is current

    void accept() {
        acceptor.async_accept([this](error_code ec, tcp::socket socket) {
            if (ec) return;
            if (tls) serve<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>(std::move(socket));
            else serve<websocket::stream<beast::tcp_stream>>(std::move(socket));
            accept();
        });
    }

    template <class Ws>
    struct Served : std::enable_shared_from_this<Served<Ws>> {
        Impl& lobby;
        Ws ws;
        int generation;
        beast::flat_buffer in;
        std::deque<std::function<void(std::function<void()>)>> ops;
        bool busy = false;
        std::string out;

        template <class... A>
        Served(Impl& l, int g, A&&... a) : lobby(l), ws(std::forward<A>(a)...), generation(g) {}

        void push(std::function<void(std::function<void()>)> op) {
            ops.push_back(std::move(op));
            next();
        }
        void next() {
            if (busy || ops.empty()) return;
            busy = true;
            auto op = std::move(ops.front());
            ops.pop_front();
            op([self = this->shared_from_this()] {
                self->busy = false;
                self->next();
            });
        }

        void mark(bool closed_by_client) {
            std::lock_guard lock(lobby.mutex);
            if (generation != lobby.generation) return;
            if (closed_by_client) lobby.client_closed = true;
            lobby.disconnected = true;
            lobby.changed.notify_all();
        }

        void read() {
            ws.async_read(in, [self = this->shared_from_this()](error_code ec, std::size_t) {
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

        void start() {
            auto self = this->shared_from_this();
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
            if constexpr (std::is_same_v<Ws, websocket::stream<beast::ssl_stream<beast::tcp_stream>>>) {
                ws.next_layer().async_handshake(ssl::stream_base::server, [self, upgrade](error_code ec) {
                    if (ec) return self->mark(false);
                    upgrade();
                });
            } else {
                upgrade();
            }
        }
    };

    template <class Ws>
    void serve(tcp::socket socket) {
        int g;
        {
            std::lock_guard lock(mutex);
            g = ++generation;
            texts.clear();
            connected = client_closed = disconnected = false;
        }
        std::shared_ptr<Served<Ws>> s;
        if constexpr (std::is_same_v<Ws, websocket::stream<beast::tcp_stream>>) {
            s = std::make_shared<Served<Ws>>(*this, g, std::move(socket));
        } else {
            s = std::make_shared<Served<Ws>>(*this, g, std::move(socket), *tls);
        }
        s->start();
        // The test's operations go to the newest connection.
        with_plain = nullptr;
        with_tls = nullptr;
        if constexpr (std::is_same_v<Ws, websocket::stream<beast::tcp_stream>>) {
            with_plain = [weak = std::weak_ptr<Served<Ws>>(s)]() -> Served<Ws>* {
                auto s = weak.lock();
                return s.get();
            };
        } else {
            with_tls = [weak = std::weak_ptr<Served<Ws>>(s)]() -> Served<Ws>* {
                auto s = weak.lock();
                return s.get();
            };
        }
        keep.push_back(s);
    }

    std::function<Served<websocket::stream<beast::tcp_stream>>*()> with_plain;
    std::function<Served<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>*()> with_tls;
    std::vector<std::shared_ptr<void>> keep;  // every connection, until the lobby goes

    // Runs `f(served)` on the io thread, queued behind earlier operations;
    // `f` calls its `done` when its operation has finished.
    template <class F>
    void queue(F f) {
        net::post(io, [this, f] {
            if (with_plain) {
                auto* s = with_plain();
                if (s) s->push([s, f](std::function<void()> done) { f(*s, std::move(done)); });
            } else if (with_tls) {
                auto* s = with_tls();
                if (s) s->push([s, f](std::function<void()> done) { f(*s, std::move(done)); });
            }
        });
    }
};

TestLobby::TestLobby() : TestLobby(Options{}) {}

TestLobby::TestLobby(Options options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    if (impl_->options.tls) {
        impl_->tls.emplace(ssl::context::tls_server);
        impl_->tls->use_certificate_chain(net::buffer(impl_->options.tls->cert_pem));
        impl_->tls->use_private_key(net::buffer(impl_->options.tls->key_pem), ssl::context::pem);
    }
    const tcp::endpoint at(net::ip::make_address("127.0.0.1"), 0);
    impl_->acceptor.open(at.protocol());
    impl_->acceptor.bind(at);
    impl_->acceptor.listen();
    impl_->accept();
    impl_->thread = std::thread([this] { impl_->io.run(); });
}

TestLobby::~TestLobby() {
    net::post(impl_->io, [this] {
        error_code ignored;
        impl_->acceptor.close(ignored);
        impl_->io.stop();
    });
    impl_->thread.join();
}

std::uint16_t TestLobby::port() const { return impl_->acceptor.local_endpoint().port(); }

std::string TestLobby::url(const std::string& host) const {
    return std::string(impl_->options.tls ? "wss://" : "ws://") + host + ":" + std::to_string(port()) + impl_->options.path;
}

std::optional<protocol::lobby::ClientRequest> TestLobby::next_request(std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->mutex);
    if (!impl_->changed.wait_for(lock, timeout, [&] { return !impl_->texts.empty(); })) return std::nullopt;
    const std::string text = std::move(impl_->texts.front());
    impl_->texts.pop_front();
    auto r = protocol::lobby::read_request(text);
    EXPECT_TRUE(r) << text << ": " << (r ? "" : r.error().message());
    if (!r) return std::nullopt;
    return *r;
}

std::string TestLobby::target() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->target;
}

void TestLobby::send_text(std::string text) {
    impl_->queue([text = std::move(text)](auto& s, std::function<void()> done) {
        s.out = text;
        s.ws.text(true);
        s.ws.async_write(net::buffer(s.out), [done](error_code, std::size_t) { done(); });
    });
}

void TestLobby::send_binary(std::string bytes) {
    impl_->queue([bytes = std::move(bytes)](auto& s, std::function<void()> done) {
        s.out = bytes;
        s.ws.binary(true);
        s.ws.async_write(net::buffer(s.out), [done](error_code, std::size_t) { done(); });
    });
}

void TestLobby::send_ping() {
    impl_->queue([](auto& s, std::function<void()> done) {
        s.ws.async_ping(websocket::ping_data("are you there"), [done](error_code) { done(); });
    });
}

void TestLobby::send_close() {
    impl_->queue([](auto& s, std::function<void()> done) {
        s.ws.async_close(websocket::close_code::normal, [done](error_code) { done(); });
    });
}

void TestLobby::end_stream() {
    impl_->queue([](auto& s, std::function<void()> done) {
        error_code ignored;
        auto& socket = beast::get_lowest_layer(s.ws).socket();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        done();
    });
}

void TestLobby::reset() {
    impl_->queue([](auto& s, std::function<void()> done) {
        error_code ignored;
        auto& socket = beast::get_lowest_layer(s.ws).socket();
        socket.set_option(net::socket_base::linger(true, 0), ignored);
        socket.close(ignored);
        done();
    });
}

bool TestLobby::wait_client_close(std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->client_closed; });
}

bool TestLobby::wait_disconnected(std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->disconnected; });
}

bool TestLobby::wait_connected(std::chrono::milliseconds timeout) {
    std::unique_lock lock(impl_->mutex);
    return impl_->changed.wait_for(lock, timeout, [&] { return impl_->connected; });
}

SilentListener::SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(fd_, 16), 0);
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
}

SilentListener::~SilentListener() { ::close(fd_); }

std::uint16_t SilentListener::port() const { return port_; }

std::uint16_t closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

}  // namespace test_lobby
