/*
 * Picks a plain or a TLS connection attempt from the URL and options, refusing unusable input
 * before any connecting starts. Failures found here reach the caller through `done` like later
 * ones, but posted to `io`, so they never run inside `open`. The two small functions at the end
 * handle OpenSSL's per-thread and process-wide state.
 */
#include "netclient/lobby/connection.h"

#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>

#include "netclient/lobby/url.h"
#include "netclient/lobby/ws_connection.h"

namespace netclient::lobby::detail {

namespace {

namespace net = boost::asio;
namespace ssl = net::ssl;
using boost::system::error_code;
using ws::connection_error;

}  // namespace

void Connection::open(net::io_context& io, std::string_view text, const ClientOptions& options, Opened done) {
    // Moves `done` out, so it can serve one failure only; every use returns at once.
    const auto fail = [&](std::string what) {
        net::post(io, [done = std::move(done), what = std::move(what)] { done(core::unexpected(connection_error(what))); });
    };
    auto url = parse_url(text);
    if (!url) return fail(url.error());
    if (!url->tls && !options.allow_plain && !is_loopback(url->host))
        return fail("plain ws is only allowed to a loopback host");
    if (!url->tls) return ws::open_plain(io, *url, options, std::move(done));
    auto ctx = std::make_shared<ssl::context>(ssl::context::tls_client);
    error_code ec;
    SSL_CTX_set_min_proto_version(ctx->native_handle(), TLS1_2_VERSION);
    ctx->set_default_verify_paths(ec);
    if (ec) return fail("could not load the system's trusted certificates: " + ec.message());
    if (!options.extra_trusted_pem.empty()) {
        // Adds to the store filled above, so the system's certificates stay trusted too.
        ctx->add_certificate_authority(net::buffer(options.extra_trusted_pem), ec);
        if (ec) return fail("could not read the extra trusted certificate: " + ec.message());
    }
    // An OpenSSL client context does not enforce verification by default; without this a bad
    // certificate would not stop the handshake.
    ctx->set_verify_mode(ssl::verify_peer);
    ws::open_tls(io, std::move(ctx), *url, options, std::move(done));
}

void release_thread_state() { OPENSSL_thread_stop(); }

void init_tls_library() { OPENSSL_init_ssl(0, nullptr); }

}  // namespace netclient::lobby::detail
