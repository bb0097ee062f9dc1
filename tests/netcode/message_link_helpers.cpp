/*
 * Puts a message server and a message client on one network and moves both by hand. The
 * constructor sets up the server first, because the client's token must name its address. step()
 * then drives both ends, and number_of() recognises a payload from numbered() by building it
 * again.
 */
#include "message_link.h"

#include <gtest/gtest.h>

namespace netcode_test {

netcode::message::ConnectionConfig game_like_config() {
    using netcode::message::ChannelKind;
    netcode::message::ConnectionConfig c;
    c.bytes_per_update = 60'000;
    // Each row is id, kind, buffer limit and resend time in seconds; the unreliable rows have no
    // resend time.
    c.server_channels = {{unreliable, ChannelKind::Unreliable, 2'097'152, 0},
                         {reliable, ChannelKind::ReliableOrdered, 8'388'608, 0.2}};
    c.client_channels = {{unreliable, ChannelKind::Unreliable, 65'536, 0},
                         {reliable, ChannelKind::ReliableOrdered, 262'144, 0.2}};
    return c;
}

MessageLink::MessageLink(netcode::Network& net, bool real_sockets, LossyNetwork* filter,
                         netcode::message::ConnectionConfig config, std::int32_t timeout_s)
    : real(real_sockets), lossy(filter) {
    auto transport = netcode::Server::create_at(server_config(netcode::Address::v4(127, 0, 0, 1, 0)), net, start_time);
    EXPECT_TRUE(transport.has_value()) << transport.error();
    // Port 0 leaves the port to the network, so the address is read back here, before the
    // transport is moved away.
    const auto address = (*transport)->address();
    auto s = netcode::message::Server::create(std::move(*transport), config);
    EXPECT_TRUE(s.has_value()) << s.error();
    server = std::move(*s);
    auto t = netcode::Client::create_at(
        make_token({.addresses = {address}, .client_id = client_id, .timeout_s = timeout_s}), net, start_time);
    EXPECT_TRUE(t.has_value()) << t.error();
    auto c = netcode::message::Client::create(std::move(*t), config);
    EXPECT_TRUE(c.has_value()) << c.error();
    client = std::move(*c);
}

void MessageLink::step(double dt) {
    ++steps;
    if (lossy) lossy->advance(dt);
    (void)client->update(dt);
    (void)client->flush();
    pause_for_loopback(real);
    (void)server->update(dt);
    (void)server->flush();
    pause_for_loopback(real);
}

// Values keep their low byte: index 258 gives 02 01 00 00, then 8026 mod 256 = 0x5A. A size under
// 4 becomes 4.
netcode::bytes::Bytes numbered(std::uint32_t index, std::size_t size) {
    netcode::bytes::Bytes out(std::max<std::size_t>(size, 4));
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(index >> (8 * i));
    for (std::size_t i = 4; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(index * 31 + i * 7);
    return out;
}

std::optional<std::uint32_t> number_of(const netcode::bytes::Bytes& m) {
    if (m.size() < 4) return std::nullopt;
    std::uint32_t index = 0;
    for (int i = 0; i < 4; ++i) index |= std::uint32_t{m[i]} << (8 * i);
    // The pattern depends on index and position alone, so a message cut to 4 bytes or more still
    // gives its index.
    if (m != numbered(index, m.size())) return std::nullopt;
    return index;
}

}  // namespace netcode_test
