#include "test_lobby.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "test_lobby_impl.h"

namespace test_lobby {

namespace net = boost::asio;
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

void Served::push(Op op) {
    ops_.push_back(std::move(op));
    next();
}

void Served::next() {
    if (busy_ || ops_.empty()) return;
    busy_ = true;
    auto op = std::move(ops_.front());
    ops_.pop_front();
    op([self = shared_from_this()] {
        self->busy_ = false;
        self->next();
    });
}

void TestLobby::Impl::accept() {
    acceptor.async_accept([this](error_code ec, tcp::socket socket) {
        if (ec) return;
        serve(std::move(socket));
        accept();
    });
}

void TestLobby::Impl::serve(tcp::socket socket) {
    int g;
    {
        std::lock_guard lock(mutex);
        g = ++generation;
        texts.clear();
        connected = client_closed = disconnected = false;
    }
    auto s = tls ? serve_tls(*this, g, std::move(socket)) : serve_plain(*this, g, std::move(socket));
    s->start();
    current = s;
    keep.push_back(s);
}

void TestLobby::Impl::queue(std::function<void(Served&, std::function<void()>)> f) {
    net::post(io, [this, f = std::move(f)] {
        if (auto s = current.lock()) s->push([s = s.get(), f](std::function<void()> done) { f(*s, std::move(done)); });
    });
}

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
    impl_->queue([text = std::move(text)](Served& s, std::function<void()> done) { s.write(text, true, std::move(done)); });
}

void TestLobby::send_binary(std::string bytes) {
    impl_->queue(
        [bytes = std::move(bytes)](Served& s, std::function<void()> done) { s.write(bytes, false, std::move(done)); });
}

void TestLobby::send_ping() {
    impl_->queue([](Served& s, std::function<void()> done) { s.ping(std::move(done)); });
}

void TestLobby::send_close() {
    impl_->queue([](Served& s, std::function<void()> done) { s.close(std::move(done)); });
}

void TestLobby::end_stream() {
    impl_->queue([](Served& s, std::function<void()> done) {
        s.end_stream();
        done();
    });
}

void TestLobby::reset() {
    impl_->queue([](Served& s, std::function<void()> done) {
        s.reset();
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
