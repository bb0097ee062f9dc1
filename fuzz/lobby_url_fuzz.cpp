// The lobby URL from the command line or the profile: a URL or an error,
// and a URL read has a host, a port in range and nothing outside printable
// ASCII in what goes into the request's headers.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "netclient/lobby/url.h"

namespace {

bool printable(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto u = netclient::lobby::parse_url(text);
    if (!u) {
        if (u.error().empty()) std::abort();
        return 0;
    }
    if (u->host.empty() || u->port == 0 || u->target.empty() || u->target[0] != '/') std::abort();
    if (!printable(u->host) || !printable(u->target) || !printable(u->host_header())) std::abort();
    (void)netclient::lobby::is_loopback(u->host);
    return 0;
}
